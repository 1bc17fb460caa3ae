// SmsSender: sends the firewall's automatic SMS replies from a worker thread
// of its own. Replies are queued while a call rings; the telephony monitor
// closes the send gate when a call connects and opens it when a call is
// disconnected, so the replies leave once the call is over.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orvane {

inline constexpr char16_t kSmsSendEventName[] = u"SMS_SEND_THREAD_EVENT";
inline constexpr char16_t kSmsSendMutexName[] = u"SMS_SEND_THREAD_MUTEX";

struct SmsMessage {
  // One or more recipients separated by ";", each a number or a name with
  // the number in angle brackets ("Anna <+79>").
  std::u16string recipients;
  std::u16string text;
};

// The address a recipient stands for: its characters without "(", ")" and
// ">", starting again after every "<" (so "Anna <+79>" gives "+79").
std::u16string SmsRecipientAddress(std::u16string_view recipient);

class SmsSender {
 public:
  // Told about each message after a send pass tried it (on the worker
  // thread): whether any recipient failed.
  using SentCallback = std::function<void(const SmsMessage& message, bool failed)>;

  // journal: a file that keeps the queue across a restart (none: empty).
  explicit SmsSender(const Platform& platform, SentCallback sent = {}, std::u16string journal = {});
  // Stops the worker; messages still queued stay in the journal.
  ~SmsSender();
  SmsSender(const SmsSender&) = delete;
  SmsSender& operator=(const SmsSender&) = delete;

  // Starts the worker; false (and nothing is ever sent) when the phone has
  // no SMS service or the gate event or the queue's mutex cannot be made.
  // Messages a run before this one left in the journal are queued first.
  bool Start();
  bool running() const { return running_; }
  // Adds a message to the queue; it leaves at the next opening of the gate.
  void QueueSms(std::u16string_view recipients, std::u16string_view text);
  // Opens (true) or closes (false) the send gate.
  void ReleaseSmsQueue(bool on);
  size_t QueuedCount();

 private:
  void Run();
  void SendPass();
  // Writes the queue to the journal (under mutex_).
  void SaveJournal();
  void LoadJournal();

  Platform platform_;
  SentCallback sent_;
  const std::u16string journal_;
  std::shared_ptr<Event> gate_;
  std::shared_ptr<Event> stop_;
  std::shared_ptr<NamedMutex> mutex_;
  std::vector<SmsMessage> queue_;  // guarded by mutex_
  std::atomic<bool> running_{false};
  std::thread worker_;
};

}  // namespace orvane
