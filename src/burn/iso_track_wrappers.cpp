/*
 * Wraps an ISO track in an adapter whose operation table presents it with another slot layout.
 * Each slot of the table forwards to a slot of the wrapped track, returns 0, or zeroes the values
 * its arguments point to. Slot 0 destroys the wrapped track when the adapter owns it and deletes
 * the adapter itself when its first argument has bit 0 set. CallTrackOperation is the common way
 * in, passing the arguments as a fixed-size array.
 */
#include "burn/iso_track_wrappers.h"

#include <algorithm>
#include <array>
#include <new>

namespace tavix::burn {
namespace {

// Relies on the track record being the adapter's first member, as MakeAdapter's initialiser lays
// out.
IsoTrackAdapter* AsAdapter(NeroIsoTrack* self) { return reinterpret_cast<IsoTrackAdapter*>(self); }

std::intptr_t Destroy(NeroIsoTrack* self, const std::intptr_t* args) {
  IsoTrackAdapter* adapter = AsAdapter(self);
  if (adapter->m_bOwnsTrack != 0 && adapter->m_pTrack != nullptr) DeleteIsoTrackObject(adapter->m_pTrack);
  adapter->m_pTrack = nullptr;
  // With bit 0 clear only the wrapped track goes, and the adapter stays allocated.
  if ((args[0] & 1) != 0) delete adapter;
  return 0;
}

template <int Target>
std::intptr_t Forward(NeroIsoTrack* self, const std::intptr_t* args) {
  NeroIsoTrack* track = AsAdapter(self)->m_pTrack;
  // An adapter whose track was destroyed answers 0.
  return track != nullptr ? track->operations[Target](track, args) : 0;
}

std::intptr_t Zero(NeroIsoTrack*, const std::intptr_t*) { return 0; }

// Sets the 32-bit values the first Count arguments point to to 0.
template <int Count>
std::intptr_t ZeroOutputs(NeroIsoTrack*, const std::intptr_t* args) {
  for (int k = 0; k < Count; ++k)
    if (auto* out = reinterpret_cast<std::uint32_t*>(args[k])) *out = 0;
  return 0;
}

// Slot 21 of this table runs the wrapped track's slot 13, and slot 13 of kOldOperations runs slot
// 21.
constexpr NeroTrackOperation kNewOperations[kTrackOperationCount] = {
    Destroy,     Forward<1>,  Forward<2>,  Forward<3>,  Forward<4>,  Zero,        Zero,        Zero,
    Zero,        ZeroOutputs<2>, Forward<10>, Forward<11>, Zero,     Zero,        Zero,        Zero,
    Zero,        Zero,        Zero,        Zero,        Zero,        Forward<13>, Forward<14>, Forward<15>,
    Forward<16>, Forward<17>, Forward<18>, Forward<19>, Zero,        ZeroOutputs<8>};

constexpr NeroTrackOperation kOldOperations[kOldTrackOperationCount] = {
    Destroy,     Forward<1>,  Forward<2>,  Forward<3>,  Forward<4>,  Zero,        Zero,
    Zero,        Zero,        ZeroOutputs<2>, Forward<10>, Forward<11>, Zero,     Forward<21>,
    Forward<22>, Forward<23>, Forward<24>, Forward<25>, Forward<26>, Forward<27>};

NeroIsoTrack* MakeAdapter(const NeroTrackOperation* operations, NeroIsoTrack* track, bool ownsTrack) {
  // A failed allocation gives null instead of throwing.
  auto* adapter = new (std::nothrow) IsoTrackAdapter{{operations}, track, ownsTrack ? 1 : 0};
  return adapter != nullptr ? &adapter->base : nullptr;
}

}  // namespace

NeroIsoTrack* CIsoTrackWrapperNew::Create(NeroIsoTrack* track) { return MakeAdapter(kNewOperations, track, true); }

NeroIsoTrack* CIsoTrackWrapperOld::Create(NeroIsoTrack* track, bool ownsTrack) {
  return MakeAdapter(kOldOperations, track, ownsTrack);
}

void DeleteIsoTrackObject(NeroIsoTrack* object) {
  if (object != nullptr) CallTrackOperation(object, 0, {1});
}

std::intptr_t CallTrackOperation(NeroIsoTrack* track, int number, std::initializer_list<std::intptr_t> args) {
  std::array<std::intptr_t, kTrackArgumentCount> values{};
  // Arguments not given are zero, and any beyond kTrackArgumentCount are dropped.
  std::copy_n(args.begin(), std::min<std::size_t>(args.size(), values.size()), values.begin());
  return track->operations[number](track, values.data());
}

}  // namespace tavix::burn
