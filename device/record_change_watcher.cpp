/*
 * Implements the change watcher. Subscribe opens one read connection per volume file, records
 * where the new subscriber's interest starts, and starts the worker thread on first use. The
 * worker wakes every interval or on Poke, and Collect, under the state mutex, turns new change-log
 * rows into deliveries for the matching subscribers. Run then hands them out with the state mutex
 * released but deliveryMutex held, rechecking each one against the live subscriptions. Each
 * SubscriptionImpl reaches the State only through a weak pointer, so a subscription that outlives
 * the watcher removes nothing.
 */
#include "device/record_change_watcher.h"

#include <algorithm>

#include "base/log.h"
#include "device/sqlite_db.h"

namespace orvane::device {

struct RecordChangeWatcher::State {
  struct Volume {
    std::unique_ptr<SqliteDb> db;
    int64_t dataVersion = -1;
    int64_t lastSeq = 0;
  };
  struct Sub {
    uint64_t id = 0;
    std::string file;
    int64_t database = 0;
    DatabaseNotificationTarget* target = nullptr;
    uint32_t parameter = 0;
    // Rows with seq at or below fromSeq are never delivered to this subscriber.
    int64_t fromSeq = 0;
  };
  struct Delivery {
    uint64_t sub = 0;
    DatabaseNotificationTarget* target = nullptr;
    DatabaseNotification notification;
    bool lost = false;  // rows were gone before they were read
  };

  std::chrono::milliseconds interval;
  std::mutex mutex;  // guards everything below but deliveryMutex
  std::condition_variable wake;
  std::thread thread;
  bool stop = false;
  bool poked = false;
  uint64_t nextId = 1;
  std::map<std::string, Volume> volumes;
  std::vector<Sub> subs;
  // Held while one notification is handed to its target.
  std::mutex deliveryMutex;

  void Run();
  std::vector<Delivery> Collect();
  void Remove(uint64_t id);
};

namespace {

// Returns -1 when the statement yields no row, which the callers take as a failed query.
int64_t QueryInt(const SqliteDb& db, const char* sql) {
  SqliteStatement q(db, sql);
  return q.Step() ? q.Int(0) : -1;
}

class SubscriptionImpl : public RecordChangeWatcher::Subscription {
 public:
  SubscriptionImpl(std::weak_ptr<RecordChangeWatcher::State> state, uint64_t id)
      : state_(std::move(state)), id_(id) {}
  ~SubscriptionImpl() override {
    if (auto state = state_.lock()) state->Remove(id_);
  }

 private:
  std::weak_ptr<RecordChangeWatcher::State> state_;
  uint64_t id_;
};

}  // namespace

bool AppendChange(SqliteDb& db, int64_t database, int64_t record, RecordChange change) {
  SqliteStatement log(db, "INSERT INTO changes(db, oid, kind) VALUES(?,?,?)");
  log.Bind(1, database).Bind(2, record).Bind(3, static_cast<int64_t>(change));
  if (!log.Run()) return false;
  SqliteStatement trim(db, "DELETE FROM changes WHERE seq <= ?");
  // Keeps the last kChangeLogLength rows: after inserting seq 20050, rows up to 50 are deleted,
  // leaving 51 to 20050.
  trim.Bind(1, db.LastInsertId() - kChangeLogLength);
  return trim.Run();
}

RecordChangeWatcher::RecordChangeWatcher(std::chrono::milliseconds interval)
    : state_(std::make_shared<State>()) {
  state_->interval = interval;
}

RecordChangeWatcher::~RecordChangeWatcher() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  if (state_->thread.joinable()) state_->thread.join();
}

std::unique_ptr<RecordChangeWatcher::Subscription> RecordChangeWatcher::Subscribe(
    const std::filesystem::path& volumeFile, int64_t database, DatabaseNotificationTarget* target,
    uint32_t parameter) {
  if (!target) return nullptr;
  std::lock_guard lock(state_->mutex);
  const std::string key = volumeFile.string();
  auto it = state_->volumes.find(key);
  if (it == state_->volumes.end()) {
    State::Volume volume;
    std::string error;
    volume.db = SqliteDb::Open(volumeFile, "", &error);
    if (!volume.db) {
      LogDebug("orvane.device", "cannot watch " + key + ": " + error);
      return nullptr;
    }
    volume.dataVersion = QueryInt(*volume.db, "PRAGMA data_version");
    volume.lastSeq = QueryInt(*volume.db, "SELECT IFNULL(MAX(seq), 0) FROM changes");
    if (volume.lastSeq < 0) {
      LogDebug("orvane.device", "cannot watch " + key + ": no change log");
      return nullptr;
    }
    it = state_->volumes.emplace(key, std::move(volume)).first;
  }
  // Changes committed before this point, not yet collected, are not this subscriber's.
  const int64_t now = QueryInt(*it->second.db, "SELECT IFNULL(MAX(seq), 0) FROM changes");
  const uint64_t id = state_->nextId++;
  // fromSeq is the larger of the log's current end and what the watcher has already read: with
  // lastSeq 40 and now 45, rows 41 to 45 are left out; a failed query (-1) falls back to lastSeq.
  state_->subs.push_back(
      State::Sub{id, key, database, target, parameter, std::max(now, it->second.lastSeq)});
  // The thread gets a raw pointer because the destructor joins it before State is released.
  if (!state_->thread.joinable()) {
    state_->thread = std::thread([state = state_.get()] { state->Run(); });
  }
  return std::make_unique<SubscriptionImpl>(state_, id);
}

