// What the colour dialog's parts share: subclassing the placeholder, the
// messages every part answers alike, tracking, and small drawing helpers.
#include "commdlg/colour_parts.h"

#include <ctl3d.h>

#include <map>

namespace win16::commdlg {
namespace {

// A subclassed placeholder: its own procedure, kept until it is
// destroyed, and the part it shows while that lives.
struct Subclassed {
  WNDPROC original = nullptr;
  ColourPart* part = nullptr;
};
// The map is never freed, so it can still be used by windows destroyed while the program's statics
// go.
std::map<HWND, Subclassed>& Placeholders() {
  static auto* placeholders = new std::map<HWND, Subclassed>;
  return *placeholders;
}

LRESULT CALLBACK PartProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& placeholders = Placeholders();
  auto found = placeholders.find(window);
  // The entry is copied because handling a message can destroy the window or the part and so
  // change the map under a reference.
  Subclassed entry = found != placeholders.end() ? found->second : Subclassed{};
  // This is the last message a window gets: its entry goes and its own procedure is put back
  // before seeing the message.
  if (message == WM_NCDESTROY) {
    placeholders.erase(window);
    if (entry.original != nullptr) {
      SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(entry.original));
      return CallWindowProc(entry.original, window, message, wparam, lparam);
    }
    return DefWindowProc(window, message, wparam, lparam);
  }
  LRESULT result = 0;
  if (entry.part != nullptr && entry.part->OnMessage(message, wparam, lparam, &result)) return result;
  return entry.original != nullptr ? CallWindowProc(entry.original, window, message, wparam, lparam)
                                   : DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

// The window stays subclassed but loses its part, so PartProc passes its messages on to the
// original procedure. An entry that another part has since taken is left alone.
ColourPart::~ColourPart() {
  auto found = Placeholders().find(window_);
  if (found != Placeholders().end() && found->second.part == this) found->second.part = nullptr;
}

bool ColourPart::TakeOver(int id) {
  window_ = GetDlgItem(host_.dialog(), id);
  if (window_ == 0) return false;
  Subclassed& entry = Placeholders()[window_];
  // A placeholder taken over twice only changes its part. Saving PartProc as the original would
  // make it call itself without end.
  if (entry.original == nullptr) {
    entry.original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window_, GWL_WNDPROC));
    SetWindowLongPtr(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PartProc));
  }
  entry.part = this;
  return true;
}

bool ColourPart::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // The halves are signed: while the mouse is captured, a point left of the window can arrive as
  // 0xFFFE, which must read as -2 and not 65534.
  const POINT at{static_cast<INT>(static_cast<SHORT>(LOWORD(lparam))),
                 static_cast<INT>(static_cast<SHORT>(HIWORD(lparam)))};
  *result = 0;
  switch (message) {
    // A static control may answer HTTRANSPARENT, which would send the mouse messages to the dialog
    // instead.
    case WM_NCHITTEST:
      *result = HTCLIENT;
      return true;
    case WM_GETDLGCODE:
      *result = DialogCode();
      return true;
    // A painting part claims the erasing as done, since its Paint covers the background itself;
    // for another part the placeholder's procedure erases.
    case WM_ERASEBKGND:
      *result = 1;
      return Paints();
    case WM_PAINT: {
      if (!Paints()) return false;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      if (dc == 0) return true;
      RecordPaint(kind_, paint.rcPaint);
      Paint(dc, paint.rcPaint);
      EndPaint(window_, &paint);
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return FocusChanged(message == WM_SETFOCUS ? Focus::kCame : Focus::kWent,
                          reinterpret_cast<HWND>(wparam));
    case WM_KEYDOWN:
      return (wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN) &&
             Arrow(static_cast<int>(wparam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Press(at, message == WM_LBUTTONDBLCLK ? Click::kDouble : Click::kSingle);
      return true;
    case WM_MOUSEMOVE:
      if (tracking_) Drag(at);
      return true;
    case WM_LBUTTONUP:
      // The capture is given up before Release, which may call out to the dialog and end it.
      StopTracking();
      Release();
      return true;
    case WM_CANCELMODE:
      StopTracking();
      // The placeholder's procedure gets to see the message too.
      return false;
    default:
      return false;
  }
}

void ColourPart::StartTracking() {
  tracking_ = true;
  SetCapture(window_);
}

void ColourPart::StopTracking() {
  if (!tracking_) return;
  tracking_ = false;
  // Another window may have taken the capture meanwhile, and it keeps it.
  if (GetCapture() == window_) ReleaseCapture();
}

RECT ColourPart::Client() const { return ClientOf(window_); }

controls::Look ColourPart::look() const { return controls::LookOf(window_, CTL3D_STATICFRAMES); }

// `pixels` must hold width * height values. The size is noted even when no bitmap could be made;
// Fits checks the handle too, so a later paint tries again.
void OwnedBitmap::Make(int width, int height, const std::vector<uint32_t>& pixels) {
  Reset();
  if (width > 0 && height > 0) bitmap_ = CreateBitmap(width, height, 1, 32, pixels.data());
  width_ = width;
  height_ = height;
}

void OwnedBitmap::Reset() {
  if (bitmap_ != 0) DeleteObject(bitmap_);
  bitmap_ = 0;
}

void OwnedBitmap::Draw(HDC dc, int x, int y, int width, int height) const {
  if (bitmap_ == 0) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == 0) return;
  HGDIOBJ old = SelectObject(memory, bitmap_);
  StretchBlt(dc, x, y, width, height, memory, 0, 0, width_, height_, SRCCOPY);
  // The bitmap must leave the memory DC, or a later Reset could not delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
}

RECT Inflated(RECT r, int by) {
  InflateRect(&r, static_cast<INT>(by), static_cast<INT>(by));
  return r;
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == 0) return;
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// COLORREF has red in its low byte and the bitmap has blue there: RGB(255, 128, 0), which is
// 0x000080FF, becomes 0x00FF8000.
uint32_t Pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

RECT ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

}  // namespace win16::commdlg
