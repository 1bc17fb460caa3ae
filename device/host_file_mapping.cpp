#include "device/host_file_mapping.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace orvane::device {
namespace {

// The copy in progress on this thread: where a bus error inside its source
// jumps back to.
struct CopyGuard {
  sigjmp_buf resume;
  const char* begin;
  const char* end;
};
thread_local CopyGuard* t_copy = nullptr;

struct sigaction g_previousHandler;

// Hands a bus error that no copy caused to the handler that was there
// before; the default one ends the process as the signal would have.
void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previousHandler;
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  const bool fault = info->si_code > 0;  // raised by the kernel, not sent
  if (previous.sa_handler == SIG_IGN && !fault) return;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  CopyGuard* copy = t_copy;
  const char* at = static_cast<const char*>(info->si_addr);
  if (copy && info->si_code > 0 && at >= copy->begin && at < copy->end) {
    // A handler that runs this one (a sanitizer's) may have blocked the
    // signal, which the jump would leave blocked: a later bus error of the
    // thread, or of a thread it starts, would then end the process.
    sigset_t busError;
    sigemptyset(&busError);
    sigaddset(&busError, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &busError, nullptr);
    siglongjmp(copy->resume, 1);
  }
  PassOn(signal, info, context);
}

void InstallBusErrorHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while it runs and nothing else blocked: the jump back
    // leaves the signal mask as it is, so that it needs no system call.
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previousHandler);
  });
}

class HostFileMapping : public FileMapping {
 public:
  HostFileMapping(const char* data, size_t size) : data_(data), size_(size) {}
  ~HostFileMapping() override { ::munmap(const_cast<char*>(data_), size_); }

  int64_t CopyAt(int64_t offset, void* buffer, size_t size) const override {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return -1;
    if (cutShort_.load(std::memory_order_relaxed)) return -1;
    const size_t count = std::min(size, size_ - static_cast<size_t>(offset));
    if (!CopyFromMappedFile(buffer, data_ + offset, count)) {
      // Every later read goes to the file, which tells what is left.
      cutShort_.store(true, std::memory_order_relaxed);
      return -1;
    }
    return static_cast<int64_t>(count);
  }

 private:
  const char* data_;
  size_t size_;
  mutable std::atomic<bool> cutShort_{false};
};

}  // namespace

bool CopyFromMappedFile(void* to, const void* from, size_t size) {
  CopyGuard copy;
  copy.begin = static_cast<const char*>(from);
  copy.end = copy.begin + size;
  // No signal mask saved: the handler blocks nothing (see above).
  if (sigsetjmp(copy.resume, 0) != 0) {
    t_copy = nullptr;
    return false;
  }
  t_copy = &copy;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy = nullptr;
  return true;
}

std::unique_ptr<FileMapping> MapHostFile(int fd, int64_t size) {
  if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX) return nullptr;
  void* data = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return nullptr;
  InstallBusErrorHandler();
  return std::make_unique<HostFileMapping>(static_cast<const char*>(data),
                                           static_cast<size_t>(size));
}

}  // namespace orvane::device
