/*
 * Resolves the update server root, preferring a usable registry value over the built-in one,
 * decodes the built-in public key, and reads and writes each product's installed version under the
 * current user's Installed key. Both server sources pass through NormaliseServerRoot, so the
 * result either ends in "/" or is empty.
 */
#include "update/update_settings.h"

#include "base/ascii.h"
#include "base/hex.h"
#include "base/log.h"
#include "base/text.h"
#include "settings/app_settings.h"
#include "update/update_manifest.h"

namespace orvane {

// Written by the build (update_build_settings.cpp.in).
extern const char kBuiltInUpdateServer[];
extern const char kBuiltInUpdatePublicKeyHex[];

std::u16string BuiltInUpdateServer() {
  return NormaliseServerRoot(ToU16(kBuiltInUpdateServer));
}

std::vector<uint8_t> BuiltInUpdatePublicKey() {
  std::vector<uint8_t> key;
  // Bad hex or a length other than kEd25519KeyBytes gives callers an empty vector instead of a
  // key.
  if (!FromHex(kBuiltInUpdatePublicKeyHex, &key) || key.size() != kEd25519KeyBytes) {
    LogDebug("orvane.update", "the built-in public key is no Ed25519 key: nothing verifies");
    return {};
  }
  return key;
}

std::u16string NormaliseServerRoot(std::u16string_view url) {
  std::u16string root(url);
  const std::u16string lower = AsciiLowerCopy(root);
  size_t hostStart = 0;
  if (lower.starts_with(u"http://")) {
    hostStart = 7;
  } else if (lower.starts_with(u"https://")) {
    hostStart = 8;
  } else {
    return {};
  }
  if (root.size() == hostStart || root[hostStart] == u'/') return {};
  for (const char16_t c : root) {
    // Any space, control character or DEL anywhere refuses the whole URL.
    if (c <= 0x20 || c == 0x7F) return {};
  }
  if (root.back() != u'/') root += u'/';
  return root;
}

std::u16string UpdateServerRoot(Registry& registry) {
  if (const auto value =
          ReadString(registry, Hive::CurrentUser, kSettingsKey, kUpdateServerValue)) {
    const std::u16string root = NormaliseServerRoot(*value);
    // A value that is set but unusable is logged and the built-in root is used; an absent value
    // falls back silently.
    if (!root.empty()) return root;
    LogDebug("orvane.update", "UpdateServer is no http or https URL: " + ToUtf8(*value));
  }
  return BuiltInUpdateServer();
}

std::string InstalledVersion(Registry& registry, std::u16string_view product) {
  const auto value = ReadString(registry, Hive::CurrentUser, kInstalledVersionsKey, product);
  if (!value) return {};
  const std::string version = ToUtf8(*value);
  // A stored value that fails IsValidVersion counts as no known version.
  return IsValidVersion(version) ? version : std::string();
}

bool SetInstalledVersion(Registry& registry, std::u16string_view product,
                         std::string_view version) {
  // The key is created first so the write has a key to land in; && stops at the first step that is
  // not Ok, and the result is false.
  return registry.CreateKey(Hive::CurrentUser, kInstalledVersionsKey, nullptr) == RegResult::Ok &&
         WriteString(registry, Hive::CurrentUser, kInstalledVersionsKey, product, ToU16(version)) ==
             RegResult::Ok;
}

}  // namespace orvane
