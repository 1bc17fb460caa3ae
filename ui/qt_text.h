// Texts cross from the program's UTF-16 strings to Qt's here.
#pragma once

#include <QString>
#include <string_view>

#include "resources/string_table.h"

namespace orvane {

inline QString QText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A string of the string table.
inline QString StringText(uint32_t id) {
  return QText(LoadString(id));
}

}  // namespace orvane
