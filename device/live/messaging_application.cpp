/*
 * Implements the tmail compose window. Start parses the command line and creates a window whose
 * procedure edits the draft kept in drafts_, while a ComposeView repaints from its own copy of
 * that draft. drafts_ and views_ are keyed by the same window handle; they are filled together in
 * Start and emptied together when the window gets kDestroy. Send opens an SMS session per message
 * and closes the window whether or not the send succeeded.
 */
#include "device/live/messaging_application.h"

#include <QPainter>
#include <QWidget>

#include "base/ascii.h"
#include "base/log.h"
#include "base/text.h"

namespace orvane::device {

bool IsMessagingProgramPath(std::u16string_view path) {
  // Only these exact names match, ignoring case: "TMAIL.EXE" does, "\Windows\tmail" or "tmail.com"
  // does not.
  return EqualsIgnoreCase(path, u"tmail") || EqualsIgnoreCase(path, u"tmail.exe") ||
         EqualsIgnoreCase(path, u"\\Windows\\tmail.exe");
}

// The compose form: the recipient line and the text with its cursor.
class MessagingApplication::ComposeView : public QWidget {
 public:
  ComposeView(const PhoneTheme& theme, const ComposeRequest& draft)
      : theme_(theme), draft_(draft) {}
  void SetDraft(const ComposeRequest& draft) {
    draft_ = draft;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), theme_.window);
    const qreal margin = theme_.Px(6);
    const qreal row = theme_.Px(22);
    painter.setFont(theme_.Font(12, true));
    painter.setPen(theme_.accent);
    painter.drawText(QRectF(margin, 0, width() - 2 * margin, row), Qt::AlignVCenter,
                     QStringLiteral("To:"));
    // With a name the line reads "Ann <+4912345>"; without one, the number alone.
    const std::u16string to =
        draft_.name.empty() ? draft_.number : draft_.name + u" <" + draft_.number + u">";
    painter.setFont(theme_.Font(12));
    painter.setPen(theme_.windowText);
    painter.drawText(QRectF(margin + theme_.Px(28), 0, width() - 2 * margin - theme_.Px(28), row),
                     Qt::AlignVCenter, QString::fromStdU16String(to));
    painter.setPen(theme_.face.darker(110));
    painter.drawLine(QPointF(0, row), QPointF(width(), row));
    painter.setPen(theme_.windowText);
    // The appended "|" is the cursor, always at the end, since typing only appends or removes the
    // last character.
    painter.drawText(QRectF(margin, row + theme_.Px(4), width() - 2 * margin, height() - row),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdU16String(draft_.body) + QStringLiteral("|"));
  }

 private:
  const PhoneTheme theme_;
  ComposeRequest draft_;
};

MessagingApplication::MessagingApplication(PhoneScreen& screen, Sms& sms)
    : screen_(screen), sms_(sms), windows_(screen.WindowsFor(kMessagingProgram)) {}

MessagingApplication::~MessagingApplication() {
  // Procedure erases from drafts_ on kDestroy, so the loop walks a copy rather than the map it may
  // change.
  const auto open = drafts_;
  for (const auto& [window, draft] : open) windows_->DestroyWindow(window);
}

bool MessagingApplication::Start(std::u16string_view arguments) {
  std::string error;
  const auto request = ParseComposeArguments(arguments, &error);
  // A command line ParseComposeArguments rejects opens no window; the reason is only logged.
  if (!request) {
    LogDebug("orvane.live", "tmail: " + error + " in " + ToUtf8(arguments));
    return false;
  }
  WindowSpec spec;
  spec.className = kComposeWindowClass;
  spec.title = u"New Message";
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.rect = windows_->WorkArea();
  auto* view = new ComposeView(screen_.theme(), *request);
  const WindowHandle window =
      windows_->CreateWindow(spec, view, [this](const Message& m) { return Procedure(m); });
  if (window == kNoWindow) return false;
  // The maps are filled only after the window exists, so a message sent during creation finds no
  // draft; the kChar and key-down cases check for that.
  drafts_[window] = *request;
  views_[window] = view;
  screen_.shell().CreateMenuBar(window, SoftKey{u"Send", kComposeSendCommand},
                                SoftKey{u"Cancel", kComposeCancelCommand});
  windows_->SetForeground(window);
  windows_->SetFocus(window);
  return true;
}

int64_t MessagingApplication::Procedure(const Message& message) {
  const auto draft = drafts_.find(message.window);
  switch (message.message) {
    case wm::kCommand:
      if (wm::LowWord(message.wParam) == kComposeSendCommand) {
        Send(message.window);
      } else if (wm::LowWord(message.wParam) == kComposeCancelCommand ||
                 wm::LowWord(message.wParam) == wm::kIdCancel) {
        Close(message.window);
      }
      return 0;
    case wm::kChar:
      // Only characters from 0x20 up are typed: Enter (0x0D) or Tab (0x09) are dropped, 'a' (0x61)
      // is appended.
      if (draft != drafts_.end() && message.wParam >= 0x20 && message.wParam < 0xFFFF) {
        draft->second.body.push_back(static_cast<char16_t>(message.wParam));
        views_[message.window]->SetDraft(draft->second);
      }
      return 0;
    case wm::kKeyDownMessage:
      // Backspace removes the last UTF-16 unit; on an empty body it does nothing.
      if (draft != drafts_.end() && message.wParam == wm::kVkBack && !draft->second.body.empty()) {
        draft->second.body.pop_back();
        views_[message.window]->SetDraft(draft->second);
      }
      return 0;
    case wm::kDestroy:
      // This is the only place the two maps shrink.
      drafts_.erase(message.window);
      views_.erase(message.window);
      return 0;
    default:
      return windows_->DefaultProcedure(message);
  }
}

void MessagingApplication::Send(WindowHandle window) {
  const auto draft = drafts_.find(window);
  if (draft == drafts_.end()) return;
  int32_t error = 0;
  auto session = sms_.Open(kTextSmsProvider, kSmsModeSend, &error);
  if (!session) {
    LogDebug("orvane.live", "tmail: the SMS service cannot be opened: " + std::to_string(error));
    return;  // the draft stays for another try
  }
  SmsAddress to;
  to.address = draft->second.number;
  // A leading '+' makes the number international: "+441234" is sent as international, "01234" or
  // an empty number as unknown.
  to.type = !to.address.empty() && to.address[0] == u'+' ? kSmsAddressTypeInternational
                                                         : kSmsAddressTypeUnknown;
  const int32_t result = session->Send(to, draft->second.body, TextProviderData{}, nullptr);
  if (result != kSmsOk) {
    // The outbox keeps the message with the reason; the draft is done.
    LogDebug("orvane.live", "tmail: the message was not sent: " + std::to_string(result));
  }
  // Reached after a successful send and after a failed one, so the window closes either way; only
  // a session that cannot be opened keeps it.
  Close(window);
}

void MessagingApplication::Close(WindowHandle window) {
  windows_->DestroyWindow(window);
}

}  // namespace orvane::device
