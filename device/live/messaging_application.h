// The phone's messaging program "tmail": started with a command line
// (compose_arguments.h) it opens a compose window (class "tmail", title
// "New Message") with the recipient and the text, which the keypad adds to.
// The left soft key sends the message through the phone's SMS service (it
// lands in the outbox, sent or with the reason it was not), the right one
// discards it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "device/live/compose_arguments.h"
#include "device/screen/phone_screen.h"
#include "platform/sms.h"

namespace orvane::device {

inline constexpr char16_t kMessagingProgram[] = u"tmail";
inline constexpr char16_t kComposeWindowClass[] = u"tmail";
inline constexpr uint32_t kComposeSendCommand = 1;
inline constexpr uint32_t kComposeCancelCommand = 2;

// True for the names the messaging program is started by: "tmail",
// "tmail.exe", "\Windows\tmail.exe" (any letter case).
bool IsMessagingProgramPath(std::u16string_view path);

class MessagingApplication {
 public:
  MessagingApplication(PhoneScreen& screen, Sms& sms);
  ~MessagingApplication();
  MessagingApplication(const MessagingApplication&) = delete;
  MessagingApplication& operator=(const MessagingApplication&) = delete;

  // Opens a compose window for the command line; false for one the program
  // does not take. UI thread.
  bool Start(std::u16string_view arguments);
  // The compose windows open, and the text being written in each.
  std::map<WindowHandle, ComposeRequest> Drafts() const { return drafts_; }

 private:
  class ComposeView;
  int64_t Procedure(const Message& message);
  void Send(WindowHandle window);
  void Close(WindowHandle window);

  PhoneScreen& screen_;
  Sms& sms_;
  std::unique_ptr<ScreenWindowSystem> windows_;
  std::map<WindowHandle, ComposeRequest> drafts_;
  std::map<WindowHandle, ComposeView*> views_;  // owned by the window system
};

}  // namespace orvane::device
