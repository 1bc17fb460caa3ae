/*
 * Checks AreaDatabase's lookups and tables from small main and user files written into the program
 * folder on a test device. Each test writes its files first, reloads from mainPath_ or loads files
 * one by one, then checks LookupArea in its plain form and in its collecting form, which fills an
 * AreaMatchList that persists between calls. Other tests check the provinces, cities, entryCount
 * and problems the load leaves behind. The cases cover match order, record-file decoding and its
 * limits, path rules for record files, and reading texts from the open file.
 */
#include "callerid/area_database.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// Names are joined to the program folder, the folder the database takes its record files and
// user.dat from.
std::u16string In(std::u16string_view name) {
  return test::kProgramFolder + std::u16string(name);
}

class AreaDatabaseTest : public ::testing::Test {
 protected:
  FileSystem& files() { return phone_.files(); }
  void Main(std::initializer_list<std::u16string_view> lines) {
    test::PutMainFile(files(), mainPath_, lines);
  }
  // The user file is user.dat in the program folder, where the reload finds it.
  void User(std::u16string_view text) { test::PutUserFile(files(), In(u"user.dat"), text); }
  // The returned flags tell whether the main file and the user file each loaded.
  AreaDatabase::ReloadResult Reload() { return db_.Reload(&mainPath_); }
  std::u16string Find(std::u16string_view number) { return db_.LookupArea(number); }
  // matches_ is not cleared between calls, so items accumulate across collecting lookups as the
  // tests expect.
  std::u16string Collect(std::u16string_view number) { return db_.LookupArea(number, matches_); }
  std::vector<std::pair<int, std::u16string>> Matches() const {
    std::vector<std::pair<int, std::u16string>> items;
    for (const AreaMatch& m : matches_.items()) items.emplace_back(m.M, m.text);
    return items;
  }

  test::TestDevice phone_;
  std::u16string mainPath_ = In(u"86.dat");
  // db_ is declared after phone_ and mainPath_, so both exist when it is built.
  AreaDatabase db_{phone_.files(), test::kProgramFolder};
  AreaMatchList matches_;  // the lookup window's list
};

using Items = std::vector<std::pair<int, std::u16string>>;

TEST_F(AreaDatabaseTest, LongestPrefixWinsThenSmallestMThenTheEntryLoadedLast) {
  Main({u";test database", u"[content]", u"0571:11:main 0571/11", u"1300000-1309999:11:range",
        u"0100:11:A:B", u"1380013:11:north"});
  // The leading CRLF gives the user file an empty first line before its entries.
  User(
      u"\r\n139:11:a\r\n1390571:11:b\r\n0571:12:c\r\n0571:11:d\r\n0200:11:A:B"
      u"\r\n1380:11:shorter");
  ASSERT_TRUE(Reload().main);
  // Take 13905711234: its 7-digit prefix 1390571 matches b at M = 11 before 139 is tried. For
  // 05718888123, the user entry d and the main entry at M = 11 tie, and the user file, loaded
  // last, wins.
  test::ExpectLookups(
      db_,
      {
          {u"13905711234", u"b", "the longer prefix comes first"},
          {u"1390571123", u"b", "M is the longest number an entry applies to"},
          {u"139057112345", u"", "a number longer than every M finds nothing"},
          {u"13912345678", u"a", "the shorter prefix when the longer does not match"},
          {u"057188881234", u"c", "only the M = 12 entry reaches 12 digits"},
          {u"05718888123", u"d",
           "M = 11 is visited before M = 12, the user entry before the main one"},
          {u"13012345678", u"range", "inside the range 1300000-1309999"},
          {u"13099999999", u"range", "the upper bound belongs to the range"},
          {u"13112345678", u"", "outside the range"},
          {u"0100123", u"A:B", "a main-file text runs to the end of the line"},
          {u"0200123", u"A", "a user-file text ends at the next colon"},
          {u"13800138000", u"north", "the main file's longer prefix beats the user's shorter one"},
          {u"+8613905711234", u"b", "the country code is removed first"},
          {u"1795113905711234", u"b", "and so is an IP-dial prefix"},
          {u"+8657188881234", u"c", "a fixed-line number gets its trunk 0 back"},
          {u"", u"", "an empty number"},
          {u"12345", u"", "nothing matches"},
      });
}

