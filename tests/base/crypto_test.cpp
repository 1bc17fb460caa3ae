#include "base/crypto.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

std::string HexOf(const Sha256Digest& d) {
  return ToHex(d.data(), d.size());
}

TEST(Sha256, MatchesPublishedVectors) {
  EXPECT_EQ(HexOf(Sha256Of("", 0)),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string abc = "abc";
  EXPECT_EQ(HexOf(Sha256Of(abc.data(), abc.size())),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(HexOf(Sha256Of(two_blocks.data(), two_blocks.size())),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Fed in uneven pieces.
  const std::string million(1'000'000, 'a');
  Sha256 h;
  for (size_t i = 0; i < million.size(); i += 997) {
    h.Update(million.data() + i, std::min<size_t>(997, million.size() - i));
  }
  EXPECT_EQ(HexOf(h.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, MatchesRfc4231) {
  const std::vector<uint8_t> key(20, 0x0b);
  const std::string data = "Hi There";
  EXPECT_EQ(HexOf(HmacSha256(key.data(), key.size(), data.data(), data.size())),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  const std::vector<uint8_t> long_key(131, 0xaa);
  const std::string text = "Test Using Larger Than Block-Size Key - Hash Key First";
  EXPECT_EQ(HexOf(HmacSha256(long_key.data(), long_key.size(), text.data(), text.size())),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Pbkdf2, MatchesKnownVector) {
  const std::string salt_text = "salt";
  const std::vector<uint8_t> salt(salt_text.begin(), salt_text.end());
  const auto key = Pbkdf2HmacSha256("password", salt, 2, 32);
  EXPECT_EQ(ToHex(key.data(), key.size()),
            "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
  const auto longer = Pbkdf2HmacSha256("password", salt, 1, 40);
  EXPECT_EQ(ToHex(longer.data(), longer.size()).substr(0, 64),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

TEST(Hex, RoundTripsAndRejectsJunk) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(FromHex("00ffA0", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xff, 0xa0}));
  EXPECT_FALSE(FromHex("0g", &bytes));
  EXPECT_FALSE(FromHex("abc", &bytes));
  EXPECT_TRUE(ConstantTimeEquals({1, 2}, {1, 2}));
  EXPECT_FALSE(ConstantTimeEquals({1, 2}, {1, 3}));
  EXPECT_FALSE(ConstantTimeEquals({1}, {1, 2}));
}

}  // namespace
}  // namespace orvane
