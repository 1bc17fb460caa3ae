// Key derivation and randomness for the secrets the program keeps (the
// settings password), hashes and signatures for the files the update takes
// from a server, through OpenSSL's libcrypto.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// SHA-256 of the bytes; hashed piece by piece when they come in parts.
using Sha256Digest = std::array<uint8_t, 32>;
Sha256Digest Sha256(std::span<const uint8_t> data);

class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;
  void Add(std::span<const uint8_t> data);
  // The digest of everything added; the hasher starts again afterwards.
  Sha256Digest Finish();

 private:
  struct State;
  State* state_;
};

// Ed25519 (RFC 8032) keys and detached signatures: 32-byte keys, 64-byte
// signatures over a whole message.
inline constexpr size_t kEd25519KeyBytes = 32;
inline constexpr size_t kEd25519SignatureBytes = 64;

struct Ed25519KeyPair {
  std::vector<uint8_t> privateKey;  // the 32-byte seed
  std::vector<uint8_t> publicKey;
};

// A new key pair from the secure random source; nullopt when OpenSSL fails.
std::optional<Ed25519KeyPair> GenerateEd25519KeyPair();
// The public key of a private one; empty for a key of the wrong size.
std::vector<uint8_t> Ed25519PublicKeyOf(std::span<const uint8_t> privateKey);
// The signature of the message; empty when the key is not a key.
std::vector<uint8_t> Ed25519Sign(std::span<const uint8_t> privateKey,
                                 std::span<const uint8_t> message);
// True only when the signature is the key's over exactly this message.
bool Ed25519Verify(std::span<const uint8_t> publicKey, std::span<const uint8_t> message,
                   std::span<const uint8_t> signature);

}  // namespace orvane
