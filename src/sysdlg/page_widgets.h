#pragma once

#include <QLabel>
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

// A text of the string table.
inline QString StringText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

}  // namespace tavix::sysdlg
