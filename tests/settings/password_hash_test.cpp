/*
 * Checks the stored password text through HashPassword, IsPasswordHash and VerifyPassword: a round
 * trip, a hash made outside the program, a new salt on each call, and rejection of malformed
 * texts.
 */
#include "settings/password_hash.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace orvane {
namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
  const std::u16string stored = HashPassword(u"1234", 1000);
  EXPECT_TRUE(IsPasswordHash(stored));
  // The stored text must not contain the password followed by the field separator, so the plain
  // password does not appear in it.
  EXPECT_EQ(stored.find(u"1234$"), std::u16string::npos);
  EXPECT_TRUE(VerifyPassword(stored, u"1234"));
  EXPECT_FALSE(VerifyPassword(stored, u"1235"));
  EXPECT_FALSE(VerifyPassword(stored, u""));
  EXPECT_LE(stored.size(), 259u);  // fits the registry's string buffer
}

// The fixed text has the layout name$iterations$hex salt$hex key, and it is accepted only if the
// key is derived from the password's UTF-8 bytes, as the Python line does.
TEST(PasswordHash, AcceptsAHashMadeByAnotherImplementation) {
  // Python: hashlib.pbkdf2_hmac("sha256", "密码1234".encode(), bytes.fromhex(salt), 1000, 32)
  const std::u16string stored =
      u"pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$"
      u"354269caabaae72c1a09c4dfcb26da647d7c686c8b527c6c1ac7100fbbc8e03d";
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(VerifyPassword(stored, u"密码1234"));
  EXPECT_FALSE(VerifyPassword(stored, u"密码1235"));
}

TEST(PasswordHash, SaltMakesEveryHashDifferent) {
  // Two hashes of the same password with the same count can differ only if each call draws a new
  // salt.
  EXPECT_NE(HashPassword(u"1234", 10), HashPassword(u"1234", 10));
}

TEST(PasswordHash, RejectsMalformedStoredTexts) {
  const std::u16string good = HashPassword(u"x", 10);
  // Each bad text breaks one part: a bare password with no fields, a salt that is not hex, zero
  // iterations, an iteration count too large, an unknown algorithm name, and a good hash with its
  // last two hex digits cut off.
  for (const std::u16string& bad :
       {std::u16string(u"1234"), std::u16string(u"pbkdf2-sha256$10$zz$00"),
        std::u16string(u"pbkdf2-sha256$0$00$" + std::u16string(64, u'0')),
        std::u16string(u"pbkdf2-sha256$99999999999$00$" + std::u16string(64, u'0')),
        std::u16string(u"md5$10$00$" + std::u16string(64, u'0')),
        good.substr(0, good.size() - 2)}) {
    EXPECT_FALSE(IsPasswordHash(bad)) << ToUtf8(bad);
    EXPECT_FALSE(VerifyPassword(bad, u"x")) << ToUtf8(bad);
  }
}

}  // namespace
}  // namespace orvane
