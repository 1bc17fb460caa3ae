// The default area databases: written from small contents, merged from
// small sources, and the ones the build made from the public data, read
// back through the program's AreaDatabase on a test phone.
#include "tools/areadb/default_area_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "callerid/number_rules.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/test_device.h"
#include "tools/areadb/area_sources.h"
#include "tools/areadb/place_names.h"

namespace orvane::areadb {
namespace {

// Tests that BuildAreaDatabase turns a DatabaseContent into a main file and a records file that
// AreaDatabase reads back, and that ChineseDatabase and EnglishDatabase merge AreaSources as the
// cases expect. DefaultAreaDatabaseTest writes both files into a TestDevice's file store under
// kFolder and reloads db_, so each test must call Build or Install before Find.
// BuiltAreaDatabaseTest checks the files the build produced against a fresh rebuild and against
// the sources, sharing one AreaSources read once per suite through a static pointer. Free helpers
// decode the main file's lines and judge whether a description names a city.
constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

// Four mobile prefixes and three text rows, small enough that every table index and record offset
// can be checked by hand; 1380001 and 1380003 split the first prefixes into two runs.
DatabaseContent SmallContent() {
  DatabaseContent content;
  content.description = u"small";
  // 1380002 has no data.
  content.mobiles = {{1380000, "北京", "", "中国移动"},
                     {1380001, "浙江", "杭州", "中国联通"},
                     {1380003, "西藏", "", "中国移动"},
                     {1390000, "浙江", "杭州", "中国移动"}};
  // The middle number of a text row is the longest full number, trunk 0 included, that the row
  // still matches: 057188881234 has 12 digits and matches 0571, while 0571888812345 has 13 and
  // does not.
  content.texts = {{"010", 11, "北京市"}, {"0571", 12, "浙江省 杭州市"}, {"199", 11, "中国电信"}};
  return content;
}

// The lines of a main file as they read after unscrambling; a plain comment
// keeps its ';'.
std::vector<std::u16string> ReadableLines(const std::vector<uint8_t>& bytes) {
  // The bytes are UTF-16LE, and substr(1) below drops the first unit, the byte-order mark that
  // TheFileLayout expects at the start of the file.
  const std::u16string units = FromUtf16LeBytes(bytes.data(), bytes.size());
  std::vector<std::u16string> lines;
  std::u16string line;
  // Only units followed by '\n' are emitted, so a final line without a line feed is dropped.
  for (char16_t unit : units.substr(1)) {
    if (unit != u'\n') {
      line.push_back(unit);
      continue;
    }
    // Lines starting with ';' are stored as they are; every other unit goes through
    // ScrambleAreaUnit, which yields the readable text, as the expected lines in TheFileLayout
    // show.
    if (line.empty() || line[0] != u';') {
      for (char16_t& u : line) u = ScrambleAreaUnit(u);
    }
    // Everything from the first '\r' on is cut, so a "\r\n" ending leaves only the text.
    lines.push_back(line.substr(0, line.find(u'\r')));
    line.clear();
  }
  return lines;
}

// Reads a file of the host machine whole; a file that cannot be opened yields an empty vector,
// which RebuildingGivesTheSameBytes checks for.
std::vector<uint8_t> HostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// phone_ is declared before db_, so it is constructed first and db_ can take its file store in its
// initializer.
class DefaultAreaDatabaseTest : public ::testing::Test {
 protected:
  // The main file is stored as name + ".dat" and the records as name + ".bin"; the main file
  // refers to the records by the name given to BuildAreaDatabase, so Build passes name + ".bin"
  // there to keep the two in step.
  void Install(const AreaDatabaseFiles& files, const std::u16string& name = u"86") {
    const std::u16string main = kFolder + name + u".dat";
    test::PutBytes(phone_.files(), main, files.main);
    test::PutBytes(phone_.files(), kFolder + name + u".bin", files.records);
    // Reload must accept the main file and report no problems, so a test never runs its lookups
    // against a half-loaded database.
    ASSERT_TRUE(db_.Reload(&main).main);
    ASSERT_TRUE(db_.problems().empty());
  }
  void Build(const DatabaseContent& content, const std::u16string& name = u"86") {
    AreaDatabaseFiles files;
    std::string error;
    ASSERT_TRUE(BuildAreaDatabase(content, name + u".bin", &files, &error)) << error;
    Install(files, name);
  }
  // Returns the description AreaDatabase gives a whole number, or an empty string when nothing
  // matches.
  std::u16string Find(std::u16string_view number) { return db_.LookupArea(number); }

