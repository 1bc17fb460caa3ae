// The publisher's side of an update: a product's release folder on the
// update server, made from the program's files.
//
//   <releases>/<product>/               the folder the server's reply names ("<product>/")
//     <files as in the program folder>  "86.dat", "skins/Aurora.cfg" (at most one sub-folder)
//     manifest                          version, expiry, each file's size and SHA-256
//     manifest.sig                      the manifest's Ed25519 signature (64 bytes)
//     manifest.lst                      the reply lines, "name|date", UTF-8
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace orvane::tools {

struct ReleaseOptions {
  std::string product;
  std::string version;
  FileTime expiresUtc = 0;
  std::vector<uint8_t> privateKey;  // the publisher's Ed25519 key (32 bytes)
  // The date every reply line gives ("2026-03-02 09:00:00"); empty: each
  // file's modification time in the local time of this machine.
  std::string date;
};

// Makes <releases>/<product>/ from the files under source (their paths
// below it become their names in the program folder); an earlier release
// of the product is replaced as a whole. False with *error otherwise.
bool MakeRelease(const std::filesystem::path& source, const std::filesystem::path& releases,
                 const ReleaseOptions& options, std::string* error);

// A new key pair: "<out>/release.key" (the private key in hex, readable by
// its owner only) and "<out>/release.pub" (the public key in hex, which the
// build takes as ORVANE_UPDATE_PUBLIC_KEY_FILE). Existing files are kept.
bool MakeKeyPair(const std::filesystem::path& out, std::string* error);

// A key file's bytes (hex text of one key of 32 bytes); nullopt otherwise.
std::optional<std::vector<uint8_t>> ReadKeyFile(const std::filesystem::path& file,
                                                std::string* error);

}  // namespace orvane::tools
