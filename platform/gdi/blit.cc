// Pixel operations: FillRect, BitBlt, StretchBlt, GetPixel, SetPixel.
// Every one cuts its rectangle to the DC's touchable area (and a source
// rectangle to the source's pixels) before it touches a pixel, and works
// row by row.  On a large area it stops between bands of rows once the
// program is ending (host::StopLargeWork).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "gdi/dc.h"
#include "gdi/mirror_note.h"
#include "gdi/objects.h"
#include "host/memory.h"
#include "pixels/vector_clones.h"

namespace win16::gdi {
namespace {

enum class Operation { kCopy, kFill, kInvert, kUnsupported };

struct Raster {
  Operation operation = Operation::kUnsupported;
  bool use_brush = false;  // kFill with the DC's brush
  uint32_t pixel = 0;      // kFill without the brush
};

Raster RasterOf(DWORD rop) {
  switch (rop) {
    case SRCCOPY: return {Operation::kCopy, false, 0};
    case PATCOPY: return {Operation::kFill, true, 0};
    case BLACKNESS: return {Operation::kFill, false, 0};
    case WHITENESS: return {Operation::kFill, false, 0x00FFFFFF};
    case DSTINVERT: return {Operation::kInvert, false, 0};
    default: return {};
  }
}

// The loops over a large area look whether the program is ending before
// each band of kRowsPerLook rows.
constexpr int kRowsPerLook = 64;

// Whether a loop over `area` stops before its row `row` (0: the first).
bool StopsBefore(const IntRect& area, int row) {
  return row % kRowsPerLook == 0 &&
         static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()) *
                 sizeof(uint32_t) >= host::kPopulateFrom &&
         host::LargeWorkStopped();
}

void FillArea(Surface& surface, const IntRect& area, uint32_t pixel) {
  for (int y = area.top; y < area.bottom && !StopsBefore(area, y - area.top); ++y) {
    std::fill_n(surface.Row(y) + area.left, area.Width(), pixel);
  }
}

void InvertArea(Surface& surface, const IntRect& area) {
  for (int y = area.top; y < area.bottom && !StopsBefore(area, y - area.top); ++y) {
    uint32_t* row = surface.Row(y) + area.left;
    for (int x = 0; x < area.Width(); ++x) row[x] ^= 0x00FFFFFF;
  }
}

// Copies `from` (on `source`) to `to` (on `dest`, the same size).  When
// both share pixels (one surface, or views of one) the rows are taken in
// the order that reads each before it is overwritten.
void CopyArea(Surface& dest, const IntRect& to, const Surface& source, const IntRect& from) {
  size_t bytes = static_cast<size_t>(to.Width()) * sizeof(uint32_t);
  const Surface& reader = dest;
  bool upward = dest.SharesPixelsWith(source) &&
                std::less<const uint32_t*>()(source.Row(from.top), reader.Row(to.top));
  // Whole rows lie back to back: a copy a band at a time, which lets
  // memmove use its fastest (streaming) path for large areas.
  if (to.Width() == dest.stride() && from.Width() == source.stride()) {
    for (int i = 0; i < to.Height() && !StopsBefore(to, i); i += kRowsPerLook) {
      int rows = std::min(kRowsPerLook, to.Height() - i);
      int row = upward ? to.Height() - i - rows : i;
      std::memmove(dest.Row(to.top + row), source.Row(from.top + row),
                   bytes * static_cast<size_t>(rows));
    }
    return;
  }
  for (int i = 0; i < to.Height() && !StopsBefore(to, i); ++i) {
    int row = upward ? to.Height() - 1 - i : i;
    std::memmove(dest.Row(to.top + row) + to.left, source.Row(from.top + row) + from.left, bytes);
  }
}

// Whether kSpan pixels from a and b are the same: four 16-byte vectors
// each (the compilers' generic vectors, so SSE2 or NEON without asking
// for either), where a loop of words is not vectorised.
constexpr int kSpan = 16;
using Pixels4 = uint32_t __attribute__((vector_size(16)));
inline Pixels4 Load4(const uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
bool SameSpan(const uint32_t* a, const uint32_t* b) {
  Pixels4 differ = (Load4(a) ^ Load4(b)) | (Load4(a + 4) ^ Load4(b + 4)) |
                   (Load4(a + 8) ^ Load4(b + 8)) | (Load4(a + 12) ^ Load4(b + 12));
  uint64_t halves[2];
  std::memcpy(halves, &differ, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// CopyArea between two surfaces that writes only the pixels that differ;
// returns the box around them (empty when none did).  A window shows
// what changed, so a copy that repaints what was there sends nothing.
WIN16_VECTOR_CLONES IntRect CopyChanged(Surface& dest, const IntRect& to, const Surface& source,
                                        const IntRect& from) {
  IntRect changed{to.right, to.bottom, to.left, to.top};
  int width = to.Width();
  for (int row = 0; row < to.Height() && !StopsBefore(to, row); ++row) {
    uint32_t* out = dest.Row(to.top + row) + to.left;
    const uint32_t* in = source.Row(from.top + row) + from.left;
    int first = 0;
    while (first + kSpan <= width && SameSpan(out + first, in + first)) first += kSpan;
    while (first < width && out[first] == in[first]) ++first;
    if (first == width) continue;
    int end = width;
    while (end - kSpan > first && SameSpan(out + end - kSpan, in + end - kSpan)) end -= kSpan;
    while (out[end - 1] == in[end - 1]) --end;
    std::memcpy(out + first, in + first, static_cast<size_t>(end - first) * sizeof(uint32_t));
    changed.left = std::min(changed.left, to.left + first);
    changed.right = std::max(changed.right, to.left + end);
    changed.top = std::min(changed.top, to.top + row);
    changed.bottom = to.top + row + 1;
  }
  return changed.IsEmpty() ? IntRect{} : changed;
}

// A copy from a bitmap onto a window (`target` in the window's surface,
// the bitmap's pixels `dx`, `dy` away), which compares and writes only
// the boxes where the window's MirrorNote says it may differ from the
// bitmap.
void RestoreFromBitmap(const ResolvedDc& to, const IntRect& target, const ResolvedDc& from,
                       int dx, int dy) {
  Surface& window = *to.surface;
  const Surface& bitmap = *from.surface;
  Boxes changed;
  for (const IntRect& work : MirrorNote::MayDiffer(window, bitmap, dx, dy, target)) {
    changed.Add(CopyChanged(window, work, bitmap, work.Offset(dx, dy)));
  }
  if (changed.begin() == changed.end() || *changed.begin() != target) NoteRedrawn(to, target);
  for (const IntRect& box : changed) NoteDamage(to, box);
  MirrorNote::Copied(window, bitmap, dx, dy, target);
}

// Converts the rows `rows` (one per row of `target`) of `source`, at
// `columns` (one per column), into `target` of `to`'s surface; a row that
// repeats the last is copied from the row above.  False when the snapshot
// cannot be read.
bool SampleSnapshot(const ResolvedDc& to, const IntRect& target, const DibSnapshot& source,
                    const std::vector<int>& rows, const std::vector<int>& columns) {
  size_t row_bytes = columns.size() * sizeof(uint32_t);
  for (size_t i = 0; i < rows.size() && !StopsBefore(target, static_cast<int>(i)); ++i) {
    uint32_t* out = to.surface->Row(target.top + static_cast<int>(i)) + target.left;
    if (i > 0 && rows[i] == rows[i - 1]) {
      std::memcpy(out, out - to.surface->stride(), row_bytes);
    } else if (!source.SampleRow(rows[i], columns.data(), columns.size(), out)) {
      return false;
    }
  }
  return true;
}

// BitBlt's copy of `read` of a snapshot to `target` (the same size).
BOOL CopyFromSnapshot(const ResolvedDc& to, const IntRect& target, const DibSnapshot& source,
                      const IntRect& read) {
  std::vector<int> rows(static_cast<size_t>(read.Height()));
  std::vector<int> columns(static_cast<size_t>(read.Width()));
  std::iota(rows.begin(), rows.end(), read.top);
  std::iota(columns.begin(), columns.end(), read.left);
  bool read_all = SampleSnapshot(to, target, source, rows, columns);
  NoteDamage(to, target);
  return read_all ? TRUE : FALSE;
}

// Fills or inverts `rect` (DC coordinates) of a resolved DC.
void PaintRect(const ResolvedDc& dc, const IntRect& rect, const Raster& raster, uint32_t pixel) {
  IntRect area = rect.Offset(dc.origin_x, dc.origin_y).Intersect(dc.area);
  if (area.IsEmpty()) return;
  if (raster.operation == Operation::kInvert) {
    InvertArea(*dc.surface, area);
  } else {
    FillArea(*dc.surface, area, pixel);
  }
  NoteDamage(dc, area);
}

// The pixel a fill operation paints, or false when it paints nothing (a
// null brush).
bool FillPixel(const ResolvedDc& dc, const Raster& raster, uint32_t* pixel) {
  if (!raster.use_brush) {
    *pixel = raster.pixel;
    return true;
  }
  const auto* brush = FindObject<BrushObject>(dc.dc->brush);
  if (brush == nullptr || brush->IsNull()) return false;
  *pixel = PixelForColor(*dc.dc, brush->log_brush().lbColor);
  return true;
}

enum class Direction { kForward, kMirrored };

// For each of `count` destination steps from `first`, the source step
// whose centre is nearest (exact integer stepping: step i takes
// floor((2i + 1) * source_count / (2 * dest_count))), counted from the
// far end when mirrored.
std::vector<int> SampleTable(int first, int count, int dest_count, int source_count,
                             Direction direction) {
  std::vector<int> table(static_cast<size_t>(std::max(count, 0)));
  int64_t denominator = int64_t{2} * dest_count;
  int64_t numerator = (int64_t{2} * first + 1) * source_count;
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  int64_t step = int64_t{2} * source_count;
  int64_t step_quotient = step / denominator;
  int64_t step_remainder = step % denominator;
  for (int i = 0; i < count; ++i) {
    int64_t sample = direction == Direction::kMirrored ? source_count - 1 - quotient : quotient;
    table[static_cast<size_t>(i)] = static_cast<int>(sample);
    quotient += step_quotient;
    remainder += step_remainder;
    if (remainder >= denominator) {
      ++quotient;
      remainder -= denominator;
    }
  }
  return table;
}

// Cuts the ends of a monotonic sample table (and the destination range
// [*begin, *end) it belongs to) where the source step is outside
// [low, high).
void TrimTable(std::vector<int>* table, int* begin, int* end, int low, int high) {
  size_t first = 0, last = table->size();
  auto outside = [&](size_t i) { return (*table)[i] < low || (*table)[i] >= high; };
  while (first < last && outside(first)) ++first;
  while (last > first && outside(last - 1)) --last;
  *begin += static_cast<int>(first);
  *end -= static_cast<int>(table->size() - last);
  table->erase(table->begin() + static_cast<ptrdiff_t>(last), table->end());
  table->erase(table->begin(), table->begin() + static_cast<ptrdiff_t>(first));
}

// BitBlt, and a StretchBlt that does not scale: the destination is cut to
// the touchable area, then to where the source has pixels, and the rest
// is copied a row at a time.
BOOL Blit(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
          const Raster& raster) {
  if (FindDc(dest) == nullptr) return FALSE;
  if (raster.operation == Operation::kCopy && FindDc(source) == nullptr) return FALSE;
  ResolvedDc to;
  if (!ResolveDc(dest, &to) || width <= 0 || height <= 0) return TRUE;
  IntRect rect{x, y, x + width, y + height};
  if (raster.operation != Operation::kCopy) {
    uint32_t pixel = 0;
    if (raster.operation == Operation::kInvert || FillPixel(to, raster, &pixel)) {
      PaintRect(to, rect, raster, pixel);
    }
    return TRUE;
  }
  // A window's restore compares with the bitmap's pixels, so only a copy
  // onto a bitmap reads a snapshot itself.
  ResolvedDc from;
  if (!ResolveDc(source, &from, to.dc->kind == DcKind::kTarget ? Use::kDraw : Use::kReadSource)) {
    return TRUE;
  }
  IntRect target = rect.Offset(to.origin_x, to.origin_y).Intersect(to.area);
  int dx = source_x + from.origin_x - x - to.origin_x;
  int dy = source_y + from.origin_y - y - to.origin_y;
  IntRect read = target.Offset(dx, dy).Intersect(from.readable);
  if (read.IsEmpty()) return TRUE;
  target = read.Offset(-dx, -dy);
  if (from.snapshot != nullptr) return CopyFromSnapshot(to, target, *from.snapshot, read);
  if (from.dc->kind == DcKind::kTarget && !from.surface->SharesPixelsWith(*to.surface) &&
      from.dc->target->ReadInto(read, *to.surface, target.left, target.top)) {
    NoteDamage(to, target);
    return TRUE;
  }
  NoteRead(from, read);
  if (to.dc->kind == DcKind::kTarget && from.dc->kind != DcKind::kTarget) {
    RestoreFromBitmap(to, target, from, dx, dy);
  } else if (to.dc->kind == DcKind::kTarget && !to.surface->SharesPixelsWith(*from.surface)) {
    IntRect changed = CopyChanged(*to.surface, target, *from.surface, read);
    if (changed != target) NoteRedrawn(to, target);
    NoteDamage(to, changed);
  } else {
    CopyArea(*to.surface, target, *from.surface, read);
    NoteDamage(to, target);
  }
  return TRUE;
}

// StretchBlt: nearest-pixel sampling through a table of source columns
// and rows made once per call, so the inner loop is one load and store
// per pixel; a rectangle that does not scale goes to Blit.
BOOL Stretch(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
             int source_y, int source_width, int source_height, DWORD rop) {
  Raster raster = RasterOf(rop);
  if (raster.operation == Operation::kUnsupported) return FALSE;
  // A negative extent means the rectangle lies on the other side of its
  // origin, so normalise both, noting a mirror where the signs differ.
  int left = std::min(x, x + width), top = std::min(y, y + height);
  int dest_width = std::abs(width), dest_height = std::abs(height);
  if (raster.operation != Operation::kCopy) {
    return Blit(dest, left, top, dest_width, dest_height, 0, 0, 0, raster);
  }
  int source_left = std::min(source_x, source_x + source_width);
  int source_top = std::min(source_y, source_y + source_height);
  int source_w = std::abs(source_width), source_h = std::abs(source_height);
  bool mirror_x = (width < 0) != (source_width < 0);
  bool mirror_y = (height < 0) != (source_height < 0);
  if (dest_width == source_w && dest_height == source_h && !mirror_x && !mirror_y) {
    return Blit(dest, left, top, dest_width, dest_height, source, source_left, source_top, raster);
  }
  if (FindDc(dest) == nullptr || FindDc(source) == nullptr) return FALSE;
  ResolvedDc to, from;
  if (!ResolveDc(dest, &to) || !ResolveDc(source, &from, Use::kReadSource)) return TRUE;
  if (dest_width == 0 || dest_height == 0 || source_w == 0 || source_h == 0) return TRUE;

  // The destination in surface coordinates, cut to what may be touched.
  IntRect whole = IntRect{left, top, left + dest_width, top + dest_height}.Offset(to.origin_x,
                                                                                  to.origin_y);
  IntRect target = whole.Intersect(to.area);
  if (target.IsEmpty()) return TRUE;
  int sx0 = source_left + from.origin_x, sy0 = source_top + from.origin_y;
  int begin_x = target.left, end_x = target.right, begin_y = target.top, end_y = target.bottom;
  auto direction = [](bool mirrored) {
    return mirrored ? Direction::kMirrored : Direction::kForward;
  };
  std::vector<int> columns = SampleTable(target.left - whole.left, target.Width(), dest_width,
                                         source_w, direction(mirror_x));
  std::vector<int> rows = SampleTable(target.top - whole.top, target.Height(), dest_height,
                                      source_h, direction(mirror_y));
  for (int& c : columns) c += sx0;
  for (int& r : rows) r += sy0;
  TrimTable(&columns, &begin_x, &end_x, from.readable.left, from.readable.right);
  TrimTable(&rows, &begin_y, &end_y, from.readable.top, from.readable.bottom);
  target = {begin_x, begin_y, end_x, end_y};
  if (target.IsEmpty()) return TRUE;
  auto [low_x, high_x] = std::minmax(columns.front(), columns.back());
  auto [low_y, high_y] = std::minmax(rows.front(), rows.back());
  IntRect read{low_x, low_y, high_x + 1, high_y + 1};
  NoteRead(from, read);

  if (from.snapshot != nullptr) {
    bool read_all = SampleSnapshot(to, target, *from.snapshot, rows, columns);
    NoteDamage(to, target);
    return read_all ? TRUE : FALSE;
  }
  // Reading and writing the same pixels: sample from a copy of what is
  // read (two views of them have coordinates of their own, so any overlap
  // might be one).
  const Surface* pixels = from.surface;
  std::unique_ptr<Surface> copy;
  if (from.surface->SharesPixelsWith(*to.surface) &&
      (from.surface != to.surface || !read.Intersect(target).IsEmpty())) {
    copy = Surface::Create(read.Width(), read.Height());
    if (copy == nullptr) return FALSE;
    CopyArea(*copy, copy->Bounds(), *from.surface, read);
    for (int& c : columns) c -= read.left;
    for (int& r : rows) r -= read.top;
    pixels = copy.get();
  }

  const int* column = columns.data();
  size_t row_bytes = columns.size() * sizeof(uint32_t);
  for (size_t i = 0; i < rows.size() && !StopsBefore(target, static_cast<int>(i)); ++i) {
    uint32_t* out = to.surface->Row(target.top + static_cast<int>(i)) + target.left;
    if (i > 0 && rows[i] == rows[i - 1]) {
      std::memcpy(out, out - to.surface->stride(), row_bytes);
      continue;
    }
    const uint32_t* in = pixels->Row(rows[i]);
    for (size_t c = 0; c < columns.size(); ++c) out[c] = in[column[c]];
  }
  NoteDamage(to, target);
  return TRUE;
}

}  // namespace
}  // namespace win16::gdi

using namespace win16::gdi;  // IntRect and Surface among them
using win16::pixels::ColorRefFromPixel;

INT FillRect(HDC dc, const RECT FAR* rect, HBRUSH brush) {
  const auto* object = FindObject<BrushObject>(brush);
  if (rect == nullptr || object == nullptr || FindDc(dc) == nullptr) return 0;
  ResolvedDc resolved;
  if (!ResolveDc(dc, &resolved) || object->IsNull()) return 1;
  uint32_t pixel = PixelForColor(*resolved.dc, object->log_brush().lbColor);
  PaintRect(resolved, {rect->left, rect->top, rect->right, rect->bottom}, Raster{Operation::kFill},
            pixel);
  return 1;
}

BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT source_x,
            INT source_y, DWORD rop) {
  Raster raster = win16::gdi::RasterOf(rop);
  if (raster.operation == Operation::kUnsupported) return FALSE;
  return win16::gdi::Blit(dest, x, y, width, height, source, source_x, source_y, raster);
}

BOOL StretchBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT source_x,
                INT source_y, INT source_width, INT source_height, DWORD rop) {
  return win16::gdi::Stretch(dest, x, y, width, height, source, source_x, source_y, source_width,
                             source_height, rop);
}


