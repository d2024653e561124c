// The front-panel keys of every device type, in every window size, at the size of the
// rectangle their descriptor gives them.
#include <set>
#include <stdexcept>
#include <string>

#include "panel_key_faces.h"
#include "ptz/device_type_table.h"
#include "skin_registry.h"

using tavix::ptz::DeviceTypeRow;
using tavix::ptz::kPanelKeyTurbo;
using tavix::ptz::kPanelPictureSlots;
using tavix::ptz::kPanelPicturesPerGroup;
using tavix::ptz::PanelRect;
using tavix::ptz::PANELSTYLE_NUMBERED;

namespace tavix::skingen {
namespace {

// Three-picture keys: the hover slot is what the push style shows while the key is held,
// so it takes the pressed look; the single slot is the restricted look.
constexpr Look kThreePictureLooks[kPanelPicturesPerGroup] = {Look::Normal, Look::Pressed, Look::Restricted};
// Numbered-picture keys: (normal, hover) of picture 0 (off), then of picture 1 (on).
constexpr Look kNumberedLooks[4] = {Look::Normal, Look::Hover, Look::On, Look::OnHover};

QSize SizeOf(const PanelRect& rect) { return {rect.width(), rect.height()}; }

void RenderPanelKeys(SkinSet& set) {
  std::set<std::string, std::less<>> drawn;
  for (const DeviceTypeRow& row : DeviceTypeTable) {
    for (const PanelButtonDesc& key : row.buttons) {
      const bool numbered = key.w_Style == PANELSTYLE_NUMBERED;
      for (std::size_t slot = 0; slot < kPanelPictureSlots; ++slot) {
        const std::string_view name = key.lpsz_Pictures[slot];
        if (name.empty() || drawn.contains(name)) continue;
        const std::size_t group = slot / kPanelPicturesPerGroup;
        const Look look = numbered ? kNumberedLooks[slot % 6] : kThreePictureLooks[slot % kPanelPicturesPerGroup];
        Face face = PanelKeyFace(key.dw_Index, name, SizeOf(key.rc_Layout[group]));
        if (numbered && key.dw_Index == kPanelKeyTurbo && (look == Look::On || look == Look::OnHover))
          face.tint = palette::kTurbo;
        set.add(name, DrawKey(SizeOf(key.rc_Layout[group]), look, face));
        drawn.emplace(name);
      }
    }
  }
}

[[maybe_unused]] const bool kRegistered = RegisterGroup("panel keys", &RenderPanelKeys);

}  // namespace
}  // namespace tavix::skingen
