// orvanectl area as a user runs it, on a phone where orvane has installed
// its default database.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/text.h"
#include "base/text_file.h"
#include "callerid/area_file_format.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using test::BuiltProgram;
using test::RunProgram;

std::vector<uint8_t> HostBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteHost(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class AreaCommandTest : public test::ProgramsFixture {
 protected:
  void UserFile(std::u16string_view entries) {
    WriteHost(programFolder() / "user.dat", ToUtf16LeBytes(u"\uFEFF" + std::u16string(entries)));
  }
};

TEST_F(AreaCommandTest, DescribesNumbersFromTheInstalledDefaultDatabase) {
  StartAndStopOrvane();  // installs the default database
  // The installed files are the ones the build made.
  for (const char* name : {"86.dat", "86.bin", "86en.dat", "86en.bin"}) {
    const std::vector<uint8_t> installed = HostBytes(programFolder() / name);
    EXPECT_FALSE(installed.empty()) << name;
    EXPECT_TRUE(installed ==
                HostBytes(std::filesystem::path(ORVANE_BIN_DIR) / "tools" / "areadb" / name))
        << name;
  }
  const auto r = Ctl({"area", "13800138000", "+8657188881234", "0105551234", "12345"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "北京 中国移动\n浙江 杭州\n北京\n\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(AreaCommandTest, ReadsNumbersFromStandardInput) {
  StartAndStopOrvane();  // installs the default database
  const auto r = Ctl({"area"}, "13800138000\r\n17712345678\n057188881234\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    for (size_t start = 0, end; (end = r.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.push_back(r.out.substr(start, end - start));
    }
    return out;
  }();
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "北京 中国移动");
  EXPECT_NE(lines[1], "");  // the 177 range is a mobile range
  EXPECT_EQ(lines[2], "浙江 杭州");
}

TEST_F(AreaCommandTest, CollectListsEveryMatchByMAndUsesUserDat) {
  StartAndStopOrvane();  // installs the default database
  UserFile(u"\r\n0571:11:mine eleven\r\n057:19:mine nineteen\r\n138:12:twelve");
  const auto r = Ctl({"area", "--collect", "05718888123", "13800138000", "99"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "05718888123\n\t11\tmine eleven\n\t12\t浙江 杭州\n\t19\tmine nineteen\n"
            "13800138000\n\t11\t北京 中国移动\n\t12\ttwelve\n"
            "99\n");
  // Without --collect the user's entry for M = 11 wins.
  EXPECT_EQ(Ctl({"area", "05718888123"}).out, "mine eleven\n");
}

TEST_F(AreaCommandTest, FollowsTheDatabaseSettingAndTheDatabaseOption) {
  StartAndStopOrvane();  // installs the default database
  AreaMainFileWriter writer;
  ASSERT_TRUE(writer.Comment(u"my database"));
  ASSERT_TRUE(writer.Line(u"0571:12:from my database"));
  WriteHost(programFolder() / "my.dat", writer.bytes());

  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "Database", "REG_SZ",
                   "\\Program Files\\Orvane\\my.dat"})
                .exitCode,
            0);
  EXPECT_EQ(Ctl({"area", "057188881234", "13800138000"}).out, "from my database\n\n");
  // --database names another file for this run only.
  EXPECT_EQ(Ctl({"area", "--database", "\\Program Files\\Orvane\\86.dat", "057188881234"}).out,
            "浙江 杭州\n");
  // "--device" may also follow the command name.
  const auto r =
      RunProgram(BuiltProgram("ctl/orvanectl"), {"area", "--device", device(), "057188881234"});
  EXPECT_EQ(r.out, "from my database\n") << r.err;
}

TEST_F(AreaCommandTest, AMissingDatabaseIsReportedAndUserDatStillAnswers) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);  // a phone orvane never ran on
  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "Database", "REG_SZ",
                   "\\Program Files\\Orvane\\gone.dat"})
                .exitCode,
            0);
  std::filesystem::create_directories(programFolder());
  UserFile(u"\r\n0571:12:mine");
  const auto r = Ctl({"area", "057188881234", "13800138000"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "mine\n\n");
  EXPECT_NE(r.err.find("\\Program Files\\Orvane\\gone.dat could not be loaded"), std::string::npos)
      << r.err;
}

