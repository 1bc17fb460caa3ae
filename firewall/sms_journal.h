// The queued SMS replies as a file, so that replies waiting for a call to
// end survive the program's end: "ORVSMS1" then, per message, the
// recipients and the text, each a little-endian 32-bit count of UTF-16 code
// units followed by those units.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "firewall/sms_sender.h"

namespace orvane {

// The journal's file in the program folder.
inline constexpr char16_t kSmsJournalName[] = u"smsqueue.dat";
// No journal of the program's making comes near this.
inline constexpr uint64_t kMaxJournalBytes = 1 << 20;

std::vector<uint8_t> EncodeSmsJournal(const std::vector<SmsMessage>& messages);
// The messages, or nullopt for bytes that are no journal (wrong mark, a
// count past the end, an odd tail).
std::optional<std::vector<SmsMessage>> DecodeSmsJournal(const std::vector<uint8_t>& bytes);

}  // namespace orvane
