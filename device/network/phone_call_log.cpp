/*
 * Turns the calls the network ends into records of the phone's call log and raises the missed-call
 * count in the registry. The writer observes the network, copies each ended call into a task on
 * its own queue and writes it there, opening the log database again for every record. The free
 * functions decide a call's flags, open or make the database, and read it back.
 */
#include "device/network/phone_call_log.h"

#include "base/log.h"
#include "device/network/contact_numbers.h"

namespace orvane::device {
namespace {

constexpr char kCallLogLog[] = "orvane.calllog";

}  // namespace

std::optional<uint32_t> CallLogFlagsOf(const CallSnapshot& call) {
  // Nothing is logged while a call lasts, or for a call that never reached the phone, e.g. an
  // incoming call that ended with NoService.
  if (!call.ended() || !call.reachedPhone()) return std::nullopt;
  const bool answered = call.state.answered;
  if (call.direction() == CallDirection::Outgoing) {
    return answered ? calllogdb::kOutgoing : calllogdb::kOutgoingNotConnected;
  }
  if (answered) return calllogdb::kIncoming;
  // An unanswered incoming call is missed, and it also gets the rejected bit when the phone
  // rejected it or sent it on.
  const bool turnedAway =
      call.state.end == CallEnd::RejectedByPhone || call.state.end == CallEnd::Transferred;
  return turnedAway ? calllogdb::kMissed | calllogdb::kRejectedBit : calllogdb::kMissed;
}

std::unique_ptr<RecordDatabase> OpenPhoneCallLog(RecordStore& records, OsVersion os) {
  const auto volume = records.MountVolume(PersonalDataVolume(os), MountMode::OpenAlways);
  if (!volume) return nullptr;
  if (!volume->FindDatabase(kPhoneCallLogDatabase)) {
    const SortOrder byStart{calllogdb::kStart, true};
    // Another process may make it at the same moment; opening tells.
    volume->CreateDatabase(kPhoneCallLogDatabase, 0, std::span(&byStart, 1));
  }
  return volume->OpenDatabase(kPhoneCallLogDatabase);
}

std::vector<PhoneCallLogEntry> ReadPhoneCallLog(RecordStore& records, OsVersion os) {
  std::vector<PhoneCallLogEntry> out;
  // OpenExisting keeps reading from ever making the volume; a phone without it reads as an empty
  // log.
  const auto volume = records.MountVolume(PersonalDataVolume(os), MountMode::OpenExisting);
  if (!volume || !volume->FindDatabase(kPhoneCallLogDatabase)) return out;
  const auto db = volume->OpenDatabase(kPhoneCallLogDatabase);
  if (!db) return out;
  // Records come in the database's sort order. A record whose properties cannot be read is
  // skipped, and an absent integer property leaves its field 0.
  for (RecordId id = db->SeekFirst(); id != 0; id = db->SeekNext()) {
    const auto props = db->Read();
    if (!props) continue;
    PhoneCallLogEntry e;
    e.id = id;
    if (const RecordProperty* p = FindProperty(*props, calllogdb::kStart)) {
      e.startUtc = static_cast<FileTime>(p->integer);
    }
    if (const RecordProperty* p = FindProperty(*props, calllogdb::kEnd)) {
      e.endUtc = static_cast<FileTime>(p->integer);
    }
    if (const RecordProperty* p = FindProperty(*props, calllogdb::kFlags)) {
      e.flags = static_cast<uint32_t>(p->integer);
    }
    e.number = PropertyText(*props, calllogdb::kNumber);
    e.name = PropertyText(*props, calllogdb::kName);
    e.label = PropertyText(*props, calllogdb::kLabel);
    out.push_back(std::move(e));
  }
  return out;
}

PhoneCallLogWriter::PhoneCallLogWriter(RecordStore& records, OsVersion os, Registry& registry)
    : records_(records), os_(os), registry_(registry) {}

PhoneCallLogWriter::~PhoneCallLogWriter() {
  // Draining before stopping lets every queued write, whose task uses this writer, finish while
  // the members still exist.
  queue_.Drain();
  queue_.Stop();
}

void PhoneCallLogWriter::OnCallEvent(const CallEvent& event, const std::shared_ptr<RingGate>&) {
  // A change that does not end a call is skipped, and so is a first event that is already ended.
  // The snapshot is copied into the task because this runs under the network's lock.
  if (!event.call.ended() || event.isNew()) return;
  queue_.Post([this, call = event.call] { Write(call); });
}

void PhoneCallLogWriter::Write(const CallSnapshot& call) {
  const auto flags = CallLogFlagsOf(call);
  if (!flags) return;
  std::vector<RecordProperty> props;
  // An answered call's record starts when it connected, so its span is the talking time; any other
  // starts when it rang or was dialled.
  const FileTime start = call.state.answered ? call.connectedUtc : call.startUtc;
  props.push_back(RecordProperty::Integer(calllogdb::kStart, static_cast<int64_t>(start)));
  props.push_back(RecordProperty::Integer(calllogdb::kEnd, static_cast<int64_t>(call.endUtc)));
  props.push_back(RecordProperty::Integer(calllogdb::kFlags, *flags));
  if (!call.withheld && !call.number.empty()) {
    props.push_back(RecordProperty::Text(calllogdb::kNumber, call.number));
    if (const auto contact = FindContactByNumber(records_, os_, call.number)) {
      props.push_back(RecordProperty::Text(calllogdb::kName, contact->name));
      props.push_back(RecordProperty::Text(calllogdb::kLabel, contact->label));
    }
  }
  const auto db = OpenPhoneCallLog(records_, os_);
  // A failed write is only logged, and a missed call is still counted below.
  if (!db || db->Write(0, props) == 0) {
    LogDebug(kCallLogLog, "call " + std::to_string(call.id) + " cannot be written to the call log");
  }
  if ((*flags & calllogdb::kOutcomeMask) == calllogdb::kMissed) CountMissedCall();
}

void PhoneCallLogWriter::CountMissedCall() {
  // Making the key first gives the value a place. An absent count reads as 0, so the first missed
  // call writes 1.
  if (registry_.CreateKey(Hive::CurrentUser, kPhoneStateKey, nullptr) != RegResult::Ok) {
    LogDebug(kCallLogLog, "the missed-call count cannot be kept");
    return;
  }
  const uint32_t count =
      ReadDword(registry_, Hive::CurrentUser, kPhoneStateKey, kMissedCallCountValue).value_or(0);
  WriteDword(registry_, Hive::CurrentUser, kPhoneStateKey, kMissedCallCountValue, count + 1);
}

}  // namespace orvane::device
