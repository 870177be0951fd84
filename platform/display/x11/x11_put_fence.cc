#include "display/x11/x11_put_fence.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <atomic>
#include <cstdlib>

namespace win16::display::x11 {
namespace {

// A pixel of depth 24 keeps 24 bits of the number, which wraps there;
// fewer than half of them are ever waited for at once.
constexpr uint32_t kNumberMask = 0xFFFFFF;
constexpr uint32_t kHalf = 0x800000;

bool MakesSharedPixmaps(xcb_connection_t* drawing) {
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(drawing, xcb_shm_query_version(drawing), nullptr);
  bool makes = version != nullptr && version->shared_pixmaps &&
               version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
  free(version);
  return makes;
}

}  // namespace

std::unique_ptr<PutFence> PutFence::Open(xcb_connection_t* drawing, xcb_window_t root,
                                         uint8_t depth) {
  if (depth != 24 || !MakesSharedPixmaps(drawing)) return nullptr;
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  int id = shmget(IPC_PRIVATE, page, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* address = shmat(id, nullptr, 0);
  // Gone with the last detach, even if the process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return nullptr;
  xcb_shm_seg_t segment = xcb_generate_id(drawing);
  xcb_pixmap_t pixmap = xcb_generate_id(drawing);
  xcb_void_cookie_t attach =
      xcb_shm_attach_checked(drawing, segment, static_cast<uint32_t>(id), 0);
  xcb_void_cookie_t create = xcb_shm_create_pixmap_checked(drawing, pixmap, root, 1, 1, depth,
                                                           segment, 0);
  xcb_generic_error_t* attach_error = xcb_request_check(drawing, attach);
  xcb_generic_error_t* create_error = xcb_request_check(drawing, create);
  bool made = attach_error == nullptr && create_error == nullptr &&
              !xcb_connection_has_error(drawing);
  free(attach_error);
  free(create_error);
  if (!made) {
    shmdt(address);
    return nullptr;
  }
  return std::unique_ptr<PutFence>(
      new PutFence(drawing, depth, static_cast<uint32_t*>(address), pixmap));
}

PutFence::~PutFence() { shmdt(pixel_); }

uint32_t PutFence::Mark(xcb_gcontext_t gc) {
  last_ = (last_ + 1) & kNumberMask;
  // One ZPixmap pixel of 32 bits, in this machine's order (the server's:
  // shared memory is local).
  const uint32_t pixel = last_;
  xcb_put_image(drawing_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc, 1, 1, 0, 0, 0, depth_,
                sizeof(pixel), reinterpret_cast<const uint8_t*>(&pixel));
  return last_;
}

bool PutFence::Passed(uint32_t mark) const {
  // Written by the server behind the compiler's back.
  const uint32_t seen = std::atomic_ref<uint32_t>(*pixel_).load(std::memory_order_acquire);
  return ((seen - mark) & kNumberMask) < kHalf;
}

}  // namespace win16::display::x11
