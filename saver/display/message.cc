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

void TMessageText::ReadMessageFile(LPCSTR path, HDC dc, const RECT& clientRect) {
  rtl::ifstream file(path, rtl::OpenMode::kText);
  if (!file.is_open()) return;
  char* line = new (std::nothrow) char[kMessageLineSize];
  if (line == nullptr) return;
  while (file.good() && Count < kMostMessageLines) {
    file.getline(line, kMessageLineSize);
    if (file.gcount() == 0) break;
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
