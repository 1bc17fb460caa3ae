// The firewall data file: what SaveRules writes, and what LoadRules makes of
// files written by the program and by hand.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/text.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"
#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

using test::ReadUtf16File;
using test::WriteUtf16File;
using Lines = std::vector<std::string>;

constexpr char16_t kRingFile[] = u"\\Program Files\\Orvane\\ringlyn.ini";
constexpr char16_t kOther[] = u"\\Program Files\\Orvane\\profiles\\Work.ini";

// Converts the rule's name to UTF-8 so expectations can be plain string literals, Cyrillic ones
// included.
std::string Name(const Rule& rule) {
  return ToUtf8(rule.name());
}
// Returns "<absent>" when the slot holds no text at all, so a test can tell a missing slot from
// one that is present with empty text, which comes back as "".
std::string Slot(const Rule& rule, int index) {
  const std::u16string* text = rule.slots.Text(index);
  return text ? ToUtf8(*text) : "<absent>";
}

class RuleFileTest : public ::testing::Test {
 protected:
  // Creating the profiles folder also creates its parent, so both kRingFile and kOther have
  // existing parent folders; each test gets a fresh fixture and with it a fresh TestDevice.
  RuleFileTest() { CreateDirectories(phone_.files(), u"\\Program Files\\Orvane\\profiles"); }
  FileSystem& fs() { return phone_.files(); }

  // A store with something in every part of the file.
  void Fill(RuleStore& s) {
    s.SetIconIndex(5);
    // An empty caller-window text is written as a bare "A2" line, unlike the random skin on the
    // next line, which the file shows as "A2*".
    s.contactRule().slots.Set(kSlotCallerWindow, u"");
    s.unknownRule().slots.Set(kSlotCallerWindow, kRandomSkin);
    // A reply with a CR LF break and non-ASCII text; in the file the break shows as two
    // backquotes, "A5Позвоню позже``Ich rufe zurück".
    s.unknownRule().slots.Set(kSlotSmsReply, u"Позвоню позже\r\nIch rufe zurück");
    // Member ids are signed: -3 is written as "R-3|Anna".
    s.blacklist().AddMember(-3, u"Anna");
    s.blacklist().AddMember(12, u"Boss");
    // The formatting is stripped on save: "+7 (912) 345-67" is written as "NSpam|+791234567", with
    // the plus sign and the digits left.
    s.blacklist().AddNumber(u"Spam", u"+7 (912) 345-67");
    // An entry with an empty number is still written, as "NAny|", and reads back as an entry of
    // length 0.
    s.blacklist().AddNumber(u"Any", u"");
    // Slot 7 is marked present without text and is written as "A7", after the blacklist's default
    // "A0" line.
    s.blacklist().slots.SetPresent(kSlotDeleteFromLog);
    GroupRule& family = s.AddGroupRule();
    family.SetName(u"Family");
    family.AddMember(42, u"Mom");
    // A slot code is written as one raw code unit after the slot digit, which gives the "A3" and
    // "A9" lines with control characters in the expected list.
    family.slots.SetCode(kSlotRingType, static_cast<char16_t>(RingType::Vibrate));
    family.slots.SetCode(kSlotRingVolume, static_cast<char16_t>(RingVolume::Maximum));
    GroupRule& off = s.AddGroupRule();
    off.SetName(u"Work");
    // A disabled group rule with no members or slots still gets a section of its own: "C",
    // "H0Work", "E".
    off.enabled = 0;
    NumberRule& night = s.AddNumberRule();
    night.SetName(u"Night");
    // A number rule's header carries two flags, allNumbers then enabled, so Night becomes
    // "H11Night", Mobile "H01Mobile" and the disabled Service "H00Service".
    night.allNumbers = 1;
    night.slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(PhoneAction::HangUp));
    night.slots.SetPresent(kSlotReportMissed);
    NumberRule& mobile = s.AddNumberRule();
    mobile.SetName(u"Mobile");
    mobile.SetCondition(ConditionType::Equal, u"13?????????");
    // kSpeakNumber shows up in the file as "A1?".
    mobile.slots.Set(kSlotRingSound, kSpeakNumber);
    NumberRule& service = s.AddNumberRule();
    service.SetName(u"Service");
    service.enabled = 0;
    service.SetCondition(ConditionType::Exclude, u"10");
    service.slots.Set(kSlotRingSound, u"\\My Documents\\a b.wav");
    service.slots.Set(kSlotPhoto, u"\\My Documents\\p.jpg");
    // Id 12 is added first, yet the ring section lists -7 before 12, in ascending id order.
    s.AddRing(12, u"Boss", u"\\Windows\\boss.wav");
    s.AddRing(-7, u"SIM Lena", u"\\Windows\\lena.wav");
  }

  test::TestDevice phone_;
};

