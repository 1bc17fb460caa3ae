// The default area database: built from small sources and from the public
// data, read back through the program's AreaDatabase on a test phone.
#include "tools/areadb/default_area_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "callerid/number_rules.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/test_device.h"
#include "tools/areadb/source_file.h"

namespace orvane::areadb {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";
constexpr char16_t kMain[] = u"\\Program Files\\Orvane\\86.dat";
constexpr char16_t kRecords[] = u"\\Program Files\\Orvane\\86.bin";

MobilePrefixSource SmallMobileSource() {
  MobilePrefixSource source;
  source.carriers = {{"1", "中国联通"}, {"3", "中国移动"}};
  source.areas = {{"9", {"北京", "北京"}}, {"2h", {"浙江", "杭州"}}, {"x", {"西藏", ""}}};
  // 1380002 has no data.
  source.prefixes = {
      {1380000, "9", "3"}, {1380001, "2h", "1"}, {1380003, "x", "3"}, {1390000, "2h", "3"}};
  return source;
}

const std::vector<AreaCode> kSmallCodes = {{"10", "北京市"}, {"571", "浙江省杭州市"}};

// The lines of a main file as they read after unscrambling; a plain comment
// keeps its ';'.
std::vector<std::u16string> ReadableLines(const std::vector<uint8_t>& bytes) {
  const std::u16string units = FromUtf16LeBytes(bytes.data(), bytes.size());
  std::vector<std::u16string> lines;
  std::u16string line;
  for (char16_t unit : units.substr(1)) {
    if (unit != u'\n') {
      line.push_back(unit);
      continue;
    }
    if (line.empty() || line[0] != u';') {
      for (char16_t& u : line) u = ScrambleAreaUnit(u);
    }
    lines.push_back(line.substr(0, line.find(u'\r')));
    line.clear();
  }
  return lines;
}

std::vector<uint8_t> HostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DefaultAreaDatabaseTest : public ::testing::Test {
 protected:
  void Install(const AreaDatabaseFiles& files) {
    test::PutBytes(phone_.files(), kMain, files.main);
    test::PutBytes(phone_.files(), kRecords, files.records);
    const std::u16string main = kMain;
    ASSERT_TRUE(db_.Reload(&main).main);
  }
  std::u16string Find(std::u16string_view number) { return db_.LookupArea(number, false); }

  test::TestDevice phone_;
  AreaDatabase db_{phone_.files(), kFolder};
};

TEST_F(DefaultAreaDatabaseTest, SmallSourcesGiveTheirDescriptions) {
  AreaDatabaseFiles files;
  std::string error;
  ASSERT_TRUE(BuildAreaDatabase(SmallMobileSource(), kSmallCodes, u"86.bin", &files, &error))
      << error;
  test::PutUserFile(phone_.files(), std::u16string(kFolder) + u"user.dat",
                    u"\r\n138:11:user fallback");
  Install(files);
  test::ExpectLookups(
      db_, {
               {u"13800001234", u"北京 中国移动", "the city that repeats the province is left out"},
               {u"13800011234", u"浙江 杭州 中国联通", "province, city and carrier"},
               {u"13800021234", u"user fallback", "a prefix without data has no record"},
               {u"13800031234", u"西藏 中国移动", "a place without a city"},
               {u"13900001234", u"浙江 杭州 中国移动", "a run of its own"},
               {u"13900011234", u"", "beyond the last prefix"},
               {u"+8613800011234", u"浙江 杭州 中国联通", "with the country code"},
               {u"057188881234", u"浙江省 杭州市", "a four-digit code applies up to 12 digits"},
               {u"05718888123", u"浙江省 杭州市", "and to shorter numbers"},
               {u"0571888812345", u"", "but not to 13 digits"},
               {u"+861012345678", u"北京市", "a three-digit code applies up to 11 digits"},
               {u"010123456789", u"", "but not to 12"},
               {u"0105551234", u"北京市", "a seven-digit local number"},
           });
}

TEST_F(DefaultAreaDatabaseTest, TheFileLayout) {
  AreaDatabaseFiles files;
  std::string error;
  ASSERT_TRUE(BuildAreaDatabase(SmallMobileSource(), kSmallCodes, u"86.bin", &files, &error));
  // The first line is a plain comment that names the database.
  const std::u16string firstLine = u";" + std::u16string(kDefaultDatabaseDescription) + u"\r\n";
  EXPECT_EQ(FromUtf16LeBytes(files.main.data(), 2 + 2 * firstLine.size()), u"\uFEFF" + firstLine);
  // Names sorted in each table, ranges for runs of prefixes with data, and
  // one 4-byte record per prefix. Province 2 bits, city 2 bits, card 2 bits.
  EXPECT_EQ(ReadableLines(files.main),
            (std::vector<std::u16string>{
                u";" + std::u16string(kDefaultDatabaseDescription), u"[province]", u"北京", u"浙江",
                u"西藏", u"[city]", u" 杭州", u"[card]", u" 中国移动", u" 中国联通", u"[binfile]",
                u"1380000-1380001:11:86.bin:0:4:2:1:2", u"1380003-1380003:11:86.bin:8:4:2:1:2",
                u"1390000-1390000:11:86.bin:12:4:2:1:2", u"[content]", u"010:11:北京市",
                u"0571:12:浙江省 杭州市"}));
  EXPECT_EQ(files.records, (std::vector<uint8_t>{1 | 1 << 3, 0, 0, 0,           //
                                                 2 | 1 << 2 | 2 << 3, 0, 0, 0,  //
                                                 3 | 1 << 3, 0, 0, 0,           //
                                                 2 | 1 << 2 | 1 << 3, 0, 0, 0}));
}

TEST_F(DefaultAreaDatabaseTest, NamesTheFormatCannotHoldAreRefused) {
  MobilePrefixSource source = SmallMobileSource();
  source.carriers["1"] = "bad\rname";
  AreaDatabaseFiles files;
  std::string error;
  EXPECT_FALSE(BuildAreaDatabase(source, kSmallCodes, u"86.bin", &files, &error));
  EXPECT_EQ(error, "the name 'bad\rname' cannot be stored");

  std::vector<AreaCode> codes = kSmallCodes;
  codes.push_back({"20", std::string("广州\xEF\xB7\x90")});  // U+FDD0 would read as a line feed
  EXPECT_FALSE(BuildAreaDatabase(SmallMobileSource(), codes, u"86.bin", &files, &error));
  EXPECT_EQ(error, "the place of area code 20 cannot be stored");
}

TEST_F(DefaultAreaDatabaseTest, RecordsMustFitFourBytes) {
  MobilePrefixSource source;
  for (int i = 0; i < 2048; ++i) {
    const std::string n = std::to_string(i);
    source.areas["a" + n] = {"p" + n, "c" + n};
    source.carriers["k" + n] = "carrier" + n;
  }
  source.prefixes = {{1380000, "a1", "k1"}};
  AreaDatabaseFiles files;
  std::string error;
  EXPECT_FALSE(BuildAreaDatabase(source, {}, u"86.bin", &files, &error));
  EXPECT_EQ(error, "the name tables are too large for 4-byte records");
}

// The database the build made from the repository's copies of the public data.
class BuiltAreaDatabaseTest : public DefaultAreaDatabaseTest {
 protected:
  void SetUp() override {
    const std::string folder = ORVANE_SOURCE_DIR "/resources/data/area/";
    std::string error;
    ASSERT_TRUE(
        ParseMobilePrefixes(*ReadSourceFile(folder + "mobilephones.data.gz"), &mobile_, &error))
        << error;
    ASSERT_TRUE(ParseAreaCodes(*ReadSourceFile(folder + "86-zh.txt"), &codes_, &error)) << error;
    built_.main = HostFile(ORVANE_BIN_DIR "/tools/areadb/86.dat");
    built_.records = HostFile(ORVANE_BIN_DIR "/tools/areadb/86.bin");
    ASSERT_FALSE(built_.main.empty());
    Install(built_);
  }

