#include "device/device_paths.h"

#include <system_error>
#include <vector>

#include "base/text.h"

namespace orvane::device {
namespace fs = std::filesystem;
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

// Where a host path leads once every symbolic link on it is followed, the
// last one included even when its target does not exist; empty for a loop.
fs::path Resolved(const fs::path& path, int depth = 0) {
  constexpr int kMaxLinks = 40;
  std::error_code ec;
  const fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
  if (ec) return {};
  const fs::path full = parent / path.filename();
  if (!fs::is_symlink(fs::symlink_status(full, ec))) return full;
  if (depth >= kMaxLinks) return {};
  const fs::path target = fs::read_symlink(full, ec);
  if (ec) return {};
  return Resolved(target.is_absolute() ? target : parent / target, depth + 1);
}

// True when inner is folder itself or lies beneath it.
bool Within(const fs::path& inner, const fs::path& folder) {
  const fs::path relative = inner.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path DevicePaths::ToHost(std::u16string_view devicePath) const {
  const std::vector<std::string> parts = Components(devicePath);
  if (!parts.empty() && SameIgnoringCase(parts.front(), std::string(kSystemFolderName))) {
    return {};
  }
  fs::path host = root_;
  std::error_code ec;
  bool linked = false;
  for (const std::string& part : parts) {
    fs::path exact = host / part;
    fs::file_status status = fs::symlink_status(exact, ec);
    if (!fs::exists(status)) {
      // Look for the same name in another letter case.
      for (const auto& entry : fs::directory_iterator(host, ec)) {
        if (SameIgnoringCase(entry.path().filename().string(), part)) {
          exact = entry.path();
          status = fs::symlink_status(exact, ec);
          break;
        }
      }
    }
    linked = linked || fs::is_symlink(status);
    host = std::move(exact);
  }
  if (linked) {
    // A link may lead anywhere: only into the phone, and never into its stores.
    const fs::path root = fs::weakly_canonical(root_, ec);
    const fs::path target = Resolved(host);
    if (ec || target.empty() || !Within(target, root) || Within(target, root / kSystemFolderName)) {
      return {};
    }
  }
  return host;
}

}  // namespace orvane::device
