/*
 * Builds a simulated phone in a fresh temporary folder. The constructor makes the folder from a
 * mkdtemp pattern, opens a device inside it and creates the program folder on it. The destructor
 * closes the device and then deletes the folder. Every setup failure goes through Die, which
 * prints to stderr and exits with status 1.
 */
#include "bench/bench_phone.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/text.h"
#include "platform/shell.h"

namespace orvane::bench {
namespace {

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "benchmark phone: %s\n", message.c_str());
  std::exit(1);
}

}  // namespace

BenchPhone::BenchPhone(const device::DeviceOptions& options) {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
  // and afterwards it holds the new folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Die("cannot make a temporary folder");
  root_ = pattern;
  std::string error;
  device_ = device::Device::Open(root_, options, &error);
  if (!device_) Die("cannot create a phone: " + error);
  programFolder_ = ProgramFolderOf(device_->shell());
  if (!CreateDirectories(device_->files(), programFolder_)) Die("cannot make the program folder");
}

BenchPhone::~BenchPhone() {
  // The device is released before its root folder is removed.
  device_.reset();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

void BenchPhone::InstallBuiltFile(const std::filesystem::path& hostFile, std::u16string_view name) {
  std::ifstream in(hostFile, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  // An empty or unreadable host file is treated like a failed write, and both end the program.
  if (bytes.empty() || !WriteFileAtomically(device_->files(), programFolder_ + std::u16string(name),
                                            bytes.data(), bytes.size())) {
    Die("cannot install " + hostFile.string());
  }
}

}  // namespace orvane::bench
