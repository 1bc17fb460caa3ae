// Shared plumbing of the command-line programs: the global "--device DIR"
// option, a table of subcommands, and UTF-8 output.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device.h"

namespace orvane::cli {

class CommandContext {
 public:
  CommandContext(std::filesystem::path root, std::ostream& out, std::ostream& err)
      : root_(std::move(root)), out_(out), err_(err) {}

  const std::filesystem::path& root() const { return root_; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // The device, opened on first use; null (with a message on err) when the
  // folder holds no device yet.
  device::Device* OpenDevice();
  // Opens the device, creating it with the options when it does not exist.
  device::Device* CreateDevice(const device::DeviceOptions& options);

  // Prints an error line and returns the exit code for a failure.
  int Fail(std::string_view message);
  int Usage(std::string_view usage);

 private:
  std::filesystem::path root_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<device::Device> device_;
};

struct Command {
  const char* name;
  const char* usage;    // arguments after the name
  const char* summary;  // one line for the help text
  int (*run)(CommandContext& context, const std::vector<std::string>& args);
};

// Parses the global options and runs the named command. "--device DIR" (or
// "--device=DIR") may stand before the command or among its arguments; an
// unknown option before the command is bad usage. Exit codes: 0 done, 1 the
// command failed, 2 bad usage.
int RunCommandLine(std::string_view program, std::string_view description,
                   std::span<const Command> commands, int argc, char** argv);

// An argument written as an option: "--name" or "-x". Not "-5" (a number
// may be negative) nor "-".
bool IsOptionLike(std::string_view arg);

// Reads lines from standard input (for commands that take "-" or no arguments).
std::vector<std::string> ReadLines(std::istream& in);

// Parses "1", "0x1F", "-3" as a 64-bit integer; false on anything else,
// and for a number a signed 64-bit integer cannot hold.
bool ParseInteger(std::string_view text, int64_t* value);

}  // namespace orvane::cli
