// The readers of the public data the default area database is built from.
#include <gtest/gtest.h>

#include "base/text.h"
#include "tools/areadb/area_code_source.h"
#include "tools/areadb/area_sources.h"
#include "tools/areadb/default_area_database.h"
#include "tools/areadb/mobile_prefix_source.h"
#include "tools/areadb/place_names.h"
#include "tools/areadb/prefix_table_source.h"
#include "tools/areadb/source_file.h"

namespace orvane::areadb {
namespace {

// The reader fails with exactly this message.
template <typename Parse>
void ExpectRefused(Parse parse, const std::string& message) {
  std::string error;
  // The parse must return false and leave exactly message in error; message is also shown when it
  // wrongly succeeds.
  EXPECT_FALSE(parse(&error)) << message;
  EXPECT_EQ(error, message);
}

// Blocks are separated by dash lines: "type" maps carrier keys to names, "area" maps keys to a
// province and an optional city split at a space, and each "number-NNN" lists area,carrier per
// line. Keys such as "2h" and "x" need not be digits; the data holds a CR LF, an empty line, a
// line without a comma and a last block with no final newline.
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
  // "x,西藏" has no space, so its province is the whole value and its city stays empty.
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
    // A fresh source per case, so one case's entries can't make another fail as duplicates.
    MobilePrefixSource source;
    ExpectRefused([&](std::string* error) { return ParseMobilePrefixes(c.text, &source, error); },
                  c.message);
  }
}

TEST(AreaCodeSource, ReadsCodesAndPlaces) {
  std::vector<AreaCode> codes;
  std::string error;
  // Shows that comment and empty lines are skipped, the leading 86 is stripped from the code, and
  // the CR and trailing space are trimmed from the place.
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

TEST(PrefixTableSource, ReadsPrefixesAndFindsTheLongest) {
  PrefixTable table;
  std::string error;
  // Same layout as the area codes: the comment is skipped, 86 is stripped, and the CR and trailing
  // space are trimmed.
  ASSERT_TRUE(ParsePrefixTable("# libphonenumber\n8615|中国移动\n86153|中国电信\r\n\n861533|x \n",
                               &table, &error))
      << error;
  EXPECT_EQ(table.texts, (std::map<std::string, std::string>{
                             {"15", "中国移动"}, {"153", "中国电信"}, {"1533", "x"}}));
  struct Case {
    const char* digits;
    const char* text;
  } cases[] = {{"15331234567", "x"}, {"1531", "中国电信"}, {"1501", "中国移动"},
               {"15", "中国移动"},   {"1", nullptr},       {"13800138000", nullptr}};
  for (const Case& c : cases) {
    const std::string* text = table.LongestMatch(c.digits);
    if (c.text) {
      ASSERT_NE(text, nullptr) << c.digits;
      EXPECT_EQ(*text, c.text) << c.digits;
    } else {
      EXPECT_EQ(text, nullptr) << c.digits;
    }
  }
}

TEST(PrefixTableSource, RefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"8615 中国移动\n", "line 1: expected 86PREFIX|TEXT"},
      {"4415|x\n", "line 1: expected 86PREFIX|TEXT"},
      {"86|x\n", "line 1: expected 86PREFIX|TEXT"},
      {"861a|x\n", "line 1: expected 86PREFIX|TEXT"},
      {"#\n8615|\n", "line 2: prefix 15 has no text"},
      {"8615|a\n8615|b\n", "line 2: prefix 15 listed twice"},
  };
  for (const Case& c : cases) {
    PrefixTable table;
    ExpectRefused([&](std::string* error) { return ParsePrefixTable(c.text, &table, error); },
                  c.message);
  }
}

