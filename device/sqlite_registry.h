// The phone's registry kept in a SQLite file of the device, shared safely by
// every process that opens the same device.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "device/sqlite_db.h"
#include "platform/registry.h"

namespace orvane::device {

class SqliteRegistry : public Registry {
 public:
  static std::unique_ptr<SqliteRegistry> Open(const std::filesystem::path& file,
                                              std::string* error);

  bool KeyExists(Hive hive, std::u16string_view key) override;
  RegResult CreateKey(Hive hive, std::u16string_view key, bool* created) override;
  RegResult DeleteKey(Hive hive, std::u16string_view key) override;
  RegResult QueryValue(Hive hive, std::u16string_view key, std::u16string_view name, RegType* type,
                       uint8_t* buffer, uint32_t* size) override;
  RegResult SetValue(Hive hive, std::u16string_view key, std::u16string_view name, RegType type,
                     const uint8_t* data, uint32_t size) override;
  RegResult DeleteValue(Hive hive, std::u16string_view key, std::u16string_view name) override;
  std::vector<std::u16string> SubKeys(Hive hive, std::u16string_view key) override;
  std::vector<RegValue> Values(Hive hive, std::u16string_view key) override;

  // Test switch: every write fails as on a store that cannot be written.
  void SetWritesFail(bool fail) { writesFail_ = fail; }

 private:
  explicit SqliteRegistry(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  bool KeyExistsLocked(Hive hive, const std::u16string& key);

  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
  bool writesFail_ = false;
};

// A key path in canonical form: components joined by single backslashes,
// without leading or trailing ones.
std::u16string CanonicalKeyPath(std::u16string_view key);

}  // namespace orvane::device
