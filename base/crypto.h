// Key derivation and randomness for the secrets the program keeps (the
// settings password), through OpenSSL's libcrypto.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvane {

// PBKDF2 with HMAC-SHA-256 (RFC 8018): length bytes derived from the
// password and salt in the given number of iterations.
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length);

// Bytes from a cryptographically secure random source.
std::vector<uint8_t> RandomBytes(size_t count);

// Compares without an early exit, so the time taken tells nothing of the content.
bool ConstantTimeEquals(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace orvane
