// Where the update program finds its server and whom it trusts.
//
// The server's root URL is built in (ORVANE_UPDATE_SERVER_URL when the
// program is built); the registry value "UpdateServer" (REG_SZ) of the
// program's key HKEY_CURRENT_USER\Software\Kestrum overrides it, so that a
// test or an organisation points the program at a server of its own.
//
// The publisher's Ed25519 public key is built in (read from the file
// ORVANE_UPDATE_PUBLIC_KEY_FILE names when the program is built); no
// setting changes it. The version of each product installed last is kept in
// HKEY_CURRENT_USER\Software\Kestrum\Installed (a REG_SZ value per product),
// where nothing a server sends can reach.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace orvane {

inline constexpr char16_t kUpdateServerValue[] = u"UpdateServer";
inline constexpr char16_t kInstalledVersionsKey[] = u"Software\\Kestrum\\Installed";

// The build's server root and public key.
std::u16string BuiltInUpdateServer();
std::vector<uint8_t> BuiltInUpdatePublicKey();

// An "http://" or "https://" URL with a host, ending in "/" (one is added);
// empty for anything else.
std::u16string NormaliseServerRoot(std::u16string_view url);

// The registry's server when it holds a usable one, else the built-in one.
std::u16string UpdateServerRoot(Registry& registry);

// The version of the product installed last; empty when none is known.
std::string InstalledVersion(Registry& registry, std::u16string_view product);
bool SetInstalledVersion(Registry& registry, std::u16string_view product, std::string_view version);

}  // namespace orvane