// The expected lines follow the section order D for the contact rule, F for the unknown-number
// rule, B for the blacklist, C for each group rule, U for each number rule and R for the rings,
// each section closed by E and the file by End.
TEST_F(RuleFileTest, AStoreIsWrittenLineByLineInTheFileFormat) {
  RuleStore store(fs());
  Fill(store);
  // SaveRules returns 1 on success and remembers the path it wrote to.
  ASSERT_EQ(store.SaveRules(kRingFile), 1);
  EXPECT_EQ(store.path(), kRingFile);
  // The two default rules are written under their string-table names, so the expectation loads the
  // same strings.
  const std::string contacts = ToUtf8(LoadString(kStrContactRule));
  const std::string unknown = ToUtf8(LoadString(kStrUnknownRule));
  const Lines expected = {
      "I5",
      "D",
      "H1" + contacts,
      "A2",
      "E",
      "F",
      "H01" + unknown,
      "A2*",
      "A5Позвоню позже``Ich rufe zurück",
      "E",
      "B",
      "H1BlackList",
      "R-3|Anna",
      "R12|Boss",
      "NSpam|+791234567",
      "NAny|",
      "A0",
      "A7",
      "E",
      "C",
      "H1Family",
      "R42|Mom",
      "A3\x04",
      "A9\x06",
      "E",
      "C",
      "H0Work",
      "E",
      "U",
      "H11Night",
      "A0",
      "A8",
      "E",
      "U",
      "H01Mobile",
      "R013?????????",
      "A1?",
      "E",
      "U",
      "H00Service",
      "R310",
      "A1\\My Documents\\a b.wav",
      "A6\\My Documents\\p.jpg",
      "E",
      "R",
      "R-7|SIM Lena|\\Windows\\lena.wav",
      "R12|Boss|\\Windows\\boss.wav",
      "E",
      "End",
  };
  EXPECT_EQ(ReadUtf16File(fs(), kRingFile), expected);
  // Nothing is left beside the file.
  EXPECT_EQ(FindFiles(fs(), u"\\Program Files\\Orvane\\*").size(), 1u);
}

// The loaded store is saved to a second path and both files must match byte for byte, so every
// tag, every order and the encoding that SaveRules produces survive a LoadRules.
TEST_F(RuleFileTest, AWrittenFileReadsBackIdentically) {
  RuleStore first(fs());
  Fill(first);
  ASSERT_EQ(first.SaveRules(kRingFile), 1);
  RuleStore second(fs());
  ASSERT_EQ(second.LoadRules(kRingFile), kRulesRead);
  ASSERT_EQ(second.SaveRules(kOther), 1);
  EXPECT_EQ(ReadWholeFile(fs(), kOther), ReadWholeFile(fs(), kRingFile));

  EXPECT_EQ(second.iconIndex(), 5);
  EXPECT_EQ(second.unknownRule().slots, first.unknownRule().slots);
  EXPECT_EQ(Slot(second.unknownRule(), kSlotSmsReply), "Позвоню позже\r\nIch rufe zurück");
  EXPECT_EQ(second.blacklist().slots, first.blacklist().slots);
  ASSERT_EQ(second.blacklist().numbers.size(), 2u);
  // The empty number from "NAny|" survives as an entry of length 0 and is not dropped.
  EXPECT_EQ(second.blacklist().numbers[1].length(), 0);
  ASSERT_EQ(second.groupRules().size(), 2u);
  EXPECT_EQ(second.groupRules()[1]->enabled, 0);
  ASSERT_EQ(second.numberRules().size(), 3u);
  const NumberRule& service = *second.numberRules()[2];
  ASSERT_TRUE(service.condition);
  // Exclude comes back as type 3, the digit that follows R in "R310".
  EXPECT_EQ(service.condition->type, 3);
  EXPECT_EQ(ToUtf8(service.condition->pattern), "10");
  EXPECT_EQ(second.ringMap().size(), 2u);
}

