// The signed manifest of a product's release on the update server: its
// version, how long it may be served, and each file with its size and
// SHA-256. The server keeps it as "manifest" in the product's folder, beside
// "manifest.sig", the Ed25519 signature of exactly those bytes by the
// publisher's private key. UTF-8 text, one item per line, each line ending
// in a line feed:
//
//   Orvane update manifest 1
//   product ork
//   version 1.4.2
//   expires 2026-04-01T00:00:00Z
//   file 412 3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b skins\Aurora.cfg
//   file ...
//
// The version is one to four dot-separated numbers; the expiry is UTC; a
// file line holds the size in bytes, the hash in lower-case hex and the name
// (relative to the program folder, as the reply lines write it, a name the
// update may write: update_names.h). Nothing else may appear, no name twice.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto.h"
#include "platform/clock.h"

namespace orvane {

inline constexpr char kManifestFormatLine[] = "Orvane update manifest 1";
inline constexpr size_t kMaxManifestBytes = 1u << 20;
inline constexpr size_t kMaxManifestFiles = 4096;
// A file an update may bring: the program downloads it into memory.
inline constexpr uint64_t kMaxUpdateFileBytes = 64ull << 20;

struct ManifestFile {
  std::u16string name;
  uint64_t size = 0;
  Sha256Digest sha256{};
};

struct UpdateManifest {
  std::string product;
  std::string version;
  FileTime expiresUtc = 0;
  std::vector<ManifestFile> files;

  // The file of that name (ASCII letter case ignored, as on the phone).
  const ManifestFile* Find(std::u16string_view name) const;
};

// The text of a manifest (what the publisher signs).
std::string SerializeManifest(const UpdateManifest& manifest);
// nullopt, with *error, for anything SerializeManifest cannot have written.
std::optional<UpdateManifest> ParseManifest(std::span<const uint8_t> text, std::string* error);

// Versions: nullopt for a malformed one; otherwise <0, 0 or >0 as a is
// lower than, equal to or higher than b (missing parts count as 0).
bool IsValidVersion(std::string_view version);
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

// "2026-04-01T00:00:00Z" and back.
std::string FormatUtcTimestamp(FileTime utc);
std::optional<FileTime> ParseUtcTimestamp(std::string_view text);

// Whether a manifest may be used for the product now.
struct ManifestExpectations {
  std::span<const uint8_t> publicKey;
  std::string_view product;
  FileTime nowUtc = 0;
  bool checkExpiry = true;
  // The version installed; empty when none is known.
  std::string_view installedVersion;
};

// The manifest when its signature verifies, it is well-formed, it names the
// product, it has not expired and its version is not lower than the
// installed one; nullopt with *why (one line) otherwise.
std::optional<UpdateManifest> VerifyManifest(std::span<const uint8_t> manifest,
                                             std::span<const uint8_t> signature,
                                             const ManifestExpectations& expected,
                                             std::string* why);

// Whether the bytes are the file the manifest lists; *why when not.
bool MatchesManifestFile(const ManifestFile& file, std::span<const uint8_t> bytes,
                         std::string* why);

}  // namespace orvane
