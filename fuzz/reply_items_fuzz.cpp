/*
 * Runs one input through several text-reply readers on a single KernelObject kept across inputs,
 * trapping when a session identifier is malformed, a peripheral list exceeds its capacity, or the
 * located Session-ID item's bounds disagree with the reply.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/kernel_object.h"
#include "app/session_replies.h"
#include "net/reply_items.h"
#include "ptz/ptz_slave_list.h"
#include "ptz/reply_peripherals.h"

using tavix::app::TakeDeviceInfoReply;
using tavix::app::TakeLoginReply;
using tavix::net::FindReplyItem;
using tavix::net::IsValidSessionId;
using tavix::net::LoginReplySessionId;
using tavix::net::ReplyItemText;
using tavix::net::RetrGate;
using tavix::ptz::AddReplyPeripherals;

// Feeds arbitrary bytes to the device's text-reply readers as a login and a
// device-information reply.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto app = std::make_unique<KernelObject>();
  const std::string_view reply(reinterpret_cast<const char*>(data), size);

  // An empty identifier means none was taken; any other must pass IsValidSessionId.
  const std::string id = LoginReplySessionId(reply);
  if (!id.empty() && !IsValidSessionId(id)) __builtin_trap();
  TakeLoginReply(reply, *app);

  // Both channel modes are tried, each into a fresh list.
  for (const bool multiChannel : {false, true}) {
    CPtzSlaveList list;
    AddReplyPeripherals(reply, RetrGate{}, multiChannel, list);
    if (list.Count() > CPtzSlaveList::kMaxEntries) __builtin_trap();
  }
  // The app object lives across inputs, so its list is emptied first to count only what this reply
  // adds.
  app->C_ControlD.Reset();
  TakeDeviceInfoReply(reply, RetrGate{true, true}, *app);
  if (app->C_ControlD.Count() > CPtzSlaveList::kMaxEntries) __builtin_trap();

  if (auto item = FindReplyItem(reply, "Session-ID=")) {
    // The item ends at its ";", or at the reply's end when none follows.
    if (item->end > reply.size() || (item->end < reply.size() && reply[item->end] != ';')) __builtin_trap();
    // A non-empty value must end exactly at item->end, so it is a view into the reply itself.
    if (!item->value.empty() && item->value.data() + item->value.size() != reply.data() + item->end) __builtin_trap();
    if (ReplyItemText(*item).size() > 255) __builtin_trap();
  }
  return 0;
}
