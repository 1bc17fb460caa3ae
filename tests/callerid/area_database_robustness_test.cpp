// The area database against damaged and random files, and its indexed
// lookup against a plain walk of the chains.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <random>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_database.h"
#include "callerid/number_rules.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// Paths on the test device. kUser sits in the program folder beside the main file, and kRecords is
// the r.bin that the main file's [binfile] lines name.
constexpr char16_t kMainFile[] = u"\\Program Files\\Orvane\\86.dat";
constexpr char16_t kRecords[] = u"\\Program Files\\Orvane\\r.bin";
constexpr char16_t kUser[] = u"\\Program Files\\Orvane\\user.dat";

// These cover country-code and plain mobiles, fixed lines of 12 and 11 digits, short and one-digit
// numbers, the empty number, a 23-digit number beyond every M, and a bare area code.
const std::vector<std::u16string> kNumbers = {u"13800138000",
                                              u"+8613800138000",
                                              u"13012345678",
                                              u"057188881234",
                                              u"05718888123",
                                              u"0105551234",
                                              u"12345",
                                              u"1",
                                              u"",
                                              u"+14155550123",
                                              u"0",
                                              u"1380",
                                              u"99999999999999999999999",
                                              u"0571"};

// What every lookup must give, whatever the files held: a text that fits the
// result buffer and holds no line end, and a match list sorted by M with one
// item per M, none below the number's length.
void ExpectSoundLookups(AreaDatabase& db, const std::string& what) {
  // One list serves every number, as the lookup window's list does, so the order checks below run
  // on the items that earlier numbers left behind.
  AreaMatchList matches;
  for (const std::u16string& number : kNumbers) {
    for (bool collect : {false, true}) {
      // Both overloads are checked. The collecting one runs last, so the list below reflects this
      // number.
      const std::u16string text = collect ? db.LookupArea(number, matches) : db.LookupArea(number);
      EXPECT_LE(text.size(), kAreaTextMaxUnits) << what;
      // The view spans all three units, so the terminating 0 is searched for too, and a NUL in a
      // text fails the check like a line end.
      constexpr char16_t kEnds[] = {u'\r', u'\n', 0};
      EXPECT_EQ(text.find_first_of(std::u16string_view(kEnds, 3)), std::u16string::npos) << what;
    }
    // The collecting lookup drops items whose M is below the number's key length, so every item
    // left must reach it.
    const int length = AreaKey(number).length;
    // -1 lets any first M pass; the strictly rising check then proves there is one item per M.
    int previous = -1;
    for (const AreaMatch& m : matches.items()) {
      EXPECT_GT(m.M, previous) << what;
      EXPECT_GE(m.M, length) << what;
      EXPECT_LE(m.text.size(), kAreaTextMaxUnits) << what;
      previous = m.M;
    }
  }
}

class AreaRobustnessTest : public ::testing::Test {
 protected:
  // The folder must exist before Put can write the three files into it.
  AreaRobustnessTest() { CreateDirectories(phone_.files(), test::kProgramFolder); }
  void Put(std::u16string_view path, const std::vector<uint8_t>& bytes) {
    test::PutBytes(phone_.files(), path, bytes);
  }
  // Each reload reads the main file by this path, then the user file, and the sound-lookup checks
  // run on whatever loaded.
  void ReloadAndCheck(const std::string& what) {
    const std::u16string main = kMainFile;
    db_.Reload(&main);
    ExpectSoundLookups(db_, what);
  }

  test::TestDevice phone_;
  // db_ is declared after phone_, so the device's file system exists when the database is built on
  // it.
  AreaDatabase db_{phone_.files(), test::kProgramFolder};
};

