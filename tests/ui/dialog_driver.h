// Drives a modal dialog of the program on a live phone: the steps run one
// after the other in the UI thread's queue, each behind the keys and taps
// the one before it queued, while the dialog's own loop runs.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "device/screen/phone_screen.h"
#include "platform/platform.h"
#include "tests/device/screen/live_phone_fixture.h"

namespace orvane::test {

struct DialogStep {
  // Waits (in the queue's turns, a few seconds at most) until this holds.
  std::function<bool()> ready;
  std::function<void()> act;

  template <typename Act>
  DialogStep(Act act) : act(std::move(act)) {}  // NOLINT: a plain lambda is a step
  DialogStep(std::function<bool()> ready, std::function<void()> act)
      : ready(std::move(ready)), act(std::move(act)) {}
};

// A step that waits for its condition first.
inline DialogStep When(std::function<bool()> ready, std::function<void()> act) {
  return DialogStep(std::move(ready), std::move(act));
}

// Queues the steps; the first runs once the dialog's loop has started, each
// next one behind what the one before queued. A step queues whatever may
// open a window (keys, or work through AfterQueuedInput) rather than doing
// it itself, so that the steps go on inside that window's loop.
void Script(device::WindowManager& manager, std::deque<DialogStep> steps);

// The program's platform on the live phone: files, registry, clock, its
// window system and the shell.
Platform ScreenPlatform(LivePhone& phone);

// Saves what the screen shows as a screenshot of that name.
void SaveScreen(LivePhone& phone, const std::string& name);

// A step that waits for a message box and answers it.
DialogStep AnswerBox(LivePhone& phone, int answer, std::u16string* text = nullptr);

}  // namespace orvane::test
