#pragma once

#include <optional>
#include <string_view>

#include "net/cgi_query.h"
#include "platform/types.h"

namespace tavix::mainwnd {

// How a model keeps its colour values: the single-channel servers store brightness and
// hue shifted by half the range, the multi-channel recorders as shown.
enum class ColorFamily { Shifted, Plain, None };
ColorFamily ColorFamilyOf(std::string_view productId, BYTE multiChannel);

// Half-range shift; its own inverse on 0-255.
int ShiftColor(int value);

struct ColorValues {
  int brightness = 0;
  int contrast = 0;
  int hue = 0;
  bool operator==(const ColorValues&) const = default;
};

constexpr int kColorMax = 255;
constexpr int kColorPageStep = 10;

// Device values to the dialog's and back.
ColorValues DialogColorValues(ColorFamily family, const ColorValues& device);
ColorValues DeviceColorValues(ColorFamily family, const ColorValues& dialog);

// The Default button's values.
ColorValues DefaultColorValues(ColorFamily family);

// A typed number field: its digits read as a number and held to 0-255; nothing when it
// holds no digit (the field keeps its number).
std::optional<int> TypedColorValue(std::string_view text);

// "/GetColor.cgi"'s reply: CON, BRI, HUE; a missing item gives contrast 128, brightness
// and hue 0. Nothing when the reply holds none of the three, so nothing unloaded can be
// sent back.
std::optional<ColorValues> ParseGetColorReply(std::string_view reply);

// "/SetColor.cgi" with CON, BRI and HUE, "Cookie" first when there is a session.
CCgiQuery SetColorQuery(const ColorValues& device);

}  // namespace tavix::mainwnd
