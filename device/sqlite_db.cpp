/*
 * Wraps SQLite connections, prepared statements and transactions in RAII classes that close,
 * finalise or roll back on destruction. SqliteDb::Open opens a file read-write in WAL mode with
 * the schema applied. When the failure looks like a store that cannot be written, it opens the
 * file immutable and read-only instead. LazySqliteDb defers that open to the first Get and retries
 * it after failures. A statement that fails to prepare holds null, which makes binds no-ops and
 * steps false.
 */
#include "device/sqlite_db.h"

#include "base/log.h"

namespace orvane::device {

SqliteDb::~SqliteDb() {
  sqlite3_close_v2(db_);
}

namespace {

// A "file:" URI of a path, every byte but the unreserved ones and "/" escaped.
std::string FileUri(const std::filesystem::path& file) {
  // Each escaped byte becomes "%" and the hex digits of its high and low halves, so a space (0x20)
  // becomes "%20". Characters such as "?" and "#" are escaped too, so the path is not read as URI
  // syntax.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

bool IsReadOnlyError(int code) {
  // Extended result codes keep the primary code in their low 8 bits, so the mask maps an extended
  // code to its primary one.
  const int primary = code & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
         primary == SQLITE_IOERR || primary == SQLITE_PERM;
}

}  // namespace

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::filesystem::path& file, std::string_view schema,
                                         std::string* error) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // The handle is wrapped even when the open fails, since SQLite can return a handle with an error
  // for LastError to report. A null handle means there was no memory for one.
  std::unique_ptr<SqliteDb> db(raw ? new SqliteDb(raw) : nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(raw, 10000);
    sqlite3_extended_result_codes(raw, 1);
    // WAL lets readers in other processes go on while one process writes.
    if (db->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;") &&
        db->Exec(schema)) {
      return db;
    }
    rc = sqlite3_extended_errcode(raw);
  }
  if (error) *error = db ? db->LastError() : "out of memory";
  std::error_code ec;
  // The fallback needs an existing regular file: a missing file is not opened read-only. Any other
  // kind of error, such as a corrupt file, fails outright.
  if (!IsReadOnlyError(rc) || !std::filesystem::is_regular_file(file, ec)) return nullptr;