TEST(PlaceNames, CitiesLoseTheirLevel) {
  struct Case {
    const char* city;
    const char* name;
  } cases[] = {
      {"杭州市", "杭州"},
      {"杭州", "杭州"},
      {"凉山彝族自治州", "凉山"},
      {"海西蒙古族藏族自治州", "海西"},  // every people, from the last
      {"克孜勒苏柯尔克孜自治州", "克孜勒苏"},
      {"伊犁哈萨克自治州", "伊犁"},
      {"大理白族自治州", "大理"},
      {"喀什地区", "喀什"},
      {"兴安盟", "兴安"},
      {"神农架林区", "神农架"},
      {"延边朝鲜族自治州、珲春市、延吉市", "延边"},  // a list: its first place
      {"索县", "索县"},                              // one character keeps its level
      {"沙市", "沙市"},
      {"", ""},
  };
  // The cases show the level suffix dropped, autonomous prefectures losing their peoples too, a
  // list keeping its first place, and a name whose stem would be one character keeping its suffix.
  for (const Case& c : cases) EXPECT_EQ(CityWithoutLevel(c.city), c.name) << c.city;
}

// Nine provinces plus five rules: two city renames, one place for area code 728, and two English
// names; the tests below share it.
PlaceNames SmallNames() {
  PlaceNameRules rules;
  std::string error;
  EXPECT_TRUE(ParsePlaceNameRules(
      "# rules\ncity|襄樊|襄阳\ncity|海拉尔|呼伦贝尔\ncode|728|湖北 天门/仙桃/潜江\n"
      "english|河南 济源|Jiyuan, Henan\nenglish|香港|Hong Kong\n",
      &rules, &error))
      << error;
  return PlaceNames({"北京", "吉林", "湖北", "内蒙古", "新疆", "广西", "香港", "河南", "浙江"},
                    rules);
}

// Every source's way of writing a place gives the one name.
TEST(PlaceNames, EverySourceNamesAPlaceOneWay) {
  const PlaceNames names = SmallNames();
  struct Case {
    const char* text;
    MobilePlace place;
  } texts[] = {
      {"北京市", {"北京", ""}},
      {"湖北省襄樊市", {"湖北", "襄阳"}},  // the old name of a renamed city
      {"内蒙古自治区兴安盟", {"内蒙古", "兴安"}},
      {"内蒙古兴安盟", {"内蒙古", "兴安"}},
      {"新疆维吾尔自治区伊犁哈萨克自治州", {"新疆", "伊犁"}},
      {"广西壮族自治区南宁市", {"广西", "南宁"}},
      {"吉林省吉林市", {"吉林", "吉林"}},  // a city named like its province stays
      {"香港特别行政区", {"香港", ""}},
      {"湖北省", {"湖北", ""}},
      {"台湾省台北市", {"台湾省台北市", ""}},  // a province the 2015 set does not know
  };
  // A province outside the known set comes back as the whole text with an empty city.
  for (const Case& c : texts) EXPECT_EQ(names.FromText(c.text), c.place) << c.text;
  struct Named {
    MobilePlace source;
    MobilePlace place;
  } places[] = {
      {{"北京", "北京"}, {"北京", ""}},  // a municipality is its own city
      {{"香港", "香港"}, {"香港", ""}},
      {{"吉林", "吉林"}, {"吉林", "吉林"}},
      {{"新疆", "伊犁哈萨克自治州"}, {"新疆", "伊犁"}},
      {{"内蒙古", "海拉尔"}, {"内蒙古", "呼伦贝尔"}},  // a seat for its prefecture
      {{"湖北", "襄阳"}, {"湖北", "襄阳"}},
      {{"湖北", ""}, {"湖北", ""}},
  };
  // Named maps a source's own province and city pair to the same names that FromText gives.
  for (const Named& n : places) {
    EXPECT_EQ(names.Named(n.source), n.place) << n.source.province << n.source.city;
  }
  // Chinese joins province and city with a space and leaves out an empty city.
  EXPECT_EQ(PlaceNames::Chinese({"浙江", "杭州"}), "浙江 杭州");
  EXPECT_EQ(PlaceNames::Chinese({"北京", ""}), "北京");
}

