/*
 * Serves the phone's file system from a host folder. Each phone path is turned into a host path by
 * DevicePaths::ToHost, and every method treats an empty result as a path that cannot be served.
 * HostFile wraps one POSIX descriptor and retries calls that a signal interrupts. Open hands out
 * only regular files and never waits on a pipe or device. When writesFail_ is set, every method
 * that writes fails before touching the host. List hides the system folder at the root and sorts
 * names without regard to ASCII case.
 */
#include "device/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "base/log.h"
#include "base/text.h"
#include "device/host_file_mapping.h"

namespace orvane::device {
namespace fs = std::filesystem;

namespace {

// Owns the descriptor and closes it on destruction. Read and ReadAt return the bytes read, 0 at
// the end of the file, or -1.
class HostFile : public File {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { ::close(fd_); }

  int64_t Read(void* buffer, size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno != EINTR) return -1;
    }
  }
  // Loops over partial writes. An error after some bytes were written returns that count, so the
  // caller sees a short write; -1 only when nothing was written.
  int64_t Write(const void* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, static_cast<const char*>(data) + done, size - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return done ? static_cast<int64_t>(done) : -1;
      }
      done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
  }
  int64_t ReadAt(int64_t offset, void* buffer, size_t size) override {
    if (offset < 0) return -1;
    for (;;) {
      const ssize_t n = ::pread(fd_, buffer, size, offset);
      if (n >= 0) return n;
      if (errno != EINTR) return -1;
    }
  }
  // Succeeds only when lseek lands exactly on the offset asked for.
  bool Seek(int64_t offset) override {
    return offset >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset;
  }
  int64_t Position() const override { return ::lseek(fd_, 0, SEEK_CUR); }
  int64_t Size() const override {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  }
  // fsync pushes the file's data to the disk, not only out of process buffers.
  bool Flush() override { return ::fsync(fd_) == 0; }
  // Size returns -1 when fstat fails, and MapHostFile refuses any size of 0 or less, so such a
  // file is not mapped.
  std::unique_ptr<FileMapping> MapForReading() override { return MapHostFile(fd_, Size()); }

 private:
  int fd_;
};

}  // namespace

// Moves the time to the system clock and counts it in 100 ns ticks since 1970. It then adds the
// 1601-to-1970 distance in those ticks, so the Unix epoch becomes 116444736000000000 and one
// second later adds 10000000.
FileTime ToFileTime(fs::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  const auto unix_100ns =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
          system.time_since_epoch())
          .count();
  constexpr int64_t kUnixEpochAsFileTime = 116'444'736'000'000'000;
  return static_cast<FileTime>(unix_100ns + kUnixEpochAsFileTime);
}

// O_NONBLOCK lets the open of a FIFO return at once. HostFile takes over the descriptor, so every
// return closes it. The size check reports whole MiB: a maxBytes of 64 << 20 reads "larger than 64
// MB". An empty file yields an empty vector without reading.
std::optional<std::vector<uint8_t>> ReadHostFile(const fs::path& path, uint64_t maxBytes,
                                                 std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  HostFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    return std::nullopt;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    *error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  if (!bytes.empty() && !file.ReadExact(bytes.data(), bytes.size())) {
    *error = std::strerror(errno);
    return std::nullopt;
  }
  return bytes;
}

fs::path HostFileSystem::HostPath(std::u16string_view path) const {
  return paths_.ToHost(path);
}

