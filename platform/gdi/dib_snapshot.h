// The pixels of a DIB whose bits lie in one large global block, frozen
// by a snapshot of the block (no copy) and converted only where read.
#ifndef WIN16_GDI_DIB_SNAPSHOT_H_
#define WIN16_GDI_DIB_SNAPSHOT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/file_memory.h"
#include "pixels/dib_decode.h"
#include "pixels/surface.h"

namespace win16::gdi {

class DibSnapshot {
 public:
  DibSnapshot(host::MemorySnapshot bits, std::unique_ptr<pixels::DibRowReader> rows)
      : bits_(std::move(bits)), rows_(std::move(rows)) {}

  int width() const { return rows_->width(); }
  int height() const { return rows_->height(); }

  // Converts the pixels at the `count` (at least one) `columns` of row `y`
  // (counted from the top) into `out`, reading only the bytes between
  // the first and the last column.  `columns` runs one way (as the
  // sample tables of StretchBlt do), each in [0, width()).  False when
  // the snapshot cannot be read.
  bool SampleRow(int y, const int* columns, size_t count, uint32_t* out) const;

  // All the pixels as a new surface; null when the memory cannot be had
  // or the snapshot cannot be read.
  std::unique_ptr<pixels::Surface> Decode() const;

 private:
  host::MemorySnapshot bits_;
  std::unique_ptr<pixels::DibRowReader> rows_;
  mutable std::vector<uint8_t> row_;  // one stored row, read from the snapshot
};

}  // namespace win16::gdi

#endif  // WIN16_GDI_DIB_SNAPSHOT_H_
