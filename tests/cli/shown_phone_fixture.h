// A phone shown by a program of its own (orvane, or "orvane-phone run") on
// the offscreen platform, driven through orvane-phone from the test.
#pragma once

#include <chrono>
#include <thread>

#include "tests/support/programs_fixture.h"

namespace orvane::test {

class ShownPhoneFixture : public ProgramsFixture {
 protected:
  // Starts a program that shows the phone and waits until it answers.
  void Show(const std::string& program, std::vector<std::string> args,
            const std::string& runningText) {
    args.insert(args.begin(), {"--device", device()});
    shown_ = std::make_unique<BackgroundProgram>(BuiltProgram(program), args);
    ASSERT_TRUE(shown_->WaitForOutput(runningText));
    ASSERT_EQ(Phone({"status"}).exitCode, 0);
  }
  void TearDown() override {
    if (shown_) {
      EXPECT_EQ(shown_->Stop(), 0);
    }
  }
  // The line of a listing that holds all the parts.
  static bool HasLine(const std::string& text, std::initializer_list<std::string> parts) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      bool all = true;
      for (const std::string& part : parts) all = all && Has(line, part);
      if (all) return true;
      start = end + 1;
    }
    return false;
  }

  // The output of `windows` once a line of it holds all the parts (or the
  // last one after a few seconds).
  std::string WaitForWindowLine(std::initializer_list<std::string> parts) {
    std::string out;
    for (int attempt = 0; attempt < 50; ++attempt) {
      out = Phone({"windows"}).out;
      if (HasLine(out, parts)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return out;
  }

  std::unique_ptr<BackgroundProgram> shown_;
};

}  // namespace orvane::test
