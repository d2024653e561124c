// Every front-panel key's label, as the skin generator draws it, reads at 1:1: no key
// text is smaller than the text of the camera channel keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "panel_key_faces.h"
#include "ptz/device_type_table.h"
#include "skin_style.h"

using tavix::ptz::DeviceTypeRow;
using tavix::ptz::kPanelPictureSlots;
using tavix::ptz::kPanelPicturesPerGroup;
using tavix::skingen::Face;
using tavix::skingen::Glyph;
using tavix::skingen::KeyCaptionSize;
using tavix::skingen::PanelKeyFace;

// The first pass finds, for each of the two picture groups, the smallest caption size among keys
// whose dw_Index is below 16; the second pass then holds every other text-only picture in that
// group to this floor. A group with no such key keeps the starting 99 and then demands size 99 of
// every key in it.
TEST(KeyCaptions, EveryPanelKeyLabelIsAsLargeAsTheChannelKeysText) {
  // The channel keys' smallest number, in each window size (picture group).
  int channelText[2] = {99, 99};
  for (const DeviceTypeRow& row : DeviceTypeTable) {
    for (const PanelButtonDesc& key : row.buttons) {
      if (key.dw_Index >= 16) continue;
      for (std::size_t group = 0; group < 2; ++group) {
        const auto& rect = key.rc_Layout[group];
        // A key with no width in this group is skipped, so its empty rectangle cannot pull the
        // minimum down.
        if (rect.width() <= 0) continue;
        const QSize size(rect.width(), rect.height());
        // The group's first picture slot, group * kPanelPicturesPerGroup, gives the face measured
        // for the key.
        const Face face = PanelKeyFace(key.dw_Index, key.lpsz_Pictures[group * kPanelPicturesPerGroup], size);
        channelText[group] = std::min(channelText[group], KeyCaptionSize(size, face.caption));
      }
    }
  }
  // Only group 1 gets a fixed floor of 9; group 0 is checked only against its own minimum.
  EXPECT_GE(channelText[1], 9) << "the smaller window's channel numbers";
  std::set<std::string> seen;
  for (const DeviceTypeRow& row : DeviceTypeTable) {
    for (const PanelButtonDesc& key : row.buttons) {
      for (std::size_t slot = 0; slot < kPanelPictureSlots; ++slot) {
        const std::string name(key.lpsz_Pictures[slot]);
        // A picture name is measured once, at its first slot and rectangle; a later key reusing
        // the name is skipped even if its rectangle differs.
        if (name.empty() || !seen.insert(name).second) continue;
        const std::size_t group = slot / kPanelPicturesPerGroup;
        const auto& rect = key.rc_Layout[group];
        const QSize size(rect.width(), rect.height());
        const Face face = PanelKeyFace(key.dw_Index, name, size);
        // Faces drawn with a glyph are not held to the caption floor.
        if (face.glyph != Glyph::None) continue;
        EXPECT_GE(KeyCaptionSize(size, face.caption), channelText[group])
            << name << " \"" << face.caption.toStdString() << "\" on " << size.width() << "x" << size.height();
      }
    }
  }
}
