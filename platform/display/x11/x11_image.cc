#include "display/x11/x11_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <unistd.h>

#include "host/memory.h"

namespace win16::display::x11 {
namespace {

// The most a band of ReadRoot asks the server for at once.
constexpr int kReadBandBytes = 1 << 20;

bool NativeIsLsbFirst() {
  constexpr uint32_t kProbe = 1;
  unsigned char first;
  std::memcpy(&first, &kProbe, 1);
  return first == 1;
}

// The server maps a new segment lazily and takes a fault for each page
// at the first put that reads it: some 17 ms for a 3840x2160 image here,
// which would fall on the first picture.  Reading one pixel of every page
// now, into a pixmap one pixel wide, has the server do it while the
// program is still starting.  Reads only: the image may be drawn meanwhile.
void MapSegmentInServer(const Connection& connection, xcb_shm_seg_t segment, int width,
                        int height) {
  xcb_connection_t* drawing = connection.drawing();
  static const int page_pixels = static_cast<int>(sysconf(_SC_PAGESIZE) / 4);
  xcb_pixmap_t column = xcb_generate_id(drawing);
  xcb_create_pixmap(drawing, static_cast<uint8_t>(connection.depth()), column,
                    static_cast<xcb_drawable_t>(connection.root()), 1,
                    static_cast<uint16_t>(height));
  xcb_gcontext_t gc = xcb_generate_id(drawing);
  xcb_create_gc(drawing, gc, column, 0, nullptr);
  // Points a page apart along each row, and the row's last pixel, meet
  // every page the row touches.
  for (int x = 0;; x = std::min(x + page_pixels, width - 1)) {
    xcb_shm_put_image(drawing, column, gc, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), static_cast<uint16_t>(x), 0, 1,
                      static_cast<uint16_t>(height), 0, 0, static_cast<uint8_t>(connection.depth()),
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    if (x == width - 1) break;
  }
  xcb_free_gc(drawing, gc);
  xcb_free_pixmap(drawing, column);
}

WindowImage CreateSharedImage(const std::shared_ptr<Connection>& connection, int width,
                              int height) {
  xcb_connection_t* drawing = connection->drawing();
  if (drawing == nullptr) return {};
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return {};
  void* address = shmat(id, nullptr, 0);
  // Marked for removal at once: the segment goes with the last detach,
  // even if the process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return {};
  // The segment's pages are faulted in beside the program's own start
  // (a screen-sized image is thousands of pages), and are all in place
  // by the time the first picture is copied in.
  std::shared_ptr<std::thread> populate;
  try {
    populate = std::make_shared<std::thread>(
        [address, bytes] { host::PopulatePages(address, bytes); });
  } catch (const std::exception&) {
    // No thread to spare: the pages come on first use.
  }
  auto join = [populate] {
    if (populate != nullptr && populate->joinable()) populate->join();
  };
  xcb_shm_seg_t segment = xcb_generate_id(drawing);
  // Writable by the server: it may read the screen into it.
  xcb_generic_error_t* error = xcb_request_check(
      drawing, xcb_shm_attach_checked(drawing, segment, static_cast<uint32_t>(id), 0));
  if (error != nullptr || xcb_connection_has_error(drawing)) {
    free(error);
    join();
    shmdt(address);
    return {};
  }
  if (bytes >= host::kPopulateFrom && !host::LargeWorkStopped()) {
    MapSegmentInServer(*connection, segment, width, height);
    connection->FlushDrawing();
  }
  // New segments are zeroed: the pixels start black.
  auto release = [connection, segment, address, join] {
    join();
    if (!connection->dead()) {
      // After every put of them on the same connection.
      xcb_shm_detach(connection->drawing(), segment);
      connection->FlushDrawing();
    }
    shmdt(address);
  };
  WindowImage result;
  result.surface = pixels::Surface::Wrap(width, height, width,
                                      reinterpret_cast<uint32_t*>(address), release);
  if (result.surface == nullptr) {
    release();
    return {};
  }
  result.shared = true;
  result.segment = segment;
  return result;
}

WindowImage CreatePlainImage(const std::shared_ptr<Connection>& connection, int width,
                             int height) {
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  auto* pixels = new (std::nothrow) uint32_t[count];
  if (pixels == nullptr) return {};
  std::memset(pixels, 0, count * sizeof(uint32_t));
  XImage* image = XCreateImage(connection->display(), connection->visual(), connection->depth(),
                               ZPixmap, 0, reinterpret_cast<char*>(pixels), width, height, 32,
                               width * 4);
  if (image == nullptr || image->bits_per_pixel != 32) {
    if (image != nullptr) {
      image->data = nullptr;
      XDestroyImage(image);
    }
    delete[] pixels;
    return {};
  }
  // The pixels are in this machine's order; Xlib swaps them for a server
  // of the other order.
  image->byte_order = NativeIsLsbFirst() ? LSBFirst : MSBFirst;
  auto release = [image, pixels] {
    image->data = nullptr;
    XDestroyImage(image);
    delete[] pixels;
  };
  WindowImage result;
  result.surface = pixels::Surface::Wrap(width, height, width, pixels, release);
  if (result.surface == nullptr) {
    release();
    return {};
  }
  result.image = image;
  return result;
}

}  // namespace

WindowImage CreateWindowImage(const std::shared_ptr<Connection>& connection, int width,
                              int height) {
  if (width <= 0 || height <= 0 || width > pixels::kLargestSide ||
      height > pixels::kLargestSide) return {};
  if (connection->shared_memory() && !connection->dead()) {
    WindowImage image = CreateSharedImage(connection, width, height);
    if (image.surface != nullptr) return image;
    connection->DisableSharedMemory();
  }
  return CreatePlainImage(connection, width, height);
}

void PutWindowImage(Connection& connection, WindowImage& image, Drawable drawable,
                    const pixels::IntRect& area, int dst_x, int dst_y) {
  // An ending program's pixels are seen by nobody: a put (for a large
  // window, a server's work of tens of milliseconds) would only delay
  // the end.
  if (image.surface == nullptr || connection.dead() || host::LargeWorkStopped()) return;
  pixels::IntRect cut = area.Intersect(image.surface->Bounds());
  if (cut.IsEmpty()) return;
  dst_x += cut.left - area.left;
  dst_y += cut.top - area.top;
  if (image.shared) {
    xcb_void_cookie_t put = xcb_shm_put_image(
        connection.drawing(), static_cast<xcb_drawable_t>(drawable), connection.drawing_gc(),
        static_cast<uint16_t>(image.surface->width()),
        static_cast<uint16_t>(image.surface->height()), static_cast<uint16_t>(cut.left),
        static_cast<uint16_t>(cut.top), static_cast<uint16_t>(cut.Width()),
        static_cast<uint16_t>(cut.Height()), static_cast<int16_t>(dst_x),
        static_cast<int16_t>(dst_y), static_cast<uint8_t>(connection.depth()),
        XCB_IMAGE_FORMAT_Z_PIXMAP, connection.PutsSendCompletion() ? 1 : 0, image.segment, 0);
    image.put_pending = true;
    image.last_put = connection.NotePut(put.sequence);
  } else {
    XPutImage(connection.display(), drawable, connection.gc(), image.image, cut.left, cut.top,
              dst_x, dst_y, static_cast<unsigned>(cut.Width()),
              static_cast<unsigned>(cut.Height()));
  }
}

ScreenSource RootSource(const Connection& connection) {
  return {connection.root(), {0, 0, connection.screen_width(), connection.screen_height()},
          connection.origin_x(), connection.origin_y()};
}

void ReadRoot(Connection& connection, const pixels::IntRect& screen_area, pixels::Surface& into, int x,
              int y) {
  ReadScreenSource(connection, RootSource(connection), screen_area, into, x, y);
}

namespace {

// A segment of shared memory attached on the drawing connection, for the
// server to write bands of the screen into; empty when there is none.
class ReadSegment {
 public:
  ReadSegment(Connection& connection, size_t bytes) : connection_(connection) {
    xcb_connection_t* drawing = connection.drawing();
    if (!connection.shared_memory() || drawing == nullptr || connection.dead()) return;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return;
    void* address = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return;
    segment_ = xcb_generate_id(drawing);
    xcb_generic_error_t* error = xcb_request_check(
        drawing, xcb_shm_attach_checked(drawing, segment_, static_cast<uint32_t>(id), 0));
    if (error != nullptr || xcb_connection_has_error(drawing)) {
      free(error);
      shmdt(address);
      return;
    }
    pixels_ = static_cast<const uint32_t*>(address);
  }
  ReadSegment(const ReadSegment&) = delete;
  ReadSegment& operator=(const ReadSegment&) = delete;
  ~ReadSegment() {
    if (pixels_ == nullptr) return;
    if (!connection_.dead()) {
      xcb_shm_detach(connection_.drawing(), segment_);
      connection_.FlushDrawing();
    }
    shmdt(pixels_);
  }