// Each line below tests one reading rule; the checks after LoadRules state which lines are kept,
// cut, replaced by defaults or ignored.
TEST_F(RuleFileTest, AHandWrittenFileWithEveryTagLoadsAsWritten) {
  WriteUtf16File(fs(), kRingFile,
                 {"I7",
                  "D",
                  "H0stored name",
                  "R5|Zoe",
                  "NHome|123",
                  "A2",
                  "E",
                  "F",
                  "H01also ignored",
                  "A1?",
                  "E",
                  "B",
                  "H0Чёрный список",
                  "R-3|Anna",
                  "R0|Nobody",
                  "Rx|Letter",
                  "R8",
                  "NBoss|+7 (912) 345-67",
                  "NEmpty|",
                  "A0",
                  "A7",
                  "Ax",
                  "E",
                  "C",
                  "H1Family",
                  "R42|Mom|extra",
                  "A5Call``me",
                  "E",
                  "U",
                  "H11Night",
                  "R2555",
                  "R3999",
                  "A0",
                  "E",
                  "Q an unknown tag",
                  "E",
                  "End",
                  "U",
                  "H10Off",
                  "Rz13",
                  "A9",
                  "Zjunk",
                  "E",
                  "R",
                  "R12|Anna|\\Windows\\a.wav",
                  "R12|Anna again|\\Windows\\b.wav",
                  "R0|Zero|\\Windows\\z.wav",
                  "R13|No sound|",
                  "R14|Only a name",
                  "A1x",
                  "R-2|SIM|\\Windows\\s.wav",
                  "E",
                  "End"});
  RuleStore s(fs());
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(s.iconIndex(), 7);

  // The names of the two default rules come from the string table.
  EXPECT_EQ(s.contactRule().name(), LoadString(kStrContactRule));
  // The D header "H0stored name" still sets enabled to 0 even though its name is replaced, and
  // "R5|Zoe" becomes the rule's one member.
  EXPECT_EQ(s.contactRule().enabled, 0);
  ASSERT_EQ(s.contactRule().members.size(), 1u);
  // "A2" without text makes the slot present and empty.
  EXPECT_EQ(Slot(s.contactRule(), kSlotCallerWindow), "");
  EXPECT_EQ(s.unknownRule().name(), LoadString(kStrUnknownRule));
  EXPECT_EQ(s.unknownRule().allNumbers, 0);
  // The F header "H01also ignored" gives allNumbers 0 and "A1?" sets slot 1 to "?"; slot 2 is
  // never named in F, so it stays absent.
  EXPECT_EQ(Slot(s.unknownRule(), kSlotRingSound), "?");
  EXPECT_EQ(Slot(s.unknownRule(), kSlotCallerWindow), "<absent>");

  const GroupRule& b = s.blacklist();
  // Unlike the two default rules, the blacklist keeps the name from its header.
  EXPECT_EQ(Name(b), "Чёрный список");
  EXPECT_EQ(b.enabled, 0);
  ASSERT_EQ(b.members.size(), 2u);  // id 0 and a letter are dropped
  EXPECT_EQ(b.members[0].id, -3);
  EXPECT_EQ(ToUtf8(b.members[0].name), "Anna");
  // "R8" has no bar and is kept, with id 8 and an empty name.
  EXPECT_EQ(b.members[1].id, 8);
  EXPECT_EQ(ToUtf8(b.members[1].name), "");
  ASSERT_EQ(b.numbers.size(), 2u);
  EXPECT_EQ(ToUtf8(b.numbers[0].name), "Boss");
  // "+7 (912) 345-67" reduces to "+791234567", ten units long, which length() reports.
  EXPECT_EQ(ToUtf8(b.numbers[0].number), "+791234567");
  EXPECT_EQ(b.numbers[0].length(), 10);
  EXPECT_EQ(ToUtf8(b.numbers[1].number), "");
  // Slots 0 and 7 are present with empty text, taken from "A0" and "A7".
  EXPECT_EQ(Slot(b, kSlotPhoneAction), "");
  EXPECT_EQ(Slot(b, kSlotDeleteFromLog), "");

  // Only one group rule is loaded, and the third field of "R42|Mom|extra" stays out of the
  // member's name.
  ASSERT_EQ(s.groupRules().size(), 1u);
  EXPECT_EQ(ToUtf8(s.groupRules()[0]->members[0].name), "Mom");
  // The two backquotes in "A5Call``me" turn into CR LF when the file is read.
  EXPECT_EQ(Slot(*s.groupRules()[0], kSlotSmsReply), "Call\r\nme");

  // Neither the top-level "Q" tag, nor the stray "E", nor even "End" stops reading: the "U"
  // section after End still adds the second number rule.
  ASSERT_EQ(s.numberRules().size(), 2u);
  const NumberRule& night = *s.numberRules()[0];
  EXPECT_EQ(Name(night), "Night");
  EXPECT_EQ(night.allNumbers, 1);
  EXPECT_EQ(night.enabled, 1);
  ASSERT_TRUE(night.condition);  // only the first condition line counts
  EXPECT_EQ(night.condition->type, 2);
  EXPECT_EQ(ToUtf8(night.condition->pattern), "555");
  const NumberRule& off = *s.numberRules()[1];
  // "H10Off" gives allNumbers 1 and enabled 0, "Rz13" keeps the pattern "13" with the out-of-range
  // type, and "A9" is kept even though "Zjunk" follows it.
  EXPECT_EQ(off.allNumbers, 1);
  EXPECT_EQ(off.enabled, 0);
  ASSERT_TRUE(off.condition);
  EXPECT_EQ(off.condition->type, kConditionTypeOutOfRange);
  EXPECT_EQ(ToUtf8(off.condition->pattern), "13");
  EXPECT_EQ(Slot(off, kSlotRingVolume), "");

  // First line of an id wins; id 0, a missing or empty sound file are skipped.
  ASSERT_EQ(s.ringMap().size(), 2u);
  // Id 12 maps to the first line's sound and to the name "Anna", not to "Anna again"; the "A1x"
  // line inside the R section does not end it, as the later entry for -2 shows.
  EXPECT_EQ(ToUtf8(s.ringMap().at(12)->sound), "\\Windows\\a.wav");
  EXPECT_EQ(ToUtf8(s.ringMap().at(12)->name), "Anna");
  EXPECT_EQ(ToUtf8(s.ringMap().at(-2)->sound), "\\Windows\\s.wav");
}

