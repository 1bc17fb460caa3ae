// "orvane-phone reg": a registry tool in the manner of the usual one.
#include <optional>
#include <ostream>

#include "base/hex.h"
#include "base/little_endian.h"
#include "base/text.h"
#include "base/text_file.h"
#include "device/sqlite_registry.h"
#include "phone/phone_commands.h"

namespace orvane::phone {
namespace {

// The one usage text printed for any malformed reg command, whatever the verb.
constexpr const char* kRegUsage =
    "orvane-phone reg query KEY [VALUE] | reg set KEY VALUE TYPE DATA [--no-terminator] | "
    "reg delete KEY [VALUE]\n  KEY: HKCU\\... or HKLM\\... (or HKEY_CURRENT_USER\\..., "
    "HKEY_LOCAL_MACHINE\\...)\n  TYPE: REG_SZ, REG_DWORD or REG_BINARY";

// A parsed key: the hive and the path below it, which is empty for the hive's root.
struct KeyName {
  Hive hive = Hive::CurrentUser;
  std::u16string path;
};

// The key of a command line; nullopt when it does not begin with one of the
// phone's two hives, which would otherwise be taken for a key of another.
std::optional<KeyName> ParseKey(const std::string& text) {
  // Starts as CurrentUser, so only the HKLM names need to change the hive.
  KeyName key;
  const std::u16string whole = ToU16(text);
  const size_t slash = whole.find(u'\\');
  // Without a backslash the whole text is the root, so "HKCU" alone names that hive's root with an
  // empty path.
  const std::u16string root = whole.substr(0, slash);
  if (EqualsIgnoreCase(root, u"HKLM") || EqualsIgnoreCase(root, u"HKEY_LOCAL_MACHINE")) {
    key.hive = Hive::LocalMachine;
  } else if (!EqualsIgnoreCase(root, u"HKCU") && !EqualsIgnoreCase(root, u"HKEY_CURRENT_USER")) {
    return std::nullopt;
  }
  // The part after the first backslash goes through CanonicalKeyPath. For "hklm\Software\X" the
  // hive is LocalMachine and the path is the canonical form of "Software\X".
  key.path =
      device::CanonicalKeyPath(slash == std::u16string::npos ? u"" : whole.substr(slash + 1));
  return key;
}

// The key, or a failure that names the hives.
std::optional<KeyName> KeyOrFail(cli::CommandContext& context, const std::string& text) {
  std::optional<KeyName> key = ParseKey(text);
  if (!key) {
    context.Fail("the key " + text +
                 " does not begin with HKCU\\ or HKLM\\ (HKEY_CURRENT_USER\\, "
                 "HKEY_LOCAL_MACHINE\\)");
  }
  return key;
}

std::string FullKeyName(const KeyName& key) {
  std::string name = key.hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  if (!key.path.empty()) name += "\\" + ToUtf8(key.path);
  return name;
}

std::string DisplayData(const RegValue& value) {
  switch (value.type) {
    case RegType::Dword: {
      // A DWORD must be exactly four bytes. Bytes 2A 00 00 00 show as "0x2a (42)"; any other size
      // falls through to hex.
      if (value.data.size() != 4) break;
      const uint32_t v = ReadLe32(value.data.data());
      return "0x" + ToUtf8(Format(u"%x", v)) + " (" + std::to_string(v) + ")";
    }
    case RegType::Sz: {
      std::u16string text = FromUtf16LeBytes(value.data.data(), value.data.size());
      // A string counts as terminated when its last UTF-16 unit is NUL, and the shown text stops
      // at the first NUL. So "ab" without a final NUL prints "ab    (no terminator)".
      const bool terminated = !text.empty() && text.back() == u'\0';
      const size_t end = text.find(u'\0');
      if (end != std::u16string::npos) text.resize(end);
      return ToUtf8(text) + (terminated ? "" : "    (no terminator)");
    }
    case RegType::None:
    case RegType::Binary:
      break;
  }
  return ToHex(value.data.data(), value.data.size());
}

void PrintValue(std::ostream& out, const RegValue& value) {
  // An empty value name is the key's default value.
  out << "    " << (value.name.empty() ? "(Default)" : ToUtf8(value.name)) << "    "
      << RegTypeName(value.type) << "    " << DisplayData(value) << '\n';
}

int Query(cli::CommandContext& context, Registry& reg, const std::vector<std::string>& args) {
  if (args.size() < 1 || args.size() > 2) return context.Usage(kRegUsage);
  const std::optional<KeyName> parsed = KeyOrFail(context, args[0]);
  if (!parsed) return 1;
  const KeyName& key = *parsed;
  // The key is checked before the value, so a missing key and a missing value give different
  // messages.
  if (!reg.KeyExists(key.hive, key.path)) {
    return context.Fail("the key " + FullKeyName(key) + " does not exist");
  }
  auto& out = context.out();
  if (args.size() == 2) {
    const auto value = ReadValue(reg, key.hive, key.path, ToU16(args[1]));
    if (!value)
      return context.Fail("the value " + args[1] + " does not exist in " + FullKeyName(key));
    out << FullKeyName(key) << '\n';
    PrintValue(out, *value);
    return 0;
  }
  out << FullKeyName(key) << '\n';
  for (const RegValue& value : reg.Values(key.hive, key.path)) PrintValue(out, value);
  // Subkeys come after the values, each as a full name on its own line after a blank one.
  for (const std::u16string& sub : reg.SubKeys(key.hive, key.path)) {
    out << '\n' << FullKeyName(key) << '\\' << ToUtf8(sub) << '\n';
  }
  return 0;
}

int Set(cli::CommandContext& context, Registry& reg, const std::vector<std::string>& args) {
  if (args.size() < 4 || args.size() > 5) return context.Usage(kRegUsage);
  // A fifth argument is allowed only when it is exactly --no-terminator; anything else there is a
  // usage error.
  const bool noTerminator = args.size() == 5 && args[4] == "--no-terminator";
  if (args.size() == 5 && !noTerminator) return context.Usage(kRegUsage);
  const std::optional<KeyName> parsed = KeyOrFail(context, args[0]);
  if (!parsed) return 1;
  const KeyName& key = *parsed;
  const std::u16string name = ToU16(args[1]);
  // Type names match without case and with or without the reg_ prefix, so REG_DWORD, dword and
  // Reg_Dword are the same.
  std::u16string type = AsciiLowerCopy(ToU16(args[2]));
  if (StartsWith(type, u"reg_")) type.erase(0, 4);
  const std::string& data = args[3];
  std::vector<uint8_t> bytes;
  RegType regType;
  if (type == u"dword") {
    int64_t v = 0;
    if (!cli::ParseInteger(data, &v) || v < INT32_MIN || v > UINT32_MAX) {
      return context.Fail(
          "a DWORD takes a number from -2147483648 to 4294967295 (or 0x0 to 0xFFFFFFFF): " + data);
    }
    // Negative numbers wrap on this cast, so -1 is stored as 0xFFFFFFFF.
    const auto word = static_cast<uint32_t>(v);
    // The bytes are little-endian, as DisplayData reads them back: 0x12345678 becomes 78 56 34 12.
    bytes = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
             static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    regType = RegType::Dword;
  } else if (type == u"sz") {
    bytes = ToUtf16LeBytes(ToU16(data));
    // The two zero bytes form the UTF-16 NUL; --no-terminator leaves them out to store a string
    // without one.
    if (!noTerminator) bytes.insert(bytes.end(), {0, 0});
    regType = RegType::Sz;
  } else if (type == u"binary") {
    if (!FromHex(data, &bytes)) return context.Fail("REG_BINARY takes hex digits: " + data);
    regType = RegType::Binary;
  } else {
    return context.Fail("unknown type " + args[2] + " (REG_SZ, REG_DWORD or REG_BINARY)");
  }
  // This is checked only after the type is parsed, so a DWORD with bad data reports the data
  // before the misplaced flag.
  if (noTerminator && regType != RegType::Sz) return context.Fail("--no-terminator is for REG_SZ");
  // The key is created first so that setting a value under a new key works; a failure of either
  // step gives the same message.
  if (reg.CreateKey(key.hive, key.path, nullptr) != RegResult::Ok ||
      reg.SetValue(key.hive, key.path, name, regType, bytes.data(),
                   static_cast<uint32_t>(bytes.size())) != RegResult::Ok) {
    return context.Fail("cannot write " + args[1] + " in " + FullKeyName(key));
  }
  return 0;
}

int Delete(cli::CommandContext& context, Registry& reg, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return context.Usage(kRegUsage);
  const std::optional<KeyName> parsed = KeyOrFail(context, args[0]);
  if (!parsed) return 1;
  const KeyName& key = *parsed;
  if (args.size() == 2) {
    // Both deleting a value and deleting a key give NotFound its own message and report any other
    // failure as a generic one.
    const RegResult r = reg.DeleteValue(key.hive, key.path, ToU16(args[1]));
    if (r == RegResult::NotFound) {
      return context.Fail("the value " + args[1] + " does not exist in " + FullKeyName(key));
    }
    return r == RegResult::Ok ? 0 : context.Fail("cannot delete " + args[1]);
  }
  // The hive's root is refused here, before DeleteKey is ever asked.
  if (key.path.empty()) return context.Fail("a hive's root cannot be deleted");
  const RegResult r = reg.DeleteKey(key.hive, key.path);
  if (r == RegResult::NotFound)
    return context.Fail("the key " + FullKeyName(key) + " does not exist");
  return r == RegResult::Ok ? 0 : context.Fail("cannot delete " + FullKeyName(key));
}

}  // namespace

int RegCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return context.Usage(kRegUsage);
  // The device is opened before the verb is checked, so an unknown verb still opens it before the
  // usage is printed.
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "query") return Query(context, device->registry(), rest);
  // add is accepted as another name for set.
  if (args[0] == "set" || args[0] == "add") return Set(context, device->registry(), rest);
  if (args[0] == "delete") return Delete(context, device->registry(), rest);
  return context.Usage(kRegUsage);
}

}  // namespace orvane::phone
