/*
 * Checks the crypto helpers against fixed vectors. PBKDF2-HMAC-SHA-256 and SHA-256 outputs are
 * compared as lowercase hex, alongside Ed25519 key derivation, signing and verification. The
 * Ed25519 checks also cover a tampered message, a tampered signature, a foreign key and inputs of
 * the wrong length. RandomBytes, ConstantTimeEquals and the hex codec are tested on their own.
 */
#include "base/crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "base/hex.h"

namespace orvane {
namespace {

using namespace std::string_view_literals;

// Copies each character as one byte, keeping embedded zero bytes.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// string_view fields let the last salt, given with the sv suffix, keep its leading zero byte and
// all 16 bytes.
struct Pbkdf2Case {
  std::string_view password;
  std::string_view salt;
  uint32_t iterations;
  // Key length in bytes; the expected hex is twice as long, 64 characters for 32 bytes and 80 for
  // 40.
  size_t length;
  std::string_view hex;
};

TEST(Pbkdf2, MatchesKnownVectors) {
  // Published PBKDF2-HMAC-SHA-256 vectors, and one made with Python's
  // hashlib.pbkdf2_hmac for a UTF-8 password.
  const Pbkdf2Case cases[] = {
      {"password", "salt", 1, 32,
       "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32,
       "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      {"密码1234", "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff"sv, 1000, 32,
       "354269caabaae72c1a09c4dfcb26da647d7c686c8b527c6c1ac7100fbbc8e03d"},
  };
  for (const Pbkdf2Case& c : cases) {
    const auto key = Pbkdf2HmacSha256(c.password, Bytes(c.salt), c.iterations, c.length);
    // The password and iteration count name the failing case.
    EXPECT_EQ(ToHex(key.data(), key.size()), c.hex) << c.password << " " << c.iterations;
  }
}

TEST(RandomBytes, GivesTheCountAskedForAndDiffersEachTime) {
  EXPECT_TRUE(RandomBytes(0).empty());
  std::set<std::vector<uint8_t>> seen;
  for (int i = 0; i < 8; ++i) {
    const auto bytes = RandomBytes(16);
    EXPECT_EQ(bytes.size(), 16u);
    seen.insert(bytes);
  }
  // Eight 16-byte draws must all differ; a set smaller than 8 means two draws repeated.
  EXPECT_EQ(seen.size(), 8u);
}

TEST(ConstantTimeEquals, ComparesContentAndLength) {
  EXPECT_TRUE(ConstantTimeEquals({1, 2}, {1, 2}));
  EXPECT_TRUE(ConstantTimeEquals({}, {}));
  EXPECT_FALSE(ConstantTimeEquals({1, 2}, {1, 3}));
  // Unequal lengths compare unequal even when one is a prefix of the other.
  EXPECT_FALSE(ConstantTimeEquals({1}, {1, 2}));
}

TEST(Hex, RoundTripsAndRejectsJunk) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(FromHex("00ffA0", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xff, 0xa0}));
  // Output is lowercase though the input had A0.
  EXPECT_EQ(ToHex(bytes.data(), bytes.size()), "00ffa0");
  EXPECT_FALSE(FromHex("0g", &bytes));
  // Three digits cannot make whole bytes, so odd-length text is refused.
  EXPECT_FALSE(FromHex("abc", &bytes));
}

// Records a failure without stopping the test when the text is not valid hex, and returns whatever
// FromHex left.
std::vector<uint8_t> FromHexText(std::string_view hex) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(FromHex(hex, &out)) << hex;
  return out;
}

TEST(Sha256, MatchesKnownDigestsWholeAndInPieces) {
  // FIPS 180-2 examples.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [text, hex] : cases) {
    const std::vector<uint8_t> bytes = Bytes(text);
    const Sha256Digest whole = Sha256(bytes);
    EXPECT_EQ(ToHex(whole.data(), whole.size()), hex) << text;
    Sha256Hasher hasher;
    // Feeds the hasher 7 bytes at a time with a shorter last piece: "abc" is one piece of 3, the
    // 56-byte text is 8 pieces of 7, and the empty text adds nothing. Each must still match the
    // one-shot digest.
    for (size_t i = 0; i < bytes.size(); i += 7) {
      hasher.Add(std::span(bytes).subspan(i, std::min<size_t>(7, bytes.size() - i)));
    }
    const Sha256Digest pieces = hasher.Finish();
    EXPECT_EQ(ToHex(pieces.data(), pieces.size()), hex) << text;
  }
}

TEST(Ed25519, MatchesTheRfc8032VectorAndRefusesAnyChange) {
  // RFC 8032, section 7.1, test 2 (a one-byte message).
  const std::vector<uint8_t> secret =
      FromHexText("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
  const std::vector<uint8_t> publicKey =
      FromHexText("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  const std::vector<uint8_t> message = FromHexText("72");
  const std::string signatureHex =
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00";
  // The public key must be derived from the secret alone.
  EXPECT_EQ(Ed25519PublicKeyOf(secret), publicKey);
  const std::vector<uint8_t> signature = Ed25519Sign(secret, message);
  EXPECT_EQ(ToHex(signature.data(), signature.size()), signatureHex);
  EXPECT_TRUE(Ed25519Verify(publicKey, message, signature));

  std::vector<uint8_t> otherMessage = message;
  // Flipping the lowest bit of the one-byte message must break verification.
  otherMessage[0] ^= 1;
  EXPECT_FALSE(Ed25519Verify(publicKey, otherMessage, signature));
  std::vector<uint8_t> otherSignature = signature;
  otherSignature[10] ^= 0x40;
  EXPECT_FALSE(Ed25519Verify(publicKey, message, otherSignature));
  const auto pair = GenerateEd25519KeyPair();
  ASSERT_TRUE(pair);
  // The RFC signature must not verify under a freshly generated key, while that key's own
  // signature does.
  EXPECT_FALSE(Ed25519Verify(pair->publicKey, message, signature));
  EXPECT_TRUE(Ed25519Verify(pair->publicKey, message, Ed25519Sign(pair->privateKey, message)));
  // Keys and signatures of the wrong size are refused, not read past.
  EXPECT_FALSE(Ed25519Verify(std::span(publicKey).first(31), message, signature));
  EXPECT_FALSE(Ed25519Verify(publicKey, message, std::span(signature).first(63)));
  // A 16-byte secret is too short, so Sign returns an empty signature.
  EXPECT_TRUE(Ed25519Sign(std::span(secret).first(16), message).empty());
}

}  // namespace
}  // namespace orvane