// The fixture's main file; with its ranges' records `base` bytes into the
// record file and its lines after `padding` bytes of comments.
std::vector<uint8_t> ValidMain(size_t base = 0, size_t padding = 0) {
  // Comment lines are added until the byte count reaches `padding`, so the first real line starts
  // at least that far in.
  AreaMainFileWriter writer;
  while (writer.bytes().size() < padding) writer.Comment(u"padding padding padding");
  // The second range starts one 4-byte word after the first. Record 9 of 130-139 is therefore word
  // 10 of the file, as the intact test checks.
  const std::u16string first = ToU16(std::to_string(base)),
                       second = ToU16(std::to_string(base + 4));
  for (const std::u16string& line :
       {std::u16string(u"[province]"), std::u16string(u"Zhejiang"), std::u16string(u"Beijing"),
        std::u16string(u"[city]"), std::u16string(u" Hangzhou"), std::u16string(u"[card]"),
        std::u16string(u" Mobile"), std::u16string(u"[binfile]"),
        u"1380000-1380099:11:r.bin:" + first + u":4:2:2:2",
        u"130-139:11:r.bin:" + second + u":4:2:2:2", std::u16string(u"[content]"),
        std::u16string(u"0571:12:Hangzhou, Zhejiang"),
        std::u16string(u"010:11:Beijing:the capital"), std::u16string(u"1:19:any")}) {
    // Line refuses lines that would not read back as written; every fixture line must be stored.
    EXPECT_TRUE(writer.Line(line));
  }
  return writer.bytes();
}

// There are 100 little-endian 4-byte words, with province i%3 in bits 0-1, city i%2 in bits 2-3
// and card i%4 in bits 4-5. Word 13 gives indexes 1, 1, 1, that is Zhejiang Hangzhou Mobile, and
// word 10 gives 1, 0, 2, that is Zhejiang alone, since card 2 is beyond the one-name table.
std::vector<uint8_t> ValidRecords() {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < 100; ++i) {
    const uint32_t word = (i % 3) | (i % 2) << 2 | (i % 4) << 4;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
  }
  return bytes;
}

std::vector<uint8_t> ValidUser() {
  // A byte-order mark, an empty first line, an exact entry, a range entry, a comment and a section
  // header, all with CRLF line ends.
  return ToUtf16LeBytes(u"\uFEFF\r\n0571:11:mine\r\n138-139:12:range\r\n;comment\r\n[x]");
}

// Each file is cut at many lengths while the other two stay whole, so every partial line, field
// and record is reached.
TEST_F(AreaRobustnessTest, TruncatedFilesGiveSoundResults) {
  const std::vector<uint8_t> main = ValidMain(), records = ValidRecords(), user = ValidUser();
  Put(kRecords, records);
  Put(kUser, user);
  // A cut of 0 leaves an empty file, and a cut of main.size() leaves the whole file.
  for (size_t cut = 0; cut <= main.size(); ++cut) {
    Put(kMainFile, std::vector<uint8_t>(main.begin(), main.begin() + static_cast<ptrdiff_t>(cut)));
    ReloadAndCheck("main file cut at " + std::to_string(cut));
  }
  // The whole main file is restored, so its ranges really read the cut record file.
  Put(kMainFile, main);
  // Steps of 3 over 4-byte words put cuts at every offset within a word as the loop goes on.
  for (size_t cut = 0; cut <= records.size(); cut += 3) {
    Put(kRecords,
        std::vector<uint8_t>(records.begin(), records.begin() + static_cast<ptrdiff_t>(cut)));
    ReloadAndCheck("record file cut at " + std::to_string(cut));
  }
  for (size_t cut = 0; cut <= user.size(); ++cut) {
    Put(kUser, std::vector<uint8_t>(user.begin(), user.begin() + static_cast<ptrdiff_t>(cut)));
    ReloadAndCheck("user file cut at " + std::to_string(cut));
  }
}

