#include "stream/sch_record.h"

#include <new>

#include "platform/thread.h"
#include "stream/record_file.h"

namespace tp = tavix::platform;

int CSchRecord::AllocateBuffer() {
  if (!m_lpIndex) m_lpIndex.reset(new (std::nothrow) DWORD[RECORD_INDEX_ENTRIES][2]());
  return m_lpIndex ? 1 : 0;
}

int CSchRecord::FreeBuffer() {
  m_lpIndex.reset();
  return 1;
}

int CSchRecord::CreateResource() {
  m_hRingLock = tp::createSemaphore(1, 1);
  m_hFrameReady = tp::createSemaphore(0, 1);
  m_hStopEvent = tp::createEvent(false, false);
  m_hAckEvent = tp::createEvent(false, false);
  return m_hRingLock && m_hFrameReady && m_hStopEvent && m_hAckEvent ? 1 : 0;
}

int CSchRecord::CloseResource() {
  for (HANDLE* h : {&m_hRingLock, &m_hFrameReady, &m_hStopEvent, &m_hAckEvent}) tp::closeHandle(*h);
  return 1;
}

int CSchRecord::EndThread() {
  if (m_hThread) tp::endThread(m_hThread, 10);
  return 1;
}

int CSchRecord::StopRecord() {
  if (m_hFile >= 0) {
    tp::setEvent(m_hStopEvent);
    tp::waitOne(m_hAckEvent, 500);
  }
  return 1;
}
