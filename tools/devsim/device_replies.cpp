/*
 * Builds the text bodies of the login and device-info replies from the options and the session.
 * The items are written in a fixed order, and each reply ends with raw extra text taken from the
 * options.
 */
#include "device_replies.h"

namespace tavix::devsim {
namespace {

void item(std::string& out, const std::string& key, const std::string& value) {
  out += key + "=" + value + ";";
}

}  // namespace

std::string loginReply(const Options& options, const Session& session) {
  std::string out;
  item(out, "Session-ID", session.id);
  item(out, "Firmware-Version", options.firmware);
  // An empty product id falls back to the model's name.
  item(out, "Product-ID", options.productId.empty() ? std::string(options.model->name) : options.productId);
  item(out, "MAC-Address", options.macAddress);
  item(out, "Host-Name", options.hostName);
  return out + options.loginExtra;
}

std::string deviceInfoReply(const Options& options, const Session& session) {
  std::string out;
  item(out, "LIFETIME", std::to_string(options.lifeTime));
  item(out, "MULTICH", std::to_string(options.multiChannel));
  if (options.linkDevice) item(out, "LINKDEVICE", std::to_string(*options.linkDevice));
  // MASTERNUM comes first, then an MID and MTYPE pair per master in list order. With no masters
  // none of these items appear, and the slaves follow the same pattern.
  if (!options.masters.empty()) {
    item(out, "MASTERNUM", std::to_string(options.masters.size()));
    for (const auto& m : options.masters) {
      item(out, "MID", std::to_string(m.id));
      item(out, "MTYPE", std::to_string(m.type));
    }
  }
  if (options.retr) item(out, "RETR", std::to_string(*options.retr));
  item(out, "VIDEOMODE", std::to_string(options.videoMode));
  // The level comes from the session, so each login can see a different user level.
  item(out, "USERLEVEL", std::to_string(session.level));
  item(out, "Boot-Version", options.bootVersion);
  item(out, "2041-Version", options.version2041);
  item(out, "FPGA-Version", options.fpgaVersion);
  if (!options.slaves.empty()) {
    item(out, "SLAVENUM", std::to_string(options.slaves.size()));
    for (const auto& s : options.slaves) {
      item(out, "SID", std::to_string(s.id));
      item(out, "STYPE", std::to_string(s.type));
      item(out, "SPROTOCOL", std::to_string(s.protocol));
    }
  }
  // The extra text is appended as it is, with no separator added, so it must carry its own
  // key=value; items.
  return out + options.infoExtra;
}

}  // namespace tavix::devsim