// In each case the file ends inside an open section, and the counts show the section's content is
// kept anyway, also when the last line has no CR LF.
TEST_F(RuleFileTest, AMissingEndOfSectionEndsItAtTheEndOfTheFile) {
  const struct {
    const char* name;
    Lines lines;
    bool lastLineBreak;
    size_t numberRules, groupRules, rings;
  } cases[] = {
      {"number rule", {"I1", "U", "H11Night", "A0"}, true, 1, 0, 0},
      {"group rule without CR LF", {"C", "H1Family", "R42|Mom"}, false, 0, 1, 0},
      {"ring lines", {"R", "R12|Anna|\\Windows\\a.wav"}, true, 0, 0, 1},
  };
  for (const auto& c : cases) {
    WriteUtf16File(fs(), kRingFile, c.lines, c.lastLineBreak);
    RuleStore s(fs());
    EXPECT_EQ(s.LoadRules(kRingFile), kRulesRead) << c.name;
    EXPECT_EQ(s.numberRules().size(), c.numberRules) << c.name;
    EXPECT_EQ(s.groupRules().size(), c.groupRules) << c.name;
    EXPECT_EQ(s.ringMap().size(), c.rings) << c.name;
  }
}

// Among these cases, only the line without a bar that is also the file's last line without CR LF
// gives no entry; "NBoss" followed by CR LF gives an entry with an empty number.
TEST_F(RuleFileTest, ListedNumberLinesAreDroppedOnlyWhenNothingFollowsTheName) {
  const struct {
    const char* name;
    const char* line;
    bool lastLineBreak;
    int entries;
    const char* number;
  } cases[] = {
      {"name and number", "NBoss|+7 (912) 345-67", true, 1, "+791234567"},
      {"last line, no CR LF", "NBoss|+7 (912) 345-67", false, 1, "+791234567"},
      {"empty number", "NBoss|", true, 1, ""},
      {"no bar, last line without CR LF", "NBoss+7 (912) 345-67", false, 0, ""},
      {"no bar but CR LF", "NBoss", true, 1, ""},
  };
  for (const auto& c : cases) {
    WriteUtf16File(fs(), kRingFile, {"B", "H1BlackList", c.line}, c.lastLineBreak);
    RuleStore s(fs());
    ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
    ASSERT_EQ(static_cast<int>(s.blacklist().numbers.size()), c.entries) << c.name;
    if (c.entries == 1) {
      EXPECT_EQ(ToUtf8(s.blacklist().numbers[0].number), c.number) << c.name;
    }
  }
}

