#include "display/x11/x11_image.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <new>

namespace win16::display::x11 {
namespace {

WindowImage CreateSharedImage(const std::shared_ptr<Connection>& connection, int width,
                              int height) {
  Display* display = connection->display();
  auto* info = new (std::nothrow) XShmSegmentInfo{};
  if (info == nullptr) return {};
  XImage* image = XShmCreateImage(display, connection->visual(), connection->depth(), ZPixmap,
                                  nullptr, info, width, height);
  if (image == nullptr || image->bits_per_pixel != 32 ||
      image->bytes_per_line != width * 4) {
    if (image != nullptr) XDestroyImage(image);
    delete info;
    return {};
  }
  size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
  info->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* address = info->shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(info->shmid, nullptr, 0);
  // Marked for removal at once: the segment goes with the last detach,
  // even if the process dies.
  if (info->shmid >= 0) shmctl(info->shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) {
    XDestroyImage(image);
    delete info;
    return {};
  }
  info->shmaddr = image->data = static_cast<char*>(address);
  info->readOnly = True;
  unsigned long serial = NextRequest(display);
  bool attached = XShmAttach(display, info);
  XSync(display, False);
  if (!attached || connection->ErrorSince(serial)) {
    if (attached && !connection->dead()) XShmDetach(display, info);
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(address);
    delete info;
    return {};
  }
  std::memset(address, 0, bytes);
  auto release = [connection, image, info] {
    if (!connection->dead()) XShmDetach(connection->display(), info);
    shmdt(info->shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    delete info;
  };
  WindowImage result;
  result.surface = pixels::Surface::Wrap(width, height, width,
                                      reinterpret_cast<uint32_t*>(address), release);
  if (result.surface == nullptr) {
    release();
    return {};
  }
  result.image = image;
  result.shared = true;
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
  constexpr uint32_t kProbe = 1;
  unsigned char first_byte;
  std::memcpy(&first_byte, &kProbe, 1);
  image->byte_order = first_byte == 1 ? LSBFirst : MSBFirst;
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

void PutWindowImage(Connection& connection, const WindowImage& image, Drawable drawable,
                    const pixels::IntRect& area, int dst_x, int dst_y) {
  if (image.surface == nullptr || connection.dead()) return;
  pixels::IntRect cut = area.Intersect(image.surface->Bounds());
  if (cut.IsEmpty()) return;
  dst_x += cut.left - area.left;
  dst_y += cut.top - area.top;
  if (image.shared) {
    XShmPutImage(connection.display(), drawable, connection.gc(), image.image, cut.left, cut.top,
                 dst_x, dst_y, static_cast<unsigned>(cut.Width()),
                 static_cast<unsigned>(cut.Height()), False);
  } else {
    XPutImage(connection.display(), drawable, connection.gc(), image.image, cut.left, cut.top,
              dst_x, dst_y, static_cast<unsigned>(cut.Width()),
              static_cast<unsigned>(cut.Height()));
  }
}

}  // namespace win16::display::x11
