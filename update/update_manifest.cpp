/*
 * Reads, writes and checks the signed manifest text. ParseManifest accepts only the line layout
 * SerializeManifest produces, with numbers parsed by ParseDecimal and versions split by
 * VersionParts. VerifyManifest checks the signature before parsing, then checks the product, the
 * expiry and the installed version, in that order. MatchesManifestFile then compares downloaded
 * bytes with one listed file, first by size and then by SHA-256.
 */
#include "update/update_manifest.h"

#include <charconv>
#include <cstdio>

#include "base/ascii.h"
#include "base/hex.h"
#include "base/text.h"
#include "update/update_names.h"

namespace orvane {
namespace {

// Always false, so a bool function can end with return Fail(...); the message is stored only when
// error is given.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// The digit cap comes first; from_chars for an unsigned type takes no sign, and the end check
// refuses trailing text ("12a"). Leading zeros pass ("007" is 7). With 9 digits nothing overflows;
// a 20-digit value above the uint64 range gives an error and then nullopt.
std::optional<uint64_t> ParseDecimal(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An empty vector means malformed. "1.4.2" gives {1,4,2}, while "1..2", ".1", "1." or five parts
// all give {}.
std::vector<uint64_t> VersionParts(std::string_view version) {
  std::vector<uint64_t> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    const std::string_view part =
        version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const auto value = ParseDecimal(part, 9);
    if (!value) return {};
    parts.push_back(*value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts.size() <= 4 ? parts : std::vector<uint64_t>();
}

// One "file SIZE HASH NAME" line.
bool ParseFileLine(std::string_view rest, ManifestFile* file, std::string* error) {
  // Only the first two spaces split the line, so the name keeps any spaces it has: "412 3a7b…
  // skins\My Skin.cfg" gives the size 412, the hash and the name "skins\My Skin.cfg". Without a
  // second space, hashEnd is npos and the line is refused.
  const size_t sizeEnd = rest.find(' ');
  const size_t hashEnd = sizeEnd == std::string_view::npos ? sizeEnd : rest.find(' ', sizeEnd + 1);
  if (hashEnd == std::string_view::npos)
    return Fail(error, "a file line without size, hash and name");
  const auto size = ParseDecimal(rest.substr(0, sizeEnd), 20);
  if (!size || *size > kMaxUpdateFileBytes) return Fail(error, "a file size out of range");
  std::vector<uint8_t> hash;
  const std::string_view hashText = rest.substr(sizeEnd + 1, hashEnd - sizeEnd - 1);
  // Exactly 64 hex digits give the 32 bytes of a SHA-256 digest. Comparing the text with its
  // lower-cased copy refuses upper-case hex.
  if (hashText.size() != 64 || !FromHex(hashText, &hash) || AsciiLowerCopy(hashText) != hashText) {
    return Fail(error, "a file hash that is no SHA-256 in lower-case hex");
  }
  const std::string_view name = rest.substr(hashEnd + 1);
  if (!IsValidUtf8(name)) return Fail(error, "a file name that is not UTF-8");
  // The name is converted before the check because IsSafeUpdateName works on UTF-16.
  file->name = ToU16(name);
  std::string why;
  if (!IsSafeUpdateName(file->name, &why)) {
    return Fail(error, "the file name \"" + std::string(name) + "\": " + why);
  }
  file->size = *size;
  // Exactly 32 bytes are copied here, since the hex text was 64 digits.
  std::copy(hash.begin(), hash.end(), file->sha256.begin());
  return true;
}

}  // namespace

// A linear search returning the first name equal to the given one when ASCII case is ignored;
// nullptr when there is none.
const ManifestFile* UpdateManifest::Find(std::u16string_view name) const {
  for (const ManifestFile& file : files) {
    if (EqualsIgnoreCase(file.name, name)) return &file;
  }
  return nullptr;
}

// The output puts the format line first, then product, version and expiry, then the files in
// vector order, each line ended by '\n' as ParseManifest requires.
std::string SerializeManifest(const UpdateManifest& manifest) {
  std::string text = std::string(kManifestFormatLine) + "\n";
  text += "product " + manifest.product + "\n";
  text += "version " + manifest.version + "\n";
  text += "expires " + FormatUtcTimestamp(manifest.expiresUtc) + "\n";
  for (const ManifestFile& file : manifest.files) {
    text += "file " + std::to_string(file.size) + " " +
            ToHex(file.sha256.data(), file.sha256.size()) + " " + ToUtf8(file.name) + "\n";
  }
  return text;
}

std::optional<UpdateManifest> ParseManifest(std::span<const uint8_t> bytes, std::string* error) {
  // The size limit is checked before any byte is looked at.
  if (bytes.size() > kMaxManifestBytes) {
    Fail(error, "the manifest is too large");
    return std::nullopt;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Since the last byte is '\n', each find in the loop below finds one, and end is never npos.
  if (text.empty() || text.back() != '\n') {
    Fail(error, "the manifest does not end with a line feed");
    return std::nullopt;
  }
  UpdateManifest manifest;
  bool product = false, version = false, expires = false;
  size_t start = 0, number = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (number == 1) {
      if (line != kManifestFormatLine) {
        Fail(error, "not an update manifest of this program");
        return std::nullopt;
      }
      continue;
    }
    // The key is everything up to the first space; a line without a space has an empty value, and
    // an empty line has an empty key, which the else branch refuses.
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // Each flag allows its key once; a second product, version or expires line falls through to
    // the refusal below. Apart from the first line, the order of lines is free.
    if (key == "product" && !product) {
      if (!IsProductName(ToU16(value))) {
        Fail(error, where + "a product name of letters, digits, '_', '-' and '.'");
        return std::nullopt;
      }
      manifest.product = value;
      product = true;
    } else if (key == "version" && !version) {
      if (!IsValidVersion(value)) {
        Fail(error, where + "a version of one to four numbers between dots");
        return std::nullopt;
      }
      manifest.version = value;
      version = true;
    } else if (key == "expires" && !expires) {
      const auto utc = ParseUtcTimestamp(value);
      if (!utc) {
        Fail(error, where + "an expiry time such as 2026-04-01T00:00:00Z");
        return std::nullopt;
      }
      manifest.expiresUtc = *utc;
      expires = true;
    } else if (key == "file") {
      ManifestFile file;
      std::string why;
      if (!ParseFileLine(value, &file, &why)) {
        Fail(error, where + why);
        return std::nullopt;
      }
      // Find ignores ASCII case, so "A.txt" after "a.txt" counts as listed twice.
      if (manifest.Find(file.name)) {
        Fail(error, where + "the file " + ToUtf8(file.name) + " is listed twice");
        return std::nullopt;
      }
      // The check comes before the push, so at most kMaxManifestFiles files are taken and the next
      // file line is refused.
      if (manifest.files.size() == kMaxManifestFiles) {
        Fail(error, "more files than a manifest may list");
        return std::nullopt;
      }
      manifest.files.push_back(std::move(file));
    } else {
      // At most 40 bytes of the line are quoted in the message.
      Fail(error, where + "unknown or repeated: " + std::string(line.substr(0, 40)));
      return std::nullopt;
    }
  }
  if (!product || !version || !expires) {
    Fail(error, "the manifest lacks its product, version or expiry");
    return std::nullopt;
  }
  return manifest;
}

bool IsValidVersion(std::string_view version) {
  return !VersionParts(version).empty();
}

std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
  std::vector<uint64_t> left = VersionParts(a), right = VersionParts(b);
  if (left.empty() || right.empty()) return std::nullopt;
  left.resize(4, 0);
  right.resize(4, 0);
  return left < right ? -1 : left > right ? 1 : 0;
}

std::string FormatUtcTimestamp(FileTime utc) {
  const SystemTime t = FileTimeToSystemTime(utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned{t.year},
                unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                unsigned{t.second});
  return text;
}

std::optional<FileTime> ParseUtcTimestamp(std::string_view text) {
  // Exactly YYYY-MM-DDTHH:MM:SSZ.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  // Each field's digit cap equals its fixed width, and the separator positions were checked above,
  // so every field is read from exactly its own digits.
  const auto field = [&](size_t at, size_t length) {
    return ParseDecimal(text.substr(at, length), length);
  };
  const auto year = field(0, 4), month = field(5, 2), day = field(8, 2), hour = field(11, 2),
             minute = field(14, 2), second = field(17, 2);
  // Hour, minute and second are range-checked here (a second of 60 is refused); whether the year,
  // month and day form a date is left to IsValidDate.
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59 ||
      !IsValidDate(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day))) {
    return std::nullopt;
  }
  SystemTime time;
  time.year = static_cast<uint16_t>(*year);
  time.month = static_cast<uint16_t>(*month);
  time.day = static_cast<uint16_t>(*day);
  time.hour = static_cast<uint16_t>(*hour);
  time.minute = static_cast<uint16_t>(*minute);
  time.second = static_cast<uint16_t>(*second);
  FileTime utc = 0;
  // A failed conversion also gives nullopt.
  if (!SystemTimeToFileTime(time, &utc)) return std::nullopt;
  return utc;
}

