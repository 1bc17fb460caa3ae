/*
 * Drives the command-line programs. RunCommandLine takes every --device option out of argv,
 * handles help and stray options before the command name, then runs the matching command with a
 * CommandContext on the chosen or default device folder. The context opens or creates the device
 * on demand and reports errors on its error stream, returning exit code 1 for failures and 2 for
 * bad usage. Exceptions a command throws become failures. Small helpers classify options and parse
 * input lines and integers.
 */
#include "cli/cli.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <optional>

namespace orvane::cli {

device::Device* CommandContext::OpenDevice() {
  // Later calls reuse the device already opened.
  if (device_) return device_.get();
  // Checked before Open so that a folder without a device gives the hint to create one instead of
  // Open's own error.
  if (!device::Device::Exists(root_)) {
    Fail("no device in " + root_.string() +
         " (start orvane on it once, or run: orvane-phone --device DIR create)");
    return nullptr;
  }
  std::string error;
  device_ = device::Device::Open(root_, {}, &error);
  if (!device_) Fail("cannot open the device in " + root_.string() + ": " + error);
  return device_.get();
}

device::Device* CommandContext::CreateDevice(const device::DeviceOptions& options) {
  std::string error;
  // No existence check and no cache here; each call replaces device_.
  device_ = device::Device::Open(root_, options, &error);
  if (!device_) Fail("cannot create a device in " + root_.string() + ": " + error);
  return device_.get();
}

int CommandContext::Fail(std::string_view message) {
  err_ << "error: " << message << '\n';
  return 1;
}

int CommandContext::Usage(std::string_view usage) {
  err_ << "usage: " << usage << '\n';
  return 2;
}

namespace {

void PrintHelp(std::ostream& out, std::string_view program, std::string_view description,
               std::span<const Command> commands) {
  out << program << ": " << description << "\n\n"
      << "usage: " << program << " [--device DIR] COMMAND [ARGS...]\n\n"
      << "  --device DIR   the simulated phone's folder, before or after the command (default: "
      << device::Device::DefaultRoot().string() << ")\n\ncommands:\n";
  for (const Command& c : commands) {
    // An empty usage adds no space after the name.
    std::string head = std::string(c.name) + (c.usage[0] ? " " : "") + c.usage;
    out << "  " << head << "\n      " << c.summary << '\n';
  }
}

}  // namespace

int RunCommandLine(std::string_view program, std::string_view description,
                   std::span<const Command> commands, int argc, char** argv) {
  std::optional<std::filesystem::path> root;
  std::vector<std::string> args;
  // "--device DIR" chooses the phone wherever it stands, before the command
  // or among its arguments, as users type it.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string> device;
    if (arg == "--device") {
      if (i + 1 >= argc) {
        std::cerr << "error: --device needs a folder\n";
        return 2;
      }
      device = argv[++i];
    } else if (arg.starts_with("--device=")) {
      // Nine characters is the length of "--device=", so "--device=/tmp/p" gives "/tmp/p".
      device = std::string(arg.substr(9));
    } else if (args.empty() && (arg == "--help" || arg == "-h" || arg == "help")) {
      PrintHelp(std::cout, program, description, commands);
      return 0;
    } else if (args.empty() && IsOptionLike(arg)) {
      std::cerr << "error: unknown option '" << arg << "' (see " << program << " --help)\n";
      return 2;
    } else {
      args.emplace_back(arg);
      // Plain arguments skip the --device checks below.
      continue;
    }
    // Catches "--device=" with nothing after it.
    if (device->empty()) {
      std::cerr << "error: --device needs a folder\n";
      return 2;
    }
    // A second --device is refused even when it names the same folder.
    if (root) {
      std::cerr << "error: --device is given twice\n";
      return 2;
    }
    root = *device;
  }
  if (args.empty()) {
    PrintHelp(std::cerr, program, description, commands);
    return 2;
  }
  for (const Command& c : commands) {
    if (args[0] == c.name) {
      CommandContext context(root.value_or(device::Device::DefaultRoot()), std::cout, std::cerr);
      // The command sees only its own arguments, without its name.
      args.erase(args.begin());
      // Nothing a file or a phone holds may end a command without a word.
      try {
        return c.run(context, args);
      } catch (const std::bad_alloc&) {
        return context.Fail("out of memory");
      } catch (const std::exception& e) {
        return context.Fail(e.what());
      }
    }
  }
  std::cerr << "error: unknown command '" << args[0] << "' (see " << program << " --help)\n";
  return 2;
}

bool IsOptionLike(std::string_view arg) {
  // "-5" and "-" are not options, so negative numbers and the stdin marker reach the command;
  // "--5" and "-x" are options.
  if (arg.size() < 2 || arg[0] != '-') return false;
  return arg[1] == '-' || !(arg[1] >= '0' && arg[1] <= '9');
}

std::vector<std::string> ReadLines(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Strips the CR that CR LF line ends leave behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool ParseInteger(std::string_view text, int64_t* value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // Requires more than two characters, so "0x" alone stays base 10 and then fails when from_chars
  // stops at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint64_t magnitude = 0;
  // from_chars into an unsigned value accepts no sign, so "--5", "+-5" and "0x-5" are rejected.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // Within a signed 64-bit integer, never wrapped round.
  constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(INT64_MAX);
  // Allows one more for negatives: "-9223372036854775808" has magnitude INT64_MAX + 1 and is
  // accepted, while the same digits without the minus sign are refused.
  if (magnitude > kMaxMagnitude + (negative ? 1 : 0)) return false;
  *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace orvane::cli
