// The readers of the public data the default area database is built from.
#include <gtest/gtest.h>

#include "base/text.h"
#include "tools/areadb/area_code_source.h"
#include "tools/areadb/default_area_database.h"
#include "tools/areadb/mobile_prefix_source.h"
#include "tools/areadb/source_file.h"

namespace orvane::areadb {
namespace {

// The reader fails with exactly this message.
template <typename Parse>
void ExpectRefused(Parse parse, const std::string& message) {
  std::string error;
  EXPECT_FALSE(parse(&error)) << message;
  EXPECT_EQ(error, message);
}

constexpr char kMobileFixture[] =
    "type\n1,中国联通\n3,中国移动\n----------\n"
    "area\n9,北京 北京\n2h,浙江 杭州\nx,西藏\n----------\n"
    "number-138\n9,3\r\n2h,1\n\nx,3\nno comma\n----------\n"
    "number-139\n2h,3";

TEST(MobilePrefixSource, ReadsCarriersPlacesAndPrefixes) {
  MobilePrefixSource source;
  std::string error;
  ASSERT_TRUE(ParseMobilePrefixes(kMobileFixture, &source, &error)) << error;
  EXPECT_EQ(source.carriers,
            (std::map<std::string, std::string>{{"1", "中国联通"}, {"3", "中国移动"}}));
  ASSERT_EQ(source.areas.size(), 3u);
  EXPECT_EQ(source.areas["2h"].province, "浙江");
  EXPECT_EQ(source.areas["2h"].city, "杭州");
  EXPECT_EQ(source.areas["x"].province, "西藏");
  EXPECT_EQ(source.areas["x"].city, "");
  // Line i of block number-NNN is prefix NNN followed by i in four digits;
  // an empty line or one without a comma is a prefix without data.
  struct Expected {
    uint32_t prefix;
    const char* area;
    const char* carrier;
  } expected[] = {
      {1380000, "9", "3"}, {1380001, "2h", "1"}, {1380003, "x", "3"}, {1390000, "2h", "3"}};
  ASSERT_EQ(source.prefixes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(source.prefixes[i].prefix, expected[i].prefix);
    EXPECT_EQ(source.prefixes[i].area, expected[i].area);
    EXPECT_EQ(source.prefixes[i].carrier, expected[i].carrier);
  }
}

TEST(MobilePrefixSource, RefusesWhatItCannotRead) {
  const std::string tooMany = "type\n3,c\n----------\narea\n9,p q\n----------\nnumber-138\n" + [] {
    std::string lines;
    for (int i = 0; i <= 10000; ++i) lines += "9,3\n";
    return lines;
  }();
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"type\n3,c\n----------\nnumbers-138\n", "line 4: unknown block 'numbers-138'"},
      {"type\n3,c\n----------\nnumber-13\n", "line 4: unknown block 'number-13'"},
      {"type\n3,c\n----------\nnumber-1a8\n", "line 4: unknown block 'number-1a8'"},
      {"type\n3,c\n3,d\n", "line 3: key 3 defined twice"},
      {"type\nc\n", "line 2: expected KEY,VALUE"},
      {"area\n9, \n", "line 2: area 9 names no province"},
      {"area\n9,p q\n----------\nnumber-138\n9,3\n", "prefix 1380000 names the unknown carrier 3"},
      {"type\n3,c\n----------\nnumber-138\n9,3\n", "prefix 1380000 names the unknown area 9"},
      {"type\n3,c\n----------\nnumber-138\n----------\nnumber-138\n",
       "line 6: block number-138 appears twice"},
      {tooMany, "line 10008: more than 10000 prefixes in number-138"},
  };
  for (const Case& c : cases) {
    MobilePrefixSource source;
    ExpectRefused([&](std::string* error) { return ParseMobilePrefixes(c.text, &source, error); },
                  c.message);
  }
}

