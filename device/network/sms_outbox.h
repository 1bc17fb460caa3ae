// The phone's SMS outbox: every message a program sent, kept in the
// device's store with its recipient, text (line breaks as sent), UTC time
// and status: "sent", "pending", or "failed: " and the reason. Shared by
// every process of the phone ("orvane-phone sms" reads it).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/sqlite_db.h"
#include "platform/clock.h"

namespace orvane::device {

struct OutboxMessage {
  int64_t id = 0;
  FileTime utc = 0;
  std::u16string recipient;
  std::u16string text;
  std::string status;
};

class SmsOutbox {
 public:
  static std::unique_ptr<SmsOutbox> Open(const std::filesystem::path& storeFile,
                                         std::string* error);
  // The new message's id; 0 when it cannot be stored.
  int64_t Add(const OutboxMessage& message);
  std::vector<OutboxMessage> Messages();

 private:
  explicit SmsOutbox(std::unique_ptr<SqliteDb> db) : db_(std::move(db)) {}
  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
};

}  // namespace orvane::device
