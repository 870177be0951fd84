// Message boxes from the string table, centring on the parent or the
// screen, and the small dialog-item helpers the dialogs share.
#include "saver/app/window_helpers.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "saver/app/globals.h"
#include "saver/resources/ids.h"

const char kBoxCaption[] = "Pelorin";

namespace {

constexpr int kEntrySize = 150;
// Entry 580's fixed text is 136 characters and a path may have 79; the
// text buffer holds the longest formatted text, and vsnprintf cuts
// anything longer rather than writing past it.
constexpr int kTextSize = 256;

// The first branch keeps the window from crossing the far edge, the
// second from crossing the near one.
INT CentredPosition(INT size, INT referenceStart, INT referenceSize, INT screenSize) {
  INT position;
  if (referenceSize > size) {
    position = static_cast<INT>(referenceStart + (referenceSize - size) / 2);
    if (position + size > screenSize) position = static_cast<INT>(screenSize - size);
  } else {
    position = static_cast<INT>(referenceStart - (size - referenceSize) / 2);
    if (position < 0) position = 0;
  }
  return position;
}

}  // namespace

// `id` is an int: the parameter before "..." must not be one that default
// promotion widens (UINT is 16 bits), or va_start is undefined.
int ResourceMessageBox(HWND owner, LPCSTR caption, UINT flags, int id, ...) {
  char* entry = new (std::nothrow) char[kEntrySize];
  char* text = new (std::nothrow) char[kTextSize];
  int result = -1;
  if (entry != nullptr && text != nullptr &&
      LoadString(AppInstance, static_cast<UINT>(id), entry, kEntrySize) > 0) {
    va_list arguments;
    va_start(arguments, id);
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wformat-nonliteral"  // the format is a string-table entry
#endif
    std::vsnprintf(text, kTextSize, entry, arguments);
    va_end(arguments);
    result = MessageBox(owner, text, caption, flags);
  }
  delete[] entry;
  delete[] text;
  return result;
}

void CentreWindow(HWND window) {
  HWND reference = GetParent(window);
  if (reference == 0) reference = GetDesktopWindow();
  RECT w, r;
  GetWindowRect(window, &w);
  GetWindowRect(reference, &r);
  INT width = static_cast<INT>(w.right - w.left);
  INT height = static_cast<INT>(w.bottom - w.top);
  INT x = CentredPosition(width, r.left, static_cast<INT>(r.right - r.left),
                          GetSystemMetrics(SM_CXSCREEN));
  INT y = CentredPosition(height, r.top, static_cast<INT>(r.bottom - r.top),
                          GetSystemMetrics(SM_CYSCREEN));
  MoveWindow(window, x, y, width, height, TRUE);
}

void EnableDlgItem(HWND dialog, INT id, BOOL enable) { EnableWindow(GetDlgItem(dialog, id), enable); }

void ShowDlgItem(HWND dialog, INT id, INT showCommand) {
  ShowWindow(GetDlgItem(dialog, id), showCommand);
}

void GetDlgItemRect(HWND parent, HWND control, RECT* rect) {
  GetWindowRect(control, rect);
  POINT topLeft = {rect->left, rect->top};
  POINT bottomRight = {rect->right, rect->bottom};
  ScreenToClient(parent, &topLeft);
  ScreenToClient(parent, &bottomRight);
  SetRect(rect, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

INT GetSystemLogFont(LOGFONT* font) {
  HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
  if (systemFont == 0) return 0;
  GetObject(systemFont, sizeof(LOGFONT), font);
  return 1;
}

void NoResourcesBox(HWND owner) {
  ResourceMessageBox(owner, kBoxCaption, MB_ICONSTOP, IDS_NO_RESOURCES);
}