// National service numbers written with the country code get no place from
// an area code ("+8610086" is no Beijing number, "+8695555" no Zhongwei
// one); where the data know them, their name.
TEST_F(AreaDatabaseTest, ServiceNumbersGetTheirNameAndNoPlace) {
  Main({u"[content]", u"010:11:北京市", u"0955:12:宁夏 中卫", u"0400:12:nowhere"});
  User(u"\r\n10086:5:中国移动客服\r\n95555:5:招商银行");
  ASSERT_TRUE(Reload().main);
  // Service numbers without an entry stay empty rather than falling back to the area codes 010,
  // 0955 or 0400. Longer numbers behind +86 still get their area.
  test::ExpectLookups(db_, {
                               {u"+8610086", u"中国移动客服"},
                               {u"008610086", u"中国移动客服"},
                               {u"10086", u"中国移动客服"},
                               {u"+8695555", u"招商银行"},
                               {u"+8610010", u""},
                               {u"+86106575000001", u""},
                               {u"+864008123123", u""},
                               {u"+8612306", u""},
                               {u"+861012345678", u"北京市"},
                               {u"+8695512345678", u"宁夏 中卫"},
                           });
}

TEST_F(AreaDatabaseTest, ADatabaseWithoutTheMarkLoadsNothingWhileTheUserFileStillDoes) {
  std::vector<uint8_t> bytes = test::MainFileBytes({u"[content]", u"0571:12:main"});
  // The first two bytes are the byte-order mark, so only the mark is removed.
  bytes.erase(bytes.begin(), bytes.begin() + 2);
  test::PutBytes(files(), mainPath_, bytes);
  User(u"\r\n1390571:11:x");
  const AreaDatabase::ReloadResult loaded = Reload();
  EXPECT_FALSE(loaded.main);
  EXPECT_TRUE(loaded.user);
  // loaded() is true when either file loaded.
  EXPECT_TRUE(db_.loaded());
  EXPECT_EQ(Find(u"057188881234"), u"");
  EXPECT_EQ(Find(u"13905711234"), u"x");
}

TEST_F(AreaDatabaseTest, WithNeitherFileEveryLookupIsEmpty) {
  const AreaDatabase::ReloadResult loaded = Reload();
  EXPECT_FALSE(loaded.main);
  EXPECT_FALSE(loaded.user);
  // With nothing loaded, both lookup forms give nothing and leave the list empty.
  EXPECT_FALSE(db_.loaded());
  EXPECT_EQ(Find(u"13905711234"), u"");
  EXPECT_EQ(Collect(u"13905711234"), u"");
  EXPECT_TRUE(matches_.items().empty());
}

TEST_F(AreaDatabaseTest, RecordsJoinTheProvinceCityAndCardNames) {
  // The first range has base 8, so its first record follows the two padding words.
  Main({u"[province]", u"Zhejiang", u"Beijing", u"[city]", u" Hangzhou", u"[card]", u" Mobile",
        u" Unicom", u"[binfile]", u"1380000-1380007:11:r.bin:8:4:2:2:2",
        u"1500000-1500000:11:r.bin:0:4:2:2:2"});
  // Two padding words, then records for 1380000 ... 1380005: province in bits
  // 0-1, city in bits 2-3, card in bits 4-5.
  test::PutRecords(files(), In(u"r.bin"),
                   {0xFFFFFFFF, 0xFFFFFFFF, 1 | 1 << 2 | 1 << 4, 2 | 2 << 4, 0, 3 | 3 << 2 | 3 << 4,
                    2 | 1 << 4 | 0xFFFFFFC0, 1 << 2});
  // This user entry answers only where the range does not claim the number.
  User(u"\r\n138:11:fallback");
  ASSERT_TRUE(Reload().main);
  // 1 | 1<<2 | 1<<4 gives indexes 1, 1, 1, all three names. 2 | 2<<4 gives province 2 and card 2
  // with city 0, so Beijing Unicom.
  test::ExpectLookups(
      db_,
      {
          {u"13800001234", u"Zhejiang Hangzhou Mobile", "all three names"},
          {u"13800011234", u"Beijing Unicom", "city index 0 is no name"},
          {u"13800021234", u"", "a record of zeros is empty and still ends the lookup"},
          {u"13800031234", u"", "indexes beyond the tables are left out"},
          {u"13800041234", u"Beijing Mobile", "bits above the three fields are ignored"},
          {u"13800051234", u" Hangzhou", "the city alone"},
          {u"13800061234", u"", "a record beyond the end of the file is empty and ends the lookup"},
          {u"13800081234", u"fallback", "outside the range the shorter prefix applies"},
          {u"15000001234", u"",
           "record 0 at base 0 is the padding word: all indexes beyond the tables"},
      });
}

