#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The path of a program built by this project ("phone/orvane-phone", ...).
std::string BuiltProgram(const std::string& relative);

// Runs a program with arguments (no shell), feeding input on stdin, and
// waits for it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "");

// A program started in the background; Stop sends SIGTERM and waits.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& args);
  ~BackgroundProgram();
  // Waits until the program has written text to its stdout (or timeout),
  // looking from the byte `from` of its output on.
  bool WaitForOutput(const std::string& text, int timeoutMs = 10000, size_t from = 0);
  // What it has written so far (and what a program it started has, on the same output).
  const std::string& output() const { return out_; }
  // SIGTERM, then the exit code (or -1 when it had to be killed).
  int Stop(int timeoutMs = 10000);
  // Waits for the program to end by itself: its exit code, or nullopt
  // when it still runs after the time (it is left running).
  std::optional<int> WaitForExit(int timeoutMs = 10000);

 private:
  int pid_ = -1;
  int outFd_ = -1;
  std::string out_;
};

}  // namespace orvane::test