  test::TestDevice phone_;
  AreaDatabase db_{phone_.files(), kFolder};
};

TEST_F(DefaultAreaDatabaseTest, SmallContentGivesItsDescriptions) {
  // The user file gives prefix 138 a text, which shows only where the default database has no
  // record, as for 1380002.
  test::PutUserFile(phone_.files(), std::u16string(kFolder) + u"user.dat",
                    u"\r\n138:11:user fallback");
  Build(SmallContent());
  test::ExpectLookups(
      db_, {
               {u"13800001234", u"北京 中国移动", "province and carrier"},
               {u"13800011234", u"浙江 杭州 中国联通", "province, city and carrier"},
               {u"13800021234", u"user fallback", "a prefix without data has no record"},
               {u"13800031234", u"西藏 中国移动", "a place without a city"},
               {u"13900001234", u"浙江 杭州 中国移动", "a run of its own"},
               {u"13900011234", u"", "beyond the last prefix"},
               {u"+8613800011234", u"浙江 杭州 中国联通", "with the country code"},
               {u"19912345678", u"中国电信", "a carrier for the range"},
               {u"057188881234", u"浙江省 杭州市", "a four-digit code applies up to 12 digits"},
               {u"05718888123", u"浙江省 杭州市", "and to shorter numbers"},
               {u"0571888812345", u"", "but not to 13 digits"},
               {u"+861012345678", u"北京市", "a three-digit code applies up to 11 digits"},
               {u"010123456789", u"", "but not to 12"},
               {u"0105551234", u"北京市", "a seven-digit local number"},
           });
}

// Checks the bytes BuildAreaDatabase writes, without going through AreaDatabase.
TEST_F(DefaultAreaDatabaseTest, TheFileLayout) {
  AreaDatabaseFiles files;
  std::string error;
  ASSERT_TRUE(BuildAreaDatabase(SmallContent(), u"86.bin", &files, &error));
  // The first line is a plain comment that names the database.
  const std::u16string firstLine = u";small\r\n";
  // Two bytes of byte-order mark plus two per UTF-16 unit: ";small\r\n" has 8 units, so the first
  // 18 bytes are compared.
  EXPECT_EQ(FromUtf16LeBytes(files.main.data(), 2 + 2 * firstLine.size()), u"\uFEFF" + firstLine);
  // Names sorted in each table, ranges for runs of prefixes with data, and
  // one 4-byte record per prefix. Province 2 bits, city 1 bit, card 2 bits.
  EXPECT_EQ(ReadableLines(files.main),
            (std::vector<std::u16string>{
                u";small", u"[province]", u"北京", u"浙江", u"西藏", u"[city]", u" 杭州", u"[card]",
                u" 中国移动", u" 中国联通", u"[binfile]", u"1380000-1380001:11:86.bin:0:4:2:1:2",
                u"1380003-1380003:11:86.bin:8:4:2:1:2", u"1390000-1390000:11:86.bin:12:4:2:1:2",
                u"[content]", u"010:11:北京市", u"0571:12:浙江省 杭州市", u"199:11:中国电信"}));
  // Each 4-byte record packs the province index in bits 0–1, the city index in bit 2 and the card
  // index from bit 3, counting from 1 in each sorted table so that 0 can mean none: 浙江 is 2, 杭州 is
  // 1 and 中国联通 is 2, giving 2 | 1 << 2 | 2 << 3 for 1380001. The offsets in [binfile] follow: the
  // first run holds two records, so 1380003 starts at 8 and 1390000 at 12.
  EXPECT_EQ(files.records, (std::vector<uint8_t>{1 | 1 << 3, 0, 0, 0,           //
                                                 2 | 1 << 2 | 2 << 3, 0, 0, 0,  //
                                                 3 | 1 << 3, 0, 0, 0,           //
                                                 2 | 1 << 2 | 1 << 3, 0, 0, 0}));
}

// Each case starts from SmallContent and breaks one rule; the build must fail and give exactly
// that case's message.
TEST_F(DefaultAreaDatabaseTest, WhatTheFormatCannotHoldIsRefused) {
  struct Case {
    DatabaseContent content;
    const char* error;
  } cases[] = {
      {SmallContent(), "the name 'bad\rname' cannot be stored"},
      {SmallContent(), "the text of 020 cannot be stored"},
      {SmallContent(), "a mobile record names no place"},
      {SmallContent(), "the description cannot be stored"},
  };
  // A '\r' inside a name would end its line in the main file.
  cases[0].content.mobiles[1].carrier = "bad\rname";
  // U+FDD0 would read as a line feed.
  cases[1].content.texts.push_back({"020", 11, std::string("广州\xEF\xB7\x90")});
  // A mobile record with no province is refused rather than written with an empty place.
  cases[2].content.mobiles[0].province.clear();
  // The description becomes the first line of the main file, so it cannot span lines.
  cases[3].content.description = u"two\nlines";
  // files and error are fresh for each case, so one case's message cannot carry over into the
  // next.
  for (const Case& c : cases) {
    AreaDatabaseFiles files;
    std::string error;
    EXPECT_FALSE(BuildAreaDatabase(c.content, u"86.bin", &files, &error));
    EXPECT_EQ(error, c.error);
  }
}

// 2048 distinct names in each of the province, city and card tables need at least 11 bits per
// index, 33 or more in all, which cannot fit in 32 bits.
TEST_F(DefaultAreaDatabaseTest, RecordsMustFitFourBytes) {
  DatabaseContent content;
  for (uint32_t i = 0; i < 2048; ++i) {
    const std::string n = std::to_string(i);
    content.mobiles.push_back({1380000 + i, "p" + n, "c" + n, "carrier" + n});
  }
  AreaDatabaseFiles files;
  std::string error;
  EXPECT_FALSE(BuildAreaDatabase(content, u"86.bin", &files, &error));
  EXPECT_EQ(error, "the name tables are too large for 4-byte records");
}

// Both sources in small: the 2015 set and libphonenumber's tables.
AreaSources SmallSources() {
  // Carriers and places of the mobile source are keyed by short codes that the prefixes refer to;
  // each prefix row is (prefix, place key, carrier key).
  AreaSources s;
  s.mobile.carriers = {
      {"1", "中国联通"}, {"3", "中国移动"}, {"d", "未知"}, {"4", "虚拟"}, {"b", "阿里通信"}};
  s.mobile.areas = {{"9", {"北京", "北京"}},
                    {"2h", {"浙江", "杭州"}},
                    {"x", {"湖北", "襄阳"}},
                    {"j", {"湖北", "江汉（天门/仙桃/潜江）区"}},
                    {"m", {"安徽", "马鞍山"}},
                    {"w", {"湖北", "武汉"}},
                    {"u", {"西藏", ""}},
                    {"jl", {"吉林", "吉林"}},
                    // Places of no prefix: their provinces are known all the same.
                    {"f", {"福建", "厦门"}},
                    {"q", {"河北", "秦皇岛"}},
                    {"n", {"河南", "南阳"}},
                    {"s", {"新疆", "乌鲁木齐"}}};
  // 1380002 and 1380004 are left out, and 1451800 lies inside libphonenumber's block 1451, so the
  // merge has gaps to fill and overlaps to resolve.
  s.mobile.prefixes = {{1380000, "9", "3"}, {1380001, "2h", "1"}, {1380003, "u", "d"},
                       {1380005, "w", "3"}, {1380006, "w", "3"},  {1390000, "x", "3"},
                       {1390001, "j", "3"}, {1390002, "x", "3"},  {1451800, "m", "1"},
                       {1700000, "w", "4"}, {1705001, "jl", "b"}, {1705002, "jl", "d"}};
  // Area codes without the trunk 0, each with the place the code list gives it.
  s.codes = {{"10", "北京市"},
             {"335", "河北省秦皇岛市"},
             {"565", "安徽省巢湖市"},
             {"728", "湖北省"},
             {"993", "新疆维吾尔自治区"}};
  // Builds a PrefixTable from a list of (digit prefix, text) pairs; the tables below are keyed by
  // prefixes of different lengths, mobile and fixed alike.
  const auto table = [](std::initializer_list<std::pair<const std::string, std::string>> texts) {
    PrefixTable t;
    t.texts = texts;
    return t;
  };
  s.places = table({{"1380000", "北京市"},
                    {"1380001", "浙江省杭州市"},
                    {"1380005", "湖北省武汉市"},
                    {"1380006", "湖北省武汉市"},
                    {"139000", "湖北省襄樊市"},
                    {"1390001", "湖北省武汉市"},  // the 2015 set names the Jianghan cities
                    {"1451", "北京市"},           // a block default the 2015 set refines
                    {"14700", "福建省福州市"},    // a place only libphonenumber knows
                    {"1760000", "台湾省台北市"},  // a province the 2015 set does not know
                    {"1700000", "湖北省武汉市"},
                    {"1705001", "吉林省吉林市"},
                    {"10", "北京市"},
                    {"33", "河北省秦皇岛市"},
                    {"377", "河南省南阳市"},
                    {"728", "湖北省仙桃市"},
                    {"993", "新疆石河子市"}});
  s.englishPlaces = table({{"1380000", "Beijing"},
                           {"1380001", "Hangzhou, Zhejiang"},
                           {"1380005", "Wuhan, Hubei"},
                           {"1380006", "Wuhan, Hubei"},
                           {"139000", "Xiangfan, Hubei"},
                           {"1390001", "Wuhan, Hubei"},
                           {"1451", "Beijing"},
                           {"14700", "Fuzhou, Fujian"},
                           {"1760000", "Taipei, Taiwan"},
                           {"1700000", "Wuhan, Hubei"},
                           {"1705001", "Jilin, Jilin"},
                           {"10", "Beijing"},
                           {"33", "Qinhuangdao, Hebei"},
                           {"377", "Nanyang, Henan"},
                           {"728", "Xiantao, Hubei"},
                           {"993", "Shihezi, Xinjiang"}});
  s.carriers = table({{"138", "中国移动"},
                      {"139", "中国移动"},
                      {"145", "中国联通"},
                      {"147", "中国移动"},
                      {"1700", "中国电信"},
                      {"1705", "中国移动"},
                      {"176", "中国联通"},
                      {"199", "中国电信"}});
  s.englishCarriers = table({{"138", "China Mobile"},
                             {"139", "China Mobile"},
                             {"145", "China Unicom"},
                             {"147", "China Mobile"},
                             {"1700", "China Telecom"},
                             {"1705", "China Mobile"},
                             {"176", "China Unicom"},
                             {"199", "China Telecom"}});
  // Renames applied to the mobile source's cities, a code's own place, and English names for
  // places that libphonenumber does not name.
  s.names.cities = {{"襄樊", "襄阳"}, {"江汉（天门/仙桃/潜江）区", "天门/仙桃/潜江"}};
  s.names.codes = {{"728", {"湖北", "天门/仙桃/潜江"}}};
  s.names.english = {{{"湖北", "天门/仙桃/潜江"}, "Tianmen/Xiantao/Qianjiang, Hubei"}};
  return s;
}

// Checks the merge as data first, then as descriptions read through a built database.
TEST_F(DefaultAreaDatabaseTest, TheChineseDatabaseMergesBothSources) {
  const DatabaseContent content = ChineseDatabase(SmallSources());
  EXPECT_EQ(content.description, kChineseDatabaseDescription);
  // Every prefix of either source, once.
  std::vector<uint32_t> prefixes;
  for (const MobileRecord& r : content.mobiles) prefixes.push_back(r.prefix);
  std::vector<uint32_t> expected = {1380000, 1380001, 1380003, 1380005,
                                    1380006, 1390000, 1390001, 1390002};
  // libphonenumber's six-digit key 139000 covers 1390000–1390009; 1390000 through 1390002 already
  // come from the mobile source, so 1390003–1390009 are added here.
  for (uint32_t p = 1390003; p <= 1390009; ++p) expected.push_back(p);
  // The four-digit key 1451 covers 1451000–1451999, which includes the mobile source's 1451800;
  // the five-digit key 14700 covers 1470000–1470099.
  for (uint32_t p = 1451000; p <= 1451999; ++p) expected.push_back(p);
  for (uint32_t p = 1470000; p <= 1470099; ++p) expected.push_back(p);
  // Keys such as 10, 33 and 728 are fixed-line codes and give no mobile prefixes.
  for (uint32_t p : {1700000, 1705001, 1705002, 1760000}) expected.push_back(p);
  EXPECT_EQ(prefixes, expected);

  Build(content);
  test::ExpectLookups(
      db_, {
               {u"13800001234", u"北京 中国移动", "the 2015 set's place and carrier"},
               {u"13800031234", u"西藏 中国移动", "its unknown carrier is libphonenumber's"},
               {u"13900011234", u"湖北 天门/仙桃/潜江 中国移动",
                "where the sources disagree the 2015 set wins, its place named the one way"},
               {u"14518001234", u"安徽 马鞍山 中国联通", "also over a block default"},
               {u"14518011234", u"北京 中国联通", "the block default fills the rest"},
               {u"13900051234", u"湖北 襄阳 中国移动", "libphonenumber's old name of a place"},
               {u"+8614700991234", u"福建 福州 中国移动", "a prefix only libphonenumber knows"},
               {u"17000001234", u"湖北 武汉 中国电信 虚拟运营商",
                "a virtual operator by its host network"},
               {u"17050011234", u"吉林 吉林 中国移动 阿里通信",
                "with its brand; a city named like its province"},
               {u"17050021234", u"吉林 吉林 中国移动", "an unknown carrier of a virtual range"},
               {u"17600001234", u"台湾省台北市 中国联通", "a place of its own"},
               {u"17600011234", u"中国联通", "a prefix without a place names its carrier"},
               {u"19912345678", u"中国电信", "so does a range without places"},
               {u"0105551234", u"北京", "area codes named as mobile prefixes are"},
               {u"0335123456", u"河北 秦皇岛", "the 2011 area codes"},
               {u"03771234567", u"河南 南阳", "and those only libphonenumber knows"},
               {u"0331234567", u"", "not libphonenumber's shorter form of a listed code"},
               {u"09931234567", u"新疆 石河子", "libphonenumber's city where the list has none"},
               {u"07281234567", u"湖北 天门/仙桃/潜江", "the project's own place of a code"},
               {u"+8610086", u"", "a service number has no place"},
           });
}

// Uses the same SmallSources, stored as 86en so that its files sit beside a Chinese database
// without clashing.
TEST_F(DefaultAreaDatabaseTest, TheEnglishDatabaseGivesTheSamePlacesInEnglish) {
  const DatabaseContent content = EnglishDatabase(SmallSources());
  EXPECT_EQ(content.description, kEnglishDatabaseDescription);
  Build(content, u"86en");
  test::ExpectLookups(
      db_, {
               {u"13800001234", u"Beijing China Mobile", "a place both sources name"},
               {u"13800011234", u"Hangzhou, Zhejiang China Unicom", "the 2015 carrier in English"},
               {u"13800031234", u"China Mobile", "a place without an English name: the carrier"},
               {u"13900001234", u"Xiangfan, Hubei China Mobile", "the English name of 湖北 襄阳"},
               {u"13900011234", u"Tianmen/Xiantao/Qianjiang, Hubei China Mobile",
                "the project's own English name"},
               {u"14518001234", u"China Unicom", "a place without any English name: the carrier"},
               {u"14518011234", u"Beijing China Unicom", "libphonenumber's place"},
               {u"+8614700991234", u"Fuzhou, Fujian China Mobile", "a prefix only it knows"},
               {u"17000001234", u"Wuhan, Hubei China Telecom MVNO", "a virtual operator's host"},
               {u"17050011234", u"Jilin, Jilin China Mobile MVNO", "a brand's host"},
               {u"19912345678", u"China Telecom", "the carrier of a range without places"},
               {u"0105551234", u"Beijing", "area codes in English"},
               {u"0335123456", u"Qinhuangdao, Hebei", "by libphonenumber's shorter form"},
               {u"09931234567", u"Shihezi, Xinjiang", "the city the 2011 list lacks"},
               {u"07281234567", u"Tianmen/Xiantao/Qianjiang, Hubei", "named as the prefixes are"},
               {u"05651234567", u"", "a code without an English name"},
           });
}

// The databases the build made from the repository's copies of the public
// data.
class BuiltAreaDatabaseTest : public DefaultAreaDatabaseTest {
 protected:
  // Reads the repository's source data once for the whole suite; every test below reads sources_
  // and does not change it.
  static void SetUpTestSuite() {
    sources_ = new AreaSources;
    std::string error;
    ASSERT_TRUE(ReadAreaSources(ORVANE_SOURCE_DIR "/resources/data/area", sources_, &error))
        << error;
  }
  static void TearDownTestSuite() {
    delete sources_;
    sources_ = nullptr;
  }
  // The two files the build wrote for this database name, in the order of AreaDatabaseFiles: main,
  // then records.
  AreaDatabaseFiles Built(const std::string& name) {
    return {HostFile(ORVANE_BIN_DIR "/tools/areadb/" + name + ".dat"),
            HostFile(ORVANE_BIN_DIR "/tools/areadb/" + name + ".bin")};
  }

