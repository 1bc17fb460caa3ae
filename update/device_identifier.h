// The device identifier the update query carries ("&did="): the phone's
// IMEI in a scrambled form of letters that the update server turns back
// into the IMEI. Letters only, so it travels in a URL unescaped.
//
// Form: a lower-case key letter, one upper-case letter per IMEI digit (at
// most 15), and a second lower-case key letter:
//   did = k1 D0 D1 ... Dn-1 k2
//   k1 = 'a' + t mod 26,  k2 = 'a' + (t / 26) mod 26   (t: the tick count)
//   Di = 'A' + (digit_i + 7 i + (k1 - 'a') + (k2 - 'a')) mod 26
// The inverse (UnscrambleDeviceId) takes the key from the two lower-case
// letters and each digit back from its letter and position; a letter that
// gives no digit makes the identifier invalid.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr size_t kMaxImeiDigits = 15;

// The IMEI as the cellular line's serial number gives it: cut at the first
// CR or LF, every "-" as "0".
std::u16string ImeiFromSerialNumber(std::u16string_view serialNumber);

// The scrambled identifier of the digits of the IMEI (at most the first 15;
// other characters are left out), salted by the tick count. Empty for an
// IMEI without digits.
std::string ScrambleDeviceId(std::u16string_view imei, uint32_t tickCount);

// The IMEI digits of an identifier; nullopt for anything ScrambleDeviceId
// cannot have made. An empty identifier gives an empty IMEI.
std::optional<std::string> UnscrambleDeviceId(std::string_view deviceId);

}  // namespace orvane
