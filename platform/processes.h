// Processes: the executables of the phone's file system run as processes of
// their own ("\Program Files\Orvane\Freshgate.exe"), which a program starts
// and waits for. The phone's built-in programs start through
// ShellUi::Execute instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace orvane {

class Process {
 public:
  // Forgets the process; it runs on.
  virtual ~Process() = default;
  virtual uint32_t Id() const = 0;
  // Waits until the process has ended: true when it has, false when it still
  // runs after timeoutMs (kWaitForever, -1, waits without end).
  virtual bool Wait(int32_t timeoutMs) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the executable at a device path with a command line (words
  // split at spaces; a word in double quotes keeps its spaces). Null when
  // the file is no program or cannot be started.
  virtual std::unique_ptr<Process> Start(std::u16string_view path,
                                         std::u16string_view arguments) = 0;
  // A running process by its id; null when none runs under it.
  virtual std::unique_ptr<Process> Open(uint32_t id) = 0;
};

}  // namespace orvane
