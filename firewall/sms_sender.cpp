/*
 * Queues automatic SMS replies and sends them from a worker thread each time the named gate event
 * is set. Start creates the gate, a stop event and a named mutex, reloads the journal, then starts
 * Run, which waits on stop and gate and runs one SendPass per gate wake. QueueSms, QueuedCount and
 * SendPass hold the named mutex around queue_, and each change is written to the journal under
 * that lock. The destructor clears running_ and sets stop, so Run leaves its wait before the join.
 */
#include "firewall/sms_sender.h"

#include <mutex>

#include "base/log.h"
#include "base/text.h"
#include "firewall/sms_journal.h"
#include "platform/file_system.h"

namespace orvane {
namespace {

constexpr char kSmsLog[] = "orvane.sms";

// Releases the named mutex on every return path, including SendPass's early return.
class NamedMutexLock {
 public:
  explicit NamedMutexLock(NamedMutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~NamedMutexLock() { mutex_.Unlock(); }
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;

 private:
  NamedMutex& mutex_;
};

std::vector<std::u16string_view> SplitRecipients(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(u';', start);
    // Empty parts are kept: "" gives one empty part, and "a;b;" gives "a", "b" and "".
    parts.push_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (end == std::u16string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::u16string SmsRecipientAddress(std::u16string_view recipient) {
  std::u16string address;
  for (char16_t c : recipient) {
    if (c == u'<') {
      // Only the text after the last "<" survives, so "A <1> <2>" gives "2"; spaces stay, so
      // "(495) 12" gives "495 12".
      address.clear();
    } else if (c != u'(' && c != u')' && c != u'>') {
      address += c;
    }
  }
  return address;
}

SmsSender::SmsSender(const Platform& platform, SentCallback sent, std::u16string journal)
    : platform_(platform), sent_(std::move(sent)), journal_(std::move(journal)) {}

SmsSender::~SmsSender() {
  running_ = false;
  if (stop_) stop_->Set();
  if (worker_.joinable()) worker_.join();
}

bool SmsSender::Start() {
  if (running_) return true;
  if (!platform_.sms || !platform_.events) {
    LogDebug(kSmsLog, "the phone has no SMS service: replies are never sent");
    return false;
  }
  gate_ = platform_.events->CreateEvent(kSmsSendEventName, false, false);
  stop_ = platform_.events->CreateEvent({}, true, false);
  mutex_ = platform_.events->CreateMutex(kSmsSendMutexName, nullptr);
  if (!gate_ || !stop_ || !mutex_) {
    LogDebug(kSmsLog, "the send gate or the queue's mutex cannot be made");
    return false;
  }
  LoadJournal();
  running_ = true;
  worker_ = std::thread([this] { Run(); });
  return true;
}

void SmsSender::LoadJournal() {
  if (journal_.empty() || !platform_.files || !platform_.files->FileExists(journal_)) return;
  const auto bytes = ReadWholeFile(*platform_.files, journal_, kMaxJournalBytes);
  std::optional<std::vector<SmsMessage>> kept;
  if (bytes) kept = DecodeSmsJournal(*bytes);
  // A file that cannot be read or decoded is only logged; nothing is queued from it.
  if (!kept) {
    LogDebug(kSmsLog,
             "the queued replies in " + ToUtf8(journal_) + " cannot be read: left as they are");
    return;
  }
  NamedMutexLock lock(*mutex_);
  queue_.insert(queue_.begin(), kept->begin(), kept->end());
  if (!kept->empty()) {
    LogDebug(kSmsLog, std::to_string(kept->size()) + " replies queued before a restart");
  }
}

void SmsSender::SaveJournal() {
  if (journal_.empty() || !platform_.files) return;
  // Both callers hold mutex_, so the queue cannot change while it is encoded; the whole queue is
  // rewritten each time, and an empty queue leaves only the mark.
  const std::vector<uint8_t> bytes = EncodeSmsJournal(queue_);
  if (!WriteFileAtomically(*platform_.files, journal_, bytes.data(), bytes.size())) {
    LogDebug(kSmsLog, "the queued replies cannot be kept in " + ToUtf8(journal_));
  }
}

void SmsSender::QueueSms(std::u16string_view recipients, std::u16string_view text) {
  // Without a successful Start there is no mutex, so the message is dropped.
  if (!mutex_) return;
  NamedMutexLock lock(*mutex_);
  queue_.push_back({std::u16string(recipients), std::u16string(text)});
  SaveJournal();
}

void SmsSender::ReleaseSmsQueue(bool on) {
  // Setting the gate wakes Run for one SendPass; resetting it only keeps later passes from
  // starting, since a pass already running empties the queue.
  if (!gate_) return;
  if (on) {
    gate_->Set();
  } else {
    gate_->Reset();
  }
}

size_t SmsSender::QueuedCount() {
  if (!mutex_) return 0;
  NamedMutexLock lock(*mutex_);
  return queue_.size();
}

void SmsSender::Run() {
  Event* waits[] = {stop_.get(), gate_.get()};
  while (running_) {
    // Index 0 is stop and 1 is the gate, so stop or any other result ends the loop; running_ is
    // checked again because the destructor clears it before setting stop.
    if (platform_.events->WaitForAny(waits, kWaitForever) != 1 || !running_) break;
    SendPass();
  }
}

void SmsSender::SendPass() {
  NamedMutexLock lock(*mutex_);
  std::unique_ptr<SmsSession> session;
  // From the last message to the first, as they were queued the other way.
  while (!queue_.empty()) {
    // The session opens only when there is something to send; if it cannot open, every message
    // stays queued for the next gate opening.
    if (!session) {
      int32_t error = 0;
      session = platform_.sms->Open(kTextSmsProvider, kSmsModeSend, &error);
      if (!session) {
        LogDebug(kSmsLog, "the SMS service cannot be opened (" + std::to_string(error) +
                              "): the replies stay queued");
        return;
      }
    }
    SmsMessage message = std::move(queue_.back());
    queue_.pop_back();
    // Out of the journal before it leaves: a crash in between loses this
    // reply rather than sending it twice.
    SaveJournal();
    bool failed = false;
    for (std::u16string_view recipient : SplitRecipients(message.recipients)) {
      SmsAddress address{kSmsAddressTypeUnknown, SmsRecipientAddress(recipient)};
      // Every recipient is tried even after one fails, and the message is not queued again
      // whatever the result.
      const int32_t result = session->Send(address, message.text, TextProviderData{}, nullptr);
      if (result != kSmsOk) {
        failed = true;
        LogDebug(kSmsLog, "the reply to " + ToUtf8(address.address) +
                              " was not sent: " + std::to_string(result));
      }
    }
    if (sent_) sent_(message, failed);
  }
}

}  // namespace orvane
