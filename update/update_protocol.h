// The update server's protocol, as the update program speaks it: the query
// for a product, the reply (the product's folder on the server and its files
// with the dates of the server's copies), the download URL of a file and the
// comparison of a server date with the local file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/device_info.h"

namespace orvane {

// A reply longer than this is refused (the program reads at most this much).
inline constexpr size_t kMaxUpdateReplyBytes = 30'720;

// "<root>update/?product=<product>&did=<id>&dtype=<2|1>&osversion=<major>.<minor>":
// dtype 2 for the platform type "PocketPC", 1 otherwise.
std::u16string UpdateQueryUrl(std::u16string_view serverRoot, std::u16string_view product,
                              std::string_view deviceId, std::u16string_view platformType,
                              OsVersion os);

struct UpdateReplyFile {
  std::u16string name;  // relative to the program folder, backslash-separated
  std::u16string date;  // the server copy's date, as the server wrote it
};

struct UpdateReply {
  // The product's folder on the server, relative to the server root.
  std::u16string folder;
  std::vector<UpdateReplyFile> files;
};

// Parses a reply body: UTF-16LE without a byte-order mark, ending at its
// first NUL; lines split at CR and LF, empty ones dropped. The first line is
// the folder; every further line with a "|" is "name|date" (split at the
// first "|"), others are ignored. nullopt for an empty reply.
std::optional<UpdateReply> ParseUpdateReply(std::span<const uint8_t> body);

// The file name in a download URL: space as "%20", backslash as "/", a
// character above U+00FE as "%xx" for each byte of its UTF-8 form (lower-case
// hex), every other character as it is.
std::u16string EncodeDownloadName(std::u16string_view name);
// serverRoot + folder + the encoded name.
std::u16string DownloadUrl(std::u16string_view serverRoot, std::u16string_view folder,
                           std::u16string_view name);

// A server date as the phone's date parser reads it under its default
// locale: "2026-03-02 09:00:00", "2026/3/2 9:00", "2026-03-02T09:00:00",
// "3/2/2026 9:00:00 AM" (month first), a date alone meaning midnight.
// nullopt for anything else or an impossible date.
std::optional<SystemTime> ParseServerDate(std::u16string_view text);

// Whether the file goes into the download list: it is missing locally
// (localLastWriteUtc empty), or its last write, in the phone's local time,
// is earlier than the server date (local time). An unreadable server date
// downloads only a missing file.
bool NeedsDownload(std::optional<FileTime> localLastWriteUtc, std::u16string_view serverDate,
                   const Clock& clock);

}  // namespace orvane
