/*
 * Starts test programs as child processes with fork and execv. RunProgram feeds stdin and drains
 * stdout and stderr with one poll loop until all three pipes are closed, then reaps the child for
 * its exit code. BackgroundProgram keeps the child's stdout on a pipe that WaitForOutput reads
 * into a buffer on demand, and Stop or WaitForExit reap the child. The pipes are close-on-exec, so
 * the child keeps only the copies placed on 0, 1 and 2.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/support/wait.h"

namespace orvane::test {
namespace {

// In the child, dup2 puts the given descriptors on 0, 1 and 2; the copies stay open across execv
// while the close-on-exec originals close. If execv fails, the child exits with 127, which the
// parent sees as an ordinary exit code.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int in, int out,
            int err) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int ExitCode(int status) {
  // A child ended by a signal has no exit status, so it is reported as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string BuiltProgram(const std::string& relative) {
  return std::string(ORVANE_BIN_DIR) + "/" + relative;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = Spawn(program, args, in[0], out[1], err[1]);
  // The parent closes the child's ends, so reads see end of file once the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  size_t written = 0;
  ProgramResult result;
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
  int open_fds = 3;
  // With no input, stdin is closed at once, so the child reads end of file instead of waiting.
  if (input.empty()) {
    close(in[1]);
    fds[2].fd = -1;
    --open_fds;
  }
  char buffer[4096];
  while (open_fds > 0) {
    // After 30 seconds without activity, or on a poll error, the loop ends with the output
    // collected so far; the child is still waited for below.
    if (poll(fds, 3, 30000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too, so a closed pipe is read once more, and a read of 0 then closes it.
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_fds;
        } else {
          (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
        }
      }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // Writes may be partial, so written tracks progress. stdin is closed after the last byte or
      // after a failed write.
      const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
        --open_fds;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = ExitCode(status);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  // The background program reads an empty stdin from /dev/null and writes its stderr to the test's
  // own stderr.
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  pid_ = Spawn(program, args, devnull, out[1], 2);
  close(devnull);
  close(out[1]);
  outFd_ = out[0];
}

BackgroundProgram::~BackgroundProgram() {
  // A program still running when the object goes away gets 2 seconds after SIGTERM before SIGKILL.
  if (pid_ > 0) Stop(2000);
  if (outFd_ >= 0) close(outFd_);
}

bool BackgroundProgram::WaitForOutput(const std::string& text, int timeoutMs, size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[1024];
  // Output read earlier stays in out_, so a later call with a larger from can wait for text that
  // comes after text already seen.
  while (out_.find(text, from) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd fd{outFd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t n = read(outFd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out_.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

std::optional<int> BackgroundProgram::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs. Any other value ends the wait, and
  // pid_ is then cleared so that Stop and the destructor do nothing.
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) != 0; },
                 std::chrono::milliseconds(timeoutMs))) {
    return std::nullopt;
  }
  pid_ = -1;
  return ExitCode(status);
}

int BackgroundProgram::Stop(int timeoutMs) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) != 0; },
                 std::chrono::milliseconds(timeoutMs))) {
    // After the timeout, SIGKILL and a blocking waitpid reap the child.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }
  pid_ = -1;
  return ExitCode(status);
}

}  // namespace orvane::test
