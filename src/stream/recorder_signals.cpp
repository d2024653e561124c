/*
 * Creates, closes and drives the five signals that a recording thread shares with its controller
 * and the frame hand-over. Stopping sends the stop event and waits a bounded time for the
 * acknowledge event.
 */
#include "stream/recorder_signals.h"

#include <cstdint>

#include "platform/sync.h"

namespace tavix::stream {

namespace tp = tavix::platform;

namespace {

constexpr std::uint32_t kStopAckWaitMs = 500;

}  // namespace

int RecorderSignals::CreateSignals() {
  m_hRingLock = tp::createSemaphore(1, 1);
  m_hFrameReady = tp::createSemaphore(0, 1);
  m_hStartEvent = tp::createEvent(false, false);
  m_hStopEvent = tp::createEvent(false, false);
  m_hAckEvent = tp::createEvent(false, false);
  return m_hRingLock && m_hFrameReady && m_hStartEvent && m_hStopEvent && m_hAckEvent ? 1 : 0;
}

int RecorderSignals::CloseSignals() {
  // All five are closed whether or not they were created, and the members keep their old values.
  for (HANDLE* h : {&m_hRingLock, &m_hFrameReady, &m_hStartEvent, &m_hStopEvent, &m_hAckEvent}) tp::closeHandle(*h);
  return 1;
}

void RecorderSignals::StopAndWaitForAck() {
  // Clearing the acknowledgement first means an acknowledgement left over from an earlier stop
  // cannot end this wait at once.
  tp::resetEvent(m_hAckEvent);
  tp::setEvent(m_hStopEvent);
  // The wait's result is ignored: after 500 ms the caller goes on whether or not the thread
  // answered.
  tp::waitOne(m_hAckEvent, kStopAckWaitMs);
}

}  // namespace tavix::stream
