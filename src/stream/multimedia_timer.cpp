/*
 * Runs the frame pacer. Start spawns a thread that sets the tick event once every period
 * milliseconds, Wait blocks on that event for up to 200 ms, and Stop ends the thread and closes
 * the event. Init sets the period that Start copies into the thread.
 */
#include "stream/multimedia_timer.h"

#include <array>
#include <string_view>

#include "platform/thread.h"
#include "platform/worker_start.h"

using tavix::platform::StartWorkerThread;

namespace {

constexpr std::uint32_t kTickWaitMs = 200;
constexpr std::uint32_t kTickerStopMs = 100;
constexpr std::array<std::string_view, 4> kUnpacedModels = {"K41R", "K43R", "K45R", "K47R"};

}  // namespace

int CMultimediaTimer::Init() {
  m_wPeriod = 1;
  return 1;
}

int CMultimediaTimer::Start(std::string productId) {
  for (std::string_view model : kUnpacedModels)
    if (productId == model) m_fEnabled = 0;
  if (!m_fEnabled) return 1;
  m_hTickEvent = tavix::platform::createEvent(false, false);
  const HANDLE tick = m_hTickEvent;
  const std::uint32_t period = m_wPeriod;
  // The lambda holds copies of the handle and the period rather than this.
  m_hTimer = StartWorkerThread("frame pacer", [tick, period] {
    while (tavix::platform::sleepMs(period)) tavix::platform::setEvent(tick);
    return 0u;
  });
  return 1;
}

int CMultimediaTimer::Stop() {
  tavix::platform::endThread(m_hTimer, kTickerStopMs);
  tavix::platform::closeHandle(m_hTickEvent);
  return 1;
}

int CMultimediaTimer::Wait() {
  if (!m_fEnabled) return -1;
  // Any result from waitOne other than 0, whether a time-out or something else, counts as no tick.
  return tavix::platform::waitOne(m_hTickEvent, kTickWaitMs) == 0 ? 0 : 1;
}
