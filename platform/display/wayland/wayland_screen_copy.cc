/*
 * Copies what an output shows into a pixel surface, through whichever of two compositor protocols
 * is bound. Both paths go the same way: ask for a capture, learn size and format from events, make
 * a shared-memory buffer to match, have the compositor fill it, and convert it with Read. Events
 * land in a capture struct on the caller's stack, which the waiting loops watch, so the protocol
 * objects are destroyed before that struct goes. The calls block on round trips, and the
 * connection's other listeners may run meanwhile. Failures come back as null.
 */
#include "display/wayland/wayland_screen_copy.h"

#include "display/wayland/wayland_buffer.h"
#include "ext-image-capture-source-v1-client-protocol.h"
#include "ext-image-copy-capture-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace win16::display::wayland {
namespace {

// The formats of 4 bytes a pixel a compositor offers for shm copies.
constexpr uint32_t kBgrFormats[] = {WL_SHM_FORMAT_XBGR8888, WL_SHM_FORMAT_ABGR8888};

// Formats of 4 bytes a pixel this reader knows.
bool Known(uint32_t format) {
  // Read handles just these four layouts, so a format added here needs its conversion there as
  // well.
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
         format == kBgrFormats[0] || format == kBgrFormats[1];
}

// Drops the top byte, alpha or padding: 0xFF112233 becomes 0x112233. With `bgr`, blue sits in bits
// 16 to 23 and red in the lowest byte, as in a COLORREF, and the pixel is converted from that.
uint32_t Converted(uint32_t pixel, bool bgr) {
  pixel &= 0xFFFFFF;
  return bgr ? pixels::PixelFromColorRef(pixel) : pixel;
}

enum class Rows { kTopDown, kBottomUp };

// The copy in `buffer` (a Known `format`) as the layer's pixels, top row
// first; what both protocols share once the pixels are there.
std::unique_ptr<pixels::Surface> Read(const ShmBuffer& buffer, uint32_t format, Rows rows) {
  auto result = pixels::Surface::Create(buffer.width(), buffer.height());
  if (result == nullptr) return nullptr;
  bool bgr = format == kBgrFormats[0] || format == kBgrFormats[1];
  int height = buffer.height();
  for (int y = 0; y < height; ++y) {
    // For bottom-up data of height 480, result row 0 comes from buffer row 479.
    const uint32_t* from = buffer.Row(rows == Rows::kBottomUp ? height - 1 - y : y);
    uint32_t* to = result->Row(y);
    for (int x = 0; x < buffer.width(); ++x) to[x] = Converted(from[x], bgr);
  }
  return result;
}

// wlroots' screen copy.

struct WlrCapture {
  // A failure sets `done` as well, so a loop waiting on `done` ends either way; check `failed`
  // afterwards.
  bool offered = false, done = false, failed = false, y_invert = false;
  uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
};

void WlrBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
               uint32_t height, uint32_t stride) {
  auto* capture = static_cast<WlrCapture*>(data);
  capture->offered = true;
  capture->format = format;
  capture->width = static_cast<int>(width);
  capture->height = static_cast<int>(height);
  capture->stride = static_cast<int>(stride);
}
void WlrFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  // The flags come with the copy, ahead of the ready event, so y_invert is settled only once
  // `done` is set.
  static_cast<WlrCapture*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void WlrReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<WlrCapture*>(data)->done = true;
}
void WlrFailed(void* data, zwlr_screencopy_frame_v1*) {
  auto* capture = static_cast<WlrCapture*>(data);
  capture->done = capture->failed = true;
}
const zwlr_screencopy_frame_v1_listener kWlrListener = {WlrBuffer, WlrFlags, WlrReady, WlrFailed};

