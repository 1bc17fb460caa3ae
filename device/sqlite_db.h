// A thin RAII layer over the SQLite C API for the device's stores. Every
// store file is opened in WAL mode with a busy timeout, so that several
// processes of one device (the program, the update program, the phone CLI)
// can read and write it at once.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::device {

class SqliteDb {
 public:
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Opens (creating) the file and applies the schema statements. An existing
  // file this process may not write (a read-only or full phone) is opened
  // for reading alone, so that queries still work; writes then fail.
  static std::unique_ptr<SqliteDb> Open(const std::filesystem::path& file, std::string_view schema,
                                        std::string* error);

  // True when the file was opened for reading alone.
  bool readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

  bool Exec(std::string_view sql);
  sqlite3* handle() const { return db_; }
  std::string LastError() const;
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  int Changes() const { return sqlite3_changes(db_); }

 private:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// A store file opened, and its schema applied, the first time it is used: a
// program that never touches a store of the phone never pays for opening
// it. Not locked: the owner calls Get under its own lock.
class LazySqliteDb {
 public:
  LazySqliteDb(std::filesystem::path file, std::string_view schema)
      : file_(std::move(file)), schema_(schema) {}

  // The open database; null (the reason logged) when the file cannot be
  // opened, which is tried again at the next use.
  SqliteDb* Get();

 private:
  std::filesystem::path file_;
  std::string schema_;
  std::unique_ptr<SqliteDb> db_;
};

class SqliteStatement {
 public:
  SqliteStatement(const SqliteDb& db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, std::u16string_view text);
  SqliteStatement& BindUtf8(int index, std::string_view text);
  SqliteStatement& BindBlob(int index, const void* data, size_t size);
  SqliteStatement& BindNull(int index);
  SqliteStatement& BindReal(int index, double value);

  // Advances to the next row: true while a row is available. After the last
  // row (or an error) it returns false; done() tells which.
  bool Step();
  bool done() const { return last_ == SQLITE_DONE; }
  // Runs a statement that returns no rows; true on success.
  bool Run();
  void Reset();

  int64_t Int(int column) const;
  bool IsNull(int column) const;
  // The column's SQLite storage class (SQLITE_INTEGER, SQLITE_TEXT, ...).
  int Type(int column) const;
  double Real(int column) const;
  std::u16string Text(int column) const;
  std::string Utf8(int column) const;
  std::vector<uint8_t> Blob(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int last_ = SQLITE_OK;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  bool ok() const { return active_; }
  bool Commit();

 private:
  SqliteDb& db_;
  bool active_ = false;
};

}  // namespace orvane::device
