#pragma once

#include <cstdint>

#include "burn/nero_records.h"

// What a fake engine answers and what it saw; the tests reach it through the export FakeState.
struct FakeEngineState {
  std::uint32_t version = 6609;                       // NeroGetAPIVersion
  std::uint16_t versionEx[4] = {6, 6, 0, 14};        // NeroGetAPIVersionEx
  int versionExResult = 1;
  int doneCalls = 0;
  std::uint32_t expectedVersion = 0;                  // what NeroSetExpectedAPIVersion got
  std::uint32_t receivedMask = 0;                     // the mask the last masked call got
  std::uint32_t discMask = 0;                         // what NeroGetCDInfo reports
  unsigned char openedEntry[1720] = {};               // the entry bytes NeroOpenDevice got
  std::int32_t optionValue = 0;                       // what NeroSetDeviceOption found
  std::intptr_t burnTrackOperation13 = 0;             // NeroBurn: operation 13 of the track it got
  tavix::burn::NeroIsoTrack* burnTrack = nullptr;
  unsigned char trackArgs[20] = {};                   // the record NeroCreateIsoTrackEx got with 0x80
  bool createFails = false;
  int tracksCreated = 0;
  int tracksDestroyed = 0;
  int oldDriveCount = 2;                              // entries NeroGetAvailableDrives lists
  int drivesRenamedAway = 0;                          // DVDR.DLL missing while listing drives
};

using FakeStateFunction = FakeEngineState* (*)();
