/*
 * Shows modal message boxes and keeps the list of open ones. On the UI thread, Show runs a nested
 * event loop. From any other thread, it posts Open to the UI thread and blocks on a Waiter until
 * the box answers. Open creates the card window under the owner's program and gives it a menu bar
 * whose soft keys carry the button answers. It then starts a modal session, whose end hands over
 * the answer and destroys the window later.
 */
#include "device/screen/message_boxes.h"

#include <QEventLoop>
#include <vector>

#include "device/screen/message_box_widget.h"

namespace orvane::device {
namespace {

// A box without an owner belongs to no program's windows: it disables
// nothing.
constexpr char16_t kOwnerlessProgram[] = u"\\Windows\\msgbox";
// Style bit of a box that stays above every other window.
constexpr uint32_t kTopMostBox = 0x40000;
// Button sets beyond those the shell names: yes, no and cancel.
constexpr uint32_t kYesNoCancel = 0x3;

struct Button {
  int answer;
  const char16_t* text;
};

// The low four style bits pick the buttons, and an unknown set gets a lone OK. The first button is
// also the answer for the Return key.
std::vector<Button> ButtonsOf(uint32_t style) {
  switch (style & 0xF) {
    case kMessageBoxOkCancel:
      return {{kAnswerOk, u"OK"}, {kAnswerCancel, u"Cancel"}};
    case kMessageBoxYesNo:
    case kYesNoCancel:
      return {{kAnswerYes, u"Yes"}, {kAnswerNo, u"No"}};
    default:
      return {{kAnswerOk, u"OK"}};
  }
}

// The answer of the Back key and of closing the box.
int CancelAnswer(uint32_t style) {
  switch (style & 0xF) {
    case kMessageBoxOkCancel:
    case kYesNoCancel:
      return kAnswerCancel;
    case kMessageBoxYesNo:
      return kAnswerNo;
    default:
      return kAnswerOk;
  }
}

}  // namespace

// A Waiter is shared between a blocked caller and the UI-thread callback. Only the first answer
// counts, so a later one, such as the destructor's 0, is ignored.
struct MessageBoxes::Waiter {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  int answer = 0;

  void Answer(int value) {
    {
      std::lock_guard lock(mutex);
      if (done) return;
      done = true;
      answer = value;
    }
    answered.notify_all();
  }
};

MessageBoxes::MessageBoxes(ScreenWindowSystem& shellWindows, MenuBars& menuBars,
                           const PhoneTheme& theme)
    : windows_(shellWindows), menuBars_(menuBars), theme_(theme) {}

MessageBoxes::~MessageBoxes() {
  std::set<std::shared_ptr<Waiter>> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting.swap(waiting_);
  }
  // Callers still blocked in Show are released with 0 before the boxes are destroyed.
  for (const auto& waiter : waiting) waiter->Answer(0);
  // The loop walks a copy, so changes to openOrder_ while boxes are destroyed cannot disturb it.
  const std::vector<WindowHandle> open = openOrder_;
  for (WindowHandle box : open) windows_.DestroyWindow(box);
}

int MessageBoxes::Show(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                       uint32_t style) {
  WindowManager& manager = windows_.manager();
  if (manager.IsUiThread()) {
    QEventLoop loop;
    bool done = false;
    int answer = 0;
    // The callback may already have run when Open returns, so done is checked before the loop is
    // entered.
    if (!Open(owner, std::u16string(text), std::u16string(caption), style, [&](int value) {
          answer = value;
          done = true;
          loop.exit();
        })) {
      // 0 means that no box was shown.
      return 0;
    }
    if (!done) loop.exec();
    return answer;
  }
  auto waiter = std::make_shared<Waiter>();
  {
    std::lock_guard lock(mutex_);
    // Registering the waiter lets the destructor release this thread.
    waiting_.insert(waiter);
  }
  manager.RunOnUiThread(
      [this, waiter, owner, text = std::u16string(text), caption = std::u16string(caption), style] {
        // If the box cannot open, the waiter gets 0, so the caller does not block forever.
        if (!Open(owner, text, caption, style, [waiter](int value) { waiter->Answer(value); })) {
          waiter->Answer(0);
        }
      },
      false);
  std::unique_lock lock(waiter->mutex);
  // The predicate covers spurious wakeups and an answer that arrives before the wait begins.
  waiter->answered.wait(lock, [&] { return waiter->done; });
  const int answer = waiter->answer;
  lock.unlock();
  std::lock_guard forget(mutex_);
  waiting_.erase(waiter);
  return answer;
}

