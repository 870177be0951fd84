#include "display/wayland/wayland_screen_copy.h"

#include "display/wayland/wayland_buffer.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace win16::display::wayland {
namespace {

// The formats of 4 bytes a pixel a compositor offers for shm copies.
constexpr uint32_t kBgrFormats[] = {WL_SHM_FORMAT_XBGR8888, WL_SHM_FORMAT_ABGR8888};

struct Capture {
  bool offered = false, done = false, failed = false, y_invert = false;
  uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
};

void Buffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
            uint32_t height, uint32_t stride) {
  auto* capture = static_cast<Capture*>(data);
  capture->offered = true;
  capture->format = format;
  capture->width = static_cast<int>(width);
  capture->height = static_cast<int>(height);
  capture->stride = static_cast<int>(stride);
}
void Flags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<Capture*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void Ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<Capture*>(data)->done = true;
}
void Failed(void* data, zwlr_screencopy_frame_v1*) {
  auto* capture = static_cast<Capture*>(data);
  capture->done = capture->failed = true;
}
const zwlr_screencopy_frame_v1_listener kListener = {Buffer, Flags, Ready, Failed};

// Formats of 4 bytes a pixel this reader knows.
bool Known(uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
         format == kBgrFormats[0] || format == kBgrFormats[1];
}

uint32_t Converted(uint32_t pixel, bool bgr) {
  pixel &= 0xFFFFFF;
  return bgr ? pixels::PixelFromColorRef(pixel) : pixel;
}

}  // namespace

std::unique_ptr<pixels::Surface> CaptureOutput(Connection& connection, const Output& output) {
  if (connection.screencopy() == nullptr || output.output == nullptr) return nullptr;
  Capture capture;
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(connection.screencopy(), 0, output.output);
  zwlr_screencopy_frame_v1_add_listener(frame, &kListener, &capture);
  std::unique_ptr<ShmBuffer> buffer;
  if (connection.Roundtrip() && capture.offered && !capture.failed &&
      capture.stride == capture.width * 4 && Known(capture.format)) {
    buffer = ShmBuffer::Create(connection.shm(), capture.width, capture.height, capture.format);
  }
  if (buffer != nullptr) {
    zwlr_screencopy_frame_v1_copy(frame, buffer->buffer());
    while (!capture.done && connection.Roundtrip()) {
    }
  }
  zwlr_screencopy_frame_v1_destroy(frame);
  if (buffer == nullptr || !capture.done || capture.failed) return nullptr;
  auto result = pixels::Surface::Create(capture.width, capture.height);
  if (result == nullptr) return nullptr;
  bool bgr = capture.format == kBgrFormats[0] || capture.format == kBgrFormats[1];
  for (int y = 0; y < capture.height; ++y) {
    const uint32_t* from = buffer->Row(capture.y_invert ? capture.height - 1 - y : y);
    uint32_t* to = result->Row(y);
    for (int x = 0; x < capture.width; ++x) to[x] = Converted(from[x], bgr);
  }
  return result;
}

}  // namespace win16::display::wayland