// A file holding just "End" counts as read and leaves plain defaults: no random skin in either
// caller window, and icon 0.
TEST_F(RuleFileTest, OnlyAMarkAndEndGiveAnEmptyConfiguration) {
  WriteUtf16File(fs(), kRingFile, {"End"});
  RuleStore s(fs());
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_TRUE(s.numberRules().empty());
  EXPECT_TRUE(s.groupRules().empty());
  EXPECT_TRUE(s.ringMap().empty());
  EXPECT_TRUE(s.unknownRule().slots.Empty());
  EXPECT_TRUE(s.contactRule().slots.Empty());
  EXPECT_EQ(Slot(s.blacklist(), kSlotPhoneAction), "");  // the blacklist hangs up by default
  EXPECT_EQ(s.iconIndex(), 0);
}

// Fill runs first so the test shows that a missing file clears all of it; both default rules then
// get the random skin "*", and path() still names the missing file.
TEST_F(RuleFileTest, AMissingFileGivesTheDefaultsWithARandomSkin) {
  RuleStore s(fs());
  Fill(s);
  EXPECT_EQ(s.LoadRules(kOther), kRulesFileMissing);
  EXPECT_EQ(s.path(), kOther);
  EXPECT_EQ(Slot(s.unknownRule(), kSlotCallerWindow), "*");
  EXPECT_EQ(Slot(s.contactRule(), kSlotCallerWindow), "*");
  EXPECT_TRUE(s.numberRules().empty());
  EXPECT_TRUE(s.blacklist().members.empty());
  EXPECT_EQ(s.iconIndex(), 0);
}

