// Message lines are laid out once when read; a tick copies the previous
// line's area back from the background and draws the next line.
#include "saver/display/message.h"

#include <rtl.h>

#include <new>

#include "saver/app/globals.h"
#include "saver/app/text.h"
#include "saver/display/background.h"
#include "saver/display/file_list.h"
#include "saver/display/random_color.h"
#include "saver/settings/settings.h"

namespace {

constexpr UINT kBaseFormat = DT_CENTER | DT_NOCLIP | DT_NOPREFIX;

}  // namespace

TMessageLine::TMessageLine(HDC dc, const RECT& clientRect, LPCSTR text)
    : Next(nullptr), Rect(new (std::nothrow) RECT(clientRect)), Text(CopyText(text)),
      Format(kBaseFormat) {
  if (IsValid()) LayOutLine(dc, clientRect);
}

TMessageLine::~TMessageLine() {
  delete[] Text;
  delete Rect;
}

void TMessageLine::LayOutLine(HDC dc, const RECT& clientRect) {
  INT width = static_cast<INT>(clientRect.right - clientRect.left);
  INT height = static_cast<INT>(clientRect.bottom - clientRect.top);
  if (Settings->TextSettings->WrapLines) Format |= DT_WORDBREAK;
  DrawText(dc, Text, -1, Rect, Format | DT_CALCRECT);
  INT w = static_cast<INT>(Rect->right - Rect->left);
  INT h = static_cast<INT>(Rect->bottom - Rect->top);
  OffsetRect(Rect, static_cast<INT>((width - w) / 2), static_cast<INT>((height - h) / 2));
}

TMessageText::TMessageText() : Count(0), First(nullptr), Last(nullptr), Current(nullptr) {}

TMessageText::~TMessageText() {
  TMessageLine* line = First;
  for (INT i = 0; i < Count; ++i) {
    TMessageLine* next = line->Next;
    delete line;
    line = next;
  }
}

void TMessageText::AddLine(TMessageLine* line) {
  ++Count;
  if (First == nullptr) {
    First = line;
    Current = line;
  } else {
    Last->Next = line;
  }
  Last = line;
  Last->Next = First;
}

namespace {

// The number of bytes at the end of `text` (length `length`) that begin a
// UTF-8 character without finishing it; 0 when the text ends on a
// character boundary or in bytes that are no character anyway.
INT UnfinishedTail(const char* text, INT length) {
  for (INT back = 1; back <= 3 && back <= length; ++back) {
    const BYTE c = static_cast<BYTE>(text[length - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const INT needed = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                       : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    return needed > back ? back : 0;
  }
  return 0;
}

}  // namespace

void TMessageText::ReadMessageFile(LPCSTR path, HDC dc, const RECT& clientRect) {
  rtl::ifstream file(path, rtl::OpenMode::kText);
  if (!file.is_open()) return;
  char* line = new (std::nothrow) char[kMessageLineSize];
  if (line == nullptr) return;
  // In UTF-8 a line cut at 199 bytes must not split a character: the
  // bytes of one that does not fit begin the next line instead.
  const bool utf8 = GetACP() == CP_UTF8;
  char carried[3];
  INT carry = 0;
  while ((file.good() || carry > 0) && Count < kMostMessageLines) {
    for (INT i = 0; i < carry; ++i) line[i] = carried[i];
    const INT room = kMessageLineSize - 1 - carry;
    long read = 0;
    if (file.good()) {
      file.getline(line + carry, room + 1);
      read = file.gcount();
    } else {
      line[carry] = '\0';
    }
    if (carry + read == 0) break;
    // The buffer filled without a line feed and the line goes on.
    const bool cut = read == room && line[kMessageLineSize - 2] != '\0' && file.good();
    carry = 0;
    if (utf8 && cut) {
      carry = UnfinishedTail(line, kMessageLineSize - 1);
      for (INT i = 0; i < carry; ++i) carried[i] = line[kMessageLineSize - 1 - carry + i];
      line[kMessageLineSize - 1 - carry] = '\0';
    }
    auto* made = new (std::nothrow) TMessageLine(dc, clientRect, line);
    if (made == nullptr || !made->IsValid()) {
      // Out of memory: the message keeps the lines read so far.
      delete made;
      break;
    }
    AddLine(made);
  }
  delete[] line;
}

void DrawNextLine(HDC dc, TMessageText& message, TBackground& background) {
  if (Settings->TextSettings->RandomTextColor) SetTextColor(dc, RandomColor());
  const RECT& client = background.ClientRect();
  BitBlt(dc, 0, 0, client.right, client.bottom, background.MemoryDC(), 0, 0, SRCCOPY);
  TMessageLine* line = message.Current;
  HRGN region = CreateRectRgnIndirect(line->Rect);
  SelectClipRgn(dc, region);
  DeleteObject(region);
  DrawText(dc, line->Text, -1, line->Rect, line->Format);
  message.Current = line->Next;
}

void TSettings::ChooseMessageFile(LPSTR path) {
  path[0] = '\0';
  if (QuoteDirectory[0] == '\0') return;
  char* name = new (std::nothrow) char[kPathBufferSize];
  if (name == nullptr) return;
  {
    TFileList list(QuoteDirectory, "*.txt");
    list.PickFile(name, kPathBufferSize);
  }
  // A directory and name too long for the path buffer count as no file.
  if (name[0] != '\0' && JoinPath(path, kPathBufferSize, QuoteDirectory, name) &&
      !FileExists(path)) {
    path[0] = '\0';
  }
  delete[] name;
}