  // Every seven-digit prefix of either source, found independently of the
  // merge: the 2015 set's, and libphonenumber's mobile prefixes written out.
  std::set<uint32_t> PrefixesOfBothSources() const {
    // The mobile source's prefixes go in as they are; the libphonenumber keys are widened to seven
    // digits here rather than taken from the merged content, so a loss in the merge shows up in
    // the lookups.
    std::set<uint32_t> prefixes;
    for (const MobilePrefix& p : sources_->mobile.prefixes) prefixes.insert(p.prefix);
    for (const auto& [key, text] : sources_->places.texts) {
      // Fixed-line keys such as "10" are skipped; only keys that IsMobileNumber accepts are
      // widened.
      if (!IsMobileNumber(ToU16(key))) continue;
      uint32_t scale = 1;
      // scale is 10 to the power of the missing digits: key "14700" has 5 digits, so scale is 100
      // and 1470000–1470099 are inserted.
      for (size_t i = key.size(); i < 7; ++i) scale *= 10;
      const uint32_t low = static_cast<uint32_t>(std::stoul(key)) * scale;
      for (uint32_t i = 0; i < scale; ++i) prefixes.insert(low + i);
    }
    return prefixes;
  }

  // The place names of the sources, as the databases were built with them.
  static PlaceNames Names() {
    std::vector<std::string> provinces;
    for (const auto& [key, place] : sources_->mobile.areas) provinces.push_back(place.province);
    return PlaceNames(provinces, sources_->names);
  }

