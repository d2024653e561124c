#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "discovery_options.h"
#include "model_table.h"
#include "server_log.h"
#include "recorder_options.h"
#include "upgrade_options.h"

namespace tavix::devsim {

struct Account {
  std::string name;
  std::string password;
  int level = 30;  // 30 supervisor, 20 high user, 10 normal user, 0 guest
};

struct MasterDevice {
  int id = 0;
  int type = 0;
};

struct SlaveDevice {
  int id = 0;
  int type = 0;
  int protocol = 0;
};

// What the stream headers carry besides the picture; the control file can change it
// while a stream runs.
struct StreamEvents {
  std::optional<std::uint16_t> alarm;
  std::optional<std::uint16_t> motion;
  std::optional<std::uint16_t> videoLoss;
  int noPictureEvery = 0;  // every n-th frame carries no picture; 0 never
  bool backupNotice = false;
  std::optional<std::uint8_t> retrState;
  std::optional<std::uint8_t> cameraState;
};

// A further endpoint of the same device: no port means the main one, 0 a free one.
struct ExtraEndpoint {
  std::string address;
  std::optional<std::uint16_t> port;
};

struct Options {
  std::string listenAddress;
  std::uint16_t listenPort = 0;
  std::vector<ExtraEndpoint> alsoListen;
  const ModelInfo* model = nullptr;
  std::string firmware = "1046";
  std::string user;
  std::optional<std::string> password;
  std::vector<Account> accounts;  // after parsing the first one is the --user/--password supervisor
  int maxUsers = 5;
  std::string logPath;
  bool logSecrets = false;
  bool endWithStdin = false;
  std::vector<std::string> faultRules;
  std::string controlPath;
  int videoMode = 0;  // 0 NTSC, 1 PAL
  long lifeTime = -1;
  int multiChannel = -1;  // -1: by model
  std::optional<int> linkDevice;
  std::vector<MasterDevice> masters;
  bool mastersGiven = false;  // false: the model's own list
  std::vector<SlaveDevice> slaves;
  std::optional<int> retr;
  std::uint32_t capability = 0x2;
  std::string infModel;  // model-name field of the INF section (8 bytes)
  std::string macAddress = "00E0A1B2C3D4";
  std::string hostName = "DEVSIM";
  std::string productId;  // empty: the model's own code
  std::string bootVersion = "1002";
  std::string version2041 = "2041";
  std::string fpgaVersion = "0107";
  std::string loginExtra;
  std::string infoExtra;
  std::map<std::string, std::string> sectionFiles;
  int fps = 10;
  int quality = 60;
  bool photoPicture = false;  // the camera-like picture instead of the test pattern
  int pictureWidth = 0;       // both 0: the size the model sends
  int pictureHeight = 0;
  long frameLimit = 0;
  // Each frame's time stamp is its number in the stream, so a test can tell every frame
  // apart even when the stream falls behind its pace.
  bool numberedStamps = false;
  std::string title;
  StreamEvents events;
  int splitSize = 4;
  // With a seed, the split fault cuts stream frame headers at seeded random places
  // (pieces of 1 to splitSize bytes) instead of every splitSize bytes.
  std::optional<int> splitSeed;
  int stallMs = 30000;
  DiscoveryOptions discovery;
  UpgradeOptions upgrade;
  LogOptions log;
  RecorderOptions recorder;
};

// Parses the command line; on failure returns nothing and says why in `error`. `help`
// is set when --help was given.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool& help);

std::string helpText();

bool isLoopbackAddress(const std::string& address);

// A number in decimal or with a 0x prefix in hexadecimal.
std::optional<long> parseNumber(const std::string& text);

}  // namespace tavix::devsim
