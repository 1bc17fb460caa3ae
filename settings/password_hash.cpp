/*
 * Stores and checks passwords as text of the form tag$iterations$salt-hex$hash-hex, using PBKDF2
 * with HMAC-SHA-256. HashPassword draws a fresh 16-byte salt, so hashing one password twice gives
 * different texts. VerifyPassword and IsPasswordHash both go through Parse, which rejects anything
 * not shaped that way.
 */
#include "settings/password_hash.h"

#include <vector>

#include "base/crypto.h"
#include "base/hex.h"
#include "base/text.h"

namespace orvane {
namespace {

constexpr std::string_view kTag = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr uint32_t kMaxIterations = 10'000'000;  // refuse values that would hang the check

struct ParsedHash {
  uint32_t iterations = 0;
  std::vector<uint8_t> salt;
  std::vector<uint8_t> hash;
};

bool Parse(std::u16string_view stored, ParsedHash* out) {
  const std::vector<std::u16string> parts = SplitFields(stored, u"$");
  // Exactly four '$'-separated fields with the tag first; an extra '$' changes the count.
  if (parts.size() != 4 || ToUtf8(parts[0]) != kTag) return false;
  int32_t iterations = 0;
  if (!TryParseDecimal(parts[1], &iterations) || iterations <= 0 ||
      static_cast<uint32_t>(iterations) > kMaxIterations || Format(u"%d", iterations) != parts[1]) {
    return false;
  }
  out->iterations = static_cast<uint32_t>(iterations);
  // Any non-empty salt length is accepted, but the hash must be exactly kHashBytes.
  return FromHex(ToUtf8(parts[2]), &out->salt) && !out->salt.empty() &&
         FromHex(ToUtf8(parts[3]), &out->hash) && out->hash.size() == kHashBytes;
}

}  // namespace

std::u16string HashPassword(std::u16string_view plain, uint32_t iterations) {
  const std::vector<uint8_t> salt = RandomBytes(kSaltBytes);
  const std::vector<uint8_t> hash = Pbkdf2HmacSha256(ToUtf8(plain), salt, iterations, kHashBytes);
  return ToU16(std::string(kTag) + "$" + std::to_string(iterations) + "$" +
               ToHex(salt.data(), salt.size()) + "$" + ToHex(hash.data(), hash.size()));
}

bool IsPasswordHash(std::u16string_view stored) {
  ParsedHash parsed;
  return Parse(stored, &parsed);
}

bool VerifyPassword(std::u16string_view stored, std::u16string_view plain) {
  ParsedHash parsed;
  // Malformed stored text fails before any hashing.
  if (!Parse(stored, &parsed)) return false;
  const std::vector<uint8_t> hash =
      Pbkdf2HmacSha256(ToUtf8(plain), parsed.salt, parsed.iterations, kHashBytes);
  return ConstantTimeEquals(hash, parsed.hash);
}

}  // namespace orvane
