// The finished background of a saver run, composed once in a memory
// bitmap the size of the screen.
#ifndef PELORIN_DISPLAY_BACKGROUND_H_
#define PELORIN_DISPLAY_BACKGROUND_H_

#include <windows.h>

// Ties one memory bitmap to the window it is shown in: Prepare builds the bitmap, ShowBackground
// copies it to the window, and MemoryDC lets a caller copy parts of it back later.
class TBackgroundSettings;

// Results of TBackground::Prepare.
constexpr INT kBackgroundReady = 1;
constexpr INT kBackgroundNoResources = 2;
constexpr INT kBackgroundPictureFailed = 3;

class TBackground {
 public:
  TBackground(HWND window, HDC windowDC, TBackgroundSettings* settings, LPCSTR path);
  TBackground(const TBackground&) = delete;
  TBackground& operator=(const TBackground&) = delete;
  virtual ~TBackground();

  INT Prepare();
  void ShowBackground();

  HDC MemoryDC() const { return memoryDC; }
  // Valid only when the rectangle was allocated, which Prepare checks first.
  const RECT& ClientRect() const { return *clientRect; }

 private:
  void CreateMemoryBitmap();
  void CopyScreen();
  COLORREF PickBackgroundColor();
  void ClearBackground();
  void LoadPicture();
  void DrawPicture();

  HGLOBAL pictureBlock;
  HDC windowDC;
  HDC memoryDC;
  HBITMAP oldBitmap;
  HPALETTE palette;
  HPALETTE oldWindowPalette;
  RECT* clientRect;
  LPSTR path;
  INT pictureWidth;
  INT pictureHeight;
  // Borrowed, like windowDC: the destructor frees neither.
  TBackgroundSettings* settings;
  // Tells the destructor whether oldWindowPalette holds something to select back.
  bool paletteShown;
};

BOOL TileBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT sourceX,
             INT sourceY, INT tileWidth, INT tileHeight);

#endif  // PELORIN_DISPLAY_BACKGROUND_H_