TEST(AreaCodeSource, ReadsCodesAndPlaces) {
  std::vector<AreaCode> codes;
  std::string error;
  ASSERT_TRUE(ParseAreaCodes("# comment\n\n8610|北京市\r\n86571|浙江省杭州市 \n", &codes, &error))
      << error;
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0].code, "10");
  EXPECT_EQ(codes[0].place, "北京市");
  EXPECT_EQ(codes[1].code, "571");
  EXPECT_EQ(codes[1].place, "浙江省杭州市");
}

TEST(AreaCodeSource, RefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"8610 北京市\n", "line 1: expected 86CODE|PLACE"},
      {"4410|London\n", "line 1: expected 86CODE|PLACE"},
      {"86|nowhere\n", "line 1: expected 86CODE|PLACE"},
      {"86x1|nowhere\n", "line 1: expected 86CODE|PLACE"},
      {"#\n8610|\n", "line 2: area code 10 names no place"},
      {"8610|a\n8610|b\n", "line 2: area code 10 listed twice"},
  };
  for (const Case& c : cases) {
    std::vector<AreaCode> codes;
    ExpectRefused([&](std::string* error) { return ParseAreaCodes(c.text, &codes, error); },
                  c.message);
  }
}

TEST(AreaDescriptions, ReadNaturally) {
  struct Case {
    std::string place;
    std::u16string description;
  } codes[] = {
      {"浙江省杭州市", u"浙江省 杭州市"},
      {"北京市", u"北京市"},
      {"湖北省", u"湖北省"},
      {"内蒙古自治区呼伦贝尔市", u"内蒙古自治区 呼伦贝尔市"},
      {"新疆维吾尔自治区", u"新疆维吾尔自治区"},
      {"吉林省延边朝鲜族自治州", u"吉林省 延边朝鲜族自治州"},
  };
  for (const Case& c : codes) EXPECT_EQ(AreaCodeDescription(c.place), c.description) << c.place;
  EXPECT_EQ(MobileDescription({"浙江", "杭州"}, "中国移动"), u"浙江 杭州 中国移动");
  EXPECT_EQ(MobileDescription({"北京", "北京"}, "中国联通"), u"北京 中国联通");
  EXPECT_EQ(MobileDescription({"西藏", ""}, "中国电信"), u"西藏 中国电信");
}

TEST(DataSources, TheRepositoryCopiesReadWhole) {
  const std::string folder = ORVANE_SOURCE_DIR "/resources/data/area/";
  const auto mobileText = ReadSourceFile(folder + "mobilephones.data.gz");
  const auto codesText = ReadSourceFile(folder + "86-zh.txt");
  ASSERT_TRUE(mobileText && codesText);
  MobilePrefixSource mobile;
  std::vector<AreaCode> codes;
  std::string error;
  ASSERT_TRUE(ParseMobilePrefixes(*mobileText, &mobile, &error)) << error;
  ASSERT_TRUE(ParseAreaCodes(*codesText, &codes, &error)) << error;
  EXPECT_EQ(mobile.prefixes.size(), 317822u);
  EXPECT_EQ(mobile.areas.size(), 380u);
  EXPECT_EQ(mobile.carriers.size(), 21u);
  EXPECT_EQ(codes.size(), 325u);
  // The data set's own check: 1380013 is 北京 北京, 中国移动.
  const auto it = std::find_if(mobile.prefixes.begin(), mobile.prefixes.end(),
                               [](const MobilePrefix& p) { return p.prefix == 1380013; });
  ASSERT_NE(it, mobile.prefixes.end());
  EXPECT_EQ(mobile.areas[it->area].province, "北京");
  EXPECT_EQ(mobile.areas[it->area].city, "北京");
  EXPECT_EQ(mobile.carriers[it->carrier], "中国移动");
}

TEST(DataSources, AMissingOrDamagedFileIsNotRead) {
  EXPECT_FALSE(ReadSourceFile("/nonexistent/mobilephones.data.gz"));
}

}  // namespace
}  // namespace orvane::areadb
