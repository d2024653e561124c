#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "burn/nero_records.h"

// A file or folder of a disc or a track, as the fake engine sees it.
struct FakeItem {
  std::string name;
  std::string source;
  std::int64_t time = 0;
  bool isDirectory = false;
  bool operator==(const FakeItem&) const = default;
};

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

  // The disc writer's engine: what it is told to answer ...
  int initResult = 0;                                 // NeroInit
  int doneResult = 0;                                 // NeroDone
  bool noDriveList = false;                           // NeroGetAvailableDrivesEx gives none
  std::vector<std::string> driveNames;                // when set, the drive list (else oldDriveCount drives)
  bool openFails = false;                             // NeroOpenDevice gives none
  bool noDiscInfo = false;                            // NeroGetCDInfo gives none
  std::uint32_t freeBlocks = 0;
  std::uint32_t trackCount = 0;
  std::vector<FakeItem> discItems;                    // the last session's top level; none when empty
  int importError = 0;
  std::vector<std::uint32_t> progressScript;          // percents NeroBurn reports, asking for an abort after each
  int burnResult = 0;
  std::string lastError;                              // NeroGetLastError; none when empty
  // ... and what it saw.
  tavix::burn::NeroSettings settings{};               // what NeroInit got
  std::vector<std::string> calls;                     // engine calls in order
  void (*callHook)(const char* call) = nullptr;       // runs inside each call, on the caller's thread
  int nullDeviceCalls = 0;                            // calls that got a null device
  int openDevices = 0;                                // opened and not yet closed
  std::uint32_t importedTrack = 0;
  std::vector<FakeItem> trackItems;                   // the list NeroCreateIsoTrackEx got
  std::string trackName;
  std::uint32_t trackFlags = 0;
  std::uint32_t burnFlags = 0;
  std::uint32_t burnSpeed = 99;
  bool burnHadStamp = false;
  int stampsAlive = 0;
  int waitTextsAsked = 0;
};

using FakeStateFunction = FakeEngineState* (*)();
