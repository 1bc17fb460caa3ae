// orvanectl: the program's logic from a shell, on the same phone and
// settings as orvane.
#include "cli/cli.h"
#include "ctl/ctl_commands.h"

namespace {

// The table RunCommandLine dispatches on. Each entry gives the command name, its argument
// synopsis, a one-line description, and the handler that receives the context and the remaining
// arguments. The synopses repeat the usage texts the handlers pass to context.Usage; the contacts
// entry, for example, matches kUsage in its handler word for word. The blacklist description
// states that the command is used only while orvane is not running.
const orvane::cli::Command kCommands[] = {
    {"number", "NUMBER...",
     "show how numbers are cleaned and keyed (contact keys, area key); numbers also from stdin",
     orvane::ctl::NumberCommand},
    {"dial", "NUMBER", "ask the phone to call a number with the IP-dial prefix of the settings",
     orvane::ctl::DialCommand},
    {"rules", "[FILE]",
     "print the firewall data file in force (or FILE, a device path or a name in the program "
     "folder)",
     orvane::ctl::RulesCommand},
    {"classify", "NUMBER...",
     "tell which firewall rule applies to each caller's number and what it does; numbers also "
     "from stdin",
     orvane::ctl::ClassifyCommand},
    {"schedule", "", "list the schedule entries with their targets and next starts",
     orvane::ctl::ScheduleCommand},
    {"area", "[--collect] [--database PATH] NUMBER...",
     "describe numbers from the area database of the settings and user.dat (one line each; "
     "--collect lists every match by M); numbers also from stdin",
     orvane::ctl::AreaCommand},
    {"contacts", "list | search [--full | --first-letter] KEYS",
     "the contact cache in name order, or the rows a keypad search shows, in order",
     orvane::ctl::ContactsCommand},
    {"history", "[--phone] [--limit N]",
     "the calls the program saw, newest first, with the rule that decided each (--phone: the "
     "phone's own call log)",
     orvane::ctl::HistoryCommand},
    {"blacklist", "add NUMBER [NAME] | remove NUMBER | reply [TEXT]",
     "put a number on the blacklist of the rules in force, take it off, or set (without TEXT: "
     "remove) the SMS reply its callers get; only while orvane is not running",
     orvane::ctl::BlacklistCommand},
};

}  // namespace

// The value RunCommandLine returns, normally the selected handler's result, becomes the exit
// status.
int main(int argc, char** argv) {
  return orvane::cli::RunCommandLine("orvanectl", "Orvane's logic from a shell", kCommands, argc,
                                     argv);
}