TEST_F(AreaRobustnessTest, TheIntactFixtureGivesItsTexts) {
  // The fixture of the damage tests, whole: the checks above see real texts.
  Put(kMainFile, ValidMain());
  Put(kRecords, ValidRecords());
  Put(kUser, ValidUser());
  const std::u16string main = kMainFile;
  // .main must be true here, or the text checks below would test an empty database.
  ASSERT_TRUE(db_.Reload(&main).main);
  // Record 13 of the first range: province 1, city 1, card 1.
  EXPECT_EQ(db_.LookupArea(u"13800138000"), u"Zhejiang Hangzhou Mobile");
  // 12 digits reach only the main file's 0571 entry with M = 12.
  EXPECT_EQ(db_.LookupArea(u"057188881234"), u"Hangzhou, Zhejiang");
  // At 11 digits the user entry with M = 11 is visited before the main one with M = 12.
  EXPECT_EQ(db_.LookupArea(u"05718888123"), u"mine");
  EXPECT_EQ(db_.LookupArea(u"0105551234"), u"Beijing:the capital");
  // Record 9 of the second range (record 10 of the file): province 1, city 0, card 2.
  EXPECT_EQ(db_.LookupArea(u"13912345678"), u"Zhejiang");
}

// The files stay open (and mapped) while the database is loaded: another
// program may replace them, or even cut them short in place.
TEST_F(AreaRobustnessTest, FilesReplacedWhileLoadedKeepTheirTextsUntilTheReload) {
  Put(kMainFile, ValidMain());
  Put(kRecords, ValidRecords());
  const std::u16string main = kMainFile;
  ASSERT_TRUE(db_.Reload(&main).main);
  // Replaced by rename, as every program of the phone writes files.
  Put(kRecords, std::vector<uint8_t>(400, 0));
  Put(kMainFile, test::MainFileBytes({u"[content]", u"0571:12:replaced"}));
  test::ExpectLookups(db_, {{u"13800138000", u"Zhejiang Hangzhou Mobile", "the old records"},
                            {u"057188881234", u"Hangzhou, Zhejiang", "the old main file"}});
  ASSERT_TRUE(db_.Reload(&main).main);
  // After the reload the zeroed records give empty texts, and the new main file's text is found.
  test::ExpectLookups(db_, {{u"13800138000", u""}, {u"057188881234", u"replaced"}});
}

TEST_F(AreaRobustnessTest, FilesCutShortInPlaceWhileLoadedGiveSoundResults) {
  // resize_file cuts the host file under the open handle and mapping, with no rename.
  const auto cutInPlace = [&](std::u16string_view path, uintmax_t size) {
    std::filesystem::resize_file(phone_.files().HostPath(path), size);
  };
  // This writes into the existing file, so the database's open handle sees the new bytes.
  const auto writeInPlace = [&](std::u16string_view path, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<File> file = phone_.files().Open(path, OpenMode::Write);
    ASSERT_TRUE(file && file->WriteAll(bytes.data(), bytes.size()));
  };
  // Data in the first page (the cut ends inside the mapping's last page,
  // which then reads as zeros) and many pages in (the cut drops whole
  // pages, whose reading raises a bus error).
  for (const size_t offset : {size_t{0}, size_t{64} << 10}) {
    SCOPED_TRACE(offset);
    // Both the record base and the padding equal `offset`, so the text and the records sit on the
    // same page in both files.
    const std::vector<uint8_t> main = ValidMain(offset, offset);
    // Filler bytes push the real records `offset` bytes into the record file, where the ranges'
    // base points.
    std::vector<uint8_t> records(offset, 0xEE);
    for (uint8_t byte : ValidRecords()) records.push_back(byte);
    Put(kMainFile, main);
    Put(kRecords, records);
    const std::u16string mainPath = kMainFile;
    ASSERT_TRUE(db_.Reload(&mainPath).main);
    test::ExpectLookups(db_, {{u"13800138000", u"Zhejiang Hangzhou Mobile"},
                              {u"057188881234", u"Hangzhou, Zhejiang"}});

    // 8 bytes keep only two words, so records 10 and 13 are gone.
    cutInPlace(kRecords, 8);
    cutInPlace(kMainFile, 2);  // the byte-order mark remains
    // Reading past the cut must give empty texts, not a crash or stale data.
    test::ExpectLookups(db_, {{u"13800138000", u"", "record 13 is gone"},
                              {u"13912345678", u"", "record 9 + 1 is gone"},
                              {u"057188881234", u"", "the text is gone"}});
    // The cut files must still meet every soundness rule for all the test numbers.
    ExpectSoundLookups(db_, "cut in place");

    // Written again in place (as cp does): the texts are back.
    writeInPlace(kRecords, records);
    writeInPlace(kMainFile, main);
    test::ExpectLookups(db_, {{u"13800138000", u"Zhejiang Hangzhou Mobile"},
                              {u"057188881234", u"Hangzhou, Zhejiang"}});
  }
}

