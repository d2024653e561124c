#pragma once

#include <QLayout>
#include <QString>

#include "res/string_table.h"

// Small helpers the pages build their controls with.
namespace tavix::sysdlg {

// The widget, named by its control id so the page (and a test) finds it.
template <typename T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The pages share a frame of fixed size: their layouts keep margins and spacing small.
inline void Compact(QLayout* layout, int margin = 4) {
  layout->setContentsMargins(margin, margin / 2, margin, margin / 2);
  layout->setSpacing(4);
}

// A text of the string table.
inline QString StringText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

}  // namespace tavix::sysdlg
