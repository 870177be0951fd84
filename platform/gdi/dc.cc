// Device contexts: the table of DCs, their resolution to pixels, the
// selection of objects into them and their attributes.
#include "gdi/dc.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "gdi/mirror_note.h"
#include "gdi/objects.h"
#include "host/handles.h"
#include "host/memory.h"

namespace win16::gdi {
namespace {

// The table is allocated once and never deleted, so handles can still be looked up while other
// static objects are being destroyed at exit.
host::HandleTable<DeviceContext>& Dcs() {
  static auto* table = new host::HandleTable<DeviceContext>(host::HandleKind::kDeviceContext);
  return *table;
}

// The live DCs in creation order, so selections can be searched; there
// are only ever a few.
std::vector<HDC>& LiveDcList() {
  static auto* list = new std::vector<HDC>();
  return *list;
}

HDC InsertDc(std::unique_ptr<DeviceContext> dc) {
  // On refusal the unique_ptr goes out of scope, and the DC and any target it owns are freed with
  // it. The bitmap is not set here, so a target DC keeps bitmap 0.
  if (host::AllocationRefused()) return 0;
  dc->font = GetStockObject(SYSTEM_FONT);
  dc->brush = GetStockObject(WHITE_BRUSH);
  dc->pen = GetStockObject(BLACK_PEN);
  dc->palette = GetStockObject(DEFAULT_PALETTE);
  HDC handle = Dcs().Insert(std::move(dc));
  // The list and the table must hold the same handles: the searches below dereference FindDc's
  // result for each listed handle without a null check. DestroyDc removes from both.
  if (handle != 0) LiveDcList().push_back(handle);
  return handle;
}

uint64_t unreported_target_writes = 0;

// Constant-initialised, so a source installed before main() stays.
constinit ScreenRectSource screen_source = nullptr;

}  // namespace

IntRect ScreenRect() { return screen_source != nullptr ? screen_source() : IntRect{}; }

void SetScreenRectSource(ScreenRectSource source) { screen_source = source; }

HDC CreateTargetDc(std::unique_ptr<DrawTarget> target) {
  // ResolveDc uses the target of a kTarget DC without a null check, so none may be made without
  // one.
  if (target == nullptr) return 0;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::kTarget;
  dc->target = std::move(target);
  return InsertDc(std::move(dc));
}

DeviceContext* FindDc(HDC handle) { return Dcs().Find(handle); }

// Builds the answer in a local and assigns it only at the end, so a failed call leaves `*resolved`
// as it was. The local's destructor counts nothing, because the surface still has the generation
// just recorded.
bool ResolveDc(HDC handle, ResolvedDc* resolved, Use use) {
  DeviceContext* dc = FindDc(handle);
  if (dc == nullptr) return false;
  ResolvedDc result;
  result.dc = dc;
  if (dc->kind == DcKind::kTarget) {
    result.surface = dc->target->Pixels();
    if (result.surface == nullptr) return false;
    // This comes before any drawing. A stale note has to lose its source now, because the next
    // report stores the current generation and would hide the earlier unreported write.
    MirrorNote::Track(*result.surface);
    IntRect area = dc->target->Area();
    // The origin comes from the uncut area. With a left edge of -10, DC x 10 falls on surface
    // column 0, although `readable` cannot start before the surface does.
    result.origin_x = area.left;
    result.origin_y = area.top;
    result.readable = result.surface->Bounds().Intersect(area);
  } else {
    auto* bitmap = FindObject<BitmapObject>(dc->bitmap);
    if (bitmap == nullptr) return false;
    // A copy source that can read the snapshot gets it and `surface` stays null; any other use
    // asks the bitmap for its pixels.
    if (use == Use::kReadSource && bitmap->Snapshot() != nullptr) {
      result.snapshot = bitmap->Snapshot();
    } else {
      result.surface = bitmap->Pixels();
      if (result.surface == nullptr) return false;
    }
    result.readable = {0, 0, bitmap->width(), bitmap->height()};
  }
  result.area = result.readable;
  if (result.surface != nullptr) result.resolved_generation = result.surface->generation();
  if (dc->clip) {
    // The clip is kept in DC coordinates and moved by the origin: a left edge of 5 with origin_x
    // 100 cuts at surface column 105. `readable` was set before this and stays unclipped.
    result.area = result.area.Intersect(dc->clip->Offset(result.origin_x, result.origin_y));
  }
  *resolved = result;
  return true;
}

// Reads both the DC and the surface, so they must outlive every ResolvedDc that points to them.
// Copies run the check too, each on its own.
ResolvedDc::~ResolvedDc() {
  if (dc == nullptr || dc->kind != DcKind::kTarget || surface == nullptr) return;
  if (MirrorNote::WrittenUnreported(*surface, resolved_generation)) ++unreported_target_writes;
}

uint64_t UnreportedTargetWrites() { return unreported_target_writes; }

void NoteDamage(const ResolvedDc& resolved, const IntRect& surface_area) {
  if (resolved.dc == nullptr || resolved.dc->kind != DcKind::kTarget) return;
  if (surface_area.IsEmpty()) return;
  // Report after the pixels are written: the note takes the surface's generation at this moment as
  // accounted for, and a later write needs its own report.
  MirrorNote::Wrote(*resolved.surface, surface_area);
  resolved.dc->target->Damaged(surface_area);
}

void NoteRedrawn(const ResolvedDc& resolved, const IntRect& surface_area) {
  if (resolved.dc == nullptr || resolved.dc->kind != DcKind::kTarget) return;
  if (surface_area.IsEmpty()) return;
  MirrorNote::Redrawn(*resolved.surface);
  resolved.dc->target->Redrawn(surface_area);
}

void NoteRead(const ResolvedDc& resolved, const IntRect& surface_area) {
  if (resolved.dc == nullptr || resolved.dc->kind != DcKind::kTarget) return;
  if (surface_area.IsEmpty()) return;
  // The fetch must come before Fetched, which compares generations: if the target wrote nothing,
  // the generation has not moved and the note survives.
  resolved.dc->target->BeforeRead(surface_area);
  // What the target fetched is a write no drawing reports: the note
  // goes, and the drawing is not blamed for it.
  MirrorNote::Fetched(*resolved.surface);
}

bool DestroyDc(HDC handle) {
  if (!Dcs().Erase(handle)) return false;
  auto& list = LiveDcList();
  list.erase(std::remove(list.begin(), list.end(), handle), list.end());
  return true;
}

uint32_t PixelForColor(const DeviceContext& dc, COLORREF color) {
  // High byte 0x01 marks a palette index: 0x01000003 looks up entry 3. Other values only lose
  // their high byte, so 0x02FF0000 becomes 0x00FF0000. A palette that cannot be found gives black.
  if ((color >> 24) == 0x01) {
    const auto* palette = FindObject<PaletteObject>(dc.palette);
    color = palette == nullptr ? 0 : palette->ColorOf(color & 0xFFFF);
  }
  return pixels::PixelFromColorRef(color & 0x00FFFFFF);
}

// Compares handles across every live DC. Pass a real handle: target DCs hold bitmap 0, so 0 would
// match one of them.
bool IsSelectedInAnyDc(HGDIOBJ object) {
  for (HDC handle : LiveDcList()) {
    const DeviceContext* dc = FindDc(handle);
    if (dc->bitmap == object || dc->font == object || dc->brush == object || dc->pen == object ||
        dc->palette == object) {
      return true;
    }
  }
  return false;
}

HDC DcHoldingBitmap(HBITMAP bitmap) {
  for (HDC handle : LiveDcList()) {
    if (FindDc(handle)->bitmap == bitmap) return handle;
  }
  return 0;
}

size_t LiveDcCount() { return LiveDcList().size(); }

}  // namespace win16::gdi

