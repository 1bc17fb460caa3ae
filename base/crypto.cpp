/*
 * Wraps OpenSSL's libcrypto for PBKDF2, random bytes, constant-time comparison, SHA-256 and
 * Ed25519. Failures are logged under orvane.crypto and reported as empty vectors, false or
 * nullopt, never thrown. Sha256Hasher keeps its EVP context in a heap State and re-initialises it
 * after each Finish, so one hasher can hash several messages in turn. The Ed25519 functions build
 * an EVP_PKEY from the raw 32-byte key on every call and free it through the unique_ptr deleters.
 */
#include "base/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>
#include <random>

#include "base/log.h"

namespace orvane {

std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t length) {
  std::vector<uint8_t> out(length);
  // OpenSSL takes int lengths and counts, so any size above INT_MAX is rejected before the casts
  // instead of being truncated.
  constexpr auto kMax = static_cast<size_t>(std::numeric_limits<int>::max());
  if (password.size() > kMax || salt.size() > kMax || length > kMax ||
      iterations > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1) {
    LogDebug("orvane.crypto", "PBKDF2 failed");
    // Callers see a failure as an empty vector.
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
  // Each call yields an unsigned int, of which only the low byte is kept: one call per output
  // byte.
  std::random_device source("/dev/urandom");
  for (auto& b : out) b = static_cast<uint8_t>(source());
  return out;
}

bool ConstantTimeEquals(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Vectors of different sizes return false at once; only content of equal length is compared in
  // constant time.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Sha256Digest Sha256(std::span<const uint8_t> data) {
  Sha256Hasher hasher;
  hasher.Add(data);
  return hasher.Finish();
}

struct Sha256Hasher::State {
  EVP_MD_CTX* context = nullptr;
};

Sha256Hasher::Sha256Hasher() : state_(new State) {
  state_->context = EVP_MD_CTX_new();
  // A failure is only logged: the context may then be null, in which case Add ignores its data and
  // Finish returns a zeroed digest.
  if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    LogDebug("orvane.crypto", "SHA-256 cannot start");
  }
}

Sha256Hasher::~Sha256Hasher() {
  EVP_MD_CTX_free(state_->context);
  delete state_;
}

void Sha256Hasher::Add(std::span<const uint8_t> data) {
  if (state_->context && !data.empty()) {
    EVP_DigestUpdate(state_->context, data.data(), data.size());
  }
}

Sha256Digest Sha256Hasher::Finish() {
  Sha256Digest digest{};
  unsigned int size = 0;
  // The short-circuit order re-initialises the context only after a successful final step of
  // exactly 32 bytes.
  if (!state_->context || EVP_DigestFinal_ex(state_->context, digest.data(), &size) != 1 ||
      size != digest.size() || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    LogDebug("orvane.crypto", "SHA-256 failed");
  }
  return digest;
}

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Key PrivateKey(std::span<const uint8_t> seed) {
  // A seed of the wrong size gives a null key, so RawPublicKey returns an empty vector.
  if (seed.size() != kEd25519KeyBytes) return nullptr;
  return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
}

std::vector<uint8_t> RawPublicKey(EVP_PKEY* key) {
  std::vector<uint8_t> out(kEd25519KeyBytes);
  size_t size = out.size();
  // The written size must also come back as exactly 32 bytes.
  if (!key || EVP_PKEY_get_raw_public_key(key, out.data(), &size) != 1 || size != out.size()) {
    return {};
  }
  return out;
}

}  // namespace

std::optional<Ed25519KeyPair> GenerateEd25519KeyPair() {
  Ed25519KeyPair pair;
  // RandomBytes falls back instead of failing, so only OpenSSL rejecting the key makes this return
  // nullopt.
  pair.privateKey = RandomBytes(kEd25519KeyBytes);
  pair.publicKey = Ed25519PublicKeyOf(pair.privateKey);
  if (pair.publicKey.empty()) return std::nullopt;
  return pair;
}

std::vector<uint8_t> Ed25519PublicKeyOf(std::span<const uint8_t> privateKey) {
  const Key key = PrivateKey(privateKey);
  return RawPublicKey(key.get());
}

std::vector<uint8_t> Ed25519Sign(std::span<const uint8_t> privateKey,
                                 std::span<const uint8_t> message) {
  const Key key = PrivateKey(privateKey);
  // The digest-sign context and the key are freed by their unique_ptr deleters on every return
  // path.
  const DigestContext context(EVP_MD_CTX_new());
  std::vector<uint8_t> signature(kEd25519SignatureBytes);
  size_t size = signature.size();
  // Ed25519 signs the message itself (no separate digest): one-shot only.
  if (!key || !context ||
      EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1 ||
      size != signature.size()) {
    LogDebug("orvane.crypto", "Ed25519 signing failed");
    return {};
  }
  return signature;
}

bool Ed25519Verify(std::span<const uint8_t> publicKey, std::span<const uint8_t> message,
                   std::span<const uint8_t> signature) {
  // Wrong sizes are rejected before OpenSSL is called at all.
  if (publicKey.size() != kEd25519KeyBytes || signature.size() != kEd25519SignatureBytes) {
    return false;
  }
  const Key key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  const DigestContext context(EVP_MD_CTX_new());
  // Any failure, a bad signature included, yields false, because EVP_DigestVerify returns 1 only
  // for a valid signature.
  return key && context &&
         EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

}  // namespace orvane