// What a new user types first, on a phone orvane never ran on: the command
// installs the program's data files as a first start would.
TEST_F(AreaCommandTest, EveryWrittenFormFindsItsPlaceOnAFreshPhone) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const auto r =
      Ctl({"area", "+8614700001234", "008617700001234", "017000001234", "8613800138000",
           "+86 138 0013 8000", "(0571) 8888-1234", "19912345678", "+8610086", "+8695555"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      r.out,
      "福建 福州 中国移动\n北京 中国电信\n北京 中国电信 虚拟运营商\n北京 中国移动\n北京 中国移动\n"
      "浙江 杭州\n中国电信\n\n\n");
  EXPECT_TRUE(std::filesystem::exists(programFolder() / "86.dat"));
  EXPECT_TRUE(std::filesystem::exists(programFolder() / "86en.dat"));
}

// Service numbers have no place in any form; the IP-dial prefix 10193 and
// "86" before a fixed line are understood; a virtual operator is named by
// its host network.
TEST_F(AreaCommandTest, ServiceNumbersIpPrefixesAndVirtualOperators) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const auto r = Ctl({"area", "+8610690000", "17007984337", "1019313800138000", "8657188881234"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "\n江西 南昌 中国电信 虚拟运营商\n北京 中国移动\n浙江 杭州\n");
  const auto english = Ctl({"area", "--database", "\\Program Files\\Orvane\\86en.dat",
                            "+8610690000", "17007984337", "1019313800138000", "8657188881234"});
  EXPECT_EQ(english.out,
            "\nNanchang, Jiangxi China Telecom MVNO\nBeijing China Mobile\nHangzhou, Zhejiang\n");
}

TEST_F(AreaCommandTest, NumbersAreCleanedAsTheProgramCleansThem) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const auto r = Ctl({"area"}, "13800138000  \n  +86 147 0000 1234\t\n(0571) 8888-1234 \n\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "北京 中国移动\n福建 福州 中国移动\n浙江 杭州\n\n");
  // In collect mode the number is shown as typed.
  const auto c = Ctl({"area", "--collect", "+86 147 0000"});
  EXPECT_EQ(c.out, "+86 147 0000\n\t11\t福建 福州 中国移动\n");
}

TEST_F(AreaCommandTest, APhoneInEnglishUsesTheEnglishDatabase) {
  ASSERT_EQ(Phone({"create", "--language", "en"}).exitCode, 0);
  const auto r = Ctl({"area", "13800138000", "+8657188881234", "19912345678"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Beijing China Mobile\nHangzhou, Zhejiang\nChina Telecom\n");
  // The Chinese one can be chosen all the same.
  EXPECT_EQ(Ctl({"area", "--database", "\\Program Files\\Orvane\\86.dat", "13800138000"}).out,
            "北京 中国移动\n");
}

TEST_F(AreaCommandTest, ADatabasePathWithSlashesFindsItsRecordFile) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "Database", "REG_SZ",
                   "/Program Files/Orvane/86.dat"})
                .exitCode,
            0);
  const auto r = Ctl({"area", "13800138000", "057188881234"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "北京 中国移动\n浙江 杭州\n");
}

TEST_F(AreaCommandTest, AMissingOrTruncatedRecordFileIsReported) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Ctl({"area", "1"}).exitCode, 0);  // installs the data files
  std::filesystem::resize_file(programFolder() / "86.bin", 4000);
  auto r = Ctl({"area", "13800138000", "057188881234"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "\n浙江 杭州\n");
  EXPECT_NE(r.err.find("warning: the record file \\Program Files\\Orvane\\86.bin is shorter"),
            std::string::npos)
      << r.err;

  // A database of the user's naming a record file that is not there (the
  // program's own missing files are installed again).
  AreaMainFileWriter writer;
  ASSERT_TRUE(writer.Comment(u"mine"));
  ASSERT_TRUE(writer.Line(u"[binfile]"));
  ASSERT_TRUE(writer.Line(u"1380000-1389999:11:gone.bin:0:4:8:8:8"));
  WriteHost(programFolder() / "mine.dat", writer.bytes());
  r = Ctl({"area", "--database", "\\Program Files\\Orvane\\mine.dat", "13800138000"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "\n");
  EXPECT_NE(r.err.find("the record file \\Program Files\\Orvane\\gone.bin is missing"),
            std::string::npos)
      << r.err;
}

TEST_F(AreaCommandTest, RefusesBadUsageAndFoldersWithoutAPhone) {
  const auto noPhone = Ctl({"area", "13800138000"});
  EXPECT_EQ(noPhone.exitCode, 1);
  EXPECT_NE(noPhone.err.find("no device"), std::string::npos) << noPhone.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"area", "--bogus", "1"}, {"area", "--database"}, {"area", "-x"}}) {
    const auto r = Ctl(args);
    EXPECT_EQ(r.exitCode, 2) << args[1];
    EXPECT_NE(r.err.find("usage: orvanectl area"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace orvane