TEST(PlaceNames, AreaCodesTakeTheSourceThatNamesTheCity) {
  const PlaceNames names = SmallNames();
  // The Hangzhou texts are equal but are two objects; which pointer is given stands for the source
  // that holds the code.
  const std::string listedHangzhou = "浙江省杭州市", libHangzhou = "浙江省杭州市";
  const std::string listedXinjiang = "新疆维吾尔自治区", libShihezi = "新疆石河子市";
  const std::string listedHubei = "湖北省", libXiantao = "湖北省仙桃市",
                    libNanyang = "河南省南阳市";
  struct Case {
    const char* code;
    const std::string* listed;
    const std::string* lib;
    MobilePlace place;
  } cases[] = {
      {"571", &listedHangzhou, &libHangzhou, {"浙江", "杭州"}},
      {"993", &listedXinjiang, &libShihezi, {"新疆", "石河子"}},  // the list has only the province
      {"993", &listedXinjiang, nullptr, {"新疆", ""}},
      {"993", &listedXinjiang, &libNanyang, {"新疆", ""}},  // not a city of another province
      {"377", nullptr, &libNanyang, {"河南", "南阳"}},      // a code only libphonenumber knows
      {"728", &listedHubei, &libXiantao, {"湖北", "天门/仙桃/潜江"}},  // the project's own
  };
  // A null pointer stands for a source that does not list the code.
  for (const Case& c : cases) {
    EXPECT_EQ(names.AreaCodePlace(c.code, c.listed, c.lib), c.place) << c.code;
  }
}

TEST(PlaceNames, EnglishNamesAreTheOnesLibphonenumberGivesMostOften) {
  PlaceNames names = SmallNames();
  // Both tables share keys, so a Chinese text and the English text under the same key name one
  // place.
  PrefixTable chinese, english;
  chinese.texts = {{"1390", "湖北省襄樊市"},
                   {"1391", "湖北省襄樊市"},
                   {"710", "湖北省襄樊市"},
                   {"1392", "内蒙古呼伦贝尔市"},
                   {"1393", "内蒙古呼伦贝尔市"},
                   {"470", "内蒙古呼伦贝尔市"},
                   {"10", "北京市"},
                   {"1394", "新疆石河子市"}};
  english.texts = {{"1390", "Xiangyang, Hubei"},
                   {"1391", "Xiangyang, Hubei"},
                   {"710", "Xiangfan, Hubei"},
                   {"1392", "Hulun, Inner Mongolia"},
                   {"1393", "Hulun, Inner Mongolia"},
                   {"470", "Hailaer, Inner Mongolia"},
                   {"10", "Beijing"},
                   {"1394", "Shihezi, Xinjiang"}};
  // Where a place has several English texts the most frequent wins: Xiangyang, Hubei appears twice
  // against Xiangfan once, and Hulun twice against Hailaer once. A province takes the part after
  // the comma in its cities' texts, as with Hubei and Xinjiang.
  names.LearnEnglish(chinese, english);
  struct Case {
    MobilePlace place;
    const char* english;
  } cases[] = {
      {{"湖北", "襄阳"}, "Xiangyang, Hubei"},
      {{"内蒙古", "呼伦贝尔"}, "Hulun, Inner Mongolia"},
      {{"北京", ""}, "Beijing"},
      {{"湖北", ""}, "Hubei"},  // a province by the name its cities give it
      {{"新疆", ""}, "Xinjiang"},
      {{"河南", "济源"}, "Jiyuan, Henan"},  // the project's own
      {{"香港", ""}, "Hong Kong"},
      {{"湖北", "十堰"}, nullptr},  // a city nobody names in English
      {{"浙江", ""}, nullptr},
  };
  for (const Case& c : cases) {
    // A null result means no English name; 浙江 appears in neither table and 十堰 has no rule, so both
    // give null.
    const std::string* english = names.English(c.place);
    if (c.english) {
      ASSERT_NE(english, nullptr) << c.place.province << c.place.city;
      EXPECT_EQ(*english, c.english);
    } else {
      EXPECT_EQ(english, nullptr) << c.place.province << c.place.city;
    }
  }
}

TEST(PlaceNames, RulesThatCannotBeReadAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"city|襄樊\n", "line 1: expected KIND|NAME|NAME"},
      {"city||襄阳\n", "line 1: expected KIND|NAME|NAME"},
      {"# x\ntown|a|b\n", "line 2: unknown kind 'town'"},
      {"city|a|b\ncity|a|c\n", "line 2: a given twice"},
      {"english|河南 济源|Jiyuan\nenglish|河南 济源|Jiyuan\n", "line 2: 河南 济源 given twice"},
  };
  for (const Case& c : cases) {
    PlaceNameRules rules;
    ExpectRefused([&](std::string* error) { return ParsePlaceNameRules(c.text, &rules, error); },
                  c.message);
  }
}

