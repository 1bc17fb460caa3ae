// orvanectl rules and classify: the firewall data file in force, read as the
// program reads it, and the rule each caller would meet.
#include <algorithm>
#include <ostream>

#include "app/app_settings.h"
#include "app/contact_loading.h"
#include "base/text.h"
#include "ctl/ctl_commands.h"
#include "ctl/rule_listing.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"

namespace orvane::ctl {
namespace {

// A device path; one without a leading backslash is taken in the program folder.
std::u16string DevicePath(const std::string& arg, std::u16string_view programFolder) {
  std::u16string path = ToU16(arg);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (!path.empty() && path[0] == u'\\') return path;
  return std::u16string(programFolder) + path;
}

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

int RulesCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  SetLanguage(Language::English);  // the listing is in English
  if (args.size() > 1) return context.Usage("orvanectl rules [FILE]");
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  const std::u16string path =
      args.empty() ? settings.CurrentProfile : DevicePath(args[0], settings.programFolder());
  RuleStore store(*platform.files);
  const int read = store.LoadRules(path);
  if (read == kRulesFileMissing && !args.empty()) {
    return context.Fail("cannot read " + ToUtf8(path));
  }
  context.out() << "file: " << ToUtf8(path)
                << (read == kRulesFileMissing ? " (missing: the defaults apply)" : "") << '\n';
  PrintRules(context.out(), store);
  return 0;
}

int ClassifyCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  SetLanguage(Language::English);  // the listing is in English
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  RuleStore store(*platform.files);
  store.LoadRules(settings.CurrentProfile);
  // The phone's contacts, linked to the store's groups and ring tones as the
  // program links them.
  std::unique_ptr<ContactCache> contacts = LoadDeviceContacts(platform, settings);
  store.SetDirectory(contacts.get());
  store.LinkContacts(true);
  auto& out = context.out();
  for (const std::string& line : ArgumentsOrInput(args)) {
    std::u16string number = ToU16(line);
    CallMatch match;
    match.rawNumber = number;
    const int kind = store.ClassifyNumber(&number, &match);
    out << line << "\n  cleaned: " << ToUtf8(number)
        << "\n  rule:    " << DescribeRule(store, match.rule) << "\n  kind:    " << kind << " ("
        << KindText(kind) << ")\n  caller:  ";
    if (match.contact != nullptr) {
      out << "contact \"" << ToUtf8(match.contact->name) << "\" (id " << match.contact->id << ")";
      if (match.contact->group != nullptr) {
        out << ", in " << DescribeRule(store, match.contact->group);
      }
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
