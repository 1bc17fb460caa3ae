/*
 * Finds the host shared library that stands for a library the phone loads by name and opens it
 * with dlopen. The library is wrapped so that the handle is closed when the wrapper is destroyed.
 * Names are compared without regard to case, and a name missing from kHostLibraries yields no
 * library.
 */
#include "device/host_libraries.h"

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "base/ascii.h"
#include "base/log.h"
#include "base/text.h"
#include "device/host_programs.h"

namespace orvane::device {
namespace {

struct LibraryName {
  const char16_t* phoneName;
  const char* hostName;
  const char* buildFolder;
};
// Each entry gives the phone's name, the host file name and the build folder that holds the host
// file.
constexpr LibraryName kHostLibraries[] = {
    {u"pimkit.dll", "libpimkit.so", "pimkit"},
};

// The handle is closed in the destructor, so any symbol taken from Symbol is valid only while this
// object lives.
class LoadedHostLibrary final : public Library {
 public:
  explicit LoadedHostLibrary(void* handle) : handle_(handle) {}
  ~LoadedHostLibrary() override { dlclose(handle_); }
  void* Symbol(const char* name) const override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

}  // namespace

// Candidates are tried in order: $ORVANE_BIN_DIR, its build-folder subfolder, the running binary's
// folder, the build folder beside that folder, then the one a level higher. The first regular file
// found wins.
std::filesystem::path HostLibraryFor(std::u16string_view name) {
  for (const LibraryName& library : kHostLibraries) {
    if (!EqualsIgnoreCase(name, library.phoneName)) continue;
    std::vector<std::filesystem::path> folders;
    if (const char* bin = std::getenv("ORVANE_BIN_DIR"); bin && *bin) {
      folders.emplace_back(bin);
      folders.push_back(std::filesystem::path(bin) / library.buildFolder);
    }
    if (const std::filesystem::path here = RunningBinaryFolder(); !here.empty()) {
      folders.push_back(here);
      // A program of the build (build/app) or a test (build/tests/cli).
      folders.push_back(here.parent_path() / library.buildFolder);
      folders.push_back(here.parent_path().parent_path() / library.buildFolder);
    }
    for (const auto& folder : folders) {
      std::error_code error;
      const auto candidate = folder / library.hostName;
      if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
  }
  return {};
}

std::unique_ptr<Library> HostLibraries::Load(std::u16string_view name) {
  if (unavailable_) return nullptr;
  const std::filesystem::path file = HostLibraryFor(name);
  if (file.empty()) {
    LogDebug("orvane.device", "the phone has no library " + ToUtf8(name));
    return nullptr;
  }
  // RTLD_NOW resolves every symbol here, so a missing one fails the load instead of a later call.
  // RTLD_LOCAL keeps the library's symbols out of later lookups in other libraries.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    LogDebug("orvane.device", "library " + file.string() +
                                  " cannot be loaded: " + std::string(why ? why : "unknown"));
    return nullptr;
  }
  return std::make_unique<LoadedHostLibrary>(handle);
}

}  // namespace orvane::device
