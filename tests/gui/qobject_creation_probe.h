#pragma once

#include <QObject>

#include <mutex>
#include <thread>
#include <vector>

// Qt's hook table for tools (qhooks_p.h): entry 3 is called in every QObject's constructor.
extern quintptr qtHookData[];

namespace tavix::test {

// Records the thread of every QObject created while it is alive, e.g. the thread object Qt
// adopts the first time a plain thread asks Qt which thread it is.
class QObjectCreationProbe {
 public:
  QObjectCreationProbe() : previous_(qtHookData[kAddQObject]) {
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&QObjectCreationProbe::added);
  }
  ~QObjectCreationProbe() { qtHookData[kAddQObject] = previous_; }
  QObjectCreationProbe(const QObjectCreationProbe&) = delete;
  QObjectCreationProbe& operator=(const QObjectCreationProbe&) = delete;

  static bool createdOn(std::thread::id thread) {
    std::lock_guard guard(state().lock);
    for (const auto id : state().threads) {
      if (id == thread) return true;
    }
    return false;
  }

 private:
  static constexpr int kAddQObject = 3;
  struct State {
    std::mutex lock;
    std::vector<std::thread::id> threads;
  };
  static State& state() {
    static State s;
    return s;
  }
  static void added(QObject*) {
    std::lock_guard guard(state().lock);
    state().threads.push_back(std::this_thread::get_id());
  }

  quintptr previous_;
};

}  // namespace tavix::test
