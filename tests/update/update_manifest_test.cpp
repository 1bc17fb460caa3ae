// The signed manifest: its text, its checks and the versions it compares.
#include "update/update_manifest.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace orvane {
namespace {

// Views the string's bytes without copying; the span is valid only while the string lives.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Two files: one a folder deep and one with a name outside ASCII. Each size and SHA-256 is taken
// from the same content.
UpdateManifest Sample() {
  UpdateManifest manifest;
  manifest.product = "ork";
  manifest.version = "1.4.2";
  // The dereference assumes the timestamp parses.
  manifest.expiresUtc = *ParseUtcTimestamp("2026-04-01T00:00:00Z");
  const std::string skin = "skin", area = "area";
  manifest.files.push_back({u"skins\\Aurora.cfg", skin.size(), Sha256(Bytes(skin))});
  manifest.files.push_back({u"\u5730\u533a.dat", area.size(), Sha256(Bytes(area))});
  return manifest;
}

TEST(UpdateManifest, ReadsBackWhatItWrites) {
  const std::string text = SerializeManifest(Sample());
  // The first file line starts "file 4 " because "skin" is 4 bytes long.
  EXPECT_TRUE(
      text.starts_with("Orvane update manifest 1\nproduct ork\nversion 1.4.2\n"
                       "expires 2026-04-01T00:00:00Z\nfile 4 "))
      << text;
  std::string error;
  const auto parsed = ParseManifest(Bytes(text), &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->product, "ork");
  EXPECT_EQ(parsed->version, "1.4.2");
  EXPECT_EQ(FormatUtcTimestamp(parsed->expiresUtc), "2026-04-01T00:00:00Z");
  ASSERT_EQ(parsed->files.size(), 2u);
  // The name outside ASCII must survive the trip through text unchanged.
  EXPECT_EQ(parsed->files[1].name, u"\u5730\u533a.dat");
  EXPECT_EQ(parsed->files[1].sha256, Sha256(Bytes("area")));
  // Names are found as the phone finds files, without regard to letter case.
  ASSERT_TRUE(parsed->Find(u"SKINS\\aurora.CFG"));
  EXPECT_EQ(parsed->Find(u"SKINS\\aurora.CFG")->size, 4u);
  // A bare file name does not match an entry stored with its folder.
  EXPECT_FALSE(parsed->Find(u"Aurora.cfg"));
}

TEST(UpdateManifest, RefusesAnythingItCannotHaveWritten) {
  const std::string good = SerializeManifest(Sample());
  // Sixty-four lowercase hex digits: a well-formed hash, so each case fails for its one other
  // flaw.
  const std::string hash = std::string(64, 'a');
  const std::string head =
      "Orvane update manifest 1\nproduct ork\nversion 2\nexpires 2026-04-01T00:00:00Z\n";
  // Cases include: empty text, a missing final line feed, a wrong format number, a parent path,
  // two folder levels, the name "manifest", uppercase or short hashes, negative or overflowing
  // sizes, a missing name, names equal apart from case, a repeated, unknown or blank line, a
  // missing version, a slash in the product, a bad version, a wrong timestamp form, an impossible
  // date, and an invalid byte sequence in a name.
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),  // no final line feed
      "Orvane update manifest 2\n" + good.substr(good.find('\n') + 1),
      head + "file 4 " + hash + " ..\\evil.txt\n",
      head + "file 4 " + hash + " skins\\deep\\x.cfg\n",
      head + "file 4 " + hash + " manifest\n",
      head + "file 4 " + std::string(64, 'A') + " x.dat\n",
      head + "file 4 " + std::string(63, 'a') + " x.dat\n",
      head + "file -4 " + hash + " x.dat\n",
      head + "file 99999999999999999999 " + hash + " x.dat\n",
      head + "file 4 " + hash + "\n",
      head + "file 4 " + hash + " x.dat\nfile 5 " + hash + " X.DAT\n",
      head + "version 3\n",
      head + "signed-by someone\n",
      head + "\n",
      "Orvane update manifest 1\nproduct ork\nexpires 2026-04-01T00:00:00Z\n",
      "Orvane update manifest 1\nproduct o/rk\nversion 2\nexpires 2026-04-01T00:00:00Z\n",
      "Orvane update manifest 1\nproduct ork\nversion 1..2\nexpires 2026-04-01T00:00:00Z\n",
      "Orvane update manifest 1\nproduct ork\nversion 2\nexpires 2026-04-01 00:00:00\n",
      "Orvane update manifest 1\nproduct ork\nversion 2\nexpires 2026-02-30T00:00:00Z\n",
      head + "file 4 " + hash + " \xff\xfe.dat\n",
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(ParseManifest(Bytes(text), &error)) << text;
    // Every refusal must also explain itself in error.
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  // The header alone parses, so a release with zero files is allowed.
  EXPECT_TRUE(ParseManifest(Bytes(head), &error)) << error;  // a release of no files
}

