#include "device/host_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/ascii.h"
#include "base/log.h"
#include "base/text.h"

extern char** environ;

namespace orvane::device {
namespace {

constexpr char kLog[] = "orvane.device";
constexpr char16_t kProgramFolder[] = u"\\Program Files\\Orvane\\";

struct BuiltProgram {
  const char16_t* executable;
  const char* binary;
};
// Maps the phone's executable name to the name of the build's binary.
constexpr BuiltProgram kBuiltPrograms[] = {
    {u"Orvane.exe", "orvane"},
};
// These programs run from their file in the phone's store rather than from a binary of the build.
constexpr const char16_t* kProgramsRunFromTheirFile[] = {u"Freshgate.exe"};

// The name of a file directly in the program folder; empty otherwise.
std::u16string_view NameInProgramFolder(std::u16string_view devicePath) {
  const std::u16string_view folder(kProgramFolder);
  if (devicePath.size() <= folder.size() ||
      !EqualsIgnoreCase(devicePath.substr(0, folder.size()), folder)) {
    return {};
  }
  const std::u16string_view name = devicePath.substr(folder.size());
  return name.find(u'\\') == std::u16string_view::npos ? name : std::u16string_view();
}

// Returns -1 with ENOSYS when the headers lack the system call, and the caller then polls instead.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// A process name may itself hold ')', as in "12 (a) b) Z", so the state is read after the last
// one. An unreadable file counts as not a zombie.
bool IsZombie(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* file = std::fopen(path, "re");
  if (!file) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // "pid (name) S ...": the state follows the last closing parenthesis.
  const char* end = read ? std::strrchr(line, ')') : nullptr;
  return end && end[1] == ' ' && end[2] == 'Z';
}

// A started child (reaped by its handle) or another process (watched only).
class HostProcess : public Process {
 public:
  // fd_ is -1 when no process descriptor could be opened.
  HostProcess(pid_t pid, bool child) : pid_(pid), child_(child), fd_(OpenProcessDescriptor(pid)) {}
  ~HostProcess() override {
    if (fd_ >= 0) close(fd_);
    // A child nobody waits for is reaped when it ends, so that it leaves no zombie.
    if (child_ && !ended_) {
      // The detached thread blocks in waitpid until the child ends, after the handle is gone.
      std::thread([pid = pid_] { waitpid(pid, nullptr, 0); }).detach();
    }
  }

  uint32_t Id() const override { return static_cast<uint32_t>(pid_); }

