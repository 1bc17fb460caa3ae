// Reading and writing the two call logs: the phone's own call log "clog.db"
// (kept by the phone application in the personal-data volume, or in the
// object store on phones without one) and the program's own history
// "myhistory.db" in the program folder, database "History", which holds the
// calls the program rejected through the radio before the phone logged
// them. Each database is opened on first use.
//
// Safe to use from several threads (the radio path adds history entries
// from the radio's thread); each call takes the access's lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "calllog/call_entry.h"
#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kPhoneCallLogName[] = u"clog.db";
inline constexpr char16_t kHistoryVolumeName[] = u"myhistory.db";
inline constexpr char16_t kHistoryDatabaseName[] = u"History";

// Sources of ReadAllEntries and DeleteEntry.
inline constexpr int kOwnHistory = 0;
inline constexpr int kPhoneCallLog = 1;

class CallLogAccess {
 public:
  CallLogAccess(const Platform& platform, std::u16string programFolder);
  ~CallLogAccess();
  CallLogAccess(const CallLogAccess&) = delete;
  CallLogAccess& operator=(const CallLogAccess&) = delete;

  // Fills list with every entry of the source, newest first, times in local
  // time; returns the count, or -1 when the database cannot be opened.
  int ReadAllEntries(int source, std::vector<CallEntry>* list);
  // Appends an entry (times in UTC) to the own history; returns its record
  // id, or 0 when the history cannot be opened or written.
  RecordId AddHistoryEntry(const CallEntry& entry);
  bool DeleteEntry(RecordId id, int source);
  // Reads one record's number (empty when it has none); nullopt when the
  // record is not there.
  std::optional<std::u16string> ReadNumber(RecordId id, int source);
  void Close();
  // True when the phone's volume is there but holds no call log yet (the
  // phone writes it at its first call).
  bool PhoneLogMissing() const;

  // Opens the phone's call log for watching: notifications of every
  // created, changed or deleted record reach target tagged with parameter.
  // Null when there is no call log.
  static std::unique_ptr<RecordDatabase> OpenPhoneLogWatch(const Platform& platform,
                                                           DatabaseNotificationTarget* target,
                                                           uint32_t parameter);

 private:
  RecordDatabase* Database(int source);
  RecordDatabase* OpenHistory();

  Platform platform_;
  std::u16string programFolder_;
  std::mutex mutex_;
  std::unique_ptr<RecordDatabase> phoneLog_;
  std::unique_ptr<RecordDatabase> history_;
};

}  // namespace orvane