TEST_F(AreaDatabaseTest, AnEmptyLineInANameSectionAddsAnEmptyName) {
  // With 8-bit widths, the words 1, 2 and 3 give only a province index; city and card stay 0.
  Main({u"[province]", u"P1", u"", u"P3", u"[binfile]", u"1380000-1380002:11:r.bin:0:4:8:8:8"});
  test::PutRecords(files(), In(u"r.bin"), {1, 2, 3});
  ASSERT_TRUE(Reload().main);
  // Slot 0 is always the empty name, and the empty line takes slot 2.
  EXPECT_EQ(db_.provinces(), (std::vector<std::u16string>{u"", u"P1", u"", u"P3"}));
  EXPECT_EQ(Find(u"13800001234"), u"P1");
  EXPECT_EQ(Find(u"13800011234"), u"");
  EXPECT_EQ(Find(u"13800021234"), u"P3");
}

TEST_F(AreaDatabaseTest, OnlyAPlainSemicolonMakesAComment) {
  // The first line is stored plain; the second reads ';' only after
  // unscrambling, so it is an entry.
  AreaMainFileWriter writer;
  // Comment stores the line plain, and Line stores it scrambled.
  ASSERT_TRUE(writer.Comment(u"0571:12:plain comment"));
  ASSERT_TRUE(writer.Line(u";057:11:scrambled"));
  test::PutBytes(files(), mainPath_, writer.bytes());
  ASSERT_TRUE(Reload().main);
  // The comment is no entry, though its text reads like one.
  EXPECT_EQ(Find(u"057188881234"), u"");
  // The key keeps ';', so ";057" is the entry's prefix and this 11-unit number matches it.
  EXPECT_EQ(Find(u";0571234567"), u"scrambled");
}

TEST_F(AreaDatabaseTest, SectionHeadersMatchTheWholeLine) {
  // Bracketed lines that are not an exact known header are skipped and leave the section as it
  // was. Lines before the first header are read as content.
  Main({u"0571:12:before any header", u"[city]", u"[unknown]", u" still a city", u"[city] ",
        u" and another", u"[CONTENT]", u" a third", u"[content]", u"0572:12:content"});
  ASSERT_TRUE(Reload().main);
  EXPECT_EQ(Find(u"057188881234"), u"before any header");
  EXPECT_EQ(db_.cities(),
            (std::vector<std::u16string>{u"", u" still a city", u" and another", u" a third"}));
  EXPECT_EQ(Find(u"057288881234"), u"content");
}

TEST_F(AreaDatabaseTest, CollectListsOneTextPerMInOrder) {
  // Trace for 05718888123, 11 digits. 0571 gives eleven (M = 11) and twelve (M = 12). 057 at M =
  // 12 is already listed. 05 gives nineteen (M = 19), the last text visited.
  User(u"\r\n0571:12:twelve\r\n0571:11:eleven\r\n057:12:short twelve\r\n05:19:nineteen");
  ASSERT_TRUE(Reload().user);
  // The last match visited is the shortest prefix at the largest M.
  EXPECT_EQ(Collect(u"05718888123"), u"nineteen");
  EXPECT_EQ(Matches(), (Items{{11, u"eleven"}, {12, u"twelve"}, {19, u"nineteen"}}));
}