using win16::gdi::DeviceContext;
using win16::gdi::FindDc;

namespace {

// A DC's attribute, or `none` for a handle that is no DC.
template <class T>
T Attribute(HDC dc, T DeviceContext::*member, T none) {
  const DeviceContext* context = FindDc(dc);
  // T is deduced from both the member and `none`, and the two must agree exactly; that is why
  // callers spell out INT{0} and COLORREF{CLR_INVALID}.
  return context == nullptr ? none : context->*member;
}

// Sets a DC's attribute and returns the old value; `none` (and nothing
// set) for a handle that is no DC.
template <class T>
T ExchangeAttribute(HDC dc, T DeviceContext::*member, T value, T none) {
  DeviceContext* context = FindDc(dc);
  return context == nullptr ? none : std::exchange(context->*member, value);
}

}  // namespace

HDC CreateCompatibleDC(HDC dc) {
  // The given DC is only checked, and 0 is accepted; none of its attributes or objects are carried
  // over to the new one.
  if (dc != 0 && FindDc(dc) == nullptr) return 0;
  auto memory = std::make_unique<DeviceContext>();
  memory->kind = win16::gdi::DcKind::kMemory;
  memory->bitmap = win16::gdi::StockBitmap();
  if (memory->bitmap == 0) return 0;
  return win16::gdi::InsertDc(std::move(memory));
}

BOOL DeleteDC(HDC dc) {
  const DeviceContext* context = FindDc(dc);
  // Target DCs are refused here; their owner ends them through DestroyDc.
  if (context == nullptr || context->kind != win16::gdi::DcKind::kMemory) return FALSE;
  return win16::gdi::DestroyDc(dc) ? TRUE : FALSE;
}

INT SelectClipRgn(HDC dc, HRGN region) {
  DeviceContext* context = FindDc(dc);
  if (context == nullptr) return ERROR;
  if (region == 0) {
    // No region means no clip, so the next ResolveDc gives the whole readable area again.
    context->clip.reset();
    return SIMPLEREGION;
  }
  const auto* rgn = win16::gdi::FindObject<win16::gdi::RegionObject>(region);
  if (rgn == nullptr) return ERROR;
  // The rectangle is copied into the DC, so changing or deleting the region afterwards does not
  // move the clip.
  context->clip = rgn->rect();
  return rgn->Type();
}

