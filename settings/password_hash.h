// The settings lock password is never kept in the clear: the registry value
// holds a salted PBKDF2-HMAC-SHA-256 hash that names its own algorithm,
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr uint32_t kPasswordHashIterations = 200'000;

std::u16string HashPassword(std::u16string_view plain,
                            uint32_t iterations = kPasswordHashIterations);
// True when the stored text is a hash of this form (not a plain password).
bool IsPasswordHash(std::u16string_view stored);
// Checks a typed password against a stored hash; false for anything not a hash.
bool VerifyPassword(std::u16string_view stored, std::u16string_view plain);

}  // namespace orvane