TEST(UpdateManifest, VersionsCompareNumberByNumber) {
  // Missing parts count as zero ("1" equals "1.0.0"), parts compare as numbers (10 beats 9), and
  // leading zeros are ignored.
  const std::tuple<std::string_view, std::string_view, int> cases[] = {
      {"1", "1.0.0", 0},          {"1.10", "1.9", 1}, {"2", "10", -1},
      {"1.2.3.4", "1.2.3.5", -1}, {"007", "7", 0},    {"3.0", "2.99.99", 1},
  };
  for (const auto& [a, b, order] : cases) {
    EXPECT_EQ(CompareVersions(a, b), order) << a << " " << b;
  }
  // Rejected forms: empty text, empty parts, five parts, letters, a minus sign, a space, and a
  // ten-digit part.
  for (const std::string_view bad :
       {"", "1.", ".1", "1..2", "1.2.3.4.5", "v1", "1.-2", "1 2", "1234567890"}) {
    EXPECT_FALSE(IsValidVersion(bad)) << bad;
    EXPECT_FALSE(CompareVersions(bad, "1")) << bad;
  }
}

TEST(UpdateManifest, IsUsedOnlySignedCurrentForTheProductAndNotOlder) {
  const auto key = *GenerateEd25519KeyPair();
  const auto other = *GenerateEd25519KeyPair();
  const std::string text = SerializeManifest(Sample());
  const std::vector<uint8_t> signature = Ed25519Sign(key.privateKey, Bytes(text));
  ManifestExpectations expected;
  expected.publicKey = key.publicKey;
  expected.product = "ork";
  // One month before expiry, with 1.4 installed below the sample's 1.4.2, every check passes.
  expected.nowUtc = *ParseUtcTimestamp("2026-03-02T01:00:00Z");
  expected.installedVersion = "1.4";
  std::string why;
  ASSERT_TRUE(VerifyManifest(Bytes(text), signature, expected, &why)) << why;

  struct Case {
    const char* what;
    std::function<void(ManifestExpectations&, std::string&, std::vector<uint8_t>&)> change;
    const char* reason;
  };
  // Each case breaks one condition; the reason must name the check that failed. Flipping the byte
  // before the final line feed keeps the text's line layout, so the signature is what fails.
  const Case cases[] = {
      {"another key", [&](auto& e, auto&, auto&) { e.publicKey = other.publicKey; }, "signature"},
      {"a changed text", [](auto&, auto& t, auto&) { t[t.size() - 2] ^= 1; }, "signature"},
      {"a changed signature", [](auto&, auto&, auto& s) { s[0] ^= 1; }, "signature"},
      {"no signature", [](auto&, auto&, auto& s) { s.clear(); }, "signature"},
      {"another product", [](auto& e, auto&, auto&) { e.product = "skins"; }, "product"},
      {"expired",
       [](auto& e, auto&, auto&) { e.nowUtc = *ParseUtcTimestamp("2026-04-01T00:00:00Z"); },
       "expired"},
      {"older", [](auto& e, auto&, auto&) { e.installedVersion = "1.4.3"; }, "older"},
  };
  for (const Case& c : cases) {
    // Fresh copies per case, so each case changes one thing against the passing baseline.
    ManifestExpectations changed = expected;
    std::string changedText = text;
    std::vector<uint8_t> changedSignature = signature;
    c.change(changed, changedText, changedSignature);
    std::string reason;
    EXPECT_FALSE(VerifyManifest(Bytes(changedText), changedSignature, changed, &reason)) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
  // The same version again is no rollback; an install may skip the expiry.
  expected.installedVersion = "1.4.2";
  // An installed version equal to the manifest's passes. With checkExpiry false, a date past
  // expiry passes as well.
  EXPECT_TRUE(VerifyManifest(Bytes(text), signature, expected, &why)) << why;
  expected.nowUtc = *ParseUtcTimestamp("2027-01-01T00:00:00Z");
  expected.checkExpiry = false;
  EXPECT_TRUE(VerifyManifest(Bytes(text), signature, expected, &why)) << why;

  const UpdateManifest sample = Sample();
  const ManifestFile& file = sample.files[0];
  // "skim" has the right length, so the SHA-256 check catches it. "skins" is 5 bytes, so the
  // reason names the size.
  EXPECT_TRUE(MatchesManifestFile(file, Bytes("skin"), &why));
  EXPECT_FALSE(MatchesManifestFile(file, Bytes("skim"), &why));
  EXPECT_NE(why.find("SHA-256"), std::string::npos) << why;
  EXPECT_FALSE(MatchesManifestFile(file, Bytes("skins"), &why));
  EXPECT_NE(why.find("5 bytes"), std::string::npos) << why;
}

}  // namespace
}  // namespace orvane
