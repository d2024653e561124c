/*
 * Keeps one process-wide presenter behind a mutex. ShowUserMessage copies it under the lock and
 * calls it after the lock is released, so a presenter may replace the presenter without
 * deadlocking.
 */
#include "net/user_message.h"

#include <mutex>

namespace {

struct PresenterSlot {
  std::mutex lock;
  UserMessagePresenter presenter;
};

PresenterSlot& slot() {
  static PresenterSlot s;
  return s;
}

}  // namespace

void SetUserMessagePresenter(UserMessagePresenter presenter) {
  std::lock_guard guard(slot().lock);
  slot().presenter = std::move(presenter);
}

void ShowUserMessage(unsigned stringId) {
  UserMessagePresenter presenter;
  {
    std::lock_guard guard(slot().lock);
    presenter = slot().presenter;
  }
  if (presenter) presenter(stringId);
}
