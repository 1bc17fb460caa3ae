/*
 * Writes the reply queue into the journal's byte layout and reads it back, checking the mark and
 * every length so that a cut or foreign file gives nullopt instead of partial messages.
 */
#include "firewall/sms_journal.h"

#include <string_view>

namespace orvane {
namespace {

constexpr std::string_view kJournalMark = "ORVSMS1";

void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
  const auto count = static_cast<uint32_t>(text.size());
  // The count goes least significant byte first: 300 units give 2C 01 00 00, then 600 bytes of
  // text.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(count >> shift));
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
}

// Reads one text at pos; false when the bytes end before it does.
bool TakeText(const std::vector<uint8_t>& bytes, size_t& pos, std::u16string& text) {
  if (bytes.size() - pos < 4) return false;
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
  pos += 4;
  // Compares the units left with count rather than computing count*2, which cannot overflow; a
  // count of 3 needs 6 more bytes.
  if ((bytes.size() - pos) / 2 < count) return false;
  text.resize(count);
  for (uint32_t i = 0; i < count; ++i, pos += 2) {
    text[i] = static_cast<char16_t>(bytes[pos] | (bytes[pos + 1] << 8));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeSmsJournal(const std::vector<SmsMessage>& messages) {
  std::vector<uint8_t> out(kJournalMark.begin(), kJournalMark.end());
  for (const SmsMessage& m : messages) {
    PutText(out, m.recipients);
    PutText(out, m.text);
  }
  return out;
}

std::optional<std::vector<SmsMessage>> DecodeSmsJournal(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kJournalMark.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), kJournalMark.size()) !=
          kJournalMark) {
    return std::nullopt;
  }
  std::vector<SmsMessage> messages;
  // A journal holding only the mark decodes to an empty list; one to three stray bytes after the
  // last message make TakeText fail, and the whole journal is refused.
  size_t pos = kJournalMark.size();
  while (pos < bytes.size()) {
    SmsMessage m;
    if (!TakeText(bytes, pos, m.recipients) || !TakeText(bytes, pos, m.text)) return std::nullopt;
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace orvane
