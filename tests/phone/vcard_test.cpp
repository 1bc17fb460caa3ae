/*
 * Tests the vCard reader: ParseVCards takes a file's raw bytes and returns the contacts it built,
 * the text warnings it gathered and a count of cards, and it takes an optional check that decides
 * whether a photo's bytes are a picture. Numbers are placed into typed ContactNumberField slots,
 * with typed numbers filled before untyped ones. Text is decoded according to its quoted-printable
 * or base64 encoding, its character set and, when no set is named, the card's version. Damaged
 * input is read as far as it goes, with warnings in place of failures. The quoted-printable and
 * base64 helpers are tested on their own at the end.
 */
#include "phone/vcard.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "phone/vcard_text.h"

namespace orvane {
namespace {

using phone::ParseVCards;
using namespace std::string_literals;
using Field = ContactNumberField;

// Fields are UTF-16; converting them lets expectations be written as narrow literals and makes
// failures print readably.
std::string U8(std::u16string_view text) {
  return ToUtf8(text);
}

TEST(VCardTest, AVersionThreeCardGivesEveryField) {
  // Covers an escaped comma in ORG, types given both as comma lists and as repeated TYPE
  // parameters, lower-case type names, and a group prefix on TEL.
  const auto got = ParseVCards(
      "BEGIN:VCARD\r\n"
      "VERSION:3.0\r\n"
      "N:Petrova;Anna;;;\r\n"
      "FN:Anna Petrova\r\n"
      "ORG:Kestrum\\, Ltd;Sales\r\n"
      "TITLE:Head of sales\r\n"
      "TEL;TYPE=WORK,VOICE:+7 912 345-67-89\r\n"
      "TEL;TYPE=cell:139 1234 5678\r\n"
      "TEL;TYPE=HOME,FAX:010-1\r\n"
      "TEL;TYPE=work;TYPE=fax:010-2\r\n"
      "TEL;TYPE=PAGER:9\r\n"
      "TEL;TYPE=CAR:8\r\n"
      "TEL;TYPE=X-ASSISTANT:7\r\n"
      "item1.TEL;type=HOME:6\r\n"
      "TEL;TYPE=HOME:5\r\n"
      "TEL;TYPE=WORK:4\r\n"
      "TEL:3\r\n"
      "CATEGORIES:Family,Work, Family\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:AQID\r\n"
      "END:VCARD\r\n");
  ASSERT_EQ(got.contacts.size(), 1u);
  const ContactItem& c = got.contacts[0];
  EXPECT_EQ(U8(c.fileAs), "Anna Petrova");
  EXPECT_EQ(U8(c.firstName), "Anna");
  EXPECT_EQ(U8(c.lastName), "Petrova");
  EXPECT_EQ(U8(c.company), "Kestrum, Ltd");
  EXPECT_EQ(U8(c.department), "Sales");
  EXPECT_EQ(U8(c.jobTitle), "Head of sales");
  // The repeated category, written with a leading space, appears once, and the rest are joined
  // with a comma and a space.
  EXPECT_EQ(U8(c.categories), "Family, Work");
  // A second HOME number goes to Home2 and a second WORK number to Work2, because Home and Work
  // are already filled by the earlier lines.
  const std::pair<Field, const char*> numbers[] = {
      {Field::Work, "+7 912 345-67-89"},
      {Field::Mobile, "139 1234 5678"},
      {Field::HomeFax, "010-1"},
      {Field::WorkFax, "010-2"},
      {Field::Pager, "9"},
      {Field::Car, "8"},
      {Field::Assistant, "7"},
      {Field::Home, "6"},
      {Field::Home2, "5"},
      {Field::Work2, "4"},
      {Field::Radio, "3"},  // untyped: the first free general field
  };
  for (const auto& [field, number] : numbers) {
    EXPECT_EQ(U8(c.number(field)), number) << static_cast<int>(field);
  }
  ASSERT_TRUE(c.picture);
  // The base64 text AQID gives the bytes 1, 2, 3, as the helper test at the end also expects.
  EXPECT_EQ(*c.picture, (std::vector<uint8_t>{1, 2, 3}));
  // Every property here is understood, so the card gives no warnings.
  EXPECT_TRUE(got.warnings.empty());
}

TEST(VCardTest, VersionTwoOneQuotedPrintableCharsetsAndBase64Photos) {
  // A 2.1 card with bare type parameters (CELL;PREF), LF line ends, quoted-printable soft breaks
  // ending in "=", and a base64 photo on indented lines that ends at the blank line.
  const auto got = ParseVCards(
      "BEGIN:VCARD\n"
      "VERSION:2.1\n"
      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;=E4=B8=89\n"
      "TEL;CELL;PREF:139 1234 5678\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0A=\n"
      "second line\n"
      "ORG;CHARSET=GB2312:\xB1\xB1\xBE\xA9\n"  // 北京 in GB2312
      "TITLE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E7=BB=8F=\n"
      "=E7=90=86\n"
      "PHOTO;ENCODING=BASE64;TYPE=GIF:\n"
      "    R0lG\n"
      "    OA==\n"
      "\n"
      "TEL;HOME;FAX:7\n"
      "END:VCARD\n");
  ASSERT_EQ(got.contacts.size(), 1u);
  const ContactItem& c = got.contacts[0];
  EXPECT_EQ(c.fileAs, u"张三");  // no FN: family then given name for Chinese
  EXPECT_EQ(c.number(Field::Mobile), u"139 1234 5678");
  // The number after the photo's blank line is still read, so the blank line ends only the photo.
  EXPECT_EQ(c.number(Field::HomeFax), u"7");
  EXPECT_EQ(c.company, u"北京");
  EXPECT_EQ(c.jobTitle, u"经理");
  ASSERT_TRUE(c.picture);
  EXPECT_EQ(*c.picture, (std::vector<uint8_t>{'G', 'I', 'F', '8'}));
}

TEST(VCardTest, FoldedLinesAndEscapes) {
  // A line that begins with white space continues the one before, and one leading space is
  // dropped: the FN continuation, which starts with two spaces, gives "Ivan Ivanov" with a single
  // space, and "AQ" plus " ID" gives AQID.
  const auto got = ParseVCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ivan\r\n  Ivanov\r\nTITLE:a\\;b\\nc\r\n"
      "PHOTO;ENCODING=b:AQ\r\n ID\r\nEND:VCARD\r\n");
  ASSERT_EQ(got.contacts.size(), 1u);
  EXPECT_EQ(got.contacts[0].fileAs, u"Ivan Ivanov");
  // An escaped semicolon becomes ";" and an escaped n becomes a space, so the title stays on one
  // line.
  EXPECT_EQ(got.contacts[0].jobTitle, u"a;b c");  // one line
  EXPECT_EQ(*got.contacts[0].picture, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(VCardTest, DamagedFilesAreReadAsFarAsTheyGo) {
  // names lists the fileAs of each contact read, in order, and warnings counts all the warnings
  // for the file.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> names;
    size_t warnings;
  } cases[] = {
      {"empty", "", {}, 0},
      {"no card", "hello\nworld:\n", {}, 0},
      {"no END", "BEGIN:VCARD\nFN:A\nTEL:1", {"A"}, 1},
      {"no END before the next card",
       "BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD\n",
       {"A", "B"},
       1},
      {"only END", "END:VCARD\nFN:A\n", {}, 0},
      {"properties outside cards", "FN:X\nBEGIN:VCARD\nFN:A\nEND:VCARD\nTEL:5\n", {"A"}, 0},
      {"a card with nothing", "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n", {}, 1},
      {"only a number", "BEGIN:VCARD\nTEL:123\nEND:VCARD\n", {""}, 0},
      {"only a company", "BEGIN:VCARD\nORG:Kestrum\nEND:VCARD\n", {"Kestrum"}, 0},
      {"line without colon", "BEGIN:VCARD\nFN:A\ngarbage\nEND:VCARD\n", {"A"}, 0},
      {"bad base64 photo", "BEGIN:VCARD\nFN:A\nPHOTO;ENCODING=b:@@@\nEND:VCARD\n", {"A"}, 1},
      {"photo link", "BEGIN:VCARD\nFN:A\nPHOTO;VALUE=uri:http://x/y.jpg\nEND:VCARD\n", {"A"}, 1},
      {"unknown charset", "BEGIN:VCARD\nFN;CHARSET=NO-SUCH:A\nEND:VCARD\n", {"A"}, 1},
      {"bad utf-8",
       "BEGIN:VCARD\nFN;CHARSET=UTF-8:\xFF\xFE\nEND:VCARD\n",
       {"\xEF\xBF\xBD\xEF\xBF\xBD"},
       1},
      {"seven untyped numbers",
       "BEGIN:VCARD\nFN:A\nTEL:1\nTEL:2\nTEL:3\nTEL:4\nTEL:5\nTEL:6\nTEL:7\nEND:VCARD\n",
       {"A"},
       1},
      {"agent card inside",
       "BEGIN:VCARD\nFN:A\nAGENT:\nBEGIN:VCARD\nFN:B\nEND:VCARD\nTEL:1\nEND:VCARD\n",
       {"A"},
       0},
      {"NUL bytes", "BEGIN:VCARD\nFN:A\0B\nEND:VCARD\n"s, {std::string("A\0B", 3)}, 0},
  };
  // The cases show that a card with no END is kept with one warning, that a BEGIN before an END
  // closes the open card, that a card with nothing in it is dropped with a warning, that a card
  // with only a number has an empty name, that a company stands in for a missing name, that an
  // AGENT card inside another gives no contact of its own, and that NUL bytes stay in the value.
  for (const Case& c : cases) {
    const auto got = ParseVCards(c.file);
    std::vector<std::string> names;
    for (const ContactItem& item : got.contacts) names.push_back(U8(item.fileAs));
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(got.warnings.size(), c.warnings) << c.what;
  }
}

TEST(VCardTest, UnicodeFilesWithAndWithoutMark) {
  // Each UTF-16 unit is split into low and high bytes: the low byte first for little-endian, the
  // high byte first for big-endian.
  const std::u16string card = u"BEGIN:VCARD\r\nFN:张三\r\nTEL;CELL:139\r\nEND:VCARD\r\n";
  std::string le, be;
  for (char16_t c : card) {
    le += static_cast<char>(c & 0xFF);
    le += static_cast<char>(c >> 8);
    be += static_cast<char>(c >> 8);
    be += static_cast<char>(c & 0xFF);
  }
  const std::string utf8 = ToUtf8(card);
  // The same card as little-endian UTF-16 with and without a mark, big-endian with a mark, and
  // UTF-8 with and without a mark; each must give the same contact.
  for (const std::string& file :
       {"\xFF\xFE" + le, "\xFE\xFF" + be, le, "\xEF\xBB\xBF" + utf8, utf8}) {
    const auto got = ParseVCards(file);
    // The size marks which of the five forms failed.
    ASSERT_EQ(got.contacts.size(), 1u) << file.size();
    EXPECT_EQ(got.contacts[0].fileAs, u"张三");
    EXPECT_EQ(got.contacts[0].number(Field::Mobile), u"139");
  }
}

TEST(VCardTest, ValuesAreReadAsRealPhonesWriteThem) {
  struct Case {
    const char* what;
    std::string card;  // the lines between BEGIN and END
    std::u16string name;
    std::vector<std::pair<Field, std::u16string>> numbers;
    size_t warnings;
  } cases[] = {
      {"escaped FN", "FN:Smith\\, John\\; Jr.\n", u"Smith, John; Jr.", {}, 0},
      {"typed numbers first",
       "FN:A\nTEL:1\nTEL;CELL:2\nTEL;TYPE=HOME:3\nTEL:4\n",
       u"A",
       {{Field::Mobile, u"2"}, {Field::Home, u"3"}, {Field::Work, u"1"}, {Field::Home2, u"4"}},
       0},
      {"iPhone labels",
       "FN:A\nitem1.TEL:1\nitem1.X-ABLabel:_$!<Mobile>!$_\nitem2.TEL;type=pref:2\n"
       "item2.X-ABLabel:_$!<HomeFAX>!$_\nitem3.X-ABLabel:\xE6\x89\x8B\xE6\x9C\xBA\nitem3.TEL:3\n"
       "item4.TEL:4\nitem4.X-ABLabel:Dacha\nITEM5.TEL:5\nitem5.X-ABLABEL:_$!<Pager>!$_\n",
       u"A",
       {{Field::Mobile, u"1"},
        {Field::HomeFax, u"2"},
        {Field::Home, u"3"},  // 手机 (mobile), but the mobile field is taken
        {Field::Pager, u"5"},
        {Field::Work, u"4"}},  // a label of the user's own: no type
       0},
      {"a soft break before a folded line",
       "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=BC=A0=\r\n =E4=B8=89\n",
       u"张三",
       {},
       0},
      {"one bad byte in UTF-8", "FN:\xE5\xBC\xA0\xFF\xE4\xB8\x89\n", u"张\uFFFD三", {}, 1},
      {"one bad byte, declared UTF-8",
       "FN;CHARSET=UTF-8:Jos\xC3\xA9 \xC0\n",
       u"José \uFFFD",
       {},
       1},
      {"GB18030 without a character set", "FN:\xD5\xC5\xC8\xFD\n", u"张三", {}, 1},
      {"Latin-1 without a character set", "FN:Jos\xE9\n", u"José", {}, 1},
      {"a name too long", "FN:" + std::string(300, 'A') + "\n", std::u16string(259, u'A'), {}, 1},
      {"cut before a surrogate pair",
       "FN:" + std::string(258, 'A') +
           "\xF0\x9F\x98\x80"
           "B\n",
       std::u16string(258, u'A'),
       {},
       1},
  };
  // Each case's lines are wrapped in one BEGIN and END, so every case must give exactly one
  // contact.
  for (const Case& c : cases) {
    const auto got = ParseVCards("BEGIN:VCARD\n" + c.card + "END:VCARD\n");
    ASSERT_EQ(got.contacts.size(), 1u) << c.what;
    const ContactItem& item = got.contacts[0];
    EXPECT_EQ(item.fileAs, c.name) << c.what;
    size_t numbers = 0;
    // Counting the filled numbers makes sure no field is filled beyond those the case lists.
    for (const std::u16string& n : item.numbers) numbers += !n.empty();
    EXPECT_EQ(numbers, c.numbers.size()) << c.what;
    for (const auto& [field, number] : c.numbers) {
      EXPECT_EQ(item.number(field), number) << c.what << ' ' << static_cast<int>(field);
    }
    EXPECT_EQ(got.warnings.size(), c.warnings) << c.what;
  }
}

// vCard 3.0 and 4.0 are UTF-8 unless a value names its character set;
// only 2.1 (and a card without a version) leaves the set to a guess, and
// the guess is reported.
TEST(VCardTest, TextWithoutACharacterSetIsReadByTheCardsVersion) {
  // The cases expect these four bytes to give the name below under GB18030 or GBK, and four
  // replacement characters under UTF-8.
  const std::string gbZhangSan = "\xD5\xC5\xC8\xFD";
  struct Case {
    const char* what;
    std::string card;  // the lines between BEGIN and END
    std::u16string name;
    std::vector<std::string> warnings;
  } cases[] = {
      {"3.0, one bad byte",
       "VERSION:3.0\nFN:\xE5\xBC\xA0\xFF\n",
       u"张\uFFFD",
       {"card 1: bytes that are no UTF-8 in FN replaced"}},
      {"4.0, a Latin-1 byte",
       "VERSION:4.0\nFN:Caf\xC3\xA9 Ren\xE9\n",
       u"Café Ren\uFFFD",
       {"card 1: bytes that are no UTF-8 in FN replaced"}},
      {"3.0, GB18030 bytes",
       "VERSION:3.0\nFN:" + gbZhangSan + "\n",
       u"\uFFFD\uFFFD\uFFFD\uFFFD",
       {"card 1: bytes that are no UTF-8 in FN replaced"}},
      {"3.0, UTF-8", "VERSION:3.0\nFN:\xE5\xBC\xA0\xE4\xB8\x89\n", u"张三", {}},
      {"3.0, a named character set",
       "VERSION:3.0\nFN;CHARSET=GBK:" + gbZhangSan + "\n",
       u"张三",
       {}},
      {"the version after the name",
       "FN:\xE5\xBC\xA0\xFF\nVERSION:3.0\n",
       u"张\uFFFD",
       {"card 1: bytes that are no UTF-8 in FN replaced"}},
      {"2.1, one bad byte after UTF-8",
       "VERSION:2.1\nFN:\xE5\xBC\xA0\xFF\n",
       u"张\uFFFD",
       {"card 1: no character set given for FN, read as UTF-8"}},
      {"2.1, GB18030",
       "VERSION:2.1\nFN:" + gbZhangSan + "\n",
       u"张三",
       {"card 1: no character set given for FN, read as GB18030"}},
      {"2.1, Latin-1",
       "VERSION:2.1\nN:Jos\xE9\n",
       u"José",
       {"card 1: no character set given for N, read as ISO-8859-1"}},
      {"2.1, UTF-8", "VERSION:2.1\nFN:\xE5\xBC\xA0\xE4\xB8\x89\n", u"张三", {}},
      {"2.1, ASCII", "VERSION:2.1\nFN:Anna\n", u"Anna", {}},
      {"no version, Latin-1",
       "FN:Jos\xE9\n",
       u"José",
       {"card 1: no character set given for FN, read as ISO-8859-1"}},
      {"2.1, a character set nobody knows",
       "VERSION:2.1\nFN;CHARSET=X-NONE:" + gbZhangSan + "\n",
       u"张三",
       {"card 1: character set X-NONE not understood in FN, read as GB18030"}},
  };
  // In the "the version after the name" case, VERSION comes after FN yet still decides how FN is
  // read, so the version applies to the whole card. Warnings name the card, counting from 1, and
  // the property.
  for (const Case& c : cases) {
    const auto got = ParseVCards("BEGIN:VCARD\n" + c.card + "END:VCARD\n");
    ASSERT_EQ(got.contacts.size(), 1u) << c.what;
    EXPECT_EQ(got.contacts[0].fileAs, c.name) << c.what;
    EXPECT_EQ(got.warnings, c.warnings) << c.what;
  }
}

TEST(VCardTest, APhotoThatIsNoPictureIsLeftOut) {
  const std::string file =
      "BEGIN:VCARD\nFN:A\nPHOTO;ENCODING=b:AQID\nEND:VCARD\n"
      "BEGIN:VCARD\nFN:B\nPHOTO;ENCODING=b:R0lGOA==\nEND:VCARD\n";
  // The check passed to ParseVCards accepts only bytes that begin with GIF.
  const auto isGif = [](std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F';
  };
  // The first photo decodes to bytes 1, 2, 3, which fail the check, so it is left out with a
  // warning while its card is kept; the second passes.
  const auto got = ParseVCards(file, isGif);
  ASSERT_EQ(got.contacts.size(), 2u);
  // cards counts both cards read.
  EXPECT_EQ(got.cards, 2);
  EXPECT_FALSE(got.contacts[0].picture);
  ASSERT_TRUE(got.contacts[1].picture);
  EXPECT_EQ(got.warnings, std::vector<std::string>{"card 1: photo is not a picture, left out"});
}

TEST(VCardTextTest, QuotedPrintableAndBase64) {
  struct Qp {
    const char* in;
    const char* out;
  } qp[] = {{"=41=42C", "ABC"}, {"a=\r\nb", "ab"}, {"a=\nb", "ab"}, {"=4", "=4"},
            {"=ZZ", "=ZZ"},     {"end=", "end"},   {"=3D", "="}};
  for (const Qp& c : qp) EXPECT_EQ(phone::DecodeQuotedPrintable(c.in), c.out) << c.in;

  struct B64 {
    const char* in;
    std::optional<std::vector<uint8_t>> out;
  } b64[] = {{"AQID", std::vector<uint8_t>{1, 2, 3}},
             {"AQI=", std::vector<uint8_t>{1, 2}},
             {"AQ==", std::vector<uint8_t>{1}},
             {" A Q\r\nI D ", std::vector<uint8_t>{1, 2, 3}},
             {"", std::vector<uint8_t>{}},
             {"A", std::nullopt},
             {"AQ=I", std::nullopt},
             {"A*QI", std::nullopt}};
  for (const B64& c : b64) EXPECT_EQ(phone::DecodeBase64(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace orvane
