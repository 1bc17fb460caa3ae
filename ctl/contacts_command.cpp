/*
 * Runs the orvanectl contacts command. ContactsCommand checks the subcommand, opens the device,
 * reads the settings read-only, installs the embedded program data and loads the device's contacts
 * into a ContactCache. List prints every contact the cache yields. Search feeds the keys into a
 * ContactListModel filled from that cache and prints the rows it keeps, with the matched digits in
 * brackets. A store problem fails before any output. A pinyin problem fails only after the rows
 * are printed, so the command can print output and still return nonzero.
 */
#include <algorithm>
#include <bit>
#include <ostream>

#include "app/contact_loading.h"
#include "app/program_data.h"
#include "base/text.h"
#include "callerid/pinyin_table.h"
#include "ctl/ctl_commands.h"
#include "settings/app_settings.h"
#include "ui/contact_list_model.h"

namespace orvane::ctl {
namespace {

constexpr char kUsage[] =
    "orvanectl contacts list | search [--full | --first-letter] KEYS  (KEYS: 1-9, # or letters)";

// Accepts the digits 1 to 9, '#' and any character that KeypadLetter maps to nonzero; '0' is
// refused.
bool IsKey(char16_t c) {
  return (c >= u'1' && c <= u'9') || c == u'#' || KeypadLetter(c) != 0;
}

std::string Numbers(const Contact& c) {
  std::string out;
  for (const ContactNumber& n : c.numbers) {
    // Each type is read as a bit flag, and its lowest set bit picks the field name: type 4 gives
    // field 2.
    const int field = std::countr_zero(n.type);
    out += std::string(out.empty() ? "" : ", ") +
           ContactNumberFieldName(static_cast<size_t>(field)) + " " + ToUtf8(n.number);
  }
  return out;
}

// The digits of the spelling the search matched, with the matched part in
// brackets: "[94264]726".
std::string MarkedDigits(const ContactListModel::Entry& e) {
  const std::u16string& digits = e.matchedKeys().digits;
  // With no match (a negative position or a length of zero or less), the digits come back without
  // brackets.
  if (e.matchPosition < 0 || e.matchLength <= 0) return ToUtf8(digits);
  const auto at = static_cast<size_t>(e.matchPosition);
  const auto length = static_cast<size_t>(e.matchLength);
  // std::min keeps the start of the tail within the string when the match reaches the end: digits
  // "94264726", position 0 and length 5 give "[94264]726".
  return ToUtf8(digits.substr(0, at)) + "[" + ToUtf8(digits.substr(at, length)) + "]" +
         ToUtf8(digits.substr(std::min(digits.size(), at + length)));
}

int Search(cli::CommandContext& context, const Platform& platform, const AppSettings& settings,
           ContactCache& cache, const std::vector<std::string>& args) {
  // A FirstLetter setting of 0 means full spelling. Either option overrides the setting, and the
  // last option given wins.
  bool full = settings.FirstLetter == 0;
  std::u16string keys;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::u16string arg = ToU16(args[i]);
    if (args[i] == "--full") {
      full = true;
    } else if (args[i] == "--first-letter") {
      full = false;
    } else if (keys.empty() && !arg.empty() && std::all_of(arg.begin(), arg.end(), IsKey)) {
      keys = arg;
    } else {
      return context.Usage(kUsage);
    }
  }
  if (keys.empty()) return context.Usage(kUsage);
  ContactListModel model(platform.files, settings.programFolder(), kListGroupedContacts, full,
                         settings.ShowSIM != 0);
  // The cache stays locked through filling, indexing, typing and printing, since the printed rows
  // refer to its contacts.
  std::lock_guard lock(cache.Lock());
  model.Fill(cache, {}, {});
  model.WaitIndexed();
  // The keys reach the model one at a time, as if typed, and only after WaitIndexed has returned.
  for (char16_t key : keys) model.HandleKey(key);
  for (const ContactListModel::Entry* e : model.rows()) {
    context.out() << ToUtf8(e->name) << "  " << ToUtf8(e->matchedKeys().letters) << "  "
                  << MarkedDigits(*e);
    if (e->contact) {
      if (e->contact->flags & kContactSimEntry) context.out() << "  SIM";
      context.out() << "  " << Numbers(*e->contact);
    }
    context.out() << '\n';
  }
  return 0;
}

int List(cli::CommandContext& context, ContactCache& cache) {
  cache.ForEachContact([&](Contact& c) {
    context.out() << c.id << "  " << ToUtf8(c.name) << "  " << ToUtf8(c.searchKey);
    if (c.flags & kContactSimEntry) context.out() << "  SIM";
    context.out() << "  " << Numbers(c) << '\n';
  });
  return 0;
}

}  // namespace

int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  // "list" takes nothing more. Search parses its own options and keys, starting after args[0].
  if (args.empty() || (args[0] != "list" && args[0] != "search") ||
      (args[0] == "list" && args.size() != 1)) {
    return context.Usage(kUsage);
  }
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  // The pinyin table, as a first start of orvane would install it.
  if (InstallProgramData(*platform.files, settings.programFolder(), EmbeddedProgramData()).failed >
      0) {
    context.err() << "warning: the program's data files cannot all be installed\n";
  }
  const auto cache = LoadDeviceContacts(platform, settings);
  if (!cache->storeProblem().empty()) return context.Fail(cache->storeProblem());
  const int result =
      args[0] == "list" ? List(context, *cache) : Search(context, platform, settings, *cache, args);
  // The pinyin problem is reported only when the listing itself succeeded.
  if (result == 0 && !cache->pinyinProblem().empty()) {
    // The rows are there, but Chinese names could not be spelled as the program would.
    return context.Fail(cache->pinyinProblem());
  }
  return result;
}

}  // namespace orvane::ctl
