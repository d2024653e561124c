/*
 * Converts colour values between the form a device stores and the form the dialog shows, parses
 * GetColor replies and builds SetColor queries. For the Shifted family, brightness and hue move by
 * 128 in both directions because the shift undoes itself; contrast never changes.
 */
#include "mainwnd/color_values.h"

#include <algorithm>
#include <string>

#include "app/device_identity.h"
#include "app/session_globals.h"
#include "mainwnd/window_commands.h"
#include "net/reply_items.h"

using tavix::net::FindReplyItem;
using tavix::net::ReplyItemNumber;

namespace {

constexpr int kHalf = 128;
constexpr int kDefaultContrast = 128;

}  // namespace

namespace tavix::mainwnd {

// The K47R, P20T and H6N models are Shifted whatever multiChannel says. Recorders are Plain only
// with a nonzero multiChannel; every other case is None.
ColorFamily ColorFamilyOf(std::string_view productId, BYTE multiChannel) {
  if (IsK47RModel(productId) || IsP20TModel(productId) || IsH6NFamily(productId)) return ColorFamily::Shifted;
  if (IsDvrModel(productId) && multiChannel) return ColorFamily::Plain;
  return ColorFamily::None;
}

// Example: 200→72, 72→200, 0→128, 128→0.
int ShiftColor(int value) { return value < kHalf ? value + kHalf : value - kHalf; }

ColorValues DialogColorValues(ColorFamily family, const ColorValues& device) {
  if (family != ColorFamily::Shifted) return device;
  return {ShiftColor(device.brightness), device.contrast, ShiftColor(device.hue)};
}

ColorValues DeviceColorValues(ColorFamily family, const ColorValues& dialog) {
  // The same conversion serves both directions because ShiftColor is its own inverse on 0-255.
  return DialogColorValues(family, dialog);
}

ColorValues DefaultColorValues(ColorFamily family) {
  // These are dialog values; sent as they are, the device receives brightness 47, contrast 150 and
  // hue 2.
  if (family == ColorFamily::Shifted) return {175, 150, 130};
  return {128, 128, 128};
}

std::optional<int> TypedColorValue(std::string_view text) {
  std::string digits(text);
  if (!KeepDigits(digits, 1) || digits.empty()) return std::nullopt;
  // More digits than any value in range still means "too big".
  if (digits.size() > 4) return kColorMax;
  return std::min(std::stoi(digits), kColorMax);
}

std::optional<ColorValues> ParseGetColorReply(std::string_view reply) {
  auto contrast = FindReplyItem(reply, "CON");
  auto brightness = FindReplyItem(reply, "BRI");
  auto hue = FindReplyItem(reply, "HUE");
  // One present item is enough; the others take their defaults.
  if (!contrast && !brightness && !hue) return std::nullopt;
  return ColorValues{brightness ? ReplyItemNumber(*brightness) : 0,
                     contrast ? ReplyItemNumber(*contrast) : kDefaultContrast, hue ? ReplyItemNumber(*hue) : 0};
}

CCgiQuery SetColorQuery(const ColorValues& device) {
  CCgiQuery query(kCgiSetColor);
  const std::string id = g_szSessionID.get();
  // The session id is added only when it is non-empty, and always ahead of the colour items.
  if (!id.empty()) query.AddParam("Cookie", id);
  query.AddParam("CON", device.contrast);
  query.AddParam("BRI", device.brightness);
  query.AddParam("HUE", device.hue);
  return query;
}

}  // namespace tavix::mainwnd
