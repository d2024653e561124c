/*
 * Copies each text whose value differs from its old one into the sections; the first text setText
 * refuses shows a too-long message and stops the walk.
 */
#include "sysdlg/sheet/text_writes.h"

#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/sheet/section_set.h"

namespace tavix::sysdlg {

std::optional<bool> WriteChangedTexts(SectionSet& sections, SheetDevice& device,
                                      std::initializer_list<TextWrite> texts) {
  bool written = false;
  for (const TextWrite& text : texts) {
    if (text.value == text.was) continue;
    if (!sections.setText(text.field, text.value)) {
      device.ShowText(TooLongText(text.name));
      // Texts before the refused one stay written.
      return std::nullopt;
    }
    written = true;
  }
  return written;
}

}  // namespace tavix::sysdlg