std::optional<UpdateManifest> VerifyManifest(std::span<const uint8_t> manifest,
                                             std::span<const uint8_t> signature,
                                             const ManifestExpectations& expected,
                                             std::string* why) {
  // Nothing of an unsigned text is read: the signature comes first.
  if (!Ed25519Verify(expected.publicKey, manifest, signature)) {
    Fail(why, "the manifest's signature does not verify");
    return std::nullopt;
  }
  std::string error;
  std::optional<UpdateManifest> parsed = ParseManifest(manifest, &error);
  if (!parsed) {
    Fail(why, "a signed manifest that cannot be read: " + error);
    return std::nullopt;
  }
  // The product is compared exactly, with case counting, unlike file names.
  if (parsed->product != expected.product) {
    Fail(why, "the manifest is for the product " + parsed->product + ", not " +
                  std::string(expected.product));
    return std::nullopt;
  }
  // Expiry equal to now counts as expired. With checkExpiry false, any expiry is accepted.
  if (expected.checkExpiry && parsed->expiresUtc <= expected.nowUtc) {
    Fail(why, "the manifest expired at " + FormatUtcTimestamp(parsed->expiresUtc));
    return std::nullopt;
  }
  // An equal version passes. Because the parsed version is always well-formed, order is nullopt
  // only when the installed version is malformed, and the manifest is then taken.
  if (!expected.installedVersion.empty()) {
    const auto order = CompareVersions(parsed->version, expected.installedVersion);
    if (order && *order < 0) {
      Fail(why, "the manifest's version " + parsed->version + " is older than the installed " +
                    std::string(expected.installedVersion));
      return std::nullopt;
    }
  }
  return parsed;
}

bool MatchesManifestFile(const ManifestFile& file, std::span<const uint8_t> bytes,
                         std::string* why) {
  // The size is compared first, so the hash is computed only for bytes of the listed length.
  if (bytes.size() != file.size) {
    return Fail(why, ToUtf8(file.name) + ": " + std::to_string(bytes.size()) +
                         " bytes where the manifest lists " + std::to_string(file.size));
  }
  if (Sha256(bytes) != file.sha256) {
    return Fail(why, ToUtf8(file.name) + ": its SHA-256 differs from the manifest's");
  }
  return true;
}

}  // namespace orvane