TEST_F(AreaDatabaseTest, CollectKeepsItemsBetweenLookupsUntilCleared) {
  User(u"\r\n05:12:first\r\n0571:12:second\r\n0571:11:eleven");
  ASSERT_TRUE(Reload().user);
  // For "05" the only match is 05 at M = 12.
  EXPECT_EQ(Collect(u"05"), u"first");
  EXPECT_EQ(Matches(), (Items{{12, u"first"}}));
  // A longer number reaching the same M keeps the old item.
  EXPECT_EQ(Collect(u"0571"), u"first");
  EXPECT_EQ(Matches(), (Items{{11, u"eleven"}, {12, u"first"}}));
  // A number of 12 digits drops the item for M = 11, even without a match.
  EXPECT_EQ(Collect(u"999999999999"), u"");
  EXPECT_EQ(Matches(), (Items{{12, u"first"}}));
  // Only Clear empties the list.
  matches_.Clear();
  EXPECT_TRUE(matches_.items().empty());
  // A plain lookup leaves the list alone.
  EXPECT_EQ(Find(u"0571"), u"eleven");
  EXPECT_TRUE(matches_.items().empty());
}

TEST_F(AreaDatabaseTest, CollectOffersAnEmptyRecordText) {
  Main({u"[binfile]", u"1380000-1389999:11:missing.bin:0:4:8:8:8"});
  User(u"\r\n13:12:user");
  ASSERT_TRUE(Reload().main);
  // A plain lookup stops at the first match, the range, whose record file is missing.
  EXPECT_EQ(Find(u"13800001234"), u"");  // the missing record file ends the lookup
  // A collecting lookup goes on past the empty record text and lists it at M = 11.
  EXPECT_EQ(Collect(u"13800001234"), u"user");
  EXPECT_EQ(Matches(), (Items{{11, u""}, {12, u"user"}}));
}

TEST_F(AreaDatabaseTest, OverlongLinesAreCutAndTheNextLineIsReadWhole) {
  // 3000 units is more than both the line limit and the text limit.
  const std::u16string longText(3000, u'x');
  const std::u16string longName(3000, u'n');
  Main({u"[province]", longName, u"P2", u"[content]", u"0571:12:" + longText, u"0572:12:next"});
  ASSERT_TRUE(Reload().main);
  // The cut-off tail of the long line is not read as further names.
  ASSERT_EQ(db_.provinces().size(), 3u);
  EXPECT_EQ(db_.provinces()[1], std::u16string(kAreaLineMaxUnits, u'n'));
  EXPECT_EQ(db_.provinces()[2], u"P2");
  EXPECT_EQ(Find(u"057188881234"), std::u16string(kAreaTextMaxUnits, u'x'));
  EXPECT_EQ(Find(u"057288881234"), u"next");
}

TEST_F(AreaDatabaseTest, EntriesOutsideTheChainTableAreNeverFoundAndDisturbNothing) {
  const std::u16string twentyDigits = u"12345678901234567890";
  // M values of 20 and more, negative or huge, plus a 20-digit prefix and an empty prefix.
  User(
      u"\r\n0571:20:twenty\r\n0571:267:low bits are eleven\r\n0571:-245:also eleven"
      u"\r\n0571:99999999999:saturated\r\n" +
      twentyDigits + u":19:long prefix\r\n0571:12:kept\r\n:0:empty prefix");
  ASSERT_TRUE(Reload().user);
  // 8 is the empty first line plus seven entries, so entries outside the table are still counted.
  EXPECT_EQ(db_.entryCount(), 8u);  // the empty first line is an entry too
  // The 267 and -245 entries do not answer at M = 11, and kept at M = 12 does.
  EXPECT_EQ(Find(u"05718888123"), u"kept");
  EXPECT_EQ(Find(u"057188881234"), u"kept");
  // A 20-digit number is at the key-length limit and finds nothing.
  EXPECT_EQ(Find(twentyDigits), u"");
  EXPECT_EQ(Find(u"1234567890123456789"), u"");
  // Only kept is listed; the prefix matches with M outside the table add no items.
  EXPECT_EQ(Collect(u"0571"), u"kept");
  EXPECT_EQ(Matches(), (Items{{12, u"kept"}}));
}