COLORREF GetPixel(HDC dc, INT x, INT y) {
  ResolvedDc resolved;
  if (!ResolveDc(dc, &resolved, Use::kReadSource)) return CLR_INVALID;
  int sx = x + resolved.origin_x, sy = y + resolved.origin_y;
  IntRect point{sx, sy, sx + 1, sy + 1};
  if (point.Intersect(resolved.area).IsEmpty()) return CLR_INVALID;
  if (resolved.snapshot != nullptr) {
    uint32_t pixel;
    if (!resolved.snapshot->SampleRow(sy, &sx, 1, &pixel)) return CLR_INVALID;
    return ColorRefFromPixel(pixel);
  }
  NoteRead(resolved, point);
  return ColorRefFromPixel(resolved.surface->At(sx, sy));
}

COLORREF SetPixel(HDC dc, INT x, INT y, COLORREF color) {
  ResolvedDc resolved;
  if (!ResolveDc(dc, &resolved)) return CLR_INVALID;
  int sx = x + resolved.origin_x, sy = y + resolved.origin_y;
  IntRect point{sx, sy, sx + 1, sy + 1};
  if (point.Intersect(resolved.area).IsEmpty()) return CLR_INVALID;
  uint32_t pixel = PixelForColor(*resolved.dc, color);
  resolved.surface->Row(sy)[sx] = pixel;
  NoteDamage(resolved, point);
  return ColorRefFromPixel(pixel);
}
