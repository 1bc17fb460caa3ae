// Delivers record-database change notifications across processes.
//
// Every write to a volume file appends a row to the volume's change log
// (table "changes": sequence number, database, record, change code) in the
// same transaction as the change itself, so the log holds exactly the
// committed changes of every process. One watcher thread per device process
// keeps its own read connection to each watched volume and polls SQLite's
// "PRAGMA data_version", which moves whenever another connection (of this or
// any other process) has committed to the file; only then does it read the
// new log rows and hand them to the subscribers of their database. The poll
// costs a shared-memory read of the WAL index, so it runs every 50 ms; a
// write in this process wakes the thread at once. The log keeps its last
// kChangeLogLength rows; a watcher that finds rows gone before it read them
// tells every subscriber of that file that notifications were lost.
//
// Any SQLite file with such a log ("changes": seq INTEGER PRIMARY KEY
// AUTOINCREMENT, db, oid, kind) can be watched; the SIM card keeps one too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/record_database.h"

namespace orvane::device {

inline constexpr int64_t kChangeLogLength = 20000;

// The schema of a change log, and appending to one (then trimming it to its
// last kChangeLogLength rows), inside the writer's transaction.
inline constexpr std::string_view kChangeLogSchema = R"sql(
CREATE TABLE IF NOT EXISTS changes(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  db INTEGER NOT NULL,
  oid INTEGER NOT NULL,
  kind INTEGER NOT NULL);
)sql";
class SqliteDb;
bool AppendChange(SqliteDb& db, int64_t database, int64_t record, RecordChange change);

class RecordChangeWatcher {
 public:
  explicit RecordChangeWatcher(std::chrono::milliseconds interval = std::chrono::milliseconds(50));
  ~RecordChangeWatcher();
  RecordChangeWatcher(const RecordChangeWatcher&) = delete;
  RecordChangeWatcher& operator=(const RecordChangeWatcher&) = delete;

  // Removes its subscription when destroyed; from then on its target hears
  // nothing more, and a delivery under way on another thread has ended.
  // Destroying it inside the target's own callback is allowed.
  class Subscription {
   public:
    virtual ~Subscription() = default;
  };

  // Notifies target of the changes to one database of a volume file that are
  // committed after this call. Null when the volume cannot be read.
  std::unique_ptr<Subscription> Subscribe(const std::filesystem::path& volumeFile, int64_t database,
                                          DatabaseNotificationTarget* target, uint32_t parameter);

  // Tells the thread that this process has just written a volume.
  void Poke();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::device