  // A store that cannot be written (nor its write-ahead log set up): read it
  // as it stands. Nothing else writes a phone this process cannot write.
  db.reset();
  raw = nullptr;
  // SQLite takes immutable=1 only from a URI; it then reads the file without locks or change
  // checks.
  rc = sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &raw,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
  db.reset(raw ? new SqliteDb(raw) : nullptr);
  // Reading the schema table forces the file to be read, so a file that is not a database fails
  // here rather than at the first query.
  if (rc != SQLITE_OK || !db->Exec("SELECT COUNT(*) FROM sqlite_master")) {
    if (error && db) *error = db->LastError();
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  // Tables the schema would add are missing from an older store; the
  // statements that need them fail, and the rest works.
  if (!db->Exec(schema)) LogDebug("orvane.device", "read-only store: " + file.string());
  return db;
}

SqliteDb* LazySqliteDb::Get() {
  // Once opened, the database is kept. A failed open or upgrade keeps nothing, so the next Get
  // opens the file again.
  if (db_) return db_.get();
  std::string error;
  auto db = SqliteDb::Open(file_, schema_, &error);
  if (!db) {
    LogDebug("orvane.device", "cannot open " + file_.string() + ": " + error);
    return nullptr;
  }
  if (upgrade_ && !upgrade_(*db)) {
    LogDebug("orvane.device", "cannot bring " + file_.string() + " up to date: " + db->LastError());
    return nullptr;
  }
  db_ = std::move(db);
  return db_.get();
}

bool SqliteDb::Exec(std::string_view sql) {
  char* message = nullptr;
  // The copy supplies the terminating null that sqlite3_exec needs and a string_view does not
  // promise. sqlite3_exec runs every statement in the text and stops at the first failure.
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    LogDebug("orvane.device", std::string("sqlite: ") + (message ? message : "error"));
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

std::string SqliteDb::LastError() const {
  return sqlite3_errmsg(db_);
}

SqliteStatement::SqliteStatement(const SqliteDb& db, std::string_view sql) {
  // The length of the SQL is passed, so the view needs no terminator.
  if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    LogDebug("orvane.device", "sqlite prepare: " + db.LastError());
    stmt_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::u16string_view text) {
  if (stmt_) {
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text, so
    // the view need not outlive the call.
    sqlite3_bind_text16(stmt_, index, text.data(), static_cast<int>(text.size() * 2),
                        SQLITE_TRANSIENT);
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindUtf8(int index, std::string_view text) {
  if (stmt_) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, size_t size) {
  if (stmt_) {
    // A zero-length blob must still be a blob, not NULL.
    static const uint8_t kEmpty = 0;
    sqlite3_bind_blob64(stmt_, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
  }
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

SqliteStatement& SqliteStatement::BindReal(int index, double value) {
  if (stmt_) sqlite3_bind_double(stmt_, index, value);
  return *this;
}

bool SqliteStatement::Step() {
  if (!stmt_) return false;
  // last_ keeps the result for done(), which is how callers tell the end of the rows from an
  // error.
  last_ = sqlite3_step(stmt_);
  if (last_ != SQLITE_ROW && last_ != SQLITE_DONE) {
    LogDebug("orvane.device",
             std::string("sqlite step: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  return last_ == SQLITE_ROW;
}

bool SqliteStatement::Run() {
  // A statement that yields a row leaves done() false, so Run reports it as a failure.
  Step();
  return done();
}

void SqliteStatement::Reset() {
  if (stmt_) {
    // Clearing the bindings means a parameter not bound again is NULL on the next run. last_ goes
    // back to SQLITE_OK, so done() stays false until the next step.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  last_ = SQLITE_OK;
}

int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int SqliteStatement::Type(int column) const {
  return sqlite3_column_type(stmt_, column);
}

double SqliteStatement::Real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

namespace {

// Decodes UTF-8 of the plainest kind (ASCII, and well-formed sequences of
// two or three bytes for anything but a surrogate, U+FFFE and U+FFFF);
// false for anything else, which SQLite's own conversion then handles with
// its own rules.
bool DecodePlainUtf8(const unsigned char* text, size_t size, std::u16string* out) {
  // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, and E2 82 AC gives 0x2000 | 0x80 | 0x2C =
  // 0x20AC. Four-byte leads, the leads C0 and C1, overlong three-byte forms and truncated
  // sequences all return false.
  out->resize(size);  // never more units than bytes
  size_t units = 0;
  for (size_t i = 0; i < size;) {
    const unsigned char lead = text[i];
    char32_t c;
    if (lead < 0x80) {
      c = lead;
      i += 1;
    } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (text[i + 1] & 0xC0) == 0x80) {
      c = (char32_t{lead} & 0x1F) << 6 | (text[i + 1] & 0x3F);
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < size && (text[i + 1] & 0xC0) == 0x80 &&
               (text[i + 2] & 0xC0) == 0x80) {
      c = (char32_t{lead} & 0x0F) << 12 | (char32_t{text[i + 1]} & 0x3F) << 6 |
          (text[i + 2] & 0x3F);
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE) return false;
      i += 3;
    } else {
      return false;
    }
    (*out)[units++] = static_cast<char16_t>(c);
  }
  out->resize(units);
  return true;
}

}  // namespace

std::u16string SqliteStatement::Text(int column) const {
  // Stored as UTF-8: decoded here without SQLite's intermediate copy.
  const unsigned char* utf8 = sqlite3_column_text(stmt_, column);
  // A NULL column gives a null pointer and so an empty string.
  if (!utf8) return std::u16string();
  std::u16string decoded;
  if (DecodePlainUtf8(utf8, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)), &decoded)) {
    return decoded;
  }
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
  const int bytes = sqlite3_column_bytes16(stmt_, column);
  return text ? std::u16string(text, static_cast<size_t>(bytes) / 2) : std::u16string();
}

std::string SqliteStatement::Utf8(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  // The byte count is taken after the text, so it is the length of the UTF-8 form.
  const int bytes = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

std::vector<uint8_t> SqliteStatement::Blob(int column) const {
  const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int bytes = sqlite3_column_bytes(stmt_, column);
  return data ? std::vector<uint8_t>(data, data + bytes) : std::vector<uint8_t>();
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db) {
  // BEGIN IMMEDIATE takes the write lock at once, so any busy wait happens here under the busy
  // timeout rather than at a later write. ok() is false when the transaction could not start.
  active_ = db_.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (active_) db_.Exec("ROLLBACK");
}

bool SqliteTransaction::Commit() {
  if (!active_) return false;
  // active_ is cleared first so the destructor does not roll back a second time. A failed COMMIT
  // is rolled back here, so no transaction stays open.
  active_ = false;
  if (db_.Exec("COMMIT")) return true;
  db_.Exec("ROLLBACK");
  return false;
}

}  // namespace orvane::device
