#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace tavix::platform {

// A text that several threads read and write: every access copies under a small lock,
// so a reader never sees a half-written value.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string_view text) : text_(text) {}
  SharedText(const SharedText& other) : text_(other.get()) {}
  SharedText& operator=(const SharedText& other) {
    if (this != &other) set(other.get());
    return *this;
  }
  SharedText& operator=(std::string_view text) {
    set(text);
    return *this;
  }

  std::string get() const {
    std::lock_guard guard(lock_);
    return text_;
  }
  void set(std::string_view text) {
    std::lock_guard guard(lock_);
    text_.assign(text);
  }
  bool empty() const {
    std::lock_guard guard(lock_);
    return text_.empty();
  }

 private:
  mutable std::mutex lock_;
  std::string text_;
};

}  // namespace tavix::platform