// A file system whose files cannot be mapped is read with positioned reads,
// to the same texts.
TEST_F(AreaRobustnessTest, FilesThatCannotBeMappedGiveTheSameTexts) {
  // The same bytes go to both file systems, so any difference in texts comes from how the files
  // are read.
  test::MemoryFileSystem memory;
  for (const auto& [path, bytes] :
       {std::pair{kMainFile, ValidMain()}, std::pair{kRecords, ValidRecords()},
        std::pair{kUser, ValidUser()}}) {
    Put(path, bytes);
    memory.Put(path, bytes);
  }
  AreaDatabase unmapped(memory, test::kProgramFolder);
  const std::u16string main = kMainFile;
  ASSERT_TRUE(db_.Reload(&main).main);
  ASSERT_TRUE(unmapped.Reload(&main).main);
  // Every test number must give the same text either way.
  for (const std::u16string& number : kNumbers) {
    EXPECT_EQ(unmapped.LookupArea(number), db_.LookupArea(number)) << ToUtf8(number);
  }
  // This check guards against both databases agreeing only on empty texts.
  EXPECT_EQ(unmapped.LookupArea(u"13800138000"), u"Zhejiang Hangzhou Mobile");
}

TEST(AreaMainFileWriter, RefusesLinesThatWouldNotReadBackAsWritten) {
  const struct {
    std::u16string line;
    bool stored;
  } cases[] = {
      {u"0571:12:Hangzhou", true},
      {u"a\rb", false},
      {u"a\nb", false},
      {std::u16string(u"a\0b", 3), false},
      {u"a\uFDD0b", false},  // would read as a line feed
      {u"a\uFDDAb", false},  // would read as the end of a text
      {u"\uFDE1b", false},   // would read as a comment
      {u"b\uFDE1", true},
  };
  // A fresh writer for each case keeps one refusal from affecting the next case.
  for (const auto& c : cases) {
    AreaMainFileWriter writer;
    EXPECT_EQ(writer.Line(c.line), c.stored) << ToUtf8(c.line);
  }
}

TEST_F(AreaRobustnessTest, AHugeDatabaseFileIsNotRead) {
  // A valid header makes size the only reason to refuse the file.
  Put(kMainFile, ToUtf16LeBytes(u"\uFEFF[content]\r\n"));
  // The file is sparse, so it takes no disk space while claiming 100 GiB.
  std::filesystem::resize_file(phone_.files().HostPath(kMainFile), 100ull << 30);  // sparse
  const auto started = std::chrono::steady_clock::now();
  const std::u16string main = kMainFile;
  // The reload must refuse the file without reading it; the one-second limit checks that.
  EXPECT_FALSE(db_.Reload(&main).main);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// Lines built from the pieces a database is made of, so that random files
// reach every section and field.
std::u16string RandomLine(std::mt19937& random) {
  // Headers, separators, digits, extreme numbers, a path escape, CR, NUL and non-ASCII text, so
  // random lines still look like database lines.
  static const std::u16string kPieces[] = {u"[binfile]", u"[province]",
                                           u"[city]",    u"[card]",
                                           u"[content]", u"[",
                                           u";",         u":",
                                           u"-",         u"13",
                                           u"0571",      u"9",
                                           u"11",        u"12",
                                           u"r.bin",     u"..\\",
                                           u"4",         u"40",
                                           u"-7",        u"4294967295",
                                           u"\r",        std::u16string(1, 0),
                                           u"北京",      u"x"};
  std::u16string line;
  // Between 0 and 12 pieces, so empty lines occur too.
  const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
  for (int i = 0; i < pieces; ++i) {
    // One piece in ten is an arbitrary UTF-16 unit, which covers surrogates and the units the main
    // file treats specially.
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
      line.push_back(static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(random)));
    } else {
      line += kPieces[std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(random)];
    }
  }
  return line;
}