// Each case plants something at kRingFile that LoadRules refuses with kRulesUnreadable:
// loadProblem() must contain the given phrase, the store falls back to the defaults, and saving to
// that path fails, even in other letter case.
TEST_F(RuleFileTest, AFileThatIsNoRuleFileIsReportedAndNeverWrittenOver) {
  auto writeBytes = [this](const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomically(fs(), kRingFile, bytes.data(), bytes.size()));
  };
  std::string utf16le = "\xFF\xFE";
  // Builds UTF-16LE by hand: the FF FE mark, then each ASCII character followed by a zero byte.
  for (char c : std::string("I3\r\nEnd\r\n")) utf16le += std::string{c, '\0'};
  std::string manyRules = "\xFF\xFE";
  // Writes kMaxRules + 1 empty number-rule sections, one more than the limit.
  for (size_t i = 0; i <= kMaxRules; ++i) {
    for (char c : std::string("U\r\nE\r\n")) manyRules += std::string{c, '\0'};
  }
  std::string manyMembers = "\xFF\xFE";
  for (char c : std::string("B\r\n")) manyMembers += std::string{c, '\0'};
  // One blacklist section holding kMaxRuleEntries + 1 member lines, one more than the limit.
  for (size_t i = 0; i <= kMaxRuleEntries; ++i) {
    for (char c : std::string("R1|\r\n")) manyMembers += std::string{c, '\0'};
  }
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* problem;
  } cases[] = {
      {"UTF-8", [&] { writeBytes("I3\r\nEnd\r\n"); }, "no UTF-16 byte-order mark"},
      {"UTF-8 with its mark", [&] { writeBytes("\xEF\xBB\xBFI3\r\n"); }, "byte-order mark"},
      {"big-endian UTF-16",
       [&] {
         // The literal is split so that "3" does not join the preceding \0 octal escape.
         writeBytes(
             "\xFE\xFF\0I\0"
             "3");
       },
       "byte-order mark"},
      {"random bytes", [&] { writeBytes("\x13\x9A\xF0\x01\x77"); }, "byte-order mark"},
      {"too many rules", [&] { writeBytes(manyRules); }, "more than 10000 rules"},
      {"too many members", [&] { writeBytes(manyMembers); }, "more than 10000 rules or 100000"},
      {"100 GB", [&] { phone_.PlantSparseFile(kRingFile, 100ull << 30); }, "larger than 8 MB"},
      {"a pipe", [&] { phone_.PlantPipe(kRingFile); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    // Deleting first means each case starts without the previous case's plant.
    fs().DeleteFile(kRingFile);
    c.plant();
    // Taken before loading so the size and write time can be compared afterwards; when Stat
    // returns nothing here, zero is expected after.
    const auto before = fs().Stat(kRingFile);
    RuleStore s(fs());
    Fill(s);
    EXPECT_EQ(s.LoadRules(kRingFile), kRulesUnreadable) << c.what;
    EXPECT_NE(s.loadProblem().find(c.problem), std::string::npos)
        << c.what << ": " << s.loadProblem();
    EXPECT_TRUE(s.numberRules().empty()) << c.what;  // the defaults, as for a missing file
    EXPECT_EQ(Slot(s.unknownRule(), kSlotCallerWindow), "*") << c.what;
    EXPECT_EQ(s.SaveRules(), 0) << c.what;
    // The same file spelled in upper case is refused as well.
    EXPECT_EQ(s.SaveRules(u"\\Program Files\\Orvane\\RINGLYN.INI"), 0) << c.what;
    const auto after = fs().Stat(kRingFile);
    ASSERT_TRUE(after) << c.what;
    EXPECT_EQ(after->size, before ? before->size : 0) << c.what;  // left as it was
    EXPECT_EQ(after->lastWriteUtc, before ? before->lastWriteUtc : 0) << c.what;
    // Saving elsewhere works, and from then on the store saves there.
    EXPECT_EQ(s.SaveRules(kOther), 1) << c.what;
    EXPECT_EQ(s.SaveRules(), 1) << c.what;
    EXPECT_EQ(s.path(), kOther);
  }
  // The file becomes readable again: the next load takes it.
  fs().DeleteFile(kRingFile);
  // The same path now holds a valid UTF-16LE file with "I3" and End, so it loads with an empty
  // loadProblem and may be saved again.
  writeBytes(utf16le);
  RuleStore s(fs());
  EXPECT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(s.iconIndex(), 3);
  EXPECT_EQ(s.loadProblem(), "");
  EXPECT_EQ(s.SaveRules(), 1);
}

// A zero-byte file counts as read, not as unreadable, so SaveRules() to it succeeds.
TEST_F(RuleFileTest, AnEmptyFileHoldsNothingToLose) {
  ASSERT_TRUE(WriteFileAtomically(fs(), kRingFile, "", 0));
  RuleStore s(fs());
  EXPECT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_TRUE(s.unknownRule().slots.Empty());
  EXPECT_EQ(s.SaveRules(), 1);
}

// Loading in place of another file keeps nothing of it: a profile switch
// must not carry one profile's blacklist actions or Contact members into the
// next.
TEST_F(RuleFileTest, LoadingReplacesEverythingOfThePreviousFile) {
  RuleStore s(fs());
  Fill(s);
  s.blacklist().slots.Set(kSlotSmsReply, u"Go away");
  s.blacklist().enabled = 0;
  s.contactRule().AddMember(9, u"Ivan");
  s.unknownRule().SetCondition(ConditionType::Include, u"1");
  ASSERT_EQ(s.SaveRules(kRingFile), 1);
  // Two loads of the same file in a row check that members are replaced, not added to.
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(s.contactRule().members.size(), 1u);  // not doubled by the reload

  WriteUtf16File(fs(), kOther, {"I2", "End"});
  // kOther has no B, D or F section, so the blacklist returns to its defaults: the name
  // "BlackList", enabled, hang-up as an empty slot 0, and no SMS reply.
  ASSERT_EQ(s.LoadRules(kOther), kRulesRead);
  EXPECT_EQ(Slot(s.blacklist(), kSlotSmsReply), "<absent>");
  EXPECT_EQ(Slot(s.blacklist(), kSlotPhoneAction), "");
  EXPECT_EQ(s.blacklist().enabled, 1);
  EXPECT_EQ(Name(s.blacklist()), "BlackList");
  EXPECT_TRUE(s.contactRule().members.empty());
  EXPECT_FALSE(s.unknownRule().condition);
}

// Whatever the break, CR LF, a lone LF or a lone CR, it is saved as two backquotes and read back
// as CR LF; the fourth case shows that consecutive and trailing breaks keep their count.
TEST_F(RuleFileTest, LineBreaksOfEveryKindAreWrittenAsTwoBackquotes) {
  const struct {
    const char16_t* text;
    const char* written;
    const char* readBack;
  } cases[] = {
      {u"a\r\nb", "A5a``b", "a\r\nb"},
      {u"a\nb", "A5a``b", "a\r\nb"},
      {u"a\rb", "A5a``b", "a\r\nb"},
      {u"a\r\n\r\nb\r\n", "A5a````b``", "a\r\n\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    RuleStore s(fs());
    s.unknownRule().slots.Set(kSlotSmsReply, c.text);
    ASSERT_EQ(s.SaveRules(kRingFile), 1);
    EXPECT_EQ(*s.unknownRule().slots.Text(kSlotSmsReply), c.text);  // memory keeps its breaks
    const Lines lines = ReadUtf16File(fs(), kRingFile);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.written), lines.end()) << c.written;
    RuleStore back(fs());
    ASSERT_EQ(back.LoadRules(kRingFile), kRulesRead);
    EXPECT_EQ(Slot(back.unknownRule(), kSlotSmsReply), c.readBack);
  }
}

