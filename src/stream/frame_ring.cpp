/*
 * Owns the pre-alarm ring's three heap buffers and writes frames round-robin into fixed
 * 102400-byte slots, the index wrapping after slot 19.
 */
#include "stream/frame_ring.h"

#include <algorithm>
#include <cstring>
#include <new>

int CFrameRing::Allocate() {
  // A failed nothrow allocation leaves that pointer null, so Allocate returns 0, and a later call
  // retries only the buffers still missing.
  if (!m_lpSlotBuffer) m_lpSlotBuffer.reset(new (std::nothrow) BYTE[std::size_t{PREALARM_SLOTS} * PREALARM_SLOT_SIZE]());
  if (!m_lpDescriptors) m_lpDescriptors.reset(new (std::nothrow) FrameDescriptor[PREALARM_SLOTS]());
  if (!m_lpSlotKinds) m_lpSlotKinds.reset(new (std::nothrow) DWORD[PREALARM_SLOTS][2]());
  return Allocated() ? 1 : 0;
}

int CFrameRing::Free() {
  m_lpDescriptors.reset();
  m_lpSlotKinds.reset();
  m_lpSlotBuffer.reset();
  return 1;
}

WORD CFrameRing::PutFrame(std::span<const BYTE> bytes, const FrameDescriptor& fields) {
  const WORD slot = m_wWriteIndex;
  FrameDescriptor& d = m_lpDescriptors[slot];
  d = FrameDescriptor{};
  // Longer frames are cut to one slot, and the descriptor's length records what was stored.
  const std::size_t length = fields.dwNoPicture ? 0 : std::min<std::size_t>(bytes.size(), PREALARM_SLOT_SIZE);
  if (length > 0) std::memcpy(m_lpSlotBuffer.get() + std::size_t{slot} * PREALARM_SLOT_SIZE, bytes.data(), length);
  // The fields overwrite the cleared descriptor, then sequence, length and magic are forced.
  d = fields;
  d.dwSequence = 0;
  d.dwLength = static_cast<DWORD>(length);
  d.dwMagic = FRAME_DESCRIPTOR_MAGIC;
  m_wWriteIndex = slot + 1 == PREALARM_SLOTS ? 0 : slot + 1;
  return slot;
}

WORD CFrameRing::OrderedSlots(WORD framesThisSession, WORD (&slots)[PREALARM_SLOTS]) const {
  // Before the ring has wrapped this session, slots 0 up to the write index hold the frames in
  // order.
  if (framesThisSession < PREALARM_SLOTS) {
    for (WORD i = 0; i < m_wWriteIndex; ++i) slots[i] = i;
    return m_wWriteIndex;
  }
  // Once wrapped, the write index holds the oldest frame: index 5 gives 5…19, then 0…4.
  for (WORD i = 0; i < PREALARM_SLOTS; ++i) slots[i] = (m_wWriteIndex + i) % PREALARM_SLOTS;
  return PREALARM_SLOTS;
}
