/*
 * Maps numeric string ids to fixed English texts through a compile-time table searched by binary
 * search. The table must stay sorted by id, and a static_assert stops the build otherwise, so new
 * entries go in id order. Some texts carry two captions joined by a newline or a dollar sign; the
 * lookup returns them whole and leaves the split to the caller.
 */
#include "res/string_table.h"

#include <algorithm>
#include <array>

namespace tavix::res {
namespace {

// One table entry. The views point at string literals, so a returned view stays valid for the life
// of the program.
struct StringEntry {
  unsigned id;
  std::string_view text;
};

// Kept sorted by id.
constexpr StringEntry kStrings[] = {
    {3022, "IP"},
    {3023, "MAC"},
    {3024, "PORT"},
    {3025, "DEVICE"},
    {3026, "PRE USED"},
    {3028, "Search\nStop_Search"},
    {3029, "Connecting"},
    {4004, "Apply setting is failed"},
    {4005, "Apply setting is successfully"},
    {4006, "Bind the connection is failed,please close dialog and try again"},
    {4008, "Cann't detect server!!"},
    {4009, "Can't read or create a CtrlFile.ini!!"},
    {4014, "Connect error"},
    {4025, "Error Occured While Rendering the Movie"},
    {4031, "Get the index item is failed"},
    {4035, "It couldn't got the item data"},
    {4036, "It couldn't modify the Network setting"},
    {4037, "It couldn't select any data"},
    {4040, "Login error !!"},
    {4044, "Need select a item form list"},
    {4047, "Open firmware file is failed"},
    {4048, "Overwrite flash right now.It will take 1 ~ 2 minutes."},
    {4049, "password is wrong"},
    {4050, "Please select an item"},
    {4051, "Please input server command!"},
    {4052, "Please select a setting"},
    {4053, "Port number can't be out of range 1 ~ 9999,try again"},
    {4057, "Read Firmware file is failed"},
    {4059, "Receive data error"},
    {4061, "Reset to default is failed"},
    {4062, "Reset to default is successfully.It will take several seconds to finish reset process"},
    {4064, "Send command timeout"},
    {4065, "Send command to device is failed !!"},
    {4067, "The apply network setting is not changed"},
    {4077, "Upgrade firmware error"},
    {4079, "User name & ip address cant be empty,try again"},
    {4080, "username is wrong"},
    {4081, "Username or password is not correct"},
    {4084, "Web Server don't support this command!"},
    {4093, "It couldn't find this device command protocol"},
    {4094, "Open device control file is failed"},
    {4096, "Load alarm audio file is failed"},
    {4098, "Execuate player program is failed"},
    {4102, "Server connection type is not static mode.You couldn't change networking setting here."},
    {4108, "Execuate player is failed"},
    {4111, "The directory is not contain any firmware file.Check your path again."},
    {4116, "Snapshot is failed,please check snapshot path is valid."},
    // Ours: a recording stopped because its file could not be written (disk full).
    {4120, "Write record file is failed.Recording is stopped."},
    // Ours: Copy Program refuses to copy the program into itself, and says what failed.
    {4125, "The copy can't be made in the program folder or inside it.Choose another folder."},
    {4126, "Copy program is failed.The settings of the copy are not changed.These files could not be copied:"},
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
    {8532, "Connect\nStop_Connect"},
};

// The binary search in LoadStringText depends on this order. An entry added out of order fails the
// build here instead of silently missing lookups.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

}  // namespace

// lower_bound finds the first entry whose id is not below the request, and a match needs that
// entry to exist and to carry exactly that id. For example, 4007 lands on 4008, which differs, so
// an empty view comes back.
std::string_view LoadStringText(unsigned id) {
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const StringEntry& e, unsigned want) { return e.id < want; });
  // An id outside the table also gives an empty view. No entry in the table has empty text, so an
  // empty result always means the id is unknown.
  return it != std::end(kStrings) && it->id == id ? it->text : std::string_view{};
}

}  // namespace tavix::res