TEST_F(RuleFileTest, TextsTooLongForALineAreCutSoThatTheySurviveSaveAndLoad) {
  RuleStore s(fs());
  // A text whose 260th unit is "E" would end the body if it were written
  // out whole and read back in pieces.
  std::u16string reply(257, u'x');
  reply += u"E and more";
  s.unknownRule().slots.Set(kSlotSmsReply, reply);
  s.unknownRule().slots.Set(kSlotPhoto, std::u16string(300, u'p'));
  NumberRule& rule = s.AddNumberRule();
  rule.SetName(std::u16string(50, u'n'));
  rule.SetCondition(ConditionType::Include, std::u16string(300, u'1'));
  rule.slots.SetPresent(kSlotReportMissed);
  // SetName and Set cut their input when it is assigned, so the stored name and reply already have
  // their maximum lengths before any save.
  EXPECT_EQ(rule.name().size(), kMaxRuleNameUnits);
  EXPECT_EQ(s.unknownRule().slots.Text(kSlotSmsReply)->size(), kMaxSlotTextUnits);
  ASSERT_EQ(s.SaveRules(kRingFile), 1);
  // Every saved line, its tag included, stays within 257 units.
  for (const std::string& line : ReadUtf16File(fs(), kRingFile))
    EXPECT_LE(ToU16(line).size(), 257u);

  RuleStore back(fs());
  ASSERT_EQ(back.LoadRules(kRingFile), kRulesRead);
  // The 300-unit photo path and condition pattern compare equal after the reload, and so do the
  // cut reply and name.
  EXPECT_EQ(back.unknownRule().slots, s.unknownRule().slots);
  ASSERT_EQ(back.numberRules().size(), 1u);
  EXPECT_EQ(back.numberRules()[0]->name(), rule.name());
  EXPECT_EQ(back.numberRules()[0]->condition->pattern, rule.condition->pattern);
  EXPECT_EQ(back.numberRules()[0]->slots, rule.slots);
}

// A group name of 45 units and a number-rule name of 40 units plus a CR each come back as 39
// units.
TEST_F(RuleFileTest, NamesAreCutTo39Units) {
  WriteUtf16File(
      fs(), kRingFile,
      {"C", "H1" + std::string(45, 'g'), "E", "U", "H01" + std::string(40, 'u') + "\r", "E"});
  RuleStore s(fs());
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(Name(*s.groupRules()[0]), std::string(39, 'g'));
  EXPECT_EQ(Name(*s.numberRules()[0]), std::string(39, 'u'));
}

// "I 3" shows that a leading space is skipped, "Ix" and a bare "I" give 0, and 65537 wraps to
// 65537 - 65536 = 1.
TEST_F(RuleFileTest, TheIconLineIsADecimalKeptIn16Bits) {
  const struct {
    const char* line;
    uint16_t icon;
  } cases[] = {{"I12", 12}, {"I", 0}, {"Ix", 0}, {"I 3", 3}, {"I65537", 1}};
  for (const auto& c : cases) {
    WriteUtf16File(fs(), kRingFile, {c.line, "End"});
    RuleStore s(fs());
    ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
    EXPECT_EQ(s.iconIndex(), c.icon) << c.line;
  }
}

// "Rx123" gives the out-of-range type; the two rounds check that saving and reloading keep that
// type and the pattern "123".
TEST_F(RuleFileTest, AConditionTypeThatIsNoDigitStaysTheSameThroughSaves) {
  WriteUtf16File(fs(), kRingFile, {"U", "H01Odd", "Rx123", "E"});
  RuleStore s(fs());
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(s.SaveRules(), 1);
    ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
    ASSERT_TRUE(s.numberRules()[0]->condition);
    EXPECT_EQ(s.numberRules()[0]->condition->type, kConditionTypeOutOfRange);
    EXPECT_EQ(ToUtf8(s.numberRules()[0]->condition->pattern), "123");
  }
}