  // A negative timeout waits without limit, and zero only checks. left() gives the milliseconds
  // still to go: with 250 ms asked and 100 ms spent, the next poll waits 150 ms.
  bool Wait(int32_t timeoutMs) override {
    if (ended_) return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    const auto left = [&] {
      if (timeoutMs < 0) return -1;
      return static_cast<int>(std::max<int64_t>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                   std::chrono::steady_clock::now())
                 .count()));
    };
    if (fd_ >= 0) {
      // Readable once the process has ended, reaped or not.
      pollfd ready{fd_, POLLIN, 0};
      int result = 0;
      do {
        result = poll(&ready, 1, left());
      } while (result < 0 && errno == EINTR);
      // 0 means the time ran out. A poll error other than EINTR falls through to the polling loop
      // below.
      if (result == 0) return false;
      if (result > 0) {
        if (child_) waitpid(pid_, nullptr, 0);
        ended_ = true;
        return true;
      }
    }
    // Without a process descriptor (an old kernel): look every few milliseconds.
    while (!EndedNow()) {
      // With a limit, the wait ends once left() reaches 0, checking about every 10 ms until then.
      if (timeoutMs >= 0 && left() == 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  bool EndedNow() {
    if (child_) {
      int status = 0;
      pid_t result = 0;
      do {
        result = waitpid(pid_, &status, WNOHANG);
      } while (result < 0 && errno == EINTR);
      // ECHILD means the pid is no longer a child this process can wait for, and it counts as
      // ended.
      ended_ = result == pid_ || (result < 0 && errno == ECHILD);
    } else {
      // An ended process its parent has not reaped yet still answers kill().
      ended_ = (kill(pid_, 0) != 0 && errno == ESRCH) || IsZombie(pid_);
    }
    return ended_;
  }

  pid_t pid_;
  bool child_;
  int fd_;
  bool ended_ = false;
};

// The file may be run by its owner: the phone runs any executable file, the
// host only one with its execute bit. Never through a link.
bool MakeRunnable(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok && (info.st_mode & S_IXUSR) == 0) ok = fchmod(fd, (info.st_mode & 07777) | S_IXUSR) == 0;
  close(fd);
  return ok;
}

}  // namespace

// Empty when /proc/self/exe cannot be read.
std::filesystem::path RunningBinaryFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

// Tries $ORVANE_BIN_DIR, its app subfolder, the running binary's folder and the app folder beside
// it, in that order. The first candidate the process may execute wins; otherwise the result is
// empty.
std::filesystem::path HostBinaryFor(std::u16string_view devicePath) {
  const std::u16string_view name = NameInProgramFolder(devicePath);
  for (const BuiltProgram& program : kBuiltPrograms) {
    if (name.empty() || !EqualsIgnoreCase(name, program.executable)) continue;
    std::vector<std::filesystem::path> candidates;
    if (const char* bin = std::getenv("ORVANE_BIN_DIR"); bin && *bin) {
      candidates.push_back(std::filesystem::path(bin) / program.binary);
      candidates.push_back(std::filesystem::path(bin) / "app" / program.binary);
    }
    const std::filesystem::path here = RunningBinaryFolder();
    if (!here.empty()) {
      candidates.push_back(here / program.binary);
      candidates.push_back(here.parent_path() / "app" / program.binary);
    }
    for (const auto& candidate : candidates) {
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
  }
  return {};
}

bool RunsFromItsFile(std::u16string_view devicePath) {
  const std::u16string_view name = NameInProgramFolder(devicePath);
  for (const char16_t* program : kProgramsRunFromTheirFile) {
    if (!name.empty() && EqualsIgnoreCase(name, program)) return true;
  }
  return false;
}

// Spaces outside quotes split words. Quote marks switch quoting and are dropped, and a pair of
// quotes alone still makes a word, so `a "b c" ""` gives "a", "b c" and "". Only the space
// separates; tabs stay inside words.
std::vector<std::string> SplitCommandLine(std::u16string_view arguments) {
  std::vector<std::string> words;
  std::u16string word;
  bool quoted = false, inWord = false;
  for (const char16_t c : arguments) {
    if (c == u'"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == u' ' && !quoted) {
      if (inWord) words.push_back(ToUtf8(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(ToUtf8(word));
  return words;
}

HostPrograms::HostPrograms(std::filesystem::path root,
                           std::function<std::filesystem::path(std::u16string_view)> hostPath)
    : root_(std::move(root)), hostPath_(std::move(hostPath)) {}

// Without a hostPath_ function, a program that runs from its file has no file.
std::filesystem::path HostPrograms::ProgramFile(std::u16string_view path) const {
  if (RunsFromItsFile(path)) return hostPath_ ? hostPath_(path) : std::filesystem::path();
  return HostBinaryFor(path);
}

std::unique_ptr<Process> HostPrograms::Start(std::u16string_view path,
                                             std::u16string_view arguments) {
  const std::filesystem::path file = ProgramFile(path);
  if (file.empty() || (RunsFromItsFile(path) && !MakeRunnable(file))) {
    LogDebug(kLog, "no program to start at " + ToUtf8(path));
    return nullptr;
  }
  // argv points into `words`, which must stay unchanged until posix_spawn has run.
  std::vector<std::string> words{file.string(), "--device", root_.string()};
  for (std::string& word : SplitCommandLine(arguments)) words.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // A program of its own: its own session, no signal blocked or ignored
  // because the starting thread had it so.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD}) {
    sigaddset(&defaults, signal);
  }
  // The child starts with no signal blocked, the listed signals set back to their default action,
  // and a new session.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  // A program started from the phone's folder finds the build's programs
  // where its starter was found.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  const std::filesystem::path here = RunningBinaryFolder();
  const char* bin = std::getenv("ORVANE_BIN_DIR");
  // The variable is added only when it is unset or empty in this process, and only when the
  // running binary's folder is known.
  if ((!bin || !*bin) && !here.empty()) variables.push_back("ORVANE_BIN_DIR=" + here.string());
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, hence strerror(result).
  const int result =
      posix_spawn(&pid, file.c_str(), nullptr, &attributes, argv.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    LogDebug(kLog, "cannot start " + file.string() + ": " + std::strerror(result));
    return nullptr;
  }
  // Marked as a child, so the handle reaps it.
  return std::make_unique<HostProcess>(pid, true);
}

// Ids of 0 or below are refused, since kill() with them reaches whole process groups. A process
// that exists but cannot be signalled (EPERM) is still opened.
std::unique_ptr<Process> HostPrograms::Open(uint32_t id) {
  const auto pid = static_cast<pid_t>(id);
  if (pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH)) return nullptr;
  return std::make_unique<HostProcess>(pid, false);
}

}  // namespace orvane::device
