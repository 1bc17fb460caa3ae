#include "base/crypto.h"

#include <gtest/gtest.h>

#include <set>

#include "base/hex.h"

namespace orvane {
namespace {

using namespace std::string_view_literals;

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

struct Pbkdf2Case {
  std::string_view password;
  std::string_view salt;
  uint32_t iterations;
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
  EXPECT_EQ(seen.size(), 8u);
}

TEST(ConstantTimeEquals, ComparesContentAndLength) {
  EXPECT_TRUE(ConstantTimeEquals({1, 2}, {1, 2}));
  EXPECT_TRUE(ConstantTimeEquals({}, {}));
  EXPECT_FALSE(ConstantTimeEquals({1, 2}, {1, 3}));
  EXPECT_FALSE(ConstantTimeEquals({1}, {1, 2}));
}

TEST(Hex, RoundTripsAndRejectsJunk) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(FromHex("00ffA0", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xff, 0xa0}));
  EXPECT_EQ(ToHex(bytes.data(), bytes.size()), "00ffa0");
  EXPECT_FALSE(FromHex("0g", &bytes));
  EXPECT_FALSE(FromHex("abc", &bytes));
}

}  // namespace
}  // namespace orvane
