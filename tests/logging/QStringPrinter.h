#pragma once
#include <QString>
#include <ostream>

// Failed checks on texts show the text, not its bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
