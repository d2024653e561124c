#pragma once

#include <initializer_list>
#include <span>
#include <utility>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// Controls of the recorder pages' row editors: a header row over one edit row.
namespace tavix::sysdlg {

// Centred headers (id, text) in row 0 of the grid, one per column.
void AddEditorHeaders(QGridLayout& grid, std::span<const std::pair<int, const char*>> headers);

// A drop-down list of these texts; a current value outside them shows no choice.
QComboBox* ChoiceList(int id, std::initializer_list<const char*> texts, int current);

// A centred digits-only field showing the value; typing keeps it within 0-max.
QLineEdit* ValueField(int id, unsigned value, unsigned max);

// The value a ValueField gives at OK: the one it opened with while it still shows that or was
// emptied (so a stored value above max goes back as it was), else the typed value within 0-max.
unsigned FieldValue(const QLineEdit& field, unsigned initial, unsigned max);

// The editor's "OK" (id 1), the dialog's default.
QPushButton* OkButton();

}  // namespace tavix::sysdlg
