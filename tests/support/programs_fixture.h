// The built programs as a user runs them, on a phone folder of the test's
// own: orvane-phone and orvanectl with "--device", and orvane started and
// stopped again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/device.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace orvane::test {

// A vCard file with two contacts: 张三 (mobile 139 1234 5678) and Anna
// (work +7 912 345-67-89, Kestrum, Sales, categories Family and Work).
inline const std::string kTestVCard = std::string(ORVANE_TEST_DATA_DIR) + "/zhang_anna.vcf";

class ProgramsFixture : public ::testing::Test {
 protected:
  // The phone folder; the first program that creates a phone makes it.
  std::filesystem::path root() const { return dir_.path() / "phone"; }
  std::string device() const { return root().string(); }
  std::filesystem::path programFolder() const { return root() / "Program Files" / "Orvane"; }

  ProgramResult Phone(std::vector<std::string> args, const std::string& input = "") const;
  ProgramResult Ctl(std::vector<std::string> args, const std::string& input = "") const;
  // Makes the phone with orvane-phone and opens it in this process too.
  std::unique_ptr<device::Device> CreateAndOpenPhone() const;
  // Starts orvane on the phone, waits until it runs and stops it: a first
  // start makes the phone, installs the program's data and writes the settings.
  void StartAndStopOrvane() const;

  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  TempDir dir_;
};

}  // namespace orvane::test
