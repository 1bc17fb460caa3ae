// orvanectl's contacts command (and classify on imported contacts) as a
// user runs it on a phone that orvane-phone filled.
#include <gtest/gtest.h>

#include "device/device.h"
#include "tests/support/programs_fixture.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

using ContactsCommandTest = test::ProgramsFixture;
using test::kTestVCard;

TEST_F(ContactsCommandTest, AnImportedVCardIsFoundByTheKeypadSearch) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const auto imported = Phone({"contacts", "import", kTestVCard});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 2 contacts\n");

  const auto list = Phone({"contacts", "list"});
  EXPECT_TRUE(Has(list.out, "张三\n    mobile      139 1234 5678\n")) << list.out;
  EXPECT_TRUE(Has(list.out,
                  "Anna\n    work        +7 912 345-67-89\n    company     Kestrum\n"
                  "    department  Sales\n    categories  Family, Work\n"))
      << list.out;

  // orvane never ran on this phone: the search brings its own pinyin table.
  const auto full = Ctl({"contacts", "search", "94264"});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  EXPECT_EQ(full.out, "张三  ZHANG SAN  [94264]726  mobile 139 1234 5678\n");
  const auto first = Ctl({"contacts", "search", "--first-letter", "97"});
  EXPECT_EQ(first.out, "张三  ZHANG SAN  [97]  mobile 139 1234 5678\n");
  const auto both = Ctl({"contacts", "search", "--full", "2"});
  EXPECT_EQ(both.out, "Anna  A N N A  [2]662  work +7 912 345-67-89\n");
  EXPECT_EQ(Ctl({"contacts", "search", "4"}).out, "");  // inside ZHANG only

  const auto cache = Ctl({"contacts", "list"});
  EXPECT_TRUE(Has(cache.out, "  Anna  A N N A  work +7 912 345-67-89\n")) << cache.out;
  EXPECT_LT(cache.out.find("Anna"), cache.out.find("张三"));  // name order
}

// Everyday names are found by how they are read, and by the other common
// readings of their characters.
TEST_F(ContactsCommandTest, EverydayNamesAreFoundByTheirReadings) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const char* names[] = {"单位座机", "区医院急诊", "解放路菜场",
                         "朝阳医院", "曾小贤",     "曾经的同事"};
  for (size_t i = 0; i < std::size(names); ++i) {
    const auto added =
        Phone({"contacts", "add", names[i], "--mobile", "1380013800" + std::to_string(i)});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  // Each name among the rows a search shows, with the reading that found it.
  struct Case {
    const char* keys;
    const char* row;
  } cases[] = {
      {"326", "单位座机  DAN WEI ZUO JI  [326]93498654  mobile 13800138000\n"},
      {"78", "区医院急诊  QU YI YUAN JI ZHEN  [78]949826549436  mobile 13800138001\n"},
      {"543", "解放路菜场  JIE FANG LU CAI CHANG  [543]32645822424264  mobile 13800138002\n"},
      {"2426", "朝阳医院  CHAO YANG YI YUAN  [2426]9264949826  mobile 13800138003\n"},
      {"9426", "朝阳医院  ZHAO YANG YI YUAN  [9426]9264949826  mobile 13800138003\n"},
      {"9364", "曾小贤  ZENG XIAO XIAN  [9364]94269426  mobile 13800138004\n"},
      {"2364", "曾经的同事  CENG JING DE TONG SHI  [2364]5464338664744  mobile 13800138005\n"},
  };
  for (const Case& c : cases) {
    const auto found = Ctl({"contacts", "search", "--full", c.keys});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_TRUE(Has(found.out, c.row)) << c.keys << ":\n" << found.out;
  }
  // ZENG is not the likely reading of 曾经的同事, but one of its readings.
  EXPECT_EQ(Ctl({"contacts", "search", "--full", "9364"}).out,
            "曾小贤  ZENG XIAO XIAN  [9364]94269426  mobile 13800138004\n"
            "曾经的同事  ZENG JING DE TONG SHI  [9364]5464338664744  mobile 13800138005\n");
  // The list shows and orders each name by its likely reading.
  const auto list = Ctl({"contacts", "list"});
  EXPECT_TRUE(Has(list.out, "  朝阳医院  CHAO YANG YI YUAN  ")) << list.out;
  EXPECT_TRUE(Has(list.out, "  区医院急诊  QU YI YUAN JI ZHEN  ")) << list.out;
  EXPECT_LT(list.out.find("曾经的同事"), list.out.find("朝阳医院"));  // CENG, CHAO
  EXPECT_LT(list.out.find("区医院急诊"), list.out.find("曾小贤"));    // QU, ZENG
}

TEST_F(ContactsCommandTest, ClassifyNamesImportedContactsAndTheirGroups) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Phone({"contacts", "import", kTestVCard}).exitCode, 0);
  // A group whose member Anna was saved under an id her contact no longer
  // has: the link finds her again by name.
  {
    std::string error;
    auto phone = device::Device::Open(device(), {}, &error);
    ASSERT_TRUE(phone) << error;
    ASSERT_TRUE(CreateDirectories(phone->files(), u"\\Program Files\\Orvane"));
    test::WriteUtf16File(phone->files(), u"\\Program Files\\Orvane\\ringlyn.ini",
                         {"I0", "C", "H1Friends", "R9999|Anna", "A3\x07", "E", "End"});
  }
  const auto r = Ctl({"classify", "+8613912345678", "+79123456789", "13800138000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string zhang = r.out.substr(0, r.out.find("+79123456789"));
  EXPECT_TRUE(Has(zhang, "caller:  contact \"张三\"")) << r.out;
  EXPECT_TRUE(Has(zhang, "rule:    Contact rule")) << r.out;
  const std::string anna = r.out.substr(r.out.find("+79123456789"));
  EXPECT_TRUE(Has(anna, "rule:    group rule \"Friends\"")) << r.out;
  EXPECT_TRUE(Has(anna, "caller:  contact \"Anna\"")) << r.out;
  EXPECT_TRUE(Has(anna, ", in group rule \"Friends\"")) << r.out;
  EXPECT_TRUE(Has(r.out.substr(r.out.find("13800138000")), "caller:  not a contact")) << r.out;
}

TEST_F(ContactsCommandTest, TheSearchFollowsTheSettingsModeAndSimSwitch) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Phone({"sim", "add", "李四", "13800138000"}).exitCode, 0);
  EXPECT_EQ(Ctl({"contacts", "search", "5474"}).out,
            "李四  LI SI  [5474]  SIM  mobile 13800138000\n");
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "FirstLetter", "REG_DWORD", "1"}).exitCode,
      0);
  EXPECT_EQ(Ctl({"contacts", "search", "57"}).out, "李四  LI SI  [57]  SIM  mobile 13800138000\n");
  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "ShowSIM", "REG_DWORD", "0"}).exitCode,
            0);
  EXPECT_EQ(Ctl({"contacts", "search", "57"}).out, "");
}

TEST_F(ContactsCommandTest, RefusesASearchWithoutKeysOrWithOthers) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  EXPECT_EQ(Ctl({"contacts", "search"}).exitCode, 2);
  EXPECT_EQ(Ctl({"contacts", "search", "0"}).exitCode, 2);
  EXPECT_EQ(Ctl({"contacts", "search", "--full"}).exitCode, 2);
}

}  // namespace
}  // namespace orvane
