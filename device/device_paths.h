// Maps the phone's device paths onto the host folder that holds the device.
//
// "\" is the device root. Components are separated by "\" (or "/"); "." is
// dropped and ".." goes up, never above the root. Each component is matched
// without regard to ASCII letter case against what exists on the host, so
// "\windows\x" and "\Windows\x" name the same file, as on the phone. The
// device's own stores live in a hidden folder of the root that device paths
// cannot reach. A symbolic link in the folder is followed only while it
// leads to a place inside the phone and outside the hidden folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::device {

inline constexpr std::string_view kSystemFolderName = ".device";

class DevicePaths {
 public:
  explicit DevicePaths(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path SystemFolder() const { return root_ / kSystemFolderName; }

  // The host path of a device path; empty when it names the hidden system
  // folder or leads, through a symbolic link, out of the phone or into that folder.
  std::filesystem::path ToHost(std::u16string_view devicePath) const;

 private:
  std::filesystem::path root_;
};

}  // namespace orvane::device
