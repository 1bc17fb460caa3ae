// The phone's call log "clog.db": the phone writes one record for every
// call it saw, as the call ends, through the record-database layer (so
// every watcher of the database hears of it), and counts missed calls in
// HKCU "System\State\Phone" "Missed Call Count" as the phone application
// does. Calls that never reached the phone (no service, network busy) are
// not logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/network/dispatch_queue.h"
#include "device/network/network_observer.h"
#include "platform/contact_store.h"
#include "platform/phone_call_log.h"
#include "platform/registry.h"

namespace orvane::device {

inline constexpr char16_t kPhoneStateKey[] = u"System\\State\\Phone";
inline constexpr char16_t kMissedCallCountValue[] = u"Missed Call Count";

// The flags of a call's log record; nullopt for a call that is not logged.
std::optional<uint32_t> CallLogFlagsOf(const CallSnapshot& call);

struct PhoneCallLogEntry {
  RecordId id = 0;
  FileTime startUtc = 0;
  FileTime endUtc = 0;
  uint32_t flags = 0;
  std::u16string number;
  std::u16string name;
  std::u16string label;
};

// The phone's call log in the order of its records (newest start first);
// empty when there is none yet.
std::vector<PhoneCallLogEntry> ReadPhoneCallLog(RecordStore& records, OsVersion os);

// Opens "clog.db", making it (sorted by start, newest first) when the
// personal-data volume has none yet.
std::unique_ptr<RecordDatabase> OpenPhoneCallLog(RecordStore& records, OsVersion os);

class PhoneCallLogWriter : public NetworkObserver {
 public:
  PhoneCallLogWriter(RecordStore& records, OsVersion os, Registry& registry);
  ~PhoneCallLogWriter() override;

  void OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>& gate) override;
  // Waits until the calls ended so far are written.
  void Drain() { queue_.Drain(); }

 private:
  void Write(const CallSnapshot& call);
  void CountMissedCall();

  RecordStore& records_;
  const OsVersion os_;
  Registry& registry_;
  DispatchQueue queue_{"phone call log"};
};

}  // namespace orvane::device