std::unique_ptr<pixels::Surface> CaptureWithWlr(Connection& connection, wl_output* output) {
  WlrCapture capture;
  // The 0 asks for the pointer to be left out of the picture.
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(connection.screencopy(), 0, output);
  zwlr_screencopy_frame_v1_add_listener(frame, &kWlrListener, &capture);
  std::unique_ptr<ShmBuffer> buffer;
  // This round trip brings the buffer event with the size and format. The stride must be exactly 4
  // bytes a pixel, 2560 for a width of 640, because the buffer is made from width and height
  // alone.
  if (connection.Roundtrip() && capture.offered && !capture.failed &&
      capture.stride == capture.width * 4 && Known(capture.format)) {
    buffer = ShmBuffer::Create(connection.shm(), capture.width, capture.height, capture.format);
  }
  if (buffer != nullptr) {
    zwlr_screencopy_frame_v1_copy(frame, buffer->buffer());
    // One round trip may not be enough, as the compositor can finish the copy later. The loop ends
    // on ready, on failure or when the connection dies.
    while (!capture.done && connection.Roundtrip()) {
    }
  }
  // Reached on success and failure alike; it also keeps later events from reaching `capture` after
  // this function returns.
  zwlr_screencopy_frame_v1_destroy(frame);
  if (buffer == nullptr || !capture.done || capture.failed) return nullptr;
  // The pixels are in our own buffer by now, so the frame is no longer needed.
  return Read(*buffer, capture.format, capture.y_invert ? Rows::kBottomUp : Rows::kTopDown);
}

// Image copy capture: a session on the output's capture source says the
// size and formats; one frame of it is copied into a buffer of ours.

