#include "device/named_mutexes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

#include "base/log.h"
#include "base/text.h"

namespace orvane::device {
namespace fs = std::filesystem;

// Not file-local: NamedMutexes::Shared holds two of them.
namespace named_mutex_files {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace named_mutex_files

using named_mutex_files::FileDescriptor;

namespace {

// A file name for any name: the name's UTF-8 bytes in hex, so that no name
// can reach outside the folder or clash after case folding by the host.
std::string FileStem(std::u16string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem;
  for (unsigned char c : ToUtf8(name)) {
    stem += kHex[c >> 4];
    stem += kHex[c & 0xF];
  }
  return stem.empty() ? std::string("empty") : stem;
}

int OpenLockFile(const fs::path& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool Flock(int fd, int operation) {
  for (;;) {
    if (::flock(fd, operation) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// What all handles of this process to one name share: the thread lock and
// the process's hold on the name's files.
class NamedMutexes::Shared {
 public:
  Shared(int held, int owner) : held_(held), owner_(owner) {}

  void Lock() {
    mutex_.lock();
    if (depth_++ == 0) Flock(owner_.get(), LOCK_EX);
  }
  void Unlock() {
    if (--depth_ == 0) Flock(owner_.get(), LOCK_UN);
    mutex_.unlock();
  }

 private:
  FileDescriptor held_;
  FileDescriptor owner_;
  std::recursive_mutex mutex_;
  int depth_ = 0;  // guarded by mutex_
};

class NamedMutexes::Handle : public NamedMutex {
 public:
  explicit Handle(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void Lock() override { shared_->Lock(); }
  void Unlock() override { shared_->Unlock(); }

 private:
  std::shared_ptr<Shared> shared_;
};

std::shared_ptr<NamedMutex> NamedMutexes::Create(std::u16string_view name, bool* alreadyExisted) {
  std::lock_guard lock(mutex_);
  if (auto it = open_.find(name); it != open_.end()) {
    if (auto shared = it->second.lock()) {
      if (alreadyExisted) *alreadyExisted = true;
      return std::make_shared<Handle>(std::move(shared));
    }
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string stem = FileStem(name);
  FileDescriptor guard(OpenLockFile(folder_ / (stem + ".guard")));
  int held = OpenLockFile(folder_ / (stem + ".held"));
  int owner = OpenLockFile(folder_ / (stem + ".owner"));
  auto shared = std::make_shared<Shared>(held, owner);
  if (!guard.valid() || held < 0 || owner < 0 || !Flock(guard.get(), LOCK_EX)) {
    LogDebug("orvane.device",
             "named mutex " + stem + ": cannot open its lock files in " + folder_.string());
    return nullptr;
  }
  // Nobody else holds the name when an exclusive lock is free; the guard
  // keeps others from checking between this test and the shared lock.
  const bool existed = !Flock(held, LOCK_EX | LOCK_NB);
  if (!Flock(held, LOCK_SH)) return nullptr;
  Flock(guard.get(), LOCK_UN);
  if (alreadyExisted) *alreadyExisted = existed;
  open_.insert_or_assign(std::u16string(name), shared);
  std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
  return std::make_shared<Handle>(std::move(shared));
}

}  // namespace orvane::device