TEST_F(AreaDatabaseTest, RecordFilesStayInTheDatabaseFolder) {
  // outside.bin sits above the database folder, and inside.bin in a subfolder of it.
  test::PutRecords(files(), u"\\Program Files\\outside.bin", {1});
  test::PutRecords(files(), In(u"data\\inside.bin"), {1});
  Main({u"[province]", u"P", u"[binfile]", u"1300000-1300000:11:..\\outside.bin:0:4:8:8:8",
        u"1310000-1310000:11:\\Program Files\\outside.bin:0:4:8:8:8",
        u"1320000-1320000:11:data\\..\\..\\outside.bin:0:4:8:8:8",
        u"1330000-1330000:11:data\\inside.bin:0:4:8:8:8",
        u"1340000-1340000:11:DATA/Inside.BIN:0:4:8:8:8"});
  ASSERT_TRUE(Reload().main);
  // Names that climb out with "..", absolute paths and climbs through a subfolder are all refused.
  EXPECT_EQ(Find(u"13000001234"), u"");
  EXPECT_EQ(Find(u"13100001234"), u"");
  EXPECT_EQ(Find(u"13200001234"), u"");
  EXPECT_EQ(Find(u"13300001234"), u"P");
  // A name that differs in case and uses '/' still finds the file in the subfolder.
  EXPECT_EQ(Find(u"13400001234"), u"P");
}

// A "Database" setting written with '/' works as one with '\': the record
// files are looked for in its folder.
TEST_F(AreaDatabaseTest, ADatabasePathWithSlashesFindsItsRecordFiles) {
  test::PutRecords(files(), In(u"r.bin"), {1});
  Main({u"[province]", u"P", u"[binfile]", u"1380000-1380000:11:r.bin:0:4:8:8:8", u"[content]",
        u"0571:12:text"});
  for (std::u16string path : {u"/Program Files/Orvane/86.dat", u"\\Program Files/Orvane\\86.dat",
                              u"\\Program Files\\Orvane\\86.dat"}) {
    ASSERT_TRUE(db_.Reload(&path).main) << ToUtf8(path);
    EXPECT_EQ(Find(u"13800001234"), u"P") << ToUtf8(path);
    EXPECT_EQ(Find(u"057188881234"), u"text") << ToUtf8(path);
    // No problem is reported, so the record file was found with each spelling.
    EXPECT_TRUE(db_.problems().empty()) << ToUtf8(path);
  }
}

TEST_F(AreaDatabaseTest, RecordFilesThatCannotServeTheirRangesAreReported) {
  // whole.bin holds 4 words and short.bin 3.
  test::PutRecords(files(), In(u"whole.bin"), {1, 1, 1, 1});
  test::PutRecords(files(), In(u"short.bin"), {1, 1, 1});
  test::PutRecords(files(), u"\\Program Files\\outside.bin", {1});
  Main({u"[province]", u"P", u"[binfile]",
        // Four records from byte 0: the file holds them all.
        u"1300000-1300003:11:whole.bin:0:4:8:8:8",
        // Ten records of which three are there.
        u"1310000-1310009:11:short.bin:0:4:8:8:8", u"1320000-1320000:11:short.bin:8:4:8:8:8",
        u"1330000-1330000:11:missing.bin:0:4:8:8:8", u"1340000-1340000:11:MISSING.bin:0:4:8:8:8",
        u"1350000-1350000:11:..\\outside.bin:0:4:8:8:8",
        // A range that holds nothing reads nothing.
        u"1369999-1360000:11:whole.bin:4096:4:8:8:8"});
  // MISSING.bin and missing.bin count as one file, reported once. The empty range at base 4096
  // reports nothing.
  ASSERT_TRUE(Reload().main);
  const std::vector<AreaFileProblem> problems = db_.problems();
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].path, In(u"..\\outside.bin"));  // as the main file names it
  EXPECT_EQ(problems[0].kind, AreaFileProblem::Kind::Refused);
  EXPECT_EQ(problems[1].path, In(u"short.bin"));
  EXPECT_EQ(problems[1].kind, AreaFileProblem::Kind::Truncated);
  EXPECT_EQ(problems[2].path, In(u"missing.bin"));
  EXPECT_EQ(problems[2].kind, AreaFileProblem::Kind::Missing);
  // In 1310000-1310009, records 0-2 exist and record 3 does not.
  test::ExpectLookups(db_, {
                               {u"13000031234", u"P", "the whole file serves its range"},
                               {u"13100021234", u"P", "records that are there still serve"},
                               {u"13100031234", u"", "the rest give empty texts"},
                               {u"13300001234", u"", "a missing file gives empty texts"},
                           });
  // A reload of intact files clears the report.
  test::PutRecords(files(), In(u"short.bin"), std::vector<uint32_t>(10, 1));
  test::PutRecords(files(), In(u"missing.bin"), {1});
  Main({u"[province]", u"P", u"[binfile]", u"1310000-1310009:11:short.bin:0:4:8:8:8",
        u"1330000-1330000:11:missing.bin:0:4:8:8:8"});
  ASSERT_TRUE(Reload().main);
  EXPECT_TRUE(db_.problems().empty());
}

