// The background is composed once: the screen copied or cleared, then
// the picture centred, stretched or tiled, so that each tick only copies
// back the line it covers.
#include "saver/display/background.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/text.h"
#include "saver/dib/dib.h"
#include "saver/display/file_list.h"
#include "saver/display/random_color.h"
#include "saver/settings/settings.h"

namespace {

// Chooses a picture file, composes the whole background in a memory bitmap and shows it in the
// window. ChoosePictureFile yields a path, empty for no picture, which the constructor copies.
// Prepare has to succeed before ShowBackground, because it makes the memory DC that ShowBackground
// and the message drawing copy from. The window DC is borrowed and used again in the destructor,
// so the object has to be deleted before that DC is released.
bool HasSeparator(LPCSTR text) {
  for (; *text != '\0'; ++text) {
    if (IsPathSeparator(*text)) return true;
  }
  return false;
}

}  // namespace

// Leaves a path only when the file can be opened and an empty string otherwise, which TBackground
// takes as no picture. `path` needs room for kPathBufferSize bytes.
void TBackgroundSettings::ChoosePictureFile(LPSTR path) {
  path[0] = '\0';
  if (!DisplayPicture) return;
  char directory[kPathBufferSize] = "";
  char name[kPathBufferSize] = "";
  if (UseDesktopWallpaper) {
    {
      TProfile desktop("win.ini", "Desktop");
      desktop.ReadString("Wallpaper", "", name, kPathBufferSize);
    }
    // On this platform a forward slash names a directory as a backslash does.
    // A bare name is in the Windows directory and nowhere else: without one
    // (too long for its buffer) it names no picture, never a file of the
    // current directory.
    if (!HasSeparator(name)) {
      if (WindowsDirectory == nullptr || WindowsDirectory[0] == '\0') return;
      // The copy stops one byte short, and the zero-filled buffer supplies the terminator that
      // strncpy omits when it cuts.
      std::strncpy(directory, WindowsDirectory, kPathBufferSize - 1);
    }
  } else if (PictureDirectory[0] != '\0') {
    {
      TFileList list(PictureDirectory, "*.bmp");
      list.PickFile(name, kPathBufferSize);
    }
    std::strcpy(directory, PictureDirectory);
  }
  if (name[0] != '\0' && JoinPath(path, kPathBufferSize, directory, name) && !FileExists(path)) {
    path[0] = '\0';
  }
}

TBackground::TBackground(HWND window, HDC windowDC_, TBackgroundSettings* settings_, LPCSTR path_)
    : pictureBlock(0), windowDC(windowDC_), memoryDC(0), oldBitmap(0), palette(0),
      oldWindowPalette(0), clientRect(new (std::nothrow) RECT), path(CopyText(path_)),
      pictureWidth(0), pictureHeight(0), settings(settings_), paletteShown(false) {
  // A failed allocation of the rectangle or the path is reported later, by Prepare.
  if (clientRect != nullptr) GetClientRect(window, clientRect);
}

TBackground::~TBackground() {
  if (pictureBlock != 0) {
    // A palette must not be deleted while a DC holds it, so the window DC first gets back the one
    // ShowBackground replaced.
    if (paletteShown) SelectPalette(windowDC, oldWindowPalette, TRUE);
    if (palette != 0) DeleteObject(palette);
    pictureBlock = ReleaseDib(pictureBlock);
  }
  if (memoryDC != 0) {
    HBITMAP background = static_cast<HBITMAP>(SelectObject(memoryDC, oldBitmap));
    DeleteObject(background);
    DeleteDC(memoryDC);
  }
  delete clientRect;
  delete[] path;
}

INT TBackground::Prepare() {
  if (clientRect == nullptr || path == nullptr) return kBackgroundNoResources;
  CreateMemoryBitmap();
  if (memoryDC == 0) return kBackgroundNoResources;
  INT options = settings->PictureDisplayOptions;
  // A stretched or tiled picture paints over the whole area, so clearing first would be wasted; a
  // centred one may leave a border that needs the colour.
  bool covered = path[0] != '\0' && (options == kStretchPicture || options == kTilePicture);
  if (settings->ClearScreen && !covered) ClearBackground();
  if (path[0] != '\0') {
    LoadPicture();
    if (pictureBlock == 0) return kBackgroundPictureFailed;
    DrawPicture();
  }
  return kBackgroundReady;
}

void TBackground::CreateMemoryBitmap() {
  // The window DC is the model because a new memory DC holds a one-pixel monochrome bitmap and
  // would yield a monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(windowDC, clientRect->right, clientRect->bottom);
  if (bitmap == 0) return;
  memoryDC = CreateCompatibleDC(windowDC);
  if (memoryDC == 0) {
    DeleteObject(bitmap);
    return;
  }
  oldBitmap = static_cast<HBITMAP>(SelectObject(memoryDC, bitmap));
  if (!settings->ClearScreen) CopyScreen();
}