  explicit operator bool() const { return pixels_ != nullptr; }
  // Has the server write `area` of `drawable` into the segment, rows
  // back to back; false when it did not.
  bool Read(Drawable drawable, const pixels::IntRect& area) {
    xcb_connection_t* drawing = connection_.drawing();
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        drawing,
        xcb_shm_get_image(drawing, static_cast<xcb_drawable_t>(drawable),
                          static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                          static_cast<uint16_t>(area.Width()), static_cast<uint16_t>(area.Height()),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
        nullptr);
    if (reply == nullptr) return false;
    free(reply);
    return true;
  }
  const uint32_t* pixels() const { return pixels_; }

 private:
  Connection& connection_;
  xcb_shm_seg_t segment_ = 0;
  const uint32_t* pixels_ = nullptr;
};

// Reads `source` of `from` through shared memory, a band at a time, into
// `into` `dx`, `dy` away; false when shared memory is not to be had (then
// nothing was read).  No pixel crosses the connection.
bool ReadShared(Connection& connection, const ScreenSource& from, const pixels::IntRect& source,
                pixels::Surface& into, int dx, int dy) {
  if (connection.depth() != 24 ||
      (ImageByteOrder(connection.display()) == LSBFirst) != NativeIsLsbFirst()) {
    return false;
  }
  const int band = std::max(1, kReadBandBytes / (source.Width() * 4));
  ReadSegment segment(connection, static_cast<size_t>(band) * source.Width() * 4);
  if (!segment) return false;
  // The other connection's requests (windows just unmapped) first.
  XSync(connection.display(), False);
  for (int top = source.top; top < source.bottom; top += band) {
    const int rows = std::min(band, source.bottom - top);
    if (!segment.Read(from.drawable, {source.left, top, source.right, top + rows})) {
      return false;  // read again the plain way
    }
    for (int row = 0; row < rows; ++row) {
      const uint32_t* in = segment.pixels() + static_cast<ptrdiff_t>(row) * source.Width();
      uint32_t* out = into.Row(top + dy + row) + (source.left + dx);
      // Depth 24 leaves the top byte to the server.
      for (int column = 0; column < source.Width(); ++column) out[column] = in[column] & 0xFFFFFF;
    }
  }
  return true;
}

}  // namespace

void ReadScreenSource(Connection& connection, const ScreenSource& from,
                      const pixels::IntRect& screen_area, pixels::Surface& into, int x, int y) {
  if (connection.dead() || host::LargeWorkStopped()) return;
  pixels::IntRect area = screen_area.Offset(from.origin_x, from.origin_y);
  int dx = x - area.left, dy = y - area.top;
  pixels::IntRect source = area.Intersect(from.bounds);
  source = source.Offset(dx, dy).Intersect(into.Bounds()).Offset(-dx, -dy);
  if (source.IsEmpty()) return;
  // What this process put is on the screen first.
  connection.AwaitAllDrawn();
  connection.NoteScreenRead();
  if (ReadShared(connection, from, source, into, dx, dy)) return;
  Display* display = connection.display();
  bool native = (ImageByteOrder(display) == LSBFirst) == NativeIsLsbFirst();
  int band = std::max(1, kReadBandBytes / (source.Width() * 4));
  for (int top = source.top; top < source.bottom && !host::LargeWorkStopped(); top += band) {
    int rows = std::min(band, source.bottom - top);
    XImage* image = XGetImage(display, from.drawable, source.left, top,
                              static_cast<unsigned>(source.Width()), static_cast<unsigned>(rows),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return;
    bool direct = native && image->bits_per_pixel == 32;
    for (int row = 0; row < rows; ++row) {
      uint32_t* out = into.Row(top + dy + row) + (source.left + dx);
      if (direct) {
        const auto* in = reinterpret_cast<const uint32_t*>(
            image->data + static_cast<ptrdiff_t>(row) * image->bytes_per_line);
        for (int column = 0; column < source.Width(); ++column)
          out[column] = in[column] & 0xFFFFFF;
      } else {
        for (int column = 0; column < source.Width(); ++column)
          out[column] = static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
  }
}

void ReadScreenInto(Connection& connection, WindowImage& image, const pixels::IntRect& area,
                    int screen_x, int screen_y) {
  ReadScreenInto(connection, RootSource(connection), image, area, screen_x, screen_y);
}

void ReadScreenInto(Connection& connection, const ScreenSource& from, WindowImage& image,
                    const pixels::IntRect& area, int screen_x, int screen_y) {
  if (image.surface == nullptr || connection.dead() || host::LargeWorkStopped()) return;
  pixels::Surface& pixels = *image.surface;
  pixels::IntRect whole = pixels.Bounds();
  pixels::IntRect on_screen = whole.Offset(screen_x + from.origin_x, screen_y + from.origin_y);
  Display* display = connection.display();
  if (image.shared && area.Intersect(whole) == whole &&
      on_screen.Intersect(from.bounds) == on_screen &&
      (ImageByteOrder(display) == LSBFirst) == NativeIsLsbFirst()) {
    AwaitImageRead(connection, image);
    // The other connection's requests (windows just unmapped) first.
    XSync(display, False);
    xcb_connection_t* drawing = connection.drawing();
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        drawing,
        xcb_shm_get_image(drawing, static_cast<xcb_drawable_t>(from.drawable),
                          static_cast<int16_t>(on_screen.left), static_cast<int16_t>(on_screen.top),
                          static_cast<uint16_t>(whole.Width()),
                          static_cast<uint16_t>(whole.Height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          image.segment, 0),
        nullptr);
    connection.NoteScreenRead();
    if (reply != nullptr) {
      free(reply);
      // Depth 24 leaves the top byte to the server.
      for (int row = 0; row < whole.Height(); ++row) {
        uint32_t* line = pixels.Row(row);
        for (int column = 0; column < whole.Width(); ++column) line[column] &= 0xFFFFFF;
      }
      return;
    }
  }
  pixels::IntRect cut = area.Intersect(whole);
  ReadScreenSource(connection, from, cut.Offset(screen_x, screen_y), pixels, cut.left, cut.top);
}

}  // namespace win16::display::x11
