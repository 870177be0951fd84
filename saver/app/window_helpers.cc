#include "saver/app/window_helpers.h"

INT GetSystemLogFont(LOGFONT* font) {
  HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
  if (systemFont == 0) return 0;
  GetObject(systemFont, sizeof(LOGFONT), font);
  return 1;
}
