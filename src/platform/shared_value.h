#pragma once

#include <mutex>
#include <type_traits>

namespace tavix::platform {

// A small value that one thread writes while others read it (a struct too wide to be a
// lock-free atomic): every access copies under a small lock, so no reader sees half of a
// write.
template <typename T>
class SharedValue {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  SharedValue() = default;
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T get() const {
    std::lock_guard guard(lock_);
    return value_;
  }
  void set(const T& value) {
    std::lock_guard guard(lock_);
    value_ = value;
  }

 private:
  mutable std::mutex lock_;
  T value_{};
};

}  // namespace tavix::platform