TEST_F(AreaDatabaseTest, ADatabaseKeepsAtMostSixtyFourRecordFilesOpen) {
  // 70 record files, each with one record, go beyond the open-file limit.
  AreaMainFileWriter writer;
  writer.Line(u"[province]");
  writer.Line(u"P");
  writer.Line(u"[binfile]");
  for (int i = 0; i < 70; ++i) {
    const std::u16string name = Format(u"r%d.bin", i);
    test::PutRecords(files(), In(name), {1});
    // Each record file serves one three-digit prefix, 300 upward.
    writer.Line(Format(u"%d-%d:11:%s:0:4:8:8:8", 300 + i, 300 + i, name));
  }
  // A range naming an already open file reuses it and needs no new slot.
  writer.Line(u"399-399:11:r0.bin:0:4:8:8:8");  // a file already open is shared
  test::PutBytes(files(), mainPath_, writer.bytes());
  ASSERT_TRUE(Reload().main);
  // The first kMaxAreaRecordFiles files give P, and the rest give empty texts.
  for (int i = 0; i < 70; ++i) {
    const std::u16string number = Format(u"%d12345678", 300 + i);
    EXPECT_EQ(Find(number), i < static_cast<int>(kMaxAreaRecordFiles) ? u"P" : u"") << i;
  }
  // 399 reuses r0.bin, so it is served although the limit was reached.
  EXPECT_EQ(Find(u"39912345678"), u"P");
}

TEST_F(AreaDatabaseTest, RecordOffsetsThatCannotBeReadGiveEmptyTexts) {
  // All four words are 1, so any readable record gives P.
  test::PutRecords(files(), In(u"r.bin"), {1, 1, 1, 1});
  Main({u"[province]", u"P", u"[binfile]", u"1300000-1309999:11:r.bin:-4:4:8:8:8",
        u"1310000-1319999:11:r.bin:2147483647:255:8:8:8", u"1320000-1329999:11:r.bin:0:0:8:8:8",
        u"1330000-1339999:11:r.bin:0:4:40:40:40", u"1340000-1349999:11:r.bin:0:4:0:0:0",
        u"135-135:3:r.bin:0:4:8:8:8"});
  ASSERT_TRUE(Reload().main);
  // With record size 0, 13299991234 reads record 9999 at the base, the first word, and gets P.
  // 1320:001234 fails because its range prefix contains ':'.
  test::ExpectLookups(
      db_, {
               {u"13000001234", u"", "a negative base"},
               {u"13100011234", u"", "far beyond the end of the file"},
               {u"13299991234", u"P", "record size 0 puts every record at the base"},
               {u"13300001234", u"P", "widths beyond 32 bits take what the word has"},
               {u"13400001234", u"", "widths of 0 give index 0"},
               {u"135", u"P", "a short number of the range's own length"},
               {u"1320:001234", u"", "a prefix inside the range that is no decimal number"},
           });
}

TEST_F(AreaDatabaseTest, ContentTextsAreReadFromTheOpenFileOnDemand) {
  Main({u"[content]", u"0571:12:AAAA"});
  ASSERT_TRUE(Reload().main);
  EXPECT_EQ(Find(u"057188881234"), u"AAAA");
  // Change the text in place, behind the database's back.
  std::unique_ptr<File> file = files().Open(mainPath_, OpenMode::Update);
  ASSERT_TRUE(file);
  // The whole file is read to find the first scrambled 'A', the start of AAAA.
  const std::vector<uint8_t> bytes = *ReadWholeFile(files(), mainPath_);
  const std::vector<uint8_t> scrambledA = {static_cast<uint8_t>(ScrambleAreaUnit(u'A') & 0xFF),
                                           static_cast<uint8_t>(ScrambleAreaUnit(u'A') >> 8)};
  const auto at = std::search(bytes.begin(), bytes.end(), scrambledA.begin(), scrambledA.end());
  ASSERT_NE(at, bytes.end());
  const char16_t b = ScrambleAreaUnit(u'B');
  // Seek to that unit and overwrite it with a scrambled 'B', with no reload afterwards.
  ASSERT_TRUE(file->Seek(at - bytes.begin()));
  ASSERT_TRUE(file->WriteAll(&b, 2));
  // Closing the handle makes the write visible before the lookup.
  file.reset();
  // The text is read from the open file at lookup time, so the changed unit shows.
  EXPECT_EQ(Find(u"057188881234"), u"BAAA");
}

