// The sound files of a folder, for the random ring: the list is gathered at
// start-up (and again when the folder setting changes) on a worker thread,
// and read by the call road on the telephony thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

// The extensions of ring sounds.
inline constexpr char16_t kRingSoundExtensions[] = u".wav;.wma;.mp3;.mid";

// Appends the full path of every file in the folder whose lower-cased path
// contains one of the lower-cased extensions of the ";"-separated list (a
// plain substring test: "song.MP3.txt" counts). Sub-folders are searched
// too when recurse is set. Files come in the order the folder lists them.
void SoundFileScan(const FileSystem& files, std::u16string_view folder,
                   std::u16string_view extensions, std::vector<std::u16string>* out, bool recurse);

class RingSoundList {
 public:
  void Replace(std::vector<std::u16string> files) {
    std::lock_guard lock(mutex_);
    files_ = std::move(files);
  }
  std::vector<std::u16string> Files() const {
    std::lock_guard lock(mutex_);
    return files_;
  }
  // The file for a tick count: position (tick / 10000) modulo the count,
  // so every call within the same ten seconds picks the same file. Empty
  // when the list is.
  std::u16string Pick(uint32_t tickCount) const {
    std::lock_guard lock(mutex_);
    if (files_.empty()) return {};
    return files_[(tickCount / 10000) % files_.size()];
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> files_;
};

}  // namespace orvane
