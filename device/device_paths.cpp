#include "device/device_paths.h"

#include <system_error>
#include <vector>

#include "base/text.h"

namespace orvane::device {
namespace {

std::vector<std::string> Components(std::u16string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
      std::u16string_view part = path.substr(start, i - start);
      start = i + 1;
      if (part.empty() || part == u".") continue;
      if (part == u"..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(ToUtf8(part));
    }
  }
  return parts;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return EqualsIgnoreCase(ToU16(a), ToU16(b));
}

}  // namespace

std::filesystem::path DevicePaths::ToHost(std::u16string_view devicePath) const {
  const std::vector<std::string> parts = Components(devicePath);
  if (!parts.empty() && SameIgnoringCase(parts.front(), std::string(kSystemFolderName))) {
    return {};
  }
  std::filesystem::path host = root_;
  std::error_code ec;
  for (const std::string& part : parts) {
    std::filesystem::path exact = host / part;
    if (!std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
      // Look for the same name in another letter case.
      for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
        if (SameIgnoringCase(entry.path().filename().string(), part)) {
          exact = entry.path();
          break;
        }
      }
    }
    host = std::move(exact);
  }
  return host;
}

}  // namespace orvane::device