TEST_F(AreaDatabaseTest, ASecondMainFileKeepsTheTextsOfTheFirst) {
  Main({u"[content]", u"0571:12:first file"});
  test::PutMainFile(files(), In(u"other.dat"), {u"[content]", u"0572:12:second file"});
  // ResetAreas comes before the files are loaded one by one.
  db_.ResetAreas();
  ASSERT_TRUE(db_.LoadAreaFile(mainPath_, false));
  ASSERT_TRUE(db_.LoadAreaFile(In(u"other.dat"), false));
  // After the second load, entries from the first file still read their texts.
  EXPECT_EQ(Find(u"057188881234"), u"first file");
  EXPECT_EQ(Find(u"057288881234"), u"second file");
}

TEST_F(AreaDatabaseTest, ClearResetAndReload) {
  Main({u"[province]", u"P", u"[content]", u"0571:12:main"});
  User(u"\r\n0572:12:user");
  ASSERT_TRUE(Reload().main);
  ASSERT_EQ(Find(u"0571"), u"main");
  Collect(u"0572");
  ASSERT_FALSE(matches_.items().empty());

  db_.ResetAreas();  // not loaded: nothing is looked up, the entries stay
  EXPECT_FALSE(db_.loaded());
  EXPECT_EQ(Find(u"0571"), u"");
  // 3 entries: the main 0571, the user file's empty line and 0572.
  EXPECT_EQ(db_.entryCount(), 3u);        // the user file's empty first line is one
  // Provinces are the empty slot 0 and P.
  EXPECT_EQ(db_.provinces().size(), 2u);  // slot 0 is not added twice

  // ClearAreas drops the entries and the tables as well.
  db_.ClearAreas();
  EXPECT_EQ(db_.entryCount(), 0u);
  EXPECT_TRUE(db_.provinces().empty());

  // The files changed in between: a reload sees the new ones.
  Main({u"[content]", u"0571:12:new main"});
  User(u"\r\n0572:12:new user");
  ASSERT_TRUE(Reload().main);
  // The new main file names no provinces, so only slot 0 is left.
  EXPECT_EQ(db_.provinces(), (std::vector<std::u16string>{u""}));
  EXPECT_EQ(Find(u"0571"), u"new main");
  EXPECT_EQ(Find(u"0572"), u"new user");
}

TEST_F(AreaDatabaseTest, UserFileLinesAndRanges) {
  // This file has no leading empty line and ends in a lone CR. It holds an open range (1400-), a
  // reversed range (1500-1499) and an entry without a text (0573:12).
  User(
      u"; a comment: 0571:12:no\r\n[section]\r\n0571:12:yes\r\n1300-1309:11:range\r\n"
      u"1400-:11:open range\r\n1500-1499:11:empty range\r\n0573:12\r\n0574:12:tail\r");
  // A range without a high matches nothing, and a reversed range holds nothing.
  ASSERT_TRUE(Reload().user);
  test::ExpectLookups(db_, {
                               {u"057188881234", u"yes"},
                               {u"13051234567", u"range"},
                               {u"14001234567", u""},
                               {u"15001234567", u""},
                               {u"057388881234", u""},
                               {u"057488881234", u"tail"},
                           });
  // The entry without a text still ends the lookup.
  User(u"\r\n05:12:shorter\r\n0573:12");
  ASSERT_TRUE(Reload().user);
  EXPECT_EQ(Find(u"057388881234"), u"");
}

}  // namespace
}  // namespace orvane