TEST_F(RuleFileTest, SavingWithAnIconIndexWritesItButKeepsTheStoredOne) {
  RuleStore s(fs());
  s.SetIconIndex(3);
  ASSERT_EQ(s.SaveRules(kRingFile, 9), 1);
  EXPECT_EQ(ReadUtf16File(fs(), kRingFile)[0], "I9");
  EXPECT_EQ(s.iconIndex(), 3);
  ASSERT_EQ(s.SaveRules(), 1);  // to the remembered path
  EXPECT_EQ(ReadUtf16File(fs(), kRingFile)[0], "I3");
  RuleStore fresh(fs());
  EXPECT_EQ(fresh.SaveRules(), 0);  // no path at all
}

// While writes fail, neither the remembered path nor kOther is written: the old file keeps its
// bytes, kOther is not created and path() does not switch to kOther.
TEST_F(RuleFileTest, AFailedSaveLeavesTheOldFileAndThePath) {
  RuleStore s(fs());
  Fill(s);
  ASSERT_EQ(s.SaveRules(kRingFile), 1);
  const auto before = ReadWholeFile(fs(), kRingFile);
  s.AddNumberRule().SetName(u"New");
  phone_.device().files().SetWritesFail(true);
  EXPECT_EQ(s.SaveRules(), 0);
  EXPECT_EQ(s.SaveRules(kOther), 0);
  phone_.device().files().SetWritesFail(false);
  EXPECT_EQ(ReadWholeFile(fs(), kRingFile), before);
  EXPECT_FALSE(fs().FileExists(kOther));
  EXPECT_EQ(s.path(), kRingFile);
}

// The blacklist hangs up unless the user chose otherwise; a choice of no
// phone action at all is as much a choice as any other and must come back.
TEST_F(RuleFileTest, TheBlacklistsPhoneActionComesBackAsSavedEvenWhenThereIsNone) {
  const struct {
    const char* why;
    std::optional<PhoneAction> action;
  } cases[] = {
      {"no phone action", std::nullopt},
      {"hang up", PhoneAction::HangUp},
      {"answer", PhoneAction::Answer},
      {"answer and hang up", PhoneAction::AnswerThenHangUp},
  };
  for (const auto& c : cases) {
    RuleStore s(fs());
    Fill(s);
    if (c.action) {
      s.blacklist().slots.SetCode(kSlotPhoneAction, static_cast<char16_t>(*c.action));
    } else {
      s.blacklist().slots.Remove(kSlotPhoneAction);
    }
    // A copy of the slots as saved, compared with both a fresh store and an in-place reload.
    const ActionSlots saved = s.blacklist().slots;
    ASSERT_EQ(s.SaveRules(kRingFile), 1) << c.why;
    RuleStore fresh(fs());
    ASSERT_EQ(fresh.LoadRules(kRingFile), kRulesRead) << c.why;
    EXPECT_EQ(fresh.blacklist().slots.Has(kSlotPhoneAction), c.action.has_value()) << c.why;
    EXPECT_EQ(fresh.blacklist().slots, saved) << c.why;
    // Reloaded in place, after a file whose blacklist hangs up.
    ASSERT_EQ(RuleStore(fs()).SaveRules(kOther), 1);
    ASSERT_EQ(s.LoadRules(kOther), kRulesRead);
    ASSERT_EQ(Slot(s.blacklist(), kSlotPhoneAction), "");
    ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead) << c.why;
    EXPECT_EQ(s.blacklist().slots, saved) << c.why;
  }
  // A file without a blacklist section leaves the blacklist hanging up.
  WriteUtf16File(fs(), kRingFile, {"I0", "C", "H1Family", "E", "End"});
  RuleStore s(fs());
  ASSERT_EQ(s.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(Slot(s.blacklist(), kSlotPhoneAction), "");
}

// Set with index 10 is ignored and Has(10) stays false, so the store round-trips with slot 4
// alone; every slot line in these files names its index with a single digit after A.
TEST_F(RuleFileTest, SlotTenCannotBeSetBecauseTheFileCouldNotNameIt) {
  RuleStore s(fs());
  s.unknownRule().slots.Set(10, u"x");
  s.unknownRule().slots.Set(4, u"y");
  EXPECT_FALSE(s.unknownRule().slots.Has(10));
  ASSERT_EQ(s.SaveRules(kRingFile), 1);
  RuleStore back(fs());
  ASSERT_EQ(back.LoadRules(kRingFile), kRulesRead);
  EXPECT_EQ(back.unknownRule().slots, s.unknownRule().slots);
}

}  // namespace
}  // namespace orvane
