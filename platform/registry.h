// The phone's registry: two hives of keys holding typed values.
//
// Keys are addressed by their path below a hive ("Software\Kestrum"); key and
// value names compare without regard to ASCII letter case and keep the case
// they were created with. Values keep the exact bytes written, so a string
// stored without its terminating zero reads back without it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class Hive { CurrentUser, LocalMachine };

// Value types with the phone's numbering.
enum class RegType : uint32_t { None = 0, Sz = 1, Binary = 3, Dword = 4 };

enum class RegResult {
  Ok,
  NotFound,  // the key or value does not exist
  MoreData,  // the caller's buffer is too small; the needed size is reported
  Failed     // the store could not be read or written
};

struct RegValue {
  std::u16string name;
  RegType type = RegType::None;
  std::vector<uint8_t> data;
};

class Registry {
 public:
  virtual ~Registry() = default;

  virtual bool KeyExists(Hive hive, std::u16string_view key) = 0;
  // Creates the key and its missing parents; *created tells whether it was new.
  virtual RegResult CreateKey(Hive hive, std::u16string_view key, bool* created) = 0;
  // Deletes a key with all its subkeys and values.
  virtual RegResult DeleteKey(Hive hive, std::u16string_view key) = 0;

  // Reads a value into the caller's buffer. *size holds the buffer size on
  // entry and the value's size on return. A buffer too small gives MoreData
  // and copies nothing; a null buffer only asks for type and size.
  virtual RegResult QueryValue(Hive hive, std::u16string_view key, std::u16string_view name,
                               RegType* type, uint8_t* buffer, uint32_t* size) = 0;
  // Writes a value; the key must exist.
  virtual RegResult SetValue(Hive hive, std::u16string_view key, std::u16string_view name,
                             RegType type, const uint8_t* data, uint32_t size) = 0;
  virtual RegResult DeleteValue(Hive hive, std::u16string_view key, std::u16string_view name) = 0;

  virtual std::vector<std::u16string> SubKeys(Hive hive, std::u16string_view key) = 0;
  virtual std::vector<RegValue> Values(Hive hive, std::u16string_view key) = 0;
};

// Convenience on top of Registry, with the buffer sizes the program uses.

// A 4-byte value of any type, as the program reads integers.
std::optional<uint32_t> ReadDword(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name);

// A string read into a zeroed buffer of bufferBytes (default 520: 259
// characters and the terminator). Fails when the value does not fit or holds
// no terminator inside the buffer, so an over-long string cannot be read. The
// stored type is not checked.
std::optional<std::u16string> ReadString(Registry& reg, Hive hive, std::u16string_view key,
                                         std::u16string_view name, uint32_t bufferBytes = 520);

// The value's exact bytes, whatever their size.
std::optional<RegValue> ReadValue(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name);

RegResult WriteDword(Registry& reg, Hive hive, std::u16string_view key, std::u16string_view name,
                     uint32_t value);
// REG_SZ with the terminating zero included in the size.
RegResult WriteString(Registry& reg, Hive hive, std::u16string_view key, std::u16string_view name,
                      std::u16string_view value);
// REG_SZ stored as exactly its code units, without a terminator.
RegResult WriteStringNoTerminator(Registry& reg, Hive hive, std::u16string_view key,
                                  std::u16string_view name, std::u16string_view value);

const char* RegTypeName(RegType type);

}  // namespace orvane
