/*
 * Builds a signed release of a product from a folder of files, and makes and reads the publisher's
 * Ed25519 key. MakeRelease checks its options, then lists the source files: regular files at most
 * one folder deep, named with backslashes, name-checked and sorted. It copies them into
 * PRODUCT.new, recording each size and SHA-256 in the manifest and a name|date line in
 * manifest.lst. It then signs the serialized manifest and moves the new folder into the product's
 * place. MakeKeyPair writes the key pair as hex text, and ReadKeyFile reads a key back for
 * signing. Each failure returns false with its message.
 */
#include "tools/update_server/release_maker.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "base/crypto.h"
#include "base/hex.h"
#include "base/text.h"
#include "update/update_manifest.h"
#include "update/update_names.h"
#include "update/update_protocol.h"

namespace orvane::tools {
namespace fs = std::filesystem;
namespace {

// Returns false so that callers can write return Fail(...). A null error pointer just drops the
// message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// An empty file gives an empty vector. Only a failure to open or to read gives nullopt.
std::optional<std::vector<uint8_t>> ReadHostFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteHostFile(const fs::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The flush result reports any failed open or write as false.
  return static_cast<bool>(out.flush());
}

std::string LocalDate(fs::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // The file's time is turned into local time, as year-month-day and hour:minute:second.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

struct SourceFile {
  fs::path path;
  std::u16string name;
};

// The files under source, at most one folder deep, in name order.
bool ListSources(const fs::path& source, std::vector<SourceFile>* files, std::string* error) {
  std::error_code ec;
  // Any error stops the walk and is reported after the loop.
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(source);
    // Links are checked before folders, so a link to a folder is refused as well.
    if (it->is_symlink(ec)) return Fail(error, relative.string() + " is a link");
    if (it->is_directory(ec)) {
      // A folder at depth 1 would put files two levels down. For example, "lang/" is accepted but
      // "lang/extra/" fails.
      if (it.depth() > 0) return Fail(error, relative.string() + ": more than one folder level");
      continue;
    }
    if (!it->is_regular_file(ec)) return Fail(error, relative.string() + " is no regular file");
    std::u16string name;
    // The manifest name joins the path parts with backslashes. For example, "lang/en.dll" becomes
    // "lang\en.dll".
    for (const fs::path& part : relative) {
      if (!name.empty()) name += u'\\';
      name += ToU16(part.string());
    }
    std::string why;
    if (!IsSafeUpdateName(name, &why)) return Fail(error, relative.string() + ": " + why);
    files->push_back({it->path(), name});
  }
  if (ec) return Fail(error, "cannot list " + source.string() + ": " + ec.message());
  // Sorting by name gives the manifest the same order whatever order the directory is listed in.
  std::sort(files->begin(), files->end(),
            [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  if (files->empty()) return Fail(error, source.string() + " holds no files");
  return true;
}

}  // namespace

bool MakeRelease(const fs::path& source, const fs::path& releases, const ReleaseOptions& options,
                 std::string* error) {
  // Every option is checked before anything on disk is touched.
  if (!IsProductName(ToU16(options.product)))
    return Fail(error, "not a product name: " + options.product);
  if (!IsValidVersion(options.version)) return Fail(error, "not a version: " + options.version);
  if (Ed25519PublicKeyOf(options.privateKey).empty()) return Fail(error, "not an Ed25519 key");
  if (!options.date.empty() && !ParseServerDate(ToU16(options.date))) {
    return Fail(error, "not a date the phone reads: " + options.date);
  }
  std::vector<SourceFile> sources;
  if (!ListSources(source, &sources, error)) return false;

  std::error_code ec;
  const fs::path product = releases / options.product;
  const fs::path building = releases / (options.product + ".new");
  // Any leftover build folder is removed first, so create_directories makes a fresh one and its
  // false result means a real failure.
  fs::remove_all(building, ec);
  if (!fs::create_directories(building, ec)) {
    return Fail(error, "cannot make " + building.string() + ": " + ec.message());
  }
  UpdateManifest manifest;
  manifest.product = options.product;
  manifest.version = options.version;
  manifest.expiresUtc = options.expiresUtc;
  std::string lines;
  for (const SourceFile& file : sources) {
    const auto bytes = ReadHostFile(file.path);
    if (!bytes) return Fail(error, "cannot read " + file.path.string());
    if (bytes->size() > kMaxUpdateFileBytes)
      return Fail(error, file.path.string() + " is too large");
    const fs::path relative = file.path.lexically_relative(source);
    // The error code is ignored here; if the folder is missing, the write below fails and reports
    // it.
    fs::create_directories((building / relative).parent_path(), ec);
    if (!WriteHostFile(building / relative, bytes->data(), bytes->size())) {
      return Fail(error, "cannot write " + (building / relative).string());
    }
    manifest.files.push_back({file.name, bytes->size(), Sha256(*bytes)});
    // Each line is "name|date" ending in CR LF. The date is either the one given or the local
    // modification time of the source file.
    lines += ToUtf8(file.name) + "|" +
             (options.date.empty() ? LocalDate(fs::last_write_time(file.path, ec)) : options.date) +
             "\r\n";
  }
  const std::string text = SerializeManifest(manifest);
  // The signature covers exactly the bytes written to the manifest file.
  const std::vector<uint8_t> signature = Ed25519Sign(
      options.privateKey, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (signature.empty() || !WriteHostFile(building / "manifest", text.data(), text.size()) ||
      !WriteHostFile(building / "manifest.sig", signature.data(), signature.size()) ||
      !WriteHostFile(building / "manifest.lst", lines.data(), lines.size())) {
    return Fail(error, "cannot write the manifest into " + building.string());
  }
  // The new release takes the old one's place in one rename.
  const fs::path old = releases / (options.product + ".old");
  // The old release is moved aside, the new one renamed into its place, and then the old one is
  // deleted.
  fs::remove_all(old, ec);
  if (fs::exists(product, ec)) fs::rename(product, old, ec);
  fs::rename(building, product, ec);
  if (ec) return Fail(error, "cannot put the release in place: " + ec.message());
  fs::remove_all(old, ec);
  return true;
}

bool MakeKeyPair(const fs::path& out, std::string* error) {
  const fs::path privateFile = out / "release.key", publicFile = out / "release.pub";
  std::error_code ec;
  if (fs::exists(privateFile, ec) || fs::exists(publicFile, ec)) {
    return Fail(error, "a key pair is there already in " + out.string());
  }
  fs::create_directories(out, ec);
  const auto pair = GenerateEd25519KeyPair();
  if (!pair) return Fail(error, "no key pair could be made");
  const std::string privateHex = ToHex(pair->privateKey.data(), pair->privateKey.size()) + "\n";
  const std::string publicHex = ToHex(pair->publicKey.data(), pair->publicKey.size()) + "\n";
  // Made for its owner alone before the key goes in.
  { std::ofstream(privateFile, std::ios::trunc); }
  fs::permissions(privateFile, fs::perms::owner_read | fs::perms::owner_write, ec);
  if (ec || !WriteHostFile(privateFile, privateHex.data(), privateHex.size()) ||
      !WriteHostFile(publicFile, publicHex.data(), publicHex.size())) {
    return Fail(error, "cannot write the key pair into " + out.string());
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadKeyFile(const fs::path& file, std::string* error) {
  const auto bytes = ReadHostFile(file);
  // A key file longer than 256 bytes is refused before it is parsed.
  if (!bytes || bytes->size() > 256) {
    Fail(error, "cannot read the key file " + file.string());
    return std::nullopt;
  }
  std::string text(bytes->begin(), bytes->end());
  // Trailing newlines, carriage returns and spaces are trimmed, so the "\n" that MakeKeyPair adds
  // reads back cleanly.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  std::vector<uint8_t> key;
  if (!FromHex(text, &key) || key.size() != kEd25519KeyBytes) {
    Fail(error, file.string() + " holds no key of 32 bytes in hex");
    return std::nullopt;
  }
  return key;
}

}  // namespace orvane::tools
