// Named mutexes shared by every program of one phone. A name exists while
// some handle to it is open in any process; taking the lock excludes other
// threads of this process and other processes alike.
//
// Across processes each name has two lock files in the device's system
// folder: holders keep a shared lock on "NAME.held" (so a newcomer can tell
// whether the name already existed), and the owner of the lock keeps an
// exclusive lock on "NAME.owner". A guard file makes the existence check and
// the taking of the shared lock one step.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/events.h"

namespace orvane::device {

class NamedMutexes {
 public:
  explicit NamedMutexes(std::filesystem::path folder) : folder_(std::move(folder)) {}
  NamedMutexes(const NamedMutexes&) = delete;
  NamedMutexes& operator=(const NamedMutexes&) = delete;

  // Null when the lock files cannot be made.
  std::shared_ptr<NamedMutex> Create(std::u16string_view name, bool* alreadyExisted);

 private:
  class Shared;
  class Handle;

  std::filesystem::path folder_;
  std::mutex mutex_;
  std::map<std::u16string, std::weak_ptr<Shared>, std::less<>> open_;
};

}  // namespace orvane::device