struct ExtCapture {
  // Two listeners share this struct: `constrained` and `stopped` come from the session, `done` and
  // `failed` from the frame.
  bool constrained = false, stopped = false, done = false, failed = false;
  uint32_t format = 0;  // the first Known one offered; 0 before
  int width = 0, height = 0;
  uint32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

void ExtBufferSize(void* data, ext_image_copy_capture_session_v1*, uint32_t width,
                   uint32_t height) {
  auto* capture = static_cast<ExtCapture*>(data);
  capture->width = static_cast<int>(width);
  capture->height = static_cast<int>(height);
}
void ExtShmFormat(void* data, ext_image_copy_capture_session_v1*, uint32_t format) {
  auto* capture = static_cast<ExtCapture*>(data);
  if (capture->format == 0 && Known(format)) capture->format = format;
}
// Copies go through shared memory only, so the dmabuf offers are ignored, but their slots must
// still be filled.
void ExtDmabufDevice(void*, ext_image_copy_capture_session_v1*, wl_array*) {}
void ExtDmabufFormat(void*, ext_image_copy_capture_session_v1*, uint32_t, wl_array*) {}
void ExtDone(void* data, ext_image_copy_capture_session_v1*) {
  // Marks the end of a batch of size and format events; the values are complete only from here on.
  static_cast<ExtCapture*>(data)->constrained = true;
}
void ExtStopped(void* data, ext_image_copy_capture_session_v1*) {
  static_cast<ExtCapture*>(data)->stopped = true;
}
const ext_image_copy_capture_session_v1_listener kSessionListener = {
    ExtBufferSize, ExtShmFormat, ExtDmabufDevice, ExtDmabufFormat, ExtDone, ExtStopped};

void ExtTransform(void* data, ext_image_copy_capture_frame_v1*, uint32_t transform) {
  // Describes the frame being copied, so it is looked at only after the copy is done.
  static_cast<ExtCapture*>(data)->transform = transform;
}
void ExtDamage(void*, ext_image_copy_capture_frame_v1*, int32_t, int32_t, int32_t, int32_t) {}
void ExtPresented(void*, ext_image_copy_capture_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void ExtReady(void* data, ext_image_copy_capture_frame_v1*) {
  static_cast<ExtCapture*>(data)->done = true;
}
void ExtFailed(void* data, ext_image_copy_capture_frame_v1*, uint32_t) {
  auto* capture = static_cast<ExtCapture*>(data);
  capture->done = capture->failed = true;
}
const ext_image_copy_capture_frame_v1_listener kFrameListener = {
    ExtTransform, ExtDamage, ExtPresented, ExtReady, ExtFailed};

// Copies one frame of `session` into a buffer of the size and format
// `capture` was told; null when it cannot be made or the copy fails.
std::unique_ptr<ShmBuffer> CopyFrame(Connection& connection,
                                     ext_image_copy_capture_session_v1* session,
                                     ExtCapture& capture) {
  auto buffer = ShmBuffer::Create(connection.shm(), capture.width, capture.height, capture.format);
  if (buffer == nullptr) return nullptr;
  ext_image_copy_capture_frame_v1* frame = ext_image_copy_capture_session_v1_create_frame(session);
  ext_image_copy_capture_frame_v1_add_listener(frame, &kFrameListener, &capture);
  ext_image_copy_capture_frame_v1_attach_buffer(frame, buffer->buffer());
  // The buffer is new and holds nothing of the screen yet, so the whole of it is marked for the
  // compositor to fill.
  ext_image_copy_capture_frame_v1_damage_buffer(frame, 0, 0, capture.width, capture.height);
  // Has to come after the attach: capturing without a buffer is a protocol error.
  ext_image_copy_capture_frame_v1_capture(frame);
  // A stopped session ends the wait too, since a ready event may then never come.
  while (!capture.done && !capture.stopped && connection.Roundtrip()) {
  }
  ext_image_copy_capture_frame_v1_destroy(frame);
  // A frame that was ready before the session stopped is still used.
  if (!capture.done || capture.failed) return nullptr;
  return buffer;
}

// Builds a chain of source, session and frame. CopyFrame destroys the frame, then the session and
// the source go here, whether or not the copy worked.
std::unique_ptr<pixels::Surface> CaptureWithExt(Connection& connection, wl_output* output) {
  ExtCapture capture;
  ext_image_capture_source_v1* source =
      ext_output_image_capture_source_manager_v1_create_source(connection.output_sources(), output);
  // No options: the pointer is not painted in.
  ext_image_copy_capture_session_v1* session =
      ext_image_copy_capture_manager_v1_create_session(connection.image_copy(), source, 0);
  ext_image_copy_capture_session_v1_add_listener(session, &kSessionListener, &capture);
  std::unique_ptr<ShmBuffer> buffer;
  if (connection.Roundtrip() && capture.constrained && !capture.stopped && capture.format != 0 &&
      capture.width > 0 && capture.height > 0) {
    buffer = CopyFrame(connection, session, capture);
  }
  ext_image_copy_capture_session_v1_destroy(session);
  ext_image_capture_source_v1_destroy(source);
  if (buffer == nullptr) return nullptr;
  // Only the transforms that keep the size are undone; after the others
  // the background colour stands in rather than a turned desktop.
  if (capture.transform == WL_OUTPUT_TRANSFORM_NORMAL) {
    return Read(*buffer, capture.format, Rows::kTopDown);
  }
  // Flipped and turned by 180 degrees amounts to a top-to-bottom mirror, so reading the rows in
  // reverse order undoes it.
  if (capture.transform == WL_OUTPUT_TRANSFORM_FLIPPED_180) {
    return Read(*buffer, capture.format, Rows::kBottomUp);
  }
  return nullptr;
}

}  // namespace

// The second protocol needs both of its managers; one alone does not count.
bool ScreenCopyOffered(const Connection& connection) {
  return connection.screencopy() != nullptr ||
         (connection.output_sources() != nullptr && connection.image_copy() != nullptr);
}

std::unique_ptr<pixels::Surface> CaptureOutput(Connection& connection, const Output& output) {
  if (output.output == nullptr) return nullptr;
  // wlroots' protocol goes first when both are bound. If it fails, the result is null and the
  // other one is not tried.
  if (connection.screencopy() != nullptr) return CaptureWithWlr(connection, output.output);
  if (ScreenCopyOffered(connection)) return CaptureWithExt(connection, output.output);
  return nullptr;
}

}  // namespace win16::display::wayland
