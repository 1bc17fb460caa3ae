// orvane-release: makes a product's release for orvane-update-server, or
// the publisher's key pair.
//
//   orvane-release keygen DIR
//   orvane-release --key FILE --product NAME --version V --out RELEASES SOURCE
//                  [--expires 2026-04-01T00:00:00Z | --valid-days N] [--date "YYYY-MM-DD HH:MM:SS"]
//
// SOURCE holds the release's files laid out as in the program folder; the
// release goes to RELEASES/NAME/ (release_maker.h). Without --expires the
// manifest expires after --valid-days (default 30) days.
#include <chrono>
#include <iostream>
#include <string>

#include "tools/update_server/release_maker.h"
#include "update/update_manifest.h"

namespace {

int Usage() {
  std::cerr << "usage: orvane-release keygen DIR\n"
               "       orvane-release --key FILE --product NAME --version V --out RELEASES SOURCE\n"
               "                      [--expires YYYY-MM-DDTHH:MM:SSZ | --valid-days N]"
               " [--date \"YYYY-MM-DD HH:MM:SS\"]\n";
  return 2;
}

orvane::FileTime NowUtc() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // File times count from 1601; the Unix epoch is 11644473600 s later.
  return static_cast<orvane::FileTime>(
      std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10 +
      11'644'473'600ll * orvane::kFileTimePerSecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc == 3 && std::string(argv[1]) == "keygen") {
    if (!orvane::tools::MakeKeyPair(argv[2], &error)) {
      std::cerr << "orvane-release: " << error << '\n';
      return 1;
    }
    std::cout << "orvane-release: key pair in " << argv[2] << " (release.key, release.pub)\n";
    return 0;
  }
  orvane::tools::ReleaseOptions options;
  std::string keyFile, out, source, expires;
  long validDays = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--key" && hasValue) {
      keyFile = argv[++i];
    } else if (arg == "--product" && hasValue) {
      options.product = argv[++i];
    } else if (arg == "--version" && hasValue) {
      options.version = argv[++i];
    } else if (arg == "--out" && hasValue) {
      out = argv[++i];
    } else if (arg == "--expires" && hasValue) {
      expires = argv[++i];
    } else if (arg == "--valid-days" && hasValue) {
      char* end = nullptr;
      validDays = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || validDays < 1 || validDays > 3650) return Usage();
    } else if (arg == "--date" && hasValue) {
      options.date = argv[++i];
    } else if (!arg.starts_with("--") && source.empty()) {
      source = arg;
    } else {
      return Usage();
    }
  }
  if (keyFile.empty() || options.product.empty() || options.version.empty() || out.empty() ||
      source.empty()) {
    return Usage();
  }
  const auto key = orvane::tools::ReadKeyFile(keyFile, &error);
  if (!key) {
    std::cerr << "orvane-release: " << error << '\n';
    return 1;
  }
  options.privateKey = *key;
  if (!expires.empty()) {
    const auto utc = orvane::ParseUtcTimestamp(expires);
    if (!utc) {
      std::cerr << "orvane-release: not a UTC time such as 2026-04-01T00:00:00Z: " << expires
                << '\n';
      return 2;
    }
    options.expiresUtc = *utc;
  } else {
    options.expiresUtc =
        NowUtc() + static_cast<orvane::FileTime>(validDays) * orvane::kFileTimePerDay;
  }
  if (!orvane::tools::MakeRelease(source, out, options, &error)) {
    std::cerr << "orvane-release: " << error << '\n';
    return 1;
  }
  std::cout << "orvane-release: " << options.product << " " << options.version << " in " << out
            << "/" << options.product << "/, expires "
            << orvane::FormatUtcTimestamp(options.expiresUtc) << '\n';
  return 0;
}
