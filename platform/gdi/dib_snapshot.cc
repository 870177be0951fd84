/*
 * Turns a frozen DIB into pixels, either chosen columns of one row or the whole image. Both paths
 * read stored bytes into the shared `row_` buffer, so even these const methods must not run on one
 * snapshot from two threads at once.
 */
#include "gdi/dib_snapshot.h"

#include <algorithm>

namespace win16::gdi {

bool DibSnapshot::SampleRow(int y, const int* columns, size_t count, uint32_t* out) const {
  // Columns may run backwards: 9 down to 2 gives low 2 and high 9.
  auto [low, high] = std::minmax(columns[0], columns[count - 1]);
  size_t first, end;
  rows_->ByteSpan(low, high, &first, &end);
  if (row_.size() != rows_->stride()) row_.resize(rows_->stride());
  // Bytes land at their own offset within the row, so Sample can be given the row's start.
  if (!bits_.Read(rows_->RowOffset(y) + first, row_.data() + first, end - first)) return false;
  rows_->Sample(row_.data(), columns, count, out);
  return true;
}

std::unique_ptr<pixels::Surface> DibSnapshot::Decode() const {
  auto surface = pixels::Surface::Create(width(), height());
  if (surface == nullptr) return nullptr;
  if (row_.size() != rows_->stride()) row_.resize(rows_->stride());
  for (int y = 0; y < height(); ++y) {
    if (!bits_.Read(rows_->RowOffset(y), row_.data(), row_.size())) return nullptr;
    rows_->Convert(row_.data(), surface->Row(y));
  }
  return surface;
}

}  // namespace win16::gdi
