// orvanectl rules and classify: the firewall data file in force, read as the
// program reads it, and the rule each caller would meet.
#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "app/contact_loading.h"
#include "base/text.h"
#include "ctl/ctl_commands.h"
#include "ctl/rule_listing.h"
#include "firewall/rule_store.h"
#include "profiles/profiles.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"

namespace orvane::ctl {
namespace {

// A device path; one without a leading backslash is taken in the program folder.
std::u16string DevicePath(const std::string& arg, std::u16string_view programFolder) {
  // Slashes become backslashes, so "profiles/a.dat" is taken in the program folder as
  // "profiles\a.dat", while "/x/y" becomes "\x\y" and is kept as an absolute path.
  std::u16string path = ToU16(arg);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (!path.empty() && path[0] == u'\\') return path;
  return std::u16string(programFolder) + path;
}

// Any kind other than the three match kinds is shown as "?".
const char* KindText(int kind) {
  switch (kind) {
    case kMatchNumberRule:
      return "number rule";
    case kMatchGroup:
      return "blacklist or contact group";
    case kMatchDefault:
      return "default rule";
  }
  return "?";
}

}  // namespace

std::optional<RulesRead> ReadRulesInForce(cli::CommandContext& context, RuleStore& store,
                                          const AppSettings& settings) {
  // The load gives two results: askedResult for the profile named in the settings, and result for
  // the file that was finally read, with path naming that file.
  const RulesInForce read =
      orvane::LoadRulesInForce(store, settings.programFolder(), settings.CurrentProfile);
  std::string line = ToUtf8(read.path);
  // An unreadable profile fails here, even though the program would fall back to the main data
  // file, so the user sees the profile's own problem.
  if (read.askedResult == kRulesUnreadable) {
    context.Fail("cannot read the profile in force " + ToUtf8(settings.CurrentProfile) + ": " +
                 read.askedProblem + " (the program uses the main data file instead)");
    return std::nullopt;
  }
  // A missing profile only adds a note to the "file:" line, and the outcome of the main file
  // decides the rest.
  if (read.askedResult == kRulesFileMissing) {
    line += " (the profile in force " + ToUtf8(settings.CurrentProfile) +
            " is missing: the main data file is used)";
  }
  // A missing file in force is not an error: the defaults apply and the line says so. An
  // unreadable file and running out of memory both end with nullopt after the message.
  switch (read.result) {
    case kRulesRead:
      break;
    case kRulesFileMissing:
      line += " (missing: the defaults apply)";
      break;
    case kRulesUnreadable:
      context.Fail("cannot read " + ToUtf8(read.path) + ": " + store.loadProblem());
      return std::nullopt;
    case kRulesOutOfMemory:
      context.Fail("out of memory while reading " + ToUtf8(read.path));
      return std::nullopt;
  }
  return RulesRead{read.path, std::move(line)};
}

int RulesCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  // The language is set before any string-table text is loaded for the listing.
  SetLanguage(Language::English);  // the listing is in English
  constexpr char kUsage[] = "orvanectl rules [FILE]";
  // Option-like arguments are refused first, so "-x" reports an unknown option rather than only
  // the usage text.
  if (const int refused = RefuseOptions(context, args, kUsage)) return refused;
  if (args.size() > 1) return context.Usage(kUsage);
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  RuleStore store(*platform.files);
  std::string file;
  if (args.empty()) {
    const auto read = ReadRulesInForce(context, store, settings);
    if (!read) return 1;
    file = read->line;
  } else {
    // A file named explicitly must exist. Unlike the file in force, a missing one is an error
    // here, not the defaults.
    const std::u16string path = DevicePath(args[0], settings.programFolder());
    switch (store.LoadRules(path)) {
      case kRulesRead:
        break;
      case kRulesFileMissing:
        return context.Fail("cannot read " + ToUtf8(path) + ": no such file");
      case kRulesUnreadable:
        return context.Fail("cannot read " + ToUtf8(path) + ": " + store.loadProblem());
      case kRulesOutOfMemory:
        return context.Fail("out of memory while reading " + ToUtf8(path));
    }
    file = ToUtf8(path);
  }
  context.out() << "file: " << file << '\n';
  PrintRules(context.out(), store);
  return 0;
}

int ClassifyCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  SetLanguage(Language::English);  // the listing is in English
  if (const int refused = RefuseOptions(context, args, "orvanectl classify NUMBER...")) {
    return refused;
  }
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  RuleStore store(*platform.files);
  // The rules must be in the store before contacts are attached and linked to its groups and ring
  // tones.
  if (!ReadRulesInForce(context, store, settings)) return 1;
  // The phone's contacts, linked to the store's groups and ring tones as the
  // program links them.
  std::unique_ptr<ContactCache> contacts = LoadDeviceContacts(platform, settings);
  if (!contacts->storeProblem().empty()) return context.Fail(contacts->storeProblem());
  // The directory is set before LinkContacts, which links the contacts of that directory.
  store.SetDirectory(contacts.get());
  store.LinkContacts(true);
  auto& out = context.out();
  for (const std::string& line : ArgumentsOrInput(args)) {
    // ClassifyNumber cleans the number in place, so rawNumber keeps the text as written while
    // "cleaned" shows the result.
    std::u16string number = ToU16(line);
    CallMatch match;
    match.rawNumber = number;
    const int kind = store.ClassifyNumber(&number, &match);
    out << line << "\n  cleaned: " << ToUtf8(number)
        << "\n  rule:    " << DescribeDecidingRule(match.rule) << "\n  kind:    " << kind << " ("
        << KindText(kind) << ")\n  caller:  ";
    if (match.contact) {
      out << "contact \"" << ToUtf8(match.contact->name) << "\" (id " << match.contact->id << ")";
      if (match.contact->group) out << ", in " << DescribeDecidingRule(*match.contact->group);
    } else if (match.name.empty()) {
      out << "not looked up (the rule acts on the call at once)";
    } else {
      out << "not a contact";
    }
    out << "\n  actions:\n";
    PrintActions(out, *match.actions, "    ");
  }
  return 0;
}

}  // namespace orvane::ctl
