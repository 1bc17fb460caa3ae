// orvanectl blacklist: puts numbers on the blacklist of the rules in force,
// takes them off, and sets the SMS reply its callers get. The program keeps
// its rules in memory and saves them when it ends, so the file is changed
// only while the program is not running on the phone.
#include <algorithm>
#include <memory>
#include <ostream>

#include "app/program_mutex.h"
#include "base/text.h"
#include "cli/cli.h"
#include "ctl/ctl_commands.h"
#include "firewall/rule_store.h"
#include "settings/app_settings.h"

namespace orvane::ctl {
namespace {

constexpr char kBlacklistUsage[] =
    "orvanectl blacklist add NUMBER [NAME] | remove NUMBER | reply [TEXT]  (no TEXT: no reply)";

struct BlacklistEdit {
  std::string verb;
  std::vector<std::string> args;
};

// Changes the store as asked; the line to print, or nullopt after saying
// why on err.
std::optional<std::string> Apply(cli::CommandContext& context, GroupRule& blacklist,
                                 const BlacklistEdit& edit) {
  if (edit.verb == "reply") {
    if (edit.args.empty()) {
      blacklist.slots.Remove(kSlotSmsReply);
      return "the blacklist sends no SMS reply";
    }
    const std::u16string text = ToU16(edit.args[0]);
    blacklist.slots.Set(kSlotSmsReply, text);
    if (*blacklist.slots.Text(kSlotSmsReply) != text) {
      context.Fail("the reply is too long for the data file (at most " +
                   std::to_string(kMaxSlotTextUnits) + " characters)");
      return std::nullopt;
    }
    return "callers on the blacklist get the SMS reply \"" + edit.args[0] + "\"";
  }
  const std::u16string number = GroupRule::ListedForm(ToU16(edit.args[0]));
  if (number.empty()) {
    context.Fail("\"" + edit.args[0] + "\" holds no number");
    return std::nullopt;
  }
  auto& numbers = blacklist.numbers;
  const auto listed = std::find_if(numbers.begin(), numbers.end(),
                                   [&](const ListedNumber& n) { return n.number == number; });
  if (edit.verb == "add") {
    if (listed != numbers.end()) return ToUtf8(number) + " is on the blacklist already";
    blacklist.AddNumber(edit.args.size() > 1 ? ToU16(edit.args[1]) : std::u16string(), number);
    return "added " + ToUtf8(number) + " to the blacklist";
  }
  if (listed == numbers.end()) {
    context.Fail(ToUtf8(number) + " is not on the blacklist");
    return std::nullopt;
  }
  numbers.erase(listed);
  return "removed " + ToUtf8(number) + " from the blacklist";
}

}  // namespace

int BlacklistCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return context.Usage(kBlacklistUsage);
  BlacklistEdit edit{args[0], {args.begin() + 1, args.end()}};
  const size_t count = edit.args.size();
  const bool fits = ((edit.verb == "add" && (count == 1 || count == 2)) ||
                     (edit.verb == "remove" && count == 1) || (edit.verb == "reply" && count <= 1));
  if (!fits) return context.Usage(kBlacklistUsage);
  if (edit.verb != "reply" && edit.args[0].starts_with("-")) return context.Usage(kBlacklistUsage);
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  // Held until the file is written, so that the program cannot start in
  // between and later save its own copy of the rules over this change.
  bool running = false;
  const std::shared_ptr<NamedMutex> program =
      platform.events->CreateMutex(kProgramMutexName, &running);
  if (!program) return context.Fail("cannot tell whether orvane runs on this phone");
  if (running) {
    return context.Fail(
        "orvane is running on this phone: close it first (it keeps its rules in memory and saves "
        "them when it ends)");
  }
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  RuleStore store(*platform.files);
  const auto read = ReadRulesInForce(context, store, settings);
  if (!read) return 1;
  const auto done = Apply(context, store.blacklist(), edit);
  if (!done) return 1;
  // On a phone the program never started on, its folder is made here.
  if (!CreateDirectories(*platform.files, FolderOf(read->path)) ||
      store.SaveRules(read->path) != 1) {
    return context.Fail("cannot write " + ToUtf8(read->path));
  }
  context.out() << *done << " (" << ToUtf8(read->path) << ")\n";
  return 0;
}

}  // namespace orvane::ctl
