#include "res/string_table.h"

#include <algorithm>
#include <array>

namespace tavix::res {
namespace {

struct StringEntry {
  unsigned id;
  std::string_view text;
};

// Kept sorted by id.
constexpr StringEntry kStrings[] = {
    {3029, "Connecting"},
    {4008, "Cann't detect server!!"},
    {4009, "Can't read or create a CtrlFile.ini!!"},
    {4025, "Error Occured While Rendering the Movie"},
    {4037, "It couldn't select any data"},
    {4040, "Login error !!"},
    {4050, "Please select an item"},
    {4051, "Please input server command!"},
    {4052, "Please select a setting"},
    {4053, "Port number can't be out of range 1 ~ 9999,try again"},
    {4064, "Send command timeout"},
    {4065, "Send command to device is failed !!"},
    {4079, "User name & ip address cant be empty,try again"},
    {4081, "Username or password is not correct"},
    {4084, "Web Server don't support this command!"},
    {4093, "It couldn't find this device command protocol"},
    {4094, "Open device control file is failed"},
    {4096, "Load alarm audio file is failed"},
    {4098, "Execuate player program is failed"},
    {4108, "Execuate player is failed"},
    {4116, "Snapshot is failed,please check snapshot path is valid."},
    // Ours: a recording stopped because its file could not be written (disk full).
    {4120, "Write record file is failed.Recording is stopped."},
    {8310, "TURBO_ON$TURBO_OFF"},
    {8312, "PTZ_CONTROL_ON$PTZ_CONTROL_OFF"},
    {8331, "R.E.T.R.(Enable)$R.E.T.R.(Disable)"},
    {8356, "ACTION$PRESET"},
    {8440, "Address"},
    {8441, "Search"},
    {8442, "Player"},
    {8443, "Copy"},
    {8444, "Connect"},
    {8445, "Cancel"},
    {8527, "Upgrade Firmware"},
    {8528, "User Name"},
    {8529, "Password"},
    {8530, "IP"},
    {8531, "Port"},
};

static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

}  // namespace

std::string_view LoadStringText(unsigned id) {
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const StringEntry& e, unsigned want) { return e.id < want; });
  return it != std::end(kStrings) && it->id == id ? it->text : std::string_view{};
}

}  // namespace tavix::res
