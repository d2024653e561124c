#pragma once

#include <memory>

#include "app/kernel_object.h"

namespace tavix::test {

// Gives a test a fresh shared state in g_lpApp and puts the previous one back after.
class ScopedKernelObject {
 public:
  ScopedKernelObject() : previous_(g_lpApp) { g_lpApp = object_.get(); }
  ~ScopedKernelObject() { g_lpApp = previous_; }
  ScopedKernelObject(const ScopedKernelObject&) = delete;
  ScopedKernelObject& operator=(const ScopedKernelObject&) = delete;

  KernelObject& operator*() const { return *object_; }
  KernelObject* operator->() const { return object_.get(); }
  CIniSettings& settings() const { return object_->CSettingINI; }

 private:
  std::unique_ptr<KernelObject> object_ = std::make_unique<KernelObject>();
  KernelObject* previous_;
};

}  // namespace tavix::test