void TBackground::CopyScreen() {
  HDC screen = GetDC(0);
  BitBlt(memoryDC, 0, 0, clientRect->right, clientRect->bottom, screen, 0, 0, SRCCOPY);
  ReleaseDC(0, screen);
}

COLORREF TBackground::PickBackgroundColor() {
  COLORREF color = settings->RandomBackgroundColor ? RandomColor() : settings->BackgroundColor;
  // Taking a colour the device can show keeps the solid brush from being dithered.
  return GetNearestColor(memoryDC, color);
}

void TBackground::ClearBackground() {
  HBRUSH brush = CreateSolidBrush(PickBackgroundColor());
  FillRect(memoryDC, clientRect, brush);
  DeleteObject(brush);
}

void TBackground::LoadPicture() {
  pictureBlock = LoadDibFile(path);
  if (pictureBlock == 0) return;
  LPSTR dib = static_cast<LPSTR>(GlobalLock(pictureBlock));
  if (dib == nullptr) {
    pictureBlock = ReleaseDib(pictureBlock);
    return;
  }
  // A top-down picture stores its height negated; it is as tall either way.
  pictureWidth = static_cast<INT>(DibPixelWidth(dib));
  pictureHeight = static_cast<INT>(std::labs(DibPixelHeight(dib)));
  GlobalUnlock(pictureBlock);
  palette = MakeDibPalette(pictureBlock);
}

void TBackground::DrawPicture() {
  HDC pictureDC = CreateCompatibleDC(windowDC);
  if (pictureDC == 0) return;
  HPALETTE oldPalette = 0;
  if (palette != 0) {
    oldPalette = SelectPalette(pictureDC, palette, TRUE);
    RealizePalette(pictureDC);
  }
  HBITMAP picture = DibToDeviceBitmap(pictureBlock, palette);
  // Without a screen bitmap there is nothing to copy from; the background
  // stays as cleared or copied.
  if (picture != 0) {
    HBITMAP previous = static_cast<HBITMAP>(SelectObject(pictureDC, picture));
    INT w = clientRect->right;
    INT h = clientRect->bottom;
    switch (settings->PictureDisplayOptions) {
      case kCentrePicture:
        // A picture larger than the window gets a negative origin and shows its middle: 800 wide
        // on 640 starts at -80, losing 80 columns on each side.
        BitBlt(memoryDC, static_cast<INT>((w - pictureWidth) / 2),
               static_cast<INT>((h - pictureHeight) / 2), pictureWidth, pictureHeight, pictureDC,
               0, 0, SRCCOPY);
        break;
      case kStretchPicture:
        StretchBlt(memoryDC, 0, 0, w, h, pictureDC, 0, 0, pictureWidth, pictureHeight, SRCCOPY);
        break;
      case kTilePicture:
        TileBlt(memoryDC, 0, 0, w, h, pictureDC, 0, 0, pictureWidth, pictureHeight);
        break;
      default:
        break;
    }
    // A bitmap still selected into a DC cannot be deleted, so the previous one goes back first.
    SelectObject(pictureDC, previous);
    DeleteObject(picture);
  }
  if (palette != 0) SelectPalette(pictureDC, oldPalette, TRUE);
  DeleteDC(pictureDC);
}

void TBackground::ShowBackground() {
  if (palette != 0) {
    // The replaced palette is kept for the destructor, and `paletteShown` tells it that the swap
    // took place.
    oldWindowPalette = SelectPalette(windowDC, palette, TRUE);
    paletteShown = true;
    RealizePalette(windowDC);
  }
  BitBlt(windowDC, 0, 0, clientRect->right, clientRect->bottom, memoryDC, 0, 0, SRCCOPY);
}

BOOL TileBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT sourceX,
             INT sourceY, INT tileWidth, INT tileHeight) {
  // Tiling needs a positive tile; the loader refuses empty pictures.
  if (tileWidth <= 0 || tileHeight <= 0) return TRUE;
  // The division drops the remainder and the loops include the quotient, so a partial tile closes
  // the edge: width 640 with tiles of 200 gives 3, hence starts at 0, 200, 400 and 600, the last
  // cut at 640 by the bitmap's edge.
  INT columns = static_cast<INT>(width / tileWidth);
  INT rows = static_cast<INT>(height / tileHeight);
  for (INT r = 0; r <= rows; ++r) {
    for (INT c = 0; c <= columns; ++c) {
      BitBlt(dest, static_cast<INT>(x + c * tileWidth), static_cast<INT>(y + r * tileHeight),
             tileWidth, tileHeight, source, sourceX, sourceY, SRCCOPY);
    }
  }
  return TRUE;
}
