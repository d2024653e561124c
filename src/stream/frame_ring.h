#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "platform/types.h"

constexpr WORD PREALARM_SLOTS = 20;
constexpr DWORD PREALARM_SLOT_SIZE = 102400;
constexpr DWORD FRAME_DESCRIPTOR_MAGIC = 0x01234567;

// One ring slot's frame facts. The schedule recorder writes it unchanged into its files,
// so its layout is fixed.
struct FrameDescriptor {
  DWORD dwSequence = 0;
  DWORD dwLength = 0;
  DWORD dwReserved8 = 0;
  DWORD dwMagic = 0;
  BYTE bState = 0;
  BYTE bReserved17 = 0;
  BYTE bChannel = 0;
  BYTE bReserved19 = 0;
  DWORD dwNoPicture = 0;
  SYSTEMTIME stCaptureTime;
  BYTE bReserved40[8] = {};
  DWORD dwTimeStamp = 0;
  WORD wWidth = 0;
  WORD wHeight = 0;
};
static_assert(sizeof(FrameDescriptor) == 56);
static_assert(offsetof(FrameDescriptor, bChannel) == 18 && offsetof(FrameDescriptor, dwNoPicture) == 20 &&
              offsetof(FrameDescriptor, stCaptureTime) == 24 && offsetof(FrameDescriptor, dwTimeStamp) == 48 &&
              offsetof(FrameDescriptor, wHeight) == 54);

// The pre-alarm ring: the last 20 compressed frames of the live stream with their
// descriptors. It has no lock of its own; the recorders' ring locks guard it.
class CFrameRing {
 public:
  // 1 when all three buffers exist.
  int Allocate();
  // 1 when all three buffers are gone afterwards.
  int Free();

  // The writer's step: clears the descriptor at the write index, copies the frame into
  // that slot (at most a slot's worth), fills the descriptor from `fields` with the
  // stored length, the magic and sequence 0, and advances the write index. A frame
  // without picture stores no bytes, so no recorder can write stale ones for it.
  // Returns the slot written.
  WORD PutFrame(std::span<const BYTE> bytes, const FrameDescriptor& fields);

  // The slot of the newest frame.
  WORD NewestSlot() const { return m_wWriteIndex == 0 ? PREALARM_SLOTS - 1 : m_wWriteIndex - 1; }

  // The slots an alarm file starts with, oldest first, given the frames written since
  // the session began; returns how many were stored in `slots`.
  WORD OrderedSlots(WORD framesThisSession, WORD (&slots)[PREALARM_SLOTS]) const;

  const BYTE* Slot(WORD slot) const { return m_lpSlotBuffer.get() + std::size_t{slot} * PREALARM_SLOT_SIZE; }
  const FrameDescriptor& Descriptor(WORD slot) const { return m_lpDescriptors[slot]; }
  WORD WriteIndex() const { return m_wWriteIndex; }
  // The kind of the slot's frame as the schedule recorder reads it (0 when unknown).
  DWORD SlotKind(WORD slot) const { return m_lpSlotKinds[slot][1]; }
  // The stream gives no kinds; whoever knows a frame's kind sets it after PutFrame.
  void SetSlotKind(WORD slot, DWORD kind) { m_lpSlotKinds[slot][1] = kind; }
  bool Allocated() const { return m_lpSlotBuffer && m_lpDescriptors && m_lpSlotKinds; }

 private:
  std::unique_ptr<BYTE[]> m_lpSlotBuffer;
  WORD m_wWriteIndex = 0;
  std::unique_ptr<FrameDescriptor[]> m_lpDescriptors;
  // Read only by the schedule recorder.
  std::unique_ptr<DWORD[][2]> m_lpSlotKinds;
};
