/*
 * Builds the product query URL, parses the server's UTF-16LE reply into a folder and name|date
 * entries, builds each file's download URL from that folder and an encoded name, and decides per
 * entry whether to download by parsing the server date and comparing it with the local file's last
 * write. ParseServerDate relies on the local helpers ReadNumber, Take and ReadTime, which advance
 * a shared position index and leave it untouched when they fail.
 */
#include "update/update_protocol.h"

#include "base/ascii.h"
#include "base/text.h"

namespace orvane {
namespace {

std::u16string Decimal(int value) {
  return ToU16(std::to_string(value));
}

// Reads an unsigned decimal number of 1 to maxDigits digits at *pos.
std::optional<int> ReadNumber(std::u16string_view text, size_t* pos, size_t maxDigits) {
  size_t end = *pos;
  int value = 0;
  while (end < text.size() && end - *pos < maxDigits && IsAsciiDigit(text[end])) {
    value = value * 10 + (text[end] - u'0');
    ++end;
  }
  // Refuses a run longer than maxDigits instead of cutting it: with maxDigits 2, "123" fails
  // rather than reading 12, because a digit right after the limit returns nullopt.
  if (end == *pos || (end < text.size() && IsAsciiDigit(text[end]))) return std::nullopt;
  *pos = end;
  return value;
}

bool Take(std::u16string_view text, size_t* pos, char16_t c) {
  if (*pos < text.size() && text[*pos] == c) {
    ++*pos;
    return true;
  }
  return false;
}

// "H:MM[:SS]" with an optional " AM" / " PM"; the rest must be empty.
bool ReadTime(std::u16string_view text, size_t pos, SystemTime* time) {
  const auto hour = ReadNumber(text, &pos, 2);
  if (!hour || !Take(text, &pos, u':')) return false;
  const auto minute = ReadNumber(text, &pos, 2);
  if (!minute) return false;
  // Seconds default to 0, so "9:00" reads as 9:00:00, but a colon after the minutes must be
  // followed by digits.
  std::optional<int> second = 0;
  if (Take(text, &pos, u':')) second = ReadNumber(text, &pos, 2);
  if (!second) return false;
  int h = *hour;
  const std::u16string_view rest = text.substr(pos);
  if (EqualsIgnoreCase(rest, u" AM") || EqualsIgnoreCase(rest, u" PM")) {
    if (h < 1 || h > 12) return false;
    // rest[1] is the A or P after the space; 12 AM maps to hour 0 (12 % 12 + 0), 12 PM to 12 (12 %
    // 12 + 12) and 1 PM to 13.
    h = h % 12 + (AsciiUpper(rest[1]) == u'P' ? 12 : 0);
  } else if (!rest.empty()) {
    return false;
  }
  // Without AM/PM the hour is 24-hour, so 0 to 23; the two-digit cap in ReadNumber already keeps
  // each value below 100.
  if (h > 23 || *minute > 59 || *second > 59) return false;
  time->hour = static_cast<uint16_t>(h);
  time->minute = static_cast<uint16_t>(*minute);
  time->second = static_cast<uint16_t>(*second);
  return true;
}

}  // namespace

std::u16string UpdateQueryUrl(std::u16string_view serverRoot, std::u16string_view product,
                              std::string_view deviceId, std::u16string_view platformType,
                              OsVersion os) {
  std::u16string url(serverRoot);
  url += u"update/?product=";
  url += product;
  url += u"&did=";
  url += ToU16(deviceId);
  url += platformType == u"PocketPC" ? u"&dtype=2&osversion=" : u"&dtype=1&osversion=";
  url += Decimal(os.major) + u"." + Decimal(os.minor);
  return url;
}

std::optional<UpdateReply> ParseUpdateReply(std::span<const uint8_t> body) {
  std::u16string text;
  // Bytes pair up little-endian, so 0x41 0x00 becomes u'A'; a trailing odd byte is dropped and the
  // text stops at the first NUL unit.
  for (size_t i = 0; i + 1 < body.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(body[i] | (body[i + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  UpdateReply reply;
  bool haveFolder = false;
  size_t start = 0;
  // Using <= lets a final line with no line break be read; a CRLF pair yields an empty line
  // between its two breaks, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    // The first non-empty line becomes the folder even when it holds a "|".
    if (!haveFolder) {
      reply.folder = line;
      haveFolder = true;
      continue;
    }
    const size_t bar = line.find(u'|');
    // Lines without "|" are ignored; a line such as "|x" still adds an entry with an empty name.
    if (bar == std::u16string_view::npos) continue;
    reply.files.push_back(
        {std::u16string(line.substr(0, bar)), std::u16string(line.substr(bar + 1))});
  }
  // A body with no non-empty line is refused, while a folder with zero files is still a valid
  // reply.
  if (!haveFolder) return std::nullopt;
  return reply;
}

std::u16string EncodeDownloadName(std::u16string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::u16string out;
  size_t pos = 0;
  while (pos < name.size()) {
    const char16_t c = name[pos];
    if (c == u' ') {
      out += u"%20";
    } else if (c == u'\\') {
      out += u'/';
    } else if (c > 0xFE) {
      // One character, a surrogate pair included, as the bytes of its UTF-8 form.
      const size_t length = (c >= 0xD800 && c <= 0xDBFF && pos + 1 < name.size() &&
                             name[pos + 1] >= 0xDC00 && name[pos + 1] <= 0xDFFF)
                                ? 2
                                : 1;
      for (const char byte : ToUtf8(name.substr(pos, length))) {
        const auto b = static_cast<uint8_t>(byte);
        out += u'%';
        out += static_cast<char16_t>(kHex[b >> 4]);
        out += static_cast<char16_t>(kHex[b & 0xF]);
      }
      pos += length;
      continue;
    } else {
      out += c;
    }
    ++pos;
  }
  return out;
}

std::u16string DownloadUrl(std::u16string_view serverRoot, std::u16string_view folder,
                           std::u16string_view name) {
  // Nothing is inserted between the parts, so a folder "p" and name "a.cab" yield root + "pa.cab"
  // unless the folder ends in a slash.
  return std::u16string(serverRoot) + std::u16string(folder) + EncodeDownloadName(name);
}

std::optional<SystemTime> ParseServerDate(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  size_t pos = 0;
  const auto first = ReadNumber(text, &pos, 4);
  if (!first || pos >= text.size()) return std::nullopt;
  const char16_t separator = text[pos];
  if (separator != u'-' && separator != u'/') return std::nullopt;
  // Four digits before the separator mean the year leads: "2026-03-02" stops at pos 4, "3/2/2026"
  // at pos 1.
  const bool yearFirst = pos == 4;
  ++pos;
  const auto second = ReadNumber(text, &pos, 2);
  if (!second || !Take(text, &pos, separator)) return std::nullopt;
  const auto third = ReadNumber(text, &pos, 4);
  if (!third) return std::nullopt;
  SystemTime time;
  if (yearFirst) {
    time.year = static_cast<uint16_t>(*first);
    time.month = static_cast<uint16_t>(*second);
    time.day = static_cast<uint16_t>(*third);
  } else {
    // Month first, as under the phone's default (United States) locale.
    if (separator != u'/' || *third < 1000) return std::nullopt;
    time.year = static_cast<uint16_t>(*third);
    time.month = static_cast<uint16_t>(*first);
    time.day = static_cast<uint16_t>(*second);
  }
  if (!IsValidDate(time.year, time.month, time.day)) return std::nullopt;
  if (pos < text.size()) {
    // A time must follow a single space or "T", and ReadTime fails unless it consumes everything
    // after it.
    if ((text[pos] != u' ' && text[pos] != u'T') || !ReadTime(text, pos + 1, &time)) {
      return std::nullopt;
    }
  }
  // The weekday is computed from the date, never read from the text.
  time.dayOfWeek = static_cast<uint16_t>(DayOfWeek(time.year, time.month, time.day));
  return time;
}

bool NeedsDownload(std::optional<FileTime> localLastWriteUtc, std::u16string_view serverDate,
                   const Clock& clock) {
  // A missing local file downloads without looking at the server date.
  if (!localLastWriteUtc) return true;
  const std::optional<SystemTime> server = ParseServerDate(serverDate);
  FileTime serverTime = 0;
  // An unparsable or unconvertible server date means an existing file is not downloaded.
  if (!server || !SystemTimeToFileTime(*server, &serverTime)) return false;
  // The local UTC last write is converted to local time before the comparison; equal times do not
  // download, since the test is strict.
  return clock.UtcToLocal(*localLastWriteUtc) < serverTime;
}

}  // namespace orvane
