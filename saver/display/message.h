// The message being shown: its lines, each measured and centred once, in
// a ring that one timer tick at a time draws.
#ifndef PELORIN_DISPLAY_MESSAGE_H_
#define PELORIN_DISPLAY_MESSAGE_H_

#include <windows.h>

class TBackground;

class TMessageLine {
 public:
  // Copies `text` and lays it out on `dc` (the message font selected)
  // centred in `clientRect`.
  TMessageLine(HDC dc, const RECT& clientRect, LPCSTR text);
  TMessageLine(const TMessageLine&) = delete;
  TMessageLine& operator=(const TMessageLine&) = delete;
  virtual ~TMessageLine();

  // False when memory for the text or the rectangle could not be had; such
  // a line is not added to a message.
  bool IsValid() const { return Text != nullptr && Rect != nullptr; }

  TMessageLine* Next;
  RECT* Rect;
  LPSTR Text;
  UINT Format;

 private:
  void LayOutLine(HDC dc, const RECT& clientRect);
};

class TMessageText {
 public:
  TMessageText();
  TMessageText(const TMessageText&) = delete;
  TMessageText& operator=(const TMessageText&) = delete;
  virtual ~TMessageText();

  // Takes ownership of `line` and appends it to the ring.
  void AddLine(TMessageLine* line);
  BOOL IsEmpty() const { return Count == 0; }
  // Appends one line per line of the message file `path`.
  void ReadMessageFile(LPCSTR path, HDC dc, const RECT& clientRect);

  INT Count;
  TMessageLine* First;
  TMessageLine* Last;
  TMessageLine* Current;
};

// The longest line taken from a message file; longer ones continue as the
// next line.
constexpr INT kMessageLineSize = 200;
// The line count is 16-bit; a file with more lines shows its first ones.
constexpr INT kMostMessageLines = 32767;

// One timer tick: wipes the previous line back to the background, draws
// the current one, steps the ring.  The message must not be empty.
//
// It relies on `dc` keeping the clip region the previous tick left in it:
// the whole background is copied, but only inside that region, which is
// the previous line's rectangle, so only that line is wiped; the tick then
// selects the current line's rectangle, which bounds its text and the
// next tick's wipe.  So `dc` must be the same device context from tick to
// tick (the saver window's own, kept), with no other clip region set
// between ticks; before the first tick it has none and the whole
// background is copied.
void DrawNextLine(HDC dc, TMessageText& message, TBackground& background);

#endif  // PELORIN_DISPLAY_MESSAGE_H_
