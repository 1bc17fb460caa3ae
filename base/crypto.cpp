#include "base/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <random>

#include "base/log.h"

namespace orvane {

std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length) {
  std::vector<uint8_t> out(length);
  constexpr auto kMax = static_cast<size_t>(std::numeric_limits<int>::max());
  if (password.size() > kMax || salt.size() > kMax || length > kMax ||
      iterations > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1) {
    LogDebug("orvane.crypto", "PBKDF2 failed");
    return {};
  }
  return out;
}

std::vector<uint8_t> RandomBytes(size_t count) {
  std::vector<uint8_t> out(count);
  if (count <= static_cast<size_t>(std::numeric_limits<int>::max()) &&
      RAND_bytes(out.data(), static_cast<int>(count)) == 1) {
    return out;
  }
  // OpenSSL could not seed itself: take the kernel's random source directly.
  LogDebug("orvane.crypto", "RAND_bytes failed; reading the kernel's random source");
  std::random_device source("/dev/urandom");
  for (auto& b : out) b = static_cast<uint8_t>(source());
  return out;
}

bool ConstantTimeEquals(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace orvane