// The object's dynamic type picks the slot to fill. A region has no slot: it becomes the clip, and
// the result is then a region type rather than the previous handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  using namespace win16::gdi;
  DeviceContext* context = FindDc(dc);
  GdiObject* found = Objects().Find(object);
  if (context == nullptr || found == nullptr) return 0;
  if (dynamic_cast<RegionObject*>(found) != nullptr) {
    return static_cast<HGDIOBJ>(SelectClipRgn(dc, object));
  }
  HGDIOBJ* slot = nullptr;
  if (dynamic_cast<BitmapObject*>(found) != nullptr) {
    if (context->kind != DcKind::kMemory) return 0;
    // An ordinary bitmap sits in one DC at a time, while stock bitmaps may be shared. Selecting
    // the bitmap a DC already holds passes and returns that same handle; selecting it into a
    // second DC gives 0.
    if (!found->IsStock() && object != context->bitmap && DcHoldingBitmap(object) != 0) return 0;
    slot = &context->bitmap;
  } else if (dynamic_cast<FontObject*>(found) != nullptr) {
    slot = &context->font;
  } else if (dynamic_cast<BrushObject*>(found) != nullptr) {
    slot = &context->brush;
  } else if (dynamic_cast<PenObject*>(found) != nullptr) {
    slot = &context->pen;
  } else {
    // Palettes go through SelectPalette, as in Windows.
    return 0;
  }
  // Nothing is deleted on replacement; the caller gets the old handle back and can select it again
  // later.
  HGDIOBJ previous = *slot;
  *slot = object;
  return previous;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*force_background*/) {
  DeviceContext* context = FindDc(dc);
  if (context == nullptr || win16::gdi::FindObject<win16::gdi::PaletteObject>(palette) == nullptr) {
    return 0;
  }
  // PixelForColor looks the palette up on each call, so the change affects the next colour
  // converted, not pixels already drawn.
  return std::exchange(context->palette, palette);
}

// There is no hardware palette to remap (SIZEPALETTE is reported as 0), so no entries ever change.
UINT RealizePalette(HDC /*dc*/) { return 0; }

INT SetBkMode(HDC dc, INT mode) {
  // Valid modes are nonzero, so a result of 0 can only mean a bad mode or a bad handle, and
  // nothing was set.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return ExchangeAttribute(dc, &DeviceContext::bk_mode, mode, INT{0});
}

INT GetBkMode(HDC dc) { return Attribute(dc, &DeviceContext::bk_mode, INT{0}); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return ExchangeAttribute(dc, &DeviceContext::bk_color, color, COLORREF{CLR_INVALID});
}

COLORREF GetBkColor(HDC dc) {
  return Attribute(dc, &DeviceContext::bk_color, COLORREF{CLR_INVALID});
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return ExchangeAttribute(dc, &DeviceContext::text_color, color, COLORREF{CLR_INVALID});
}

COLORREF GetTextColor(HDC dc) {
  return Attribute(dc, &DeviceContext::text_color, COLORREF{CLR_INVALID});
}

INT SetStretchBltMode(HDC dc, INT mode) {
  // The accepted range is 1 to 3; HALFTONE, which is 4, is refused.
  if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  return ExchangeAttribute(dc, &DeviceContext::stretch_mode, mode, INT{0});
}

INT GetStretchBltMode(HDC dc) { return Attribute(dc, &DeviceContext::stretch_mode, INT{0}); }

INT GetDeviceCaps(HDC dc, INT index) {
  if (FindDc(dc) == nullptr) return 0;
  auto screen = [] { return win16::gdi::ScreenRect(); };
  auto millimetres = [](int pixels) {
    // An inch is 25.4 mm, scaled by ten to stay in integers: 1920 pixels give 1920 * 254 / 960 =
    // 508. The cap keeps the result within a signed 16-bit INT.
    return static_cast<INT>(std::min(pixels * 254 / (win16::gdi::kPixelsPerInch * 10), 32767));
  };
  auto clamp16 = [](int value) { return static_cast<INT>(std::clamp(value, 0, 32767)); };
  switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return millimetres(screen().Width());
    case VERTSIZE: return millimetres(screen().Height());
    case HORZRES: return clamp16(screen().Width());
    case VERTRES: return clamp16(screen().Height());
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of a 36 by 36 pixel: the square root of 2592 is about 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return win16::gdi::kPixelsPerInch;
    case LOGPIXELSY: return win16::gdi::kPixelsPerInch;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  const DeviceContext* context = FindDc(dc);
  if (context == nullptr) return CLR_INVALID;
  // Going to a pixel and back resolves a palette index to the colour it names.
  return win16::pixels::ColorRefFromPixel(win16::gdi::PixelForColor(*context, color));
}
