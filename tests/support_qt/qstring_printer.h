#pragma once

// GoogleTest prints a QString it has no printer for as its raw bytes; every window test program
// includes this first (tests/CMakeLists.txt), so a failure shows the text itself.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