  MobilePrefixSource mobile_;
  std::vector<AreaCode> codes_;
  AreaDatabaseFiles built_;
};

TEST_F(BuiltAreaDatabaseTest, RebuildingGivesTheSameBytes) {
  AreaDatabaseFiles rebuilt;
  std::string error;
  ASSERT_TRUE(BuildAreaDatabase(mobile_, codes_, u"86.bin", &rebuilt, &error)) << error;
  EXPECT_TRUE(rebuilt.main == built_.main);
  EXPECT_TRUE(rebuilt.records == built_.records);
}

TEST_F(BuiltAreaDatabaseTest, EveryMobilePrefixGetsItsProvinceCityAndCarrier) {
  std::vector<bool> hasData(2000000);
  for (const MobilePrefix& p : mobile_.prefixes) {
    hasData[p.prefix] = true;
    const std::u16string number = ToU16(std::to_string(p.prefix) + "1234");
    const std::u16string expected =
        MobileDescription(mobile_.areas.at(p.area), mobile_.carriers.at(p.carrier));
    ASSERT_EQ(Find(number), expected) << ToUtf8(number);
  }
  // A mobile number of a prefix without data gets nothing (179xx numbers
  // are not mobile numbers but IP-dial prefixes, which the lookup removes).
  size_t withoutData = 0;
  for (uint32_t prefix = 1300000; prefix < 1900000; ++prefix) {
    const std::u16string number = ToU16(std::to_string(prefix) + "0000");
    if (hasData[prefix] || AreaKey(number).key != number) continue;
    ++withoutData;
    ASSERT_EQ(Find(number), u"") << prefix;
  }
  EXPECT_GT(withoutData, 0u);
}

TEST_F(BuiltAreaDatabaseTest, EveryAreaCodeGetsItsPlace) {
  for (const AreaCode& code : codes_) {
    const std::string trunkAndCode = "0" + code.code;
    const std::string longest = trunkAndCode + std::string(kLongestLocalNumber, '8');
    EXPECT_EQ(Find(ToU16(longest)), AreaCodeDescription(code.place)) << longest;
    EXPECT_EQ(Find(ToU16(trunkAndCode + "5551234")), AreaCodeDescription(code.place));
    EXPECT_EQ(Find(ToU16(longest + "8")), u"") << longest;
  }
}

TEST_F(BuiltAreaDatabaseTest, NumbersAUserChecksFirst) {
  const std::u16string mobile = Find(u"13800138000");
  EXPECT_EQ(mobile, u"北京 中国移动");
  EXPECT_NE(Find(u"+8657188881234").find(u"杭州"), std::u16string::npos);
  EXPECT_NE(Find(u"0105551234").find(u"北京"), std::u16string::npos);
  EXPECT_EQ(Find(u"12345"), u"");
  EXPECT_EQ(Find(u"+14155550123"), u"");
  EXPECT_EQ(Find(u"10086"), u"");
}

}  // namespace
}  // namespace orvane::areadb