std::vector<uint8_t> RandomFile(std::mt19937& random, bool scrambled) {
  // The byte-order mark lets the file pass the mark check and reach the parser.
  std::u16string units(1, kByteOrderMark);
  const int lines = std::uniform_int_distribution<int>(0, 30)(random);
  for (int i = 0; i < lines; ++i) {
    for (char16_t unit : RandomLine(random)) {
      // The main file is stored scrambled as the writer stores it, and the user file plain.
      units.push_back(scrambled ? ScrambleAreaUnit(unit) : unit);
    }
    units.push_back(u'\n');
  }
  std::vector<uint8_t> bytes = ToUtf16LeBytes(units);
  // Now and then a flipped byte, or an odd length.
  if (!bytes.empty() && std::uniform_int_distribution<int>(0, 3)(random) == 0) {
    bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] ^= 0x5A;
  }
  // A quarter of the files get one extra byte, which leaves half a unit at the end.
  if (std::uniform_int_distribution<int>(0, 3)(random) == 0) bytes.push_back(0x0A);
  return bytes;
}

TEST_F(AreaRobustnessTest, RandomFilesGiveSoundResults) {
  // The fixed seed makes a failing round repeatable; its number is in the message.
  std::mt19937 random(20260302);
  for (int round = 0; round < 150; ++round) {
    Put(kMainFile, RandomFile(random, true));
    Put(kUser, RandomFile(random, false));
    // 0 to 64 random bytes: at most 16 whole words, often a partial last one.
    std::vector<uint8_t> records(std::uniform_int_distribution<size_t>(0, 64)(random));
    for (uint8_t& b : records) b = static_cast<uint8_t>(random());
    Put(kRecords, records);
    ReloadAndCheck("round " + std::to_string(round));
  }
}

// The lookup as a walk of the chains, each from the entry loaded last.
struct PlainEntry {
  // low and high have the same length, so comparing them as strings orders them as numbers.
  std::u16string low, high;
  bool hasHigh = false;
  int M = 0;
  std::u16string text;
};

class ChainWalk {
 public:
  explicit ChainWalk(std::vector<PlainEntry> entries) : entries_(std::move(entries)) {}

  // This walk gives the answer the indexed lookup must match. Prefix lengths go longest first,
  // then M from the key length up to 19, then entries from the last loaded back. A plain lookup
  // returns the first match; a collecting lookup visits them all, keeps the last text visited, and
  // adds one item per M not yet listed.
  std::u16string Lookup(std::u16string_view number, bool collect) {
    // An empty number returns before the list is touched.
    if (number.empty()) return {};
    const AreaKeyResult key = AreaKey(number);
    const int length = key.length;
    // Items for M below the key length can no longer apply and are dropped, even if nothing
    // matches.
    if (collect) std::erase_if(list_, [&](const AreaMatch& m) { return m.M < length; });
    std::u16string result;
    // M values run below 20, so a key of 20 or more units finds nothing, after the drop above.
    if (length >= 20) return result;
    for (int n = length; n >= 1; --n) {
      const std::u16string p = key.key.substr(0, static_cast<size_t>(n));
      for (int m = length; m < 20; ++m) {
        for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
          if (e->M != m || e->low.size() != static_cast<size_t>(n)) continue;
          // A range whose high is below its low matches nothing.
          const bool matches = e->hasHigh ? (e->low <= p && p <= e->high) : e->low == p;
          if (!matches) continue;
          if (!collect) return e->text;
          result = e->text;
          // An M already listed keeps its first text; later matches at that M only change the
          // result.
          const bool present =
              std::any_of(list_.begin(), list_.end(), [&](const AreaMatch& a) { return a.M == m; });
          if (!present) {
            list_.push_back({m, e->text});
            std::sort(list_.begin(), list_.end(),
                      [](const AreaMatch& a, const AreaMatch& b) { return a.M < b.M; });
          }
        }
      }
    }
    return result;
  }
  const std::vector<AreaMatch>& list() const { return list_; }

 private:
  std::vector<PlainEntry> entries_;
  std::vector<AreaMatch> list_;
};

