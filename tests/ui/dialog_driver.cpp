/*
 * Runs a queue of dialog steps on the UI thread, each posted through the window manager behind
 * whatever input the step before queued. A shared Run holds the remaining steps, plus the moment
 * the front step's ready check first failed. Next retries such a step every 2 ms through a Qt
 * timer for up to 10 seconds, then records a failure and runs it anyway. The other helpers wire a
 * platform to the phone's windows and shell, save screenshots after pending work, and answer the
 * first open message box.
 */
#include "tests/ui/dialog_driver.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <memory>

#include "tests/device/screen/screen_test_support.h"

namespace orvane::test {
namespace {

struct Run {
  device::WindowManager& manager;
  std::deque<DialogStep> steps;
  std::chrono::steady_clock::time_point waitingSince{};
  bool waiting = false;
};

void Next(const std::shared_ptr<Run>& run) {
  if (run->steps.empty()) return;
  run->manager.AfterQueuedInput([run] {
    DialogStep& step = run->steps.front();
    if (step.ready && !step.ready()) {
      const auto now = std::chrono::steady_clock::now();
      if (!run->waiting) {
        run->waiting = true;
        run->waitingSince = now;
      }
      if (now - run->waitingSince < std::chrono::seconds(10)) {
        // Back to the event loop first: the loop that is to end, or the
        // messages that are to come, run meanwhile.
        QTimer::singleShot(2, [run] { Next(run); });
        return;
      }
      ADD_FAILURE() << "a dialog step waited in vain";
    }
    run->waiting = false;
    // The action is moved out before pop_front destroys its step. It then runs with the queue
    // already advanced, and Next chains on.
    const std::function<void()> act = std::move(step.act);
    run->steps.pop_front();
    act();
    Next(run);
  });
}

}  // namespace

void Script(device::WindowManager& manager, std::deque<DialogStep> steps) {
  // The shared_ptr keeps Run alive in the posted callbacks after Script returns.
  Next(std::make_shared<Run>(Run{manager, std::move(steps)}));
}

Platform ScreenPlatform(LivePhone& phone) {
  Platform platform = phone.device().platform();
  platform.windows = &phone.app();
  platform.shellUi = &phone.shell();
  return platform;
}

void SaveScreen(LivePhone& phone, const std::string& name) {
  phone.manager().ProcessPending();
  phone.phone().SaveScreenshot(ScreenshotPath(name));
}

DialogStep AnswerBox(LivePhone& phone, int answer, std::u16string* text) {
  return When([&phone] { return !phone.shell().messageBoxes().Open().empty(); },
              [&phone, answer, text] {
                const auto box = phone.shell().messageBoxes().Open().front();
                if (text) *text = box.text;
                EXPECT_TRUE(phone.shell().messageBoxes().Answer(box.window, answer));
              });
}

}  // namespace orvane::test
