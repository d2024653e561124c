#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "sections/field_descriptor.h"

namespace tavix::sysdlg {

class SectionSet;
class SheetDevice;

// A text a page stores: its value, the value fetched, its field and the field's name as its label
// shows it.
struct TextWrite {
  const std::string& value;
  const std::string& was;
  tavix::sections::FieldId field;
  const char* name;
};

// Writes each text that differs from what was fetched. Nothing when a field refuses its text: the
// message naming the field has been shown, and the page sends nothing. Else whether one was written.
std::optional<bool> WriteChangedTexts(SectionSet& sections, SheetDevice& device,
                                      std::initializer_list<TextWrite> texts);

}  // namespace tavix::sysdlg
