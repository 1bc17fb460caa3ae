/*
 * Implements the contacts command of orvane-phone. It checks the shape of the arguments first and
 * only then opens the device and logs on to its contact store. It then lists contacts, imports a
 * vCard file, adds one contact built from flags, or deletes one by identifier. Photos from cards
 * or from --photo are kept only when the Qt imaging decoder can decode them. The exit code is 0 on
 * full success and 1 or the context's usage or failure code otherwise.
 */
#include <ostream>

#include "base/text.h"
#include "device/host_file_system.h"
#include "imaging/qt_imaging.h"
#include "phone/phone_commands.h"
#include "phone/vcard.h"

namespace orvane::phone {
namespace {

constexpr char kContactsUsage[] =
    "orvane-phone contacts list | import FILE.vcf | delete OID | add NAME [--FIELD NUMBER]... "
    "[--first-name X] [--last-name X] [--company X] [--department X] [--title X] "
    "[--categories \"A, B\"] [--photo FILE]  (FIELD: mobile home work home2 work2 home-fax "
    "work-fax radio car pager assistant)";

// A vCard file of thousands of contacts with photos stays well below this.
constexpr uint64_t kMaxVCardFileBytes = 64ull << 20;
// Upper bound for one photo file read by add; the vCard bound above is 64 MiB.
constexpr uint64_t kMaxPhotoBytes = 16ull << 20;

// A byte block counts as a picture when the decoder returns an image; that image is thrown away.
bool IsPicture(Imaging& imaging, std::span<const uint8_t> bytes) {
  return imaging.Decode(bytes) != nullptr;
}

void PrintContact(std::ostream& out, const ContactItem& c) {
  out << c.oid << "  " << ToUtf8(c.fileAs) << '\n';
  auto line = [&out](const char* label, const std::u16string& value) {
    if (value.empty()) return;
    // Pads the label to 12 columns, so "department" (10 characters) is followed by 2 spaces.
    out << "    " << label << std::string(12 - std::string_view(label).size(), ' ') << ToUtf8(value)
        << '\n';
  };
  for (size_t i = 0; i < kContactNumberCount; ++i) line(ContactNumberFieldName(i), c.numbers[i]);
  line("company", c.company);
  line("department", c.department);
  line("title", c.jobTitle);
  line("categories", c.categories);
  if (c.hasPicture) line("picture", u"yes");
}

int List(cli::CommandContext& context, ContactSession& session) {
  const int count = session.Count();
  // Items are numbered from 1 to Count; an index the session returns nothing for is skipped
  // without a message.
  for (int i = 1; i <= count; ++i) {
    if (const auto item = session.Item(i)) PrintContact(context.out(), *item);
  }
  return 0;
}

int Import(cli::CommandContext& context, ContactSession& session, Imaging& imaging,
           const std::string& path) {
  std::string error;
  const auto bytes = device::ReadHostFile(path, kMaxVCardFileBytes, &error);
  if (!bytes) return context.Fail("cannot read " + path + ": " + error);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The photo test goes to the parser as a callback, so the parser can test each photo it finds.
  const VCardImport cards = ParseVCards(
      text, [&imaging](std::span<const uint8_t> photo) { return IsPicture(imaging, photo); });
  for (const std::string& warning : cards.warnings) context.err() << "warning: " << warning << '\n';
  // Exits 1 when nothing can be saved, and tells an empty file apart from cards that hold no
  // contact.
  if (cards.contacts.empty()) {
    context.err() << "warning: " << path
                  << (cards.cards == 0 ? " holds no vCard" : " holds no card with a contact")
                  << '\n';
    context.out() << "imported 0 contacts\n";
    return 1;
  }
  int saved = 0;
  // Each card is saved on its own: a failed save is reported and makes the exit code 1, but the
  // remaining cards are still saved.
  for (ContactItem item : cards.contacts) {
    if (session.Save(item)) {
      ++saved;
    } else {
      context.err() << "error: cannot save " << ToUtf8(item.fileAs) << '\n';
    }
  }
  context.out() << "imported " << saved << " contacts\n";
  return saved == static_cast<int>(cards.contacts.size()) ? 0 : 1;
}

int Add(cli::CommandContext& context, ContactSession& session, Imaging& imaging,
        const std::vector<std::string>& args) {
  ContactItem item;
  // args[1] is the name the contact is filed as; the options follow in flag/value pairs from index
  // 2.
  item.fileAs = ToU16(args[1]);
  for (size_t i = 2; i < args.size(); i += 2) {
    // A flag with no value after it is a usage error: "add Ann --mobile" has 3 words, so i = 2 and
    // i + 1 = 3 is not below 3.
    if (i + 1 >= args.size()) return context.Usage(kContactsUsage);
    const std::string& flag = args[i];
    const std::u16string value = ToU16(args[i + 1]);
    bool known = true;
    if (flag == "--first-name") {
      item.firstName = value;
    } else if (flag == "--last-name") {
      item.lastName = value;
    } else if (flag == "--company") {
      item.company = value;
    } else if (flag == "--department") {
      item.department = value;
    } else if (flag == "--title") {
      item.jobTitle = value;
    } else if (flag == "--categories") {
      item.categories = value;
    } else if (flag == "--photo") {
      std::string error;
      auto bytes = device::ReadHostFile(args[i + 1], kMaxPhotoBytes, &error);
      if (!bytes) return context.Fail("cannot read the photo " + args[i + 1] + ": " + error);
      if (!IsPicture(imaging, *bytes)) {
        return context.Fail("the photo " + args[i + 1] + " is not a picture");
      }
      item.picture = std::move(*bytes);
    } else {
      known = false;
      // Number fields are matched as "--" plus the field's name, for example "--home-fax".
      for (size_t f = 0; f < kContactNumberCount; ++f) {
        if (flag == std::string("--") + ContactNumberFieldName(f)) {
          item.numbers[f] = value;
          known = true;
        }
      }
    }
    if (!known) return context.Usage(kContactsUsage);
  }
  if (!session.Save(item)) return context.Fail("the contact cannot be saved");
  // The identifier printed is the one the item holds after Save.
  context.out() << "added contact " << item.oid << '\n';
  return 0;
}

}  // namespace

int ContactsCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return context.Usage(kContactsUsage);
  const std::string& verb = args[0];
  // list takes no more words, import and delete exactly one, and add at least a name.
  const bool fits = (verb == "list" && args.size() == 1) ||
                    ((verb == "import" || verb == "delete") && args.size() == 2) ||
                    // A first word like "--help" is an option, never a name.
                    (verb == "add" && args.size() >= 2 && !args[1].starts_with("--"));
  if (!fits) return context.Usage(kContactsUsage);
  // The device is opened only after the arguments fit, so a usage error never touches the phone.
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  auto session = device->contacts().Logon();
  if (!session) return context.Fail("the phone's contact store cannot be opened");
  if (verb == "list") return List(context, *session);
  // The decoder is needed only by import and add, so list returns before it is made.
  device::QtImaging imaging;
  if (verb == "import") return Import(context, *session, imaging, args[1]);
  if (verb == "add") return Add(context, *session, imaging, args);
  int64_t oid = 0;
  // The identifier must lie between 1 and 0x7FFFFFFF so that it fits the int32_t that Delete
  // takes.
  if (!cli::ParseInteger(args[1], &oid) || oid <= 0 || oid > 0x7FFFFFFF) {
    return context.Fail("bad contact identifier: " + args[1]);
  }
  if (!session->Delete(static_cast<int32_t>(oid))) {
    return context.Fail("no contact " + args[1]);
  }
  context.out() << "deleted contact " << oid << '\n';
  return 0;
}

}  // namespace orvane::phone
