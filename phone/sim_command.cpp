/*
 * Lists and changes the SIM phone book of the stored device. The verb and argument count are
 * checked first, then the device and SIM are opened and the phone book's index range is read. Each
 * verb then reads, deletes or writes one slot in that range.
 */
#include <ostream>

#include "base/text.h"
#include "phone/phone_commands.h"

namespace orvane::phone {

int SimCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  const char* usage =
      "orvane-phone sim list | add NAME NUMBER | set INDEX NAME NUMBER | delete INDEX";
  if (args.empty()) return context.Usage(usage);
  const std::string& verb = args[0];
  const bool fits = (verb == "list" && args.size() == 1) || (verb == "add" && args.size() == 3) ||
                    (verb == "set" && args.size() == 4) || (verb == "delete" && args.size() == 2);
  if (!fits) return context.Usage(usage);
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  auto sim = device->sim().Open();
  if (!sim) return context.Fail("the SIM card cannot be read");
  const auto range = sim->IndexRange(kSimPhoneBookStorage);
  if (!range) return context.Fail("the SIM card has no phone book");
  if (verb == "list") {
    // The range is inclusive, and empty slots, for which Read gives nothing, are skipped.
    for (int i = range->low; i <= range->high; ++i) {
      if (const auto entry = sim->Read(kSimPhoneBookStorage, i)) {
        context.out() << i << "  " << ToUtf8(entry->text) << "  " << ToUtf8(entry->number) << '\n';
      }
    }
    return 0;
  }
  int64_t index = 0;
  if (verb == "add") {
    // add takes its slot from the device's FreeIndex, where 0 means no slot is free; set and
    // delete must name an index inside the range.
    index = device->sim().FreeIndex();
    if (index == 0) return context.Fail("the SIM phone book is full");
  } else if (!cli::ParseInteger(args[1], &index) || index < range->low || index > range->high) {
    return context.Fail("bad index: " + args[1] + " (the phone book holds " +
                        std::to_string(range->low) + " to " + std::to_string(range->high) + ")");
  }
  if (verb == "delete") {
    if (!sim->Delete(kSimPhoneBookStorage, static_cast<int>(index))) {
      return context.Fail("no entry at " + args[1]);
    }
    context.out() << "deleted SIM entry " << index << '\n';
    return 0;
  }
  const size_t first = verb == "add" ? 1 : 2;
  // SimEntry takes the number first and the name second; first skips the index argument of set.
  const SimEntry entry{ToU16(args[first + 1]), ToU16(args[first])};
  if (!sim->Write(kSimPhoneBookStorage, static_cast<int>(index), entry)) {
    return context.Fail(
        "the entry cannot be written (name and number hold at most 256 characters)");
  }
  context.out() << "SIM entry " << index << '\n';
  return 0;
}

}  // namespace orvane::phone