void RecordChangeWatcher::Poke() {
  {
    std::lock_guard lock(state_->mutex);
    state_->poked = true;
  }
  state_->wake.notify_all();
}

void RecordChangeWatcher::State::Remove(uint64_t id) {
  std::thread::id worker;
  {
    std::lock_guard lock(mutex);
    std::erase_if(subs, [id](const Sub& s) { return s.id == id; });
    worker = thread.get_id();
  }
  // Wait for a delivery under way, unless this is that delivery's own thread.
  if (std::this_thread::get_id() != worker) {
    // Taking and releasing deliveryMutex is the whole wait: the worker holds it through each
    // callback, and once it is free the erased id fails the worker's recheck. On the worker's own
    // thread this would deadlock, hence the id test.
    std::lock_guard wait(deliveryMutex);
  }
}

// Runs with the mutex held. A volume with no subscriber is skipped, and so is one whose
// data_version has not moved, unless Poke asked for a read.
std::vector<RecordChangeWatcher::State::Delivery> RecordChangeWatcher::State::Collect() {
  std::vector<Delivery> out;
  for (auto& [file, volume] : volumes) {
    const bool watched =
        std::any_of(subs.begin(), subs.end(), [&](const Sub& s) { return s.file == file; });
    if (!watched) continue;
    const int64_t version = QueryInt(*volume.db, "PRAGMA data_version");
    if (version == volume.dataVersion && !poked) continue;
    volume.dataVersion = version;
    SqliteStatement q(*volume.db,
                      "SELECT seq, db, oid, kind FROM changes WHERE seq > ? ORDER BY seq");
    q.Bind(1, volume.lastSeq);
    bool lost = false;
    while (q.Step()) {
      const int64_t seq = q.Int(0);
      // Only the first gap in a pass is reported: with lastSeq 100 and a first row of 20105, each
      // subscriber of the file hears of the loss once, and reading goes on from 20105.
      if (seq != volume.lastSeq + 1 && !lost) {
        // The log was trimmed past rows this watcher never read.
        LogDebug("orvane.device", "change log of " + file + " skipped from " +
                                      std::to_string(volume.lastSeq) + " to " +
                                      std::to_string(seq));
        lost = true;
        for (const Sub& s : subs) {
          if (s.file != file) continue;
          DatabaseNotification n;
          n.parameter = s.parameter;
          out.push_back(Delivery{s.id, s.target, n, true});
        }
      }
      volume.lastSeq = seq;
      const int64_t db = q.Int(1);
      for (const Sub& s : subs) {
        if (s.file != file || s.database != db || seq <= s.fromSeq) continue;
        DatabaseNotification n;
        n.change = static_cast<RecordChange>(q.Int(3));
        n.record = static_cast<RecordId>(q.Int(2));
        n.parameter = s.parameter;
        out.push_back(Delivery{s.id, s.target, n});
      }
    }
  }
  // Cleared after a pass over every volume, so one Poke forces exactly one read.
  poked = false;
  return out;
}

void RecordChangeWatcher::State::Run() {
  std::unique_lock lock(mutex);
  while (!stop) {
    // The timeout makes the poll periodic; the predicate makes a Poke or stop that was sent before
    // the wait take effect at once.
    wake.wait_for(lock, interval, [this] { return stop || poked; });
    if (stop) break;
    std::vector<Delivery> deliveries = Collect();
    // Callbacks run without the mutex, so a target may Subscribe, Poke or drop its own
    // subscription from inside one.
    lock.unlock();
    for (const Delivery& d : deliveries) {
      std::lock_guard delivering(deliveryMutex);
      {
        std::lock_guard check(mutex);
        const bool current =
            std::any_of(subs.begin(), subs.end(), [&](const Sub& s) { return s.id == d.sub; });
        if (!current) continue;
      }
      if (d.lost) {
        d.target->OnNotificationsLost(d.notification.parameter);
      } else {
        d.target->OnDatabaseNotification(d.notification);
      }
    }
    lock.lock();
  }
}

}  // namespace orvane::device