TEST(AreaDescriptions, ReadNaturally) {
  // RecordDescription joins the non-empty parts with single spaces, in the order province, city,
  // carrier.
  EXPECT_EQ(RecordDescription({1380000, "浙江", "杭州", "中国移动"}), u"浙江 杭州 中国移动");
  EXPECT_EQ(RecordDescription({1380000, "北京", "", "中国联通"}), u"北京 中国联通");
  EXPECT_EQ(RecordDescription({1380000, "西藏", "", ""}), u"西藏");
  EXPECT_EQ(RecordDescription({1380000, "Hangzhou, Zhejiang", "", "China Mobile"}),
            u"Hangzhou, Zhejiang China Mobile");
  // A two-digit code gives 11 and a three-digit code gives 12.
  EXPECT_EQ(AreaCodeMaxLength("10"), 11);
  EXPECT_EQ(AreaCodeMaxLength("571"), 12);
}

TEST(DataSources, TheRepositoryCopiesReadWhole) {
  AreaSources sources;
  std::string error;
  // ORVANE_SOURCE_DIR points into the source tree, so this reads the copies kept there; the counts
  // below pin those files and change with them.
  ASSERT_TRUE(ReadAreaSources(ORVANE_SOURCE_DIR "/resources/data/area", &sources, &error)) << error;
  const MobilePrefixSource& mobile = sources.mobile;
  EXPECT_EQ(mobile.prefixes.size(), 317822u);
  EXPECT_EQ(mobile.areas.size(), 380u);
  EXPECT_EQ(mobile.carriers.size(), 21u);
  EXPECT_EQ(sources.codes.size(), 325u);
  EXPECT_EQ(sources.places.texts.size(), 130146u);
  EXPECT_EQ(sources.englishPlaces.texts.size(), 130146u);
  EXPECT_EQ(sources.carriers.texts.size(), 63u);
  EXPECT_EQ(sources.englishCarriers.texts.size(), 63u);
  // The data set's own check: 1380013 is 北京 北京, 中国移动.
  const auto it = std::find_if(mobile.prefixes.begin(), mobile.prefixes.end(),
                               [](const MobilePrefix& p) { return p.prefix == 1380013; });
  ASSERT_NE(it, mobile.prefixes.end());
  // areas and carriers are looked up by the keys the prefix holds.
  EXPECT_EQ(sources.mobile.areas[it->area].province, "北京");
  EXPECT_EQ(sources.mobile.areas[it->area].city, "北京");
  EXPECT_EQ(sources.mobile.carriers[it->carrier], "中国移动");
  // libphonenumber's tables in both languages.
  EXPECT_EQ(sources.places.texts.at("571"), "浙江省杭州市");
  EXPECT_EQ(sources.englishPlaces.texts.at("571"), "Hangzhou, Zhejiang");
  // LongestMatch works across whole numbers: the carrier table's keys are prefixes of these eleven
  // digits.
  EXPECT_EQ(*sources.carriers.LongestMatch("19912345678"), "中国电信");
  EXPECT_EQ(*sources.englishCarriers.LongestMatch("13800138000"), "China Mobile");
  // The project's own naming rules.
  EXPECT_EQ(sources.names.cities.at("襄樊"), "襄阳");
  EXPECT_EQ(sources.names.codes.at("728"), (MobilePlace{"湖北", "天门/仙桃/潜江"}));
}

TEST(DataSources, AMissingSourceIsNamed) {
  AreaSources sources;
  std::string error;
  EXPECT_FALSE(ReadAreaSources("/nonexistent", &sources, &error));
  // The error gives the full path of the file that could not be read.
  EXPECT_EQ(error, "cannot read /nonexistent/mobilephones.data.gz");
}

TEST(DataSources, AMissingOrDamagedFileIsNotRead) {
  // A path that does not exist gives a result that tests false.
  EXPECT_FALSE(ReadSourceFile("/nonexistent/mobilephones.data.gz"));
}

}  // namespace
}  // namespace orvane::areadb