std::unique_ptr<File> HostFileSystem::Open(std::u16string_view path, OpenMode mode) {
  const fs::path host = paths_.ToHost(path);
  if (host.empty()) return nullptr;
  // Non-blocking, so that a pipe or a device of the file's name cannot make
  // the open wait; a regular file ignores the flag, which is cleared below.
  int flags = O_CLOEXEC | O_NONBLOCK;
  bool writes = true;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY;
      writes = false;
      break;
    case OpenMode::Write:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::Update:
      flags |= O_RDWR;
      break;
    case OpenMode::OpenAlways:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::CreateNew:
      // O_EXCL with O_NOFOLLOW fails whenever the name already exists, even as a symbolic link.
      flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  // Checked before any host call, so a failing store never creates or truncates a file.
  if (writes && writesFail_) return nullptr;
  // Only regular files: truncating or waiting on anything else is never wanted.
  struct stat st {};
  // A name that does not exist yet passes this check, so the O_CREAT modes can still create it.
  if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
  const int fd = ::open(host.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  // The descriptor is checked again because the name may have changed between stat and open.
  // O_NONBLOCK is then cleared, so later reads and writes block as usual.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<HostFile>(fd);
}

// The error_code overloads keep host errors from throwing; an error simply reads as false.
bool HostFileSystem::FileExists(std::u16string_view path) const {
  std::error_code ec;
  const fs::path host = paths_.ToHost(path);
  return !host.empty() && fs::is_regular_file(host, ec);
}

bool HostFileSystem::DirectoryExists(std::u16string_view path) const {
  std::error_code ec;
  const fs::path host = paths_.ToHost(path);
  return !host.empty() && fs::is_directory(host, ec);
}

// fs::status follows links, so a link reports what it points to. Only a non-folder gets a size.
std::optional<DirEntry> HostFileSystem::Stat(std::u16string_view path) const {
  std::error_code ec;
  const fs::path host = paths_.ToHost(path);
  if (host.empty()) return std::nullopt;
  const fs::file_status status = fs::status(host, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  DirEntry entry;
  entry.name = ToU16(host.filename().string());
  entry.isDirectory = fs::is_directory(status);
  if (!entry.isDirectory) entry.size = fs::file_size(host, ec);
  entry.lastWriteUtc = ToFileTime(fs::last_write_time(host, ec));
  return entry;
}

// create_directory reports false with no error when the folder already exists. Success is judged
// by a folder being there afterwards, so an existing folder also returns true.
bool HostFileSystem::CreateDirectory(std::u16string_view path) {
  if (writesFail_) return false;
  std::error_code ec;
  const fs::path host = paths_.ToHost(path);
  if (host.empty()) return false;
  fs::create_directory(host, ec);
  return !ec && fs::is_directory(host, ec);
}

// symlink_status is used, so a link is refused even when it points to a regular file, and a folder
// is refused too.
bool HostFileSystem::DeleteFile(std::u16string_view path) {
  if (writesFail_) return false;
  const fs::path host = paths_.ToHost(path);
  std::error_code ec;
  if (host.empty() || !fs::is_regular_file(fs::symlink_status(host, ec))) return false;
  return fs::remove(host, ec) && !ec;
}

bool HostFileSystem::RemoveDirectory(std::u16string_view path) {
  if (writesFail_) return false;
  const fs::path host = paths_.ToHost(path);
  std::error_code ec;
  // The root of the phone's store is never removed.
  if (host.empty() || host == paths_.root() || !fs::is_directory(host, ec)) return false;
  return fs::remove(host, ec) && !ec;  // fails for a folder that is not empty
}

// `target == source` when both phone names map to the same host file. Renaming "\\a.txt" to
// "\\A.TXT" then sets the target to the source's folder plus "A.TXT". An empty new name, or one
// the same as the host name, returns true without a rename. Without `replace` an existing target
// fails. With it, a folder target still fails, and rename replaces a file target in one step.
bool HostFileSystem::MoveFile(std::u16string_view from, std::u16string_view to, bool replace) {
  if (writesFail_) return false;
  const fs::path source = paths_.ToHost(from);
  fs::path target = paths_.ToHost(to);
  std::error_code ec;
  if (source.empty() || target.empty() || !fs::exists(fs::symlink_status(source, ec))) return false;
  if (target == source) {
    // The same file by a name in another letter case: the new name's case
    // is what a rename is for.
    const std::u16string_view name = FileNameOf(to);
    target = source.parent_path() / ToUtf8(name);
    if (name.empty() || target == source) return true;
  } else if (!replace && fs::exists(fs::symlink_status(target, ec))) {
    return false;
  }
  if (replace && fs::is_directory(fs::symlink_status(target, ec))) return false;
  if (::rename(source.c_str(), target.c_str()) != 0) {
    LogDebug("orvane.device", "rename failed: " + source.string() + " -> " + target.string());
    return false;
  }
  return true;
}

// fsync on the folder makes the entries created, renamed or removed in it last.
bool HostFileSystem::SyncFolder(std::u16string_view folder) {
  if (writesFail_) return false;
  const fs::path host = paths_.ToHost(folder);
  if (host.empty()) return false;
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Without failIfExists an existing target is overwritten. With it, copy_file fails and sets ec.
bool HostFileSystem::CopyFile(std::u16string_view from, std::u16string_view to, bool failIfExists) {
  if (writesFail_) return false;
  const fs::path source = paths_.ToHost(from);
  const fs::path target = paths_.ToHost(to);
  std::error_code ec;
  if (source.empty() || target.empty() || !fs::is_regular_file(source, ec)) return false;
  const auto option = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  return fs::copy_file(source, target, option, ec) && !ec;
}

// A folder that cannot be opened or read gives an empty or partial list, not an error. The system
// folder is skipped only directly under the root. The sort lowers ASCII letters only, so "A.txt"
// comes before "b.txt".
std::vector<DirEntry> HostFileSystem::List(std::u16string_view folder) const {
  std::vector<DirEntry> entries;
  const fs::path host = paths_.ToHost(folder);
  std::error_code ec;
  if (host.empty()) return entries;
  for (const auto& item : fs::directory_iterator(host, ec)) {
    if (item.path().parent_path() == paths_.root() &&
        item.path().filename() == std::string(kSystemFolderName)) {
      continue;
    }
    DirEntry entry;
    entry.name = ToU16(item.path().filename().string());
    std::error_code item_ec;
    entry.isDirectory = item.is_directory(item_ec);
    if (!entry.isDirectory) entry.size = item.file_size(item_ec);
    entry.lastWriteUtc = ToFileTime(item.last_write_time(item_ec));
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    return AsciiLowerCopy(a.name) < AsciiLowerCopy(b.name);
  });
  return entries;
}

}  // namespace orvane::device
