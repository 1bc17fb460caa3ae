/*
 * Thin helpers over Registry::QueryValue and SetValue that convert between values and their
 * little-endian or UTF-16LE bytes. Each read helper returns nullopt for any result other than Ok,
 * so a missing key, a missing value and an oversized value all look alike to the caller.
 */
#include "platform/registry.h"

#include "base/little_endian.h"
#include "base/text_file.h"

namespace orvane {

std::optional<uint32_t> ReadDword(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name) {
  // A value longer than 4 bytes gives MoreData and so nullopt; the type is not checked, so a
  // 4-byte string or binary value reads as a number.
  uint8_t buffer[4] = {};
  uint32_t size = sizeof buffer;
  RegType type = RegType::None;
  if (reg.QueryValue(hive, key, name, &type, buffer, &size) != RegResult::Ok) return std::nullopt;
  return ReadLe32(buffer);  // a shorter value leaves zero bytes
}

std::optional<std::u16string> ReadString(Registry& reg, Hive hive, std::u16string_view key,
                                         std::u16string_view name, uint32_t bufferBytes) {
  // Zeroed so that a value shorter than the buffer is followed by zero code units, which supply
  // the terminator when the stored bytes lack one.
  std::vector<uint8_t> buffer(bufferBytes, 0);
  uint32_t size = bufferBytes;
  RegType type = RegType::None;
  if (reg.QueryValue(hive, key, name, &type, buffer.data(), &size) != RegResult::Ok) {
    return std::nullopt;
  }
  // The whole buffer is converted, not just size bytes; a 520-byte value with no zero code unit
  // finds no end and fails.
  std::u16string text = FromUtf16LeBytes(buffer.data(), buffer.size());
  const size_t end = text.find(u'\0');
  if (end == std::u16string::npos) return std::nullopt;  // no room left for the terminator
  text.resize(end);
  return text;
}

std::optional<RegValue> ReadValue(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name) {
  RegValue value;
  value.name = name;
  uint32_t size = 0;
  // A null buffer asks only for type and size; MoreData is accepted here too.
  RegResult r = reg.QueryValue(hive, key, name, &value.type, nullptr, &size);
  if (r != RegResult::Ok && r != RegResult::MoreData) return std::nullopt;
  value.data.resize(size);
  // The value may change between the two calls; retry a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    size = static_cast<uint32_t>(value.data.size());
    r = reg.QueryValue(hive, key, name, &value.type, value.data.data(), &size);
    if (r == RegResult::Ok) {
      // Shrinks to the size actually returned, in case the value got smaller since the size query.
      value.data.resize(size);
      return value;
    }
    if (r != RegResult::MoreData) return std::nullopt;
    // Grows to the newly reported size before the next try; after four MoreData answers in a row
    // the read gives up.
    value.data.resize(size);
  }
  return std::nullopt;
}

RegResult WriteDword(Registry& reg, Hive hive, std::u16string_view key, std::u16string_view name,
                     uint32_t value) {
  uint8_t bytes[4];
  WriteLe32(bytes, value);
  return reg.SetValue(hive, key, name, RegType::Dword, bytes, sizeof bytes);
}

RegResult WriteString(Registry& reg, Hive hive, std::u16string_view key, std::u16string_view name,
                      std::u16string_view value) {
  std::vector<uint8_t> bytes = ToUtf16LeBytes(value);
  // Two zero bytes make one UTF-16 terminator, counted in the stored size.
  bytes.push_back(0);
  bytes.push_back(0);
  return reg.SetValue(hive, key, name, RegType::Sz, bytes.data(),
                      static_cast<uint32_t>(bytes.size()));
}

RegResult WriteStringNoTerminator(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name, std::u16string_view value) {
  // Without the terminator the value reads back exactly as its code units; ReadString still finds
  // its end in its zeroed buffer when the value is shorter than that buffer.
  const std::vector<uint8_t> bytes = ToUtf16LeBytes(value);
  return reg.SetValue(hive, key, name, RegType::Sz, bytes.data(),
                      static_cast<uint32_t>(bytes.size()));
}

const char* RegTypeName(RegType type) {
  switch (type) {
    case RegType::None:
      return "REG_NONE";
    case RegType::Sz:
      return "REG_SZ";
    case RegType::Binary:
      return "REG_BINARY";
    case RegType::Dword:
      return "REG_DWORD";
  }
  // Reached for a type code outside the four named ones.
  return "REG_UNKNOWN";
}

}  // namespace orvane