std::u16string RandomDigits(std::mt19937& random, int minLength, int maxLength) {
  static const char16_t kDigits[] = u"0135";  // few digits, so that prefixes meet
  std::u16string s;
  const int length = std::uniform_int_distribution<int>(minLength, maxLength)(random);
  for (int i = 0; i < length; ++i)
    s.push_back(kDigits[std::uniform_int_distribution<int>(0, 3)(random)]);
  return s;
}

TEST_F(AreaRobustnessTest, IndexedLookupsAgreeWithAWalkOfTheChains) {
  std::mt19937 random(86);
  for (int round = 0; round < 40; ++round) {
    std::vector<PlainEntry> entries;
    std::u16string file(1, kByteOrderMark);
    // 1 to 60 entries; the short low values from four digits make ranges and exact prefixes
    // overlap often.
    const int count = std::uniform_int_distribution<int>(1, 60)(random);
    for (int i = 0; i < count; ++i) {
      PlainEntry e;
      e.low = RandomDigits(random, 1, 6);
      // One entry in three is a range; its high has the same length as its low.
      e.hasHigh = std::uniform_int_distribution<int>(0, 2)(random) == 0;
      if (e.hasHigh) {
        e.high =
            RandomDigits(random, static_cast<int>(e.low.size()), static_cast<int>(e.low.size()));
      }
      e.M = std::uniform_int_distribution<int>(1, 12)(random);
      e.text = u"t" + ToU16(std::to_string(i));
      // Each entry is preceded by CRLF, so the file's first line is empty.
      file += u"\r\n" + e.low + (e.hasHigh ? u"-" + e.high : u"") + u":" +
              ToU16(std::to_string(e.M)) + u":" + e.text;
      entries.push_back(e);
    }
    test::PutBytes(phone_.files(), kUser, ToUtf16LeBytes(file));
    // A null path loads no main file, so only the user file's entries take part.
    db_.Reload(nullptr);
    // The empty first line of the file is an entry that is never found.
    ChainWalk walk(entries);
    // Both lists live for the whole round, so items carried between lookups are compared as well.
    AreaMatchList matches;
    for (int lookup = 0; lookup < 60; ++lookup) {
      const std::u16string number = RandomDigits(random, 1, 12);
      const bool collect = std::uniform_int_distribution<int>(0, 1)(random) == 1;
      const std::u16string text =
          collect ? db_.LookupArea(number, matches) : db_.LookupArea(number);
      // ASSERT stops the round at the first disagreement, so the messages show where the walk and
      // the index part ways.
      ASSERT_EQ(text, walk.Lookup(number, collect))
          << "round " << round << " number " << ToUtf8(number) << " collect " << collect;
      ASSERT_EQ(matches.items().size(), walk.list().size()) << round;
      for (size_t i = 0; i < walk.list().size(); ++i) {
        EXPECT_EQ(matches.items()[i].M, walk.list()[i].M);
        EXPECT_EQ(matches.items()[i].text, walk.list()[i].text);
      }
    }
  }
}

}  // namespace
}  // namespace orvane