bool MessageBoxes::Open(WindowHandle owner, const std::u16string& text,
                        const std::u16string& caption, uint32_t style,
                        std::function<void(int)> done) {
  WindowManager& manager = windows_.manager();
  // The box hangs off the owner's top-level window and runs in its program. Without an owner, it
  // gets its own program.
  owner = manager.TopLevelOf(owner);
  const ProgramId program =
      owner != kNoWindow ? manager.ProgramOf(owner) : manager.RegisterProgram(kOwnerlessProgram);
  auto* widget = new MessageBoxWidget(theme_, QString::fromStdU16String(caption),
                                      QString::fromStdU16String(text), MessageSymbolOf(style));
  const Rect work = manager.WorkArea();
  const int32_t margin = theme_.Px(8);
  const int32_t width = manager.ScreenWidth() - 2 * margin;
  const int32_t menuBar = theme_.Px(kMenuBarHeight);
  const int32_t available = manager.ScreenHeight() - menuBar - work.top;
  // At scale 1 on a 240 by 320 screen, with a work-area top of 26 and a 26 px bar: the width is
  // 224 and the available height 268. A 100 px card then gets top = 26 + 168 * 3 / 5 = 126.
  const int32_t height = std::min(widget->HeightFor(width), available);
  // A little below the middle of the space between the bars, as phones
  // show their notes.
  const int32_t top = work.top + std::max(0, (available - height) * 3 / 5);

  const std::vector<Button> buttons = ButtonsOf(style);
  const int cancel = CancelAnswer(style);
  WindowSpec spec;
  spec.className = kMessageBoxClass;
  spec.title = caption;
  spec.style = wm::kStylePopup | wm::kStyleCaption;
  spec.exStyle = (style & kTopMostBox) ? wm::kExStyleTopMost : 0u;
  spec.rect = Rect::FromSize(margin, top, width, height);
  spec.parent = owner;
  // The handle is shared so that the procedure, made before the handle exists, can end the
  // session. Messages that arrive before the handle is set end nothing.
  auto box = std::make_shared<WindowHandle>(kNoWindow);
  auto end = [this, box](int answer) {
    if (*box != kNoWindow) windows_.EndModal(*box, answer);
  };
  *box =
      manager.CreateWindow(program, spec, widget, [this, end, buttons, cancel](const Message& m) {
        switch (m.message) {
          case wm::kCommand:
            for (const Button& b : buttons) {
              // A command whose low word matches a button's answer ends the box with that answer.
              // The soft keys post their command as exactly that answer.
              if (wm::LowWord(m.wParam) == static_cast<uint16_t>(b.answer)) end(b.answer);
            }
            return int64_t{0};
          case wm::kKeyDownMessage:
            // Return gives the first button's answer, and the other two keys give the cancel
            // answer.
            if (m.wParam == wm::kVkReturn) end(buttons.front().answer);
            if (m.wParam == 0x1B || m.wParam == wm::kVkBack) end(cancel);
            return int64_t{0};
          case wm::kClose:
            end(cancel);
            return int64_t{0};
          default:
            return windows_.DefaultProcedure(m);
        }
      });
  if (*box == kNoWindow) return false;
  SoftKey keys[2];
  for (size_t i = 0; i < buttons.size() && i < 2; ++i) {
    keys[i].text = buttons[i].text;
    keys[i].command = static_cast<uint32_t>(buttons[i].answer);
  }
  // Only the first two buttons get soft keys.
  menuBars_.Create(*box, keys[0], keys[1]);
  const WindowHandle window = *box;
  MessageBoxState state{window, caption, text, {}};
  for (const Button& b : buttons) state.buttons.emplace_back(b.answer, b.text);
  open_[window] = std::move(state);
  openOrder_.push_back(window);
  const auto forget = [this](WindowHandle window) {
    open_.erase(window);
    std::erase(openOrder_, window);
  };
  // When the session ends, the box leaves the open list before the answer is delivered, so a
  // caller woken by the answer no longer sees the box.
  const bool begun = manager.BeginModal(window, [this, window, done, forget](int64_t answer) {
    forget(window);
    done(static_cast<int>(answer));
    // The box goes once its answer is out; not from inside its own handler.
    WindowManager& windows = windows_.manager();
    windows.RunLater([&windows, window] { windows.DestroyWindow(window); });
  });
  // If the session cannot begin, the box is undone at once and done never runs.
  if (!begun) {
    forget(window);
    windows_.DestroyWindow(window);
    return false;
  }
  return true;
}

std::vector<MessageBoxState> MessageBoxes::Open() const {
  std::vector<MessageBoxState> boxes;
  // openOrder_ is walked backwards, so the newest box comes first.
  for (auto it = openOrder_.rbegin(); it != openOrder_.rend(); ++it) boxes.push_back(open_.at(*it));
  return boxes;
}

bool MessageBoxes::Answer(WindowHandle box, int answer) {
  const auto it = open_.find(box);
  if (it == open_.end()) return false;
  for (const auto& [value, text] : it->second.buttons) {
    // Only an answer the box offers is posted. It goes as a command, which the window procedure
    // turns into the end of the session.
    if (value == answer) return windows_.Post(box, wm::kCommand, static_cast<uint64_t>(answer), 0);
  }
  return false;
}

}  // namespace orvane::device
