// The 16-bit handle space shared by every kind of handle of the layer.
#ifndef WIN16_HOST_HANDLES_H_
#define WIN16_HOST_HANDLES_H_

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace win16::host {

enum class HandleKind : uint8_t {
  kFree = 0,
  kGlobalMemory,
  kGdiObject,
  kDeviceContext,
  kWindow,
  kModule,
  kResource,
};

// Hands out nonzero 16-bit values, each unique across all kinds while it
// is in use.  Released values go to the back of the line, so a stale
// handle is unlikely to name a new object soon after its own was freed.
class HandleSpace {
 public:
  // Returns a fresh value of `kind`, or 0 when all 65534 are in use.
  static uint16_t Allocate(HandleKind kind);
  // Makes `value` free again; does nothing for a free value.
  static void Release(uint16_t value);
  static HandleKind KindOf(uint16_t value);
};

// The objects of one kind of handle, owned by the table.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(kind) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable() {
    for (auto& [value, object] : objects_) HandleSpace::Release(value);
  }

  // Takes ownership of `object`; returns its handle, or 0 (and destroys
  // the object) when the handle space is exhausted.
  uint16_t Insert(std::unique_ptr<T> object) {
    uint16_t value = HandleSpace::Allocate(kind_);
    if (value != 0) objects_.emplace(value, std::move(object));
    return value;
  }

  // Returns the object of `value`, or null when `value` is not a live
  // handle of this table.
  T* Find(uint16_t value) const {
    auto it = objects_.find(value);
    return it == objects_.end() ? nullptr : it->second.get();
  }

  // Destroys the object of `value`; returns false when there was none.
  bool Erase(uint16_t value) {
    auto it = objects_.find(value);
    if (it == objects_.end()) return false;
    std::unique_ptr<T> doomed = std::move(it->second);
    objects_.erase(it);
    HandleSpace::Release(value);
    return true;
  }

  size_t Size() const { return objects_.size(); }

 private:
  HandleKind kind_;
  std::unordered_map<uint16_t, std::unique_ptr<T>> objects_;
};

}  // namespace win16::host

#endif  // WIN16_HOST_HANDLES_H_
