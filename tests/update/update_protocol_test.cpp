// The pieces of the update protocol: the device identifier, the query, the
// reply, download URLs, server dates, the names a server may give.
#include <gtest/gtest.h>

#include <set>

#include "base/text.h"
#include "device/device_clock.h"
#include "update/device_identifier.h"
#include "update/update_names.h"
#include "update/update_protocol.h"

namespace orvane {
namespace {

// Writes each UTF-16 code unit as two bytes, low byte first: u"A" gives {0x41, 0x00}. A character
// outside the BMP is already two surrogates in a u16string, so each surrogate is written as its
// own unit.
std::vector<uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

TEST(DeviceIdentifier, IsLettersTheServerTurnsBackIntoTheImei) {
  const std::u16string imei = u"352099001761481";
  std::set<std::string> seen;
  // The ticks cover zero, the largest 32-bit value and the values on either side of 26 and 26
  // squared. Every one must give 17 letters that unscramble to the same 15 digits.
  for (const uint32_t tick : {0u, 1u, 25u, 26u, 675u, 676u, 123456789u, 0xFFFFFFFFu}) {
    const std::string id = ScrambleDeviceId(imei, tick);
    ASSERT_EQ(id.size(), 17u) << tick;
    for (const char c : id) EXPECT_TRUE(IsAsciiLetter(c)) << id;
    EXPECT_EQ(UnscrambleDeviceId(id), "352099001761481") << id;
    seen.insert(id);
  }
  // The tick count mixes in: the same IMEI reads differently.
  EXPECT_GT(seen.size(), 4u);
  // At most 15 digits; other characters are left out.
  EXPECT_EQ(UnscrambleDeviceId(ScrambleDeviceId(u"35-209900-176148-1234", 77)), "352099001761481");
  // Text with no digit scrambles to nothing. The empty id unscrambles to an empty string, not to
  // an absent result.
  EXPECT_EQ(ScrambleDeviceId(u"", 5), "");
  EXPECT_EQ(ScrambleDeviceId(u"no digits", 5), "");
  EXPECT_EQ(UnscrambleDeviceId(""), "");
}

TEST(DeviceIdentifier, RefusesWhatTheScramblerCannotHaveMade) {
  const std::string id = ScrambleDeviceId(u"490154203237518", 4242);
  // "ab" is too short. The others replace the first or last letter with a capital, double the id,
  // or put a digit at the fourth place. Each must be refused, not decoded.
  for (const std::string& bad :
       {std::string("ab"), std::string("A") + id.substr(1), id.substr(0, id.size() - 1) + "Z",
        id + id, id.substr(0, 3) + "1" + id.substr(4)}) {
    EXPECT_FALSE(UnscrambleDeviceId(bad)) << bad;
  }
  // A letter that stands for no digit at its place (16 past the key).
  std::string noDigit = id;
  // The letter is derived from this id's own first and last letters, so the case holds for
  // whatever id tick 4242 produced. The % 26 keeps it between 'A' and 'Z'.
  noDigit[1] = static_cast<char>('A' + ((id.front() - 'a') + (id.back() - 'a') + 16) % 26);
  EXPECT_FALSE(UnscrambleDeviceId(noDigit)) << noDigit;
}

TEST(DeviceIdentifier, TheImeiFromTheSerialNumber) {
  // Reading stops at the first line break, and each dash becomes a 0. So "35-209900-176148-1"
  // gives "35" "0" "209900" "0" "176148" "0" "1", which is 18 digits.
  EXPECT_EQ(ImeiFromSerialNumber(u"35-209900-176148-1\r\nrest"), u"350209900017614801");
  EXPECT_EQ(ImeiFromSerialNumber(u"490154203237518\n"), u"490154203237518");
  EXPECT_EQ(ImeiFromSerialNumber(u""), u"");
}

TEST(UpdateQuery, NamesProductDeviceTypeAndVersion) {
  // "update/?" follows the root. PocketPC gives dtype 2 and SmartPhone dtype 1. The version is
  // major.minor with the minor as given: {4, 21} gives "4.21". An empty id still writes "did=".
  EXPECT_EQ(UpdateQueryUrl(u"http://example.test/", u"ork", "kABCc", u"PocketPC", {5, 2}),
            u"http://example.test/update/?product=ork&did=kABCc&dtype=2&osversion=5.2");
  EXPECT_EQ(UpdateQueryUrl(u"http://127.0.0.1:8080/", u"skins", "", u"SmartPhone", {4, 21}),
            u"http://127.0.0.1:8080/update/?product=skins&did=&dtype=1&osversion=4.21");
}

TEST(UpdateReply, FolderLineThenNameAndDateLines) {
  const auto reply = ParseUpdateReply(
      Utf16Le(u"ork/\r\n\r\nskins\\a b.cfg|2026-03-02 09:00:00\nno bar here\r86.dat|2026/3/1\r\n"
              u"odd|||x\r\n"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->folder, u"ork/");
  ASSERT_EQ(reply->files.size(), 3u);
  EXPECT_EQ(reply->files[0].name, u"skins\\a b.cfg");
  EXPECT_EQ(reply->files[0].date, u"2026-03-02 09:00:00");
  EXPECT_EQ(reply->files[1].name, u"86.dat");
  EXPECT_EQ(reply->files[2].name, u"odd");
  EXPECT_EQ(reply->files[2].date, u"||x");

  // Only the folder line: nothing to download.
  const auto folderOnly = ParseUpdateReply(Utf16Le(u"\r\nork/\r\n"));
  ASSERT_TRUE(folderOnly);
  EXPECT_TRUE(folderOnly->files.empty());
  // The text ends at a NUL; an odd last byte is no code unit.
  std::vector<uint8_t> cut = Utf16Le(u"ork/\r\na|2026-01-01");
  // "ork/\r\n" is 6 units, or 12 bytes. Two zero bytes there end the text right after the folder
  // line, so the file line is never read. The trailing 'x' makes the length odd, and that lone
  // byte is ignored rather than failing the parse.
  cut.insert(cut.begin() + 12, {0, 0});
  cut.push_back('x');
  const auto ended = ParseUpdateReply(cut);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->files.empty());
  // No bytes, or only line breaks, give no folder line, and the parse fails.
  EXPECT_FALSE(ParseUpdateReply({}));
  EXPECT_FALSE(ParseUpdateReply(Utf16Le(u"\r\n\n")));
}

TEST(DownloadUrl, EncodesSpacesBackslashesAndCharactersAboveFe) {
  // A backslash becomes '/' and a space becomes %20. Units up to U+00FE are copied as they are.
  // From U+00FF up, the UTF-8 bytes are written in lowercase hex: U+00FF is C3 BF, giving %c3%bf.
  // A surrogate pair is encoded as one four-byte character. '+', '%' and '#' pass untouched.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"skins\\a b.cfg", u"skins/a%20b.cfg"},
      {u"86.dat", u"86.dat"},
      {u"caf\u00e9\u00fe.txt", u"caf\u00e9\u00fe.txt"},  // up to U+00FE as they are
      {u"\u00ff", u"%c3%bf"},
      {u"skins\\\u76ae\u80a4.cfg", u"skins/%e7%9a%ae%e8%82%a4.cfg"},
      {u"\U0001F600", u"%f0%9f%98%80"},
      {u"a+b%c#d", u"a+b%c#d"},
  };
  for (const auto& [name, encoded] : cases) {
    EXPECT_EQ(EncodeDownloadName(name), encoded) << ToUtf8(name);
  }
  // The URL is the root, then the folder, then the encoded name, joined with no separator added.
  EXPECT_EQ(DownloadUrl(u"http://h:1/", u"ork/", u"skins\\a b.cfg"),
            u"http://h:1/ork/skins/a%20b.cfg");
}

TEST(ServerDate, ReadsTheFormsOfThePhonesDefaultLocale) {
  struct Case {
    std::u16string_view text;
    std::optional<SystemTime> time;
  };
  // The accepted forms are dashes with a space or 'T', slashes with unpadded fields, date alone
  // (midnight), and month/day/year with AM/PM, where 12 am is hour 0 and 9 PM is 21. Surrounding
  // spaces are trimmed. Refused: an impossible day, hour 24, an unknown meridiem, dashes in
  // month-first order, bare digits, words and empty text.
  const Case cases[] = {
      {u"2026-03-02 09:00:00", SystemTime{2026, 3, 1, 2, 9, 0, 0, 0}},
      {u"2026/3/2 9:05", SystemTime{2026, 3, 1, 2, 9, 5, 0, 0}},
      {u"2026-03-02T23:59:59", SystemTime{2026, 3, 1, 2, 23, 59, 59, 0}},
      {u"2026-03-02", SystemTime{2026, 3, 1, 2, 0, 0, 0, 0}},
      {u"3/2/2026 9:00:00 PM", SystemTime{2026, 3, 1, 2, 21, 0, 0, 0}},
      {u"3/2/2026 12:30 am", SystemTime{2026, 3, 1, 2, 0, 30, 0, 0}},
      {u"  2026-03-02 09:00  ", SystemTime{2026, 3, 1, 2, 9, 0, 0, 0}},
      {u"2026-02-30", std::nullopt},
      {u"2026-03-02 24:00", std::nullopt},
      {u"2026-03-02 9:00 XM", std::nullopt},
      {u"3-2-2026", std::nullopt},
      {u"20260302", std::nullopt},
      {u"yesterday", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseServerDate(c.text), c.time) << ToUtf8(c.text);
  }
}

TEST(ServerDate, AFileIsDownloadedWhenMissingOrOlderInLocalTime) {
  device::ManualClock clock(0, 8 * 60);  // UTC+8
  FileTime local = 0;
  ASSERT_TRUE(SystemTimeToFileTime(SystemTime{2026, 3, 0, 2, 9, 0, 0, 0}, &local));
  // At UTC+8, 09:00 local is 01:00 UTC.
  const FileTime utc = clock.LocalToUtc(local);  // the file was written at 09:00 local
  // A missing file is fetched whatever the server says, even when its date cannot be read.
  EXPECT_TRUE(NeedsDownload(std::nullopt, u"2000-01-01", clock));
  EXPECT_TRUE(NeedsDownload(std::nullopt, u"no date", clock));
  EXPECT_TRUE(NeedsDownload(utc, u"2026-03-02 09:00:01", clock));
  EXPECT_FALSE(NeedsDownload(utc, u"2026-03-02 09:00:00", clock));  // as new: kept
  // The server date is read as local time: 01:30 local is before 09:00 local, so the file is kept.
  // Read as UTC, 01:30 would be newer than the file's 01:00 UTC.
  EXPECT_FALSE(NeedsDownload(utc, u"2026-03-02 01:30:00", clock));  // the UTC time of the file
  // An existing file with an unreadable server date is kept.
  EXPECT_FALSE(NeedsDownload(utc, u"not a date", clock));
}

TEST(UpdateNames, StayInsideTheProgramFolderAndOnThePhone) {
  // Only one folder level, split by a single backslash, is allowed. Refused: "." or ".." parts, a
  // leading backslash, a drive, '/', empty parts, control characters, '?', '|', a trailing dot or
  // space, and a lone surrogate. "temp\\_finish_" and "TEMP" are refused, and so are "manifest"
  // and "Manifest.sig" at the top level, while "skins\\manifest" is allowed.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"86.dat", true},
      {u"skins\\Aurora.cfg", true},
      {u"skins\\a b.cfg", true},
      {u"Sound\\\u58f0.wav", true},
      {u"..\\evil.txt", false},
      {u"skins\\..\\..\\evil.txt", false},
      {u"..", false},
      {u"skins\\..", false},
      {u".\\86.dat", false},
      {u"\\Windows\\evil.exe", false},
      {u"C:\\evil.exe", false},
      {u"C:evil.exe", false},
      {u"skins\\deep\\x.cfg", false},
      {u"skins/x.cfg", false},
      {u"skins\\\\x.cfg", false},
      {u"skins\\", false},
      {u"a\u0001b", false},
      {u"what?.txt", false},
      {u"a|b", false},
      {u"trailing.", false},
      {u"trailing ", false},
      {u"\xd800x", false},
      {u"temp\\_finish_", false},
      {u"TEMP", false},
      {u"manifest", false},
      {u"Manifest.sig", false},
      {u"skins\\manifest", true},
      {u"", false},
  };
  for (const auto& [name, safe] : cases) {
    std::string why;
    EXPECT_EQ(IsSafeUpdateName(name, &why), safe) << ToUtf8(name) << ": " << why;
    // Every refusal must come with a reason.
    if (!safe) {
      EXPECT_FALSE(why.empty());
    }
  }
  // kMaxUpdateNameLength itself is allowed; one more unit is not.
  EXPECT_FALSE(IsSafeUpdateName(std::u16string(kMaxUpdateNameLength + 1, u'a')));
  EXPECT_TRUE(IsSafeUpdateName(std::u16string(kMaxUpdateNameLength, u'a')));

  EXPECT_TRUE(IsProductName(u"ork"));
  EXPECT_TRUE(IsProductName(u"skins-2.x_y"));
  // Refused: empty, "..", a slash, a space, '&' and '=' (which would break the query string) and
  // non-ASCII.
  for (const std::u16string_view bad : {u"", u"..", u"a/b", u"a b", u"a&b=c", u"\u76ae"}) {
    EXPECT_FALSE(IsProductName(bad)) << ToUtf8(bad);
  }
}

}  // namespace
}  // namespace orvane
