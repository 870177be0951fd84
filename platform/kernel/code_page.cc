/*
 * Answers the ANSI code page query afresh each call: UTF-8 or 1252.
 */
#include <windows.h>

#include "host/ansi_code_page.h"

UINT GetACP(void) { return win16::host::AnsiIsUtf8() ? CP_UTF8 : 1252; }
