// orvane-phone: drives the simulated phone from a shell, whether or not
// orvane runs on it.
#include "cli/cli.h"
#include "phone/phone_commands.h"

namespace {

// Each entry gives the command's name, its argument synopsis, a one-line description and its
// handler. Every handler has the signature declared in phone_commands.h: it takes the context and
// the arguments that follow the name, and returns the exit status. Some handlers open the stored
// device folder and read or change it directly, as reg, sim, sounds and notifications do. Others
// send a request to the running phone and fail when it is not running, as the screen commands do.
// The synopses here are help text only; each handler checks its own arguments again.
const orvane::cli::Command kCommands[] = {
    {"create",
     "[--os-version 5.2|4.2] [--platform PocketPC|SmartPhone] [--screen 240x320|480x640] [--zone "
     "MINUTES] [--language ru|en]",
     "create a new phone in the device folder", orvane::phone::CreateCommand},
    {"info", "", "show the phone's identity and where it lives", orvane::phone::InfoCommand},
    {"reg", "query KEY [VALUE] | set KEY VALUE TYPE DATA [--no-terminator] | delete KEY [VALUE]",
     "read and change the phone's registry (KEY starts with HKCU\\ or HKLM\\, or their long "
     "names)",
     orvane::phone::RegCommand},
    {"clock", "[show] | shift SECONDS | set \"YYYY-MM-DD HH:MM[:SS]\"",
     "show or move the phone's clock", orvane::phone::ClockCommand},
    {"call-requests", "", "list the calls the phone application was asked to place",
     orvane::phone::CallRequestsCommand},
    {"sounds", "", "list the sounds of the phone: event sounds, rings, vibrator, beeps, playbacks",
     orvane::phone::SoundsCommand},
    {"notifications", "", "list the user notifications registered on the phone",
     orvane::phone::NotificationsCommand},
    {"contacts", "list | import FILE.vcf | add NAME [--mobile N] [--work N] ... | delete OID",
     "list, import (vCard 2.1/3.0), add and delete the phone's contacts",
     orvane::phone::ContactsCommand},
    {"sim", "list | add NAME NUMBER | set INDEX NAME NUMBER | delete INDEX",
     "list and change the SIM card's phone book", orvane::phone::SimCommand},
    {"run", "", "show the phone on the desktop (without the program) until it is closed",
     orvane::phone::RunCommand},
    {"ring", "NUMBER [--withheld] [--line N] [--give-up-after SECONDS]",
     "a caller rings the running phone", orvane::phone::RingCommand},
    {"answer", "", "the user answers the call that rings (Talk)", orvane::phone::AnswerCommand},
    {"hangup", "", "the user ends the call (End): rejects a ringing one",
     orvane::phone::HangupCommand},
    {"remote-hangup", "[CALL]", "the other side hangs up", orvane::phone::RemoteHangupCommand},
    {"press", "KEY",
     "press a key: talk, end, soft1, soft2, up, down, left, right, enter, back, "
     "0-9, *, #",
     orvane::phone::PressCommand},
    {"tap", "X Y", "tap the screen at a point (screen pixels)", orvane::phone::TapCommand},
    {"status", "", "calls, what each caller hears, radio, forwarding, ring, vibrator, backlight",
     orvane::phone::StatusCommand},
    {"log", "", "the phone's call log", orvane::phone::LogCommand},
    {"sms", "", "the SMS outbox", orvane::phone::SmsCommand},
    {"forwarding", "set busy NUMBER | clear", "busy call forwarding at the operator",
     orvane::phone::ForwardingCommand},
    {"windows", "", "the window tree in z-order: handle, class, text, geometry, state, program",
     orvane::phone::WindowsCommand},
    {"screenshot", "FILE.png", "save what the screen shows", orvane::phone::ScreenshotCommand},
    {"controls", "[WINDOW]",
     "the controls of the foreground window (or of a window by handle, class or title): id, "
     "kind, label, text, state, entries",
     orvane::phone::ControlsCommand},
    {"set-text", "ID TEXT [--window WINDOW]", "type a text into a control",
     orvane::phone::SetTextCommand},
    {"check", "ID 0|1 [--window WINDOW]", "tick or clear a check box", orvane::phone::CheckCommand},
    {"choose", "ID INDEX|TEXT [--window WINDOW]", "choose an entry of a list or drop-down list",
     orvane::phone::ChooseCommand},
    {"press-control", "ID [--window WINDOW]", "press a button of a window",
     orvane::phone::PressControlCommand},
    {"menu", "", "the items of the open menu and its sub-menus: command, text, state",
     orvane::phone::MenuCommand},
    {"choose-menu", "COMMAND", "choose an item of the open menu (or of a sub-menu)",
     orvane::phone::ChooseMenuCommand},
    {"message-box", "", "the message box on the screen: caption, text, buttons",
     orvane::phone::MessageBoxCommand},
    {"answer-box", "ok|cancel|yes|no", "answer the message box on the screen",
     orvane::phone::AnswerBoxCommand},
    {"sync-end", "", "a desktop synchronisation ends", orvane::phone::SyncEndCommand},
};

}  // namespace

int main(int argc, char** argv) {
  // The program name and description are handed over with the table, and the int that
  // RunCommandLine gives back is returned unchanged as the process exit status.
  return orvane::cli::RunCommandLine("orvane-phone", "control of the simulated phone", kCommands,
                                     argc, argv);
}
