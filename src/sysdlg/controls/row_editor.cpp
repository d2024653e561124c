/*
 * Builds the controls of a row editor: header labels across row 0 of a grid, drop-down lists, and
 * digit fields whose typing is capped at a maximum. FieldValue reads a field back at OK, comparing
 * it with the value the field opened with.
 */
#include "sysdlg/controls/row_editor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {

void AddEditorHeaders(QGridLayout& grid, std::span<const std::pair<int, const char*>> headers) {
  for (int column = 0; column < static_cast<int>(headers.size()); ++column) {
    auto* header = Named(new QLabel(QString::fromLatin1(headers[column].second)), headers[column].first);
    header->setAlignment(Qt::AlignCenter);
    grid.addWidget(header, 0, column);
  }
}

QComboBox* ChoiceList(int id, std::initializer_list<const char*> texts, int current) {
  auto* list = Named(new QComboBox, id);
  for (const char* text : texts) list->addItem(QString::fromLatin1(text));
  // An index outside the items gives -1, so no item is chosen; for example, current 5 in a
  // two-item list shows none.
  list->setCurrentIndex(current >= 0 && current < list->count() ? current : -1);
  return list;
}

QLineEdit* ValueField(int id, unsigned value, unsigned max) {
  auto* field = Named(new QLineEdit(QString::number(value)), id);
  field->setAlignment(Qt::AlignCenter);
  // Room for five digits plus ten pixels for the frame.
  field->setMaximumWidth(field->fontMetrics().horizontalAdvance("00000") + 10);
  FilterTypedDigits(*field, [max](std::uint32_t typed) { return std::min<std::uint32_t>(typed, max); });
  return field;
}

unsigned FieldValue(const QLineEdit& field, unsigned initial, unsigned max) {
  const QString text = field.text();
  // An unchanged or empty field returns initial as it is, even above max; for example, initial 70
  // with max 61 stays 70, while a typed "58" gives 58.
  if (text.isEmpty() || text == QString::number(initial)) return initial;
  return std::min(text.toUInt(), max);
}

QPushButton* OkButton() {
  auto* ok = Named(new QPushButton("OK"), 1);
  ok->setDefault(true);
  return ok;
}

}  // namespace tavix::sysdlg
