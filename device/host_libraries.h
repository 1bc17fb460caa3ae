// The phone's libraries as shared libraries of the host: a library the
// phone loads by its name ("pimkit.dll") is the library the build made for
// it ("libpimkit.so"), looked for in $ORVANE_BIN_DIR, beside the running
// binary and in the build's folders beside it.
#pragma once

#include <atomic>
#include <filesystem>

#include "platform/libraries.h"

namespace orvane::device {

// The host file that stands for a library of the phone; empty when there
// is none.
std::filesystem::path HostLibraryFor(std::u16string_view name);

class HostLibraries : public Libraries {
 public:
  std::unique_ptr<Library> Load(std::u16string_view name) override;
  // Test switch: the phone has none of its libraries.
  void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

 private:
  std::atomic<bool> unavailable_{false};
};

}  // namespace orvane::device