  static AreaSources* sources_;
};
// Set in SetUpTestSuite and cleared in TearDownTestSuite.
AreaSources* BuiltAreaDatabaseTest::sources_ = nullptr;

// Whether a source names a city for a place, as it writes it: the 2015 set
// with a second name that is not its municipality again ("北京 北京"),
// libphonenumber with a place below its province ("浙江省杭州市", not
// "湖北省" or "北京市").
bool IsMunicipality(std::string_view province) {
  // A province name beginning with one of these counts as its own city, so a repeated second name
  // or a place text such as "北京市" names no city below it.
  for (std::string_view city : {"北京", "上海", "天津", "重庆", "香港", "澳门"}) {
    if (province.starts_with(city)) return true;
  }
  return false;
}
// The mobile source names a city when the city field is filled and the province is not a
// municipality; "北京 北京" therefore does not count.
bool OldSourceNamesCity(const MobilePlace& place) {
  return !place.city.empty() && !IsMunicipality(place.province);
}
// A libphonenumber text names a city when it is not a municipality and ends in one of these level
// words: "浙江省杭州市" ends in 市, while "湖北省" ends in 省 and does not.
bool LibSourceNamesCity(std::string_view text) {
  if (IsMunicipality(text)) return false;
  for (std::string_view level : {"市", "州", "地区", "盟", "县", "林区"}) {
    if (text.ends_with(level)) return true;
  }
  return false;
}

// Whether a description names a city: "四川 凉山 中国联通", not "四川 中国联通";
// "Liangshan, Sichuan China Unicom", not "Sichuan China Unicom". A
// municipality is a city ("北京 中国移动", "Hong Kong China Unicom").
bool ChineseNamesCity(std::u16string_view text) {
  // Without a blank the text is a bare place or carrier. Otherwise the second word decides: a
  // carrier there, starting 中国 as in "四川 中国联通", means no city, while "四川 凉山 中国联通" has one.
  const size_t blank = text.find(u' ');
  return blank != std::u16string_view::npos &&
         (IsMunicipality(ToUtf8(text)) || !text.substr(blank + 1).starts_with(u"中国"));
}
// A municipality's English name is followed by a blank; any other place names a city only in the
// "City, Province" form.
bool EnglishNamesCity(std::u16string_view text) {
  for (std::u16string_view city :
       {u"Beijing ", u"Shanghai ", u"Tianjin ", u"Chongqing ", u"Hong Kong ", u"Macau "}) {
    if (text.starts_with(city)) return true;
  }
  return text.find(u", ") != std::u16string_view::npos;
}

// A rebuild from the repository's sources must give byte-for-byte the files the build wrote, for
// both the Chinese and the English database.
TEST_F(BuiltAreaDatabaseTest, RebuildingGivesTheSameBytes) {
  for (const auto& [name, content] : {std::pair{std::string("86"), ChineseDatabase(*sources_)},
                                      std::pair{std::string("86en"), EnglishDatabase(*sources_)}}) {
    AreaDatabaseFiles rebuilt;
    std::string error;
    ASSERT_TRUE(BuildAreaDatabase(content, ToU16(name + ".bin"), &rebuilt, &error)) << error;
    const AreaDatabaseFiles built = Built(name);
    // A missing built file reads as empty, so this reports the missing file by name instead of
    // leaving only an unequal comparison.
    EXPECT_FALSE(built.main.empty()) << name;
    EXPECT_TRUE(rebuilt.main == built.main) << name;
    EXPECT_TRUE(rebuilt.records == built.records) << name;
  }
}

// Every prefix of both sources is found in every written form of a mobile
// number, and partly typed in the lookup window's collect mode.
TEST_F(BuiltAreaDatabaseTest, EveryPrefixOfBothSourcesIsFoundInEveryForm) {
  // Loads the built Chinese database under the default name 86.
  Install(Built("86"));
  const std::set<uint32_t> prefixes = PrefixesOfBothSources();
  // More than 4000 prefixes must come from libphonenumber alone, which shows the widening in
  // PrefixesOfBothSources took effect.
  EXPECT_GT(prefixes.size(), sources_->mobile.prefixes.size() + 4000);
  std::set<uint32_t> oldPrefixes;
  for (const MobilePrefix& p : sources_->mobile.prefixes) oldPrefixes.insert(p.prefix);
  for (uint32_t prefix : prefixes) {
    const std::u16string digits = ToU16(std::to_string(prefix));
    // A prefix and 1234 make the 11-digit mobile number, e.g. 13800001234 for 1380000.
    const std::u16string number = digits + u"1234";
    const std::u16string text = Find(number);
    ASSERT_FALSE(text.empty()) << prefix;
    // Country code with or without plus or 00, trunk 0, the 17951 dial prefix, and that prefix
    // before +86 must all give the description of the bare number.
    for (std::u16string_view form : {u"+86", u"0086", u"86", u"0", u"17951", u"17951+86"}) {
      ASSERT_EQ(Find(std::u16string(form) + number), text) << ToUtf8(form) << prefix;
    }
    AreaMatchList typed;
    // Only seven digits after +86, as when the number is partly typed; the first match must still
    // report the full mobile length and the same text as the whole number.
    db_.LookupArea(u"+86" + digits, typed);
    ASSERT_FALSE(typed.items().empty()) << prefix;
    ASSERT_EQ(typed.items().front().M, kMobileNumberLength) << prefix;
    ASSERT_EQ(typed.items().front().text, text) << prefix;
  }
  // Where both sources know a prefix, the 2015 set's place is shown, named
  // the one way.
  const PlaceNames names = Names();
  for (const MobilePrefix& p : sources_->mobile.prefixes) {
    const MobilePlace place = names.Named(sources_->mobile.areas.at(p.area));
    const std::u16string text = Find(ToU16(std::to_string(p.prefix) + "1234"));
    // The name of the mobile source's place, after renaming, comes first in the description,
    // followed by a blank, even where libphonenumber names another place.
    ASSERT_TRUE(StartsWith(text, ToU16(PlaceNames::Chinese(place) + " "))) << p.prefix;
  }
}

TEST_F(BuiltAreaDatabaseTest, NumbersAUserChecksFirst) {
  Install(Built("86"));
  test::ExpectLookups(db_, {
                               {u"13800138000", u"北京 中国移动"},
                               {u"+8614700001234", u"福建 福州 中国移动"},
                               {u"14700001234", u"福建 福州 中国移动"},
                               {u"008617700001234", u"北京 中国电信"},
                               {u"+8657188881234", u"浙江 杭州"},
                               {u"8657188881234", u"浙江 杭州", "86 without the plus"},
                               {u"86057188881234", u"浙江 杭州", "and with the trunk 0"},
                               {u"861055512345", u"北京"},
                               {u"0105551234", u"北京"},
                               {u"1019313800138000", u"北京 中国移动", "the IP-dial prefix 10193"},
                               {u"10193057188881234", u"浙江 杭州"},
                               {u"17007984337", u"江西 南昌 中国电信 虚拟运营商"},
                               {u"04321234567", u"吉林 吉林", "the city of Jilin"},
                               {u"08341234567", u"四川 凉山"},
                               {u"07281234567", u"湖北 天门/仙桃/潜江"},
                               {u"09931234567", u"新疆 石河子"},
                               {u"19912345678", u"中国电信"},
                               {u"16612345678", u"中国联通"},
                               {u"19212345678", u"中国广电"},
                               {u"+8610086", u"", "a service number, not Beijing"},
                               {u"+8695555", u"", "not 宁夏 中卫"},
                               {u"+864008123123", u""},
                               {u"+86106575000001", u""},
                               {u"+8610690000", u"", "a short SMS number, not Beijing"},
                               {u"008610657500", u""},
                               {u"10193", u""},
                               {u"+869551234567", u"宁夏 中卫", "a Zhongwei fixed line"},
                               {u"12345", u""},
                               {u"+14155550123", u""},
                               {u"10086", u""},
                           });
  // Every mobile range with a carrier names at least its carrier.
  for (const auto& [key, carrier] : sources_->carriers.texts) {
    // Each carrier key is padded with 9s to eleven digits, e.g. "199" gives 19999999999, so the
    // number falls inside that carrier's range.
    const std::u16string number = ToU16(key + std::string(11 - key.size(), '9'));
    EXPECT_FALSE(Find(number).empty()) << key;
  }
}

TEST_F(BuiltAreaDatabaseTest, EveryAreaCodeGetsItsPlace) {
  Install(Built("86"));
  const PlaceNames names = Names();
  // For each listed code the expected place comes from merging the list's place with
  // libphonenumber's text for the same code, or with none when libphonenumber lacks it.
  for (const AreaCode& code : sources_->codes) {
    const auto lib = sources_->places.texts.find(code.code);
    const MobilePlace place = names.AreaCodePlace(
        code.code, &code.place, lib == sources_->places.texts.end() ? nullptr : &lib->second);
    const std::u16string description = ToU16(PlaceNames::Chinese(place));
    const std::string trunkAndCode = "0" + code.code;
    // The trunk 0, the code and kLongestLocalNumber digits make the longest number the code may
    // match; one digit more must match nothing.
    const std::string longest = trunkAndCode + std::string(kLongestLocalNumber, '8');
    EXPECT_EQ(Find(ToU16(longest)), description) << longest;
    EXPECT_EQ(Find(ToU16(trunkAndCode + "5551234")), description);
    EXPECT_EQ(Find(ToU16(longest + "8")), u"") << longest;
    // A fixed line in every written form finds the same.
    for (const char* form : {"+86", "0086", "86"}) {
      // Written with the country code the trunk 0 is left out, and the local number has eight
      // digits.
      EXPECT_EQ(Find(ToU16(form + code.code + "55512345")), description) << form << code.code;
    }
  }
}

// The census: for every seven-digit prefix for which a source names a
// city, both databases name one.
TEST_F(BuiltAreaDatabaseTest, NoCityASourceNamesIsLostInEitherLanguage) {
  // Indexed by the seven-digit prefix itself; every mobile prefix begins with 1, so each lies
  // below 2000000.
  std::vector<bool> hasCity(2000000, false);
  for (const MobilePrefix& p : sources_->mobile.prefixes) {
    if (OldSourceNamesCity(sources_->mobile.areas.at(p.area))) hasCity[p.prefix] = true;
  }
  for (uint32_t prefix : PrefixesOfBothSources()) {
    // The longest libphonenumber key that starts the prefix gives its place, as a block default
    // covers the prefixes under it.
    const std::string* text = sources_->places.LongestMatch(std::to_string(prefix));
    if (text && LibSourceNamesCity(*text)) hasCity[prefix] = true;
  }
  const size_t withCity = static_cast<size_t>(std::count(hasCity.begin(), hasCity.end(), true));
  // Keeps the census from passing trivially when the sources are missing or misread.
  EXPECT_GT(withCity, 280000u);
  for (const auto& [name, namesCity] : {std::pair{std::u16string(u"86"), &ChineseNamesCity},
                                        std::pair{std::u16string(u"86en"), &EnglishNamesCity}}) {
    // Each database is installed under its own name and replaces the one loaded before it.
    Install(Built(ToUtf8(name)), name);
    size_t lost = 0;
    for (uint32_t prefix = 1000000; prefix < 2000000; ++prefix) {
      if (!hasCity[prefix]) continue;
      const std::u16string text = Find(ToU16(std::to_string(prefix) + "1234"));
      if (!namesCity(text)) {
        ++lost;
        ADD_FAILURE() << ToUtf8(name) << ": " << prefix << " reads " << ToUtf8(text);
        // The return ends the whole test after eleven failures, so a failing Chinese database
        // leaves the English one unchecked.
        if (lost > 10) return;
      }
    }
  }
}

TEST_F(BuiltAreaDatabaseTest, TheEnglishDatabaseNamesPlacesInEnglish) {
  // Installed as 86en, the name its files were built under.
  Install(Built("86en"), u"86en");
  test::ExpectLookups(db_, {
                               {u"13800138000", u"Beijing China Mobile"},
                               {u"+8657188881234", u"Hangzhou, Zhejiang"},
                               {u"17007984337", u"Nanchang, Jiangxi China Telecom MVNO"},
                               {u"04321234567", u"Jilin, Jilin"},
                               {u"08341234567", u"Liangshan, Sichuan"},
                               {u"13002801234", u"Liangshan, Sichuan China Unicom"},
                               {u"+8614700001234", u"Fuzhou, Fujian China Mobile"},
                               {u"19912345678", u"China Telecom"},
                               {u"+8610086", u""},
                           });
  // Every prefix has its English place.
  for (uint32_t prefix : PrefixesOfBothSources()) {
    // A description that begins with the carrier, "China ...", has no English place before it;
    // every prefix must have one.
    const std::u16string text = Find(ToU16(std::to_string(prefix) + "1234"));
    ASSERT_FALSE(text.empty()) << prefix;
    ASSERT_FALSE(text.starts_with(u"China ")) << prefix;
  }
}

}  // namespace
}  // namespace orvane::areadb
