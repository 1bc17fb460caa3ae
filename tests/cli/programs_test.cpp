// The programs as a user runs them, on a device folder.
#include <gtest/gtest.h>

#include <fstream>

#include "base/wav.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using ProgramsTest = test::ProgramsFixture;

TEST_F(ProgramsTest, FirstStartLeavesTheKeyAndAllValuesAfterACleanExit) {
  StartAndStopOrvane();
  const auto query = Phone({"reg", "query", "HKCU\\Software\\Kestrum"});
  ASSERT_EQ(query.exitCode, 0) << query.err;
  for (const char* line : {"AutoUpdate    REG_DWORD    0x1", "FirstLetter    REG_DWORD    0x0",
                           "ShowCompany    REG_DWORD    0x106", "Password    REG_SZ    \n",
                           "Database    REG_SZ    \\Program Files\\Orvane\\86.dat",
                           "CurrentProfile    REG_SZ    \\Program Files\\Orvane\\ringlyn.ini"}) {
    EXPECT_NE(query.out.find(line), std::string::npos) << line << "\n" << query.out;
  }
  std::ifstream link(dir_.path() / "phone" / "Windows" / "Start Menu" / "Orvane.lnk");
  std::string target;
  std::getline(link, target);
  EXPECT_EQ(target, "34#\"\\Program Files\\Orvane\\Orvane.exe\"");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "phone" / "Program Files" / "Orvane"));
}

TEST_F(ProgramsTest, FirstStartInstallsTheVoiceClips) {
  StartAndStopOrvane();
  for (const char* clip : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "callin"}) {
    std::ifstream in(programFolder() / "Sound" / (std::string(clip) + ".wav"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const auto info = ParseWav(bytes, &error);
    ASSERT_TRUE(info) << clip << ": " << error;
    EXPECT_TRUE(info->canonical) << clip;
  }
}

TEST_F(ProgramsTest, ASecondStartKeepsChangedSettings) {
  StartAndStopOrvane();
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "AlertTime", "REG_DWORD", "3"}).exitCode, 0);
  StartAndStopOrvane();
  EXPECT_NE(Phone({"reg", "query", "HKCU\\Software\\Kestrum", "AlertTime"}).out.find("0x3"),
            std::string::npos);
}

TEST_F(ProgramsTest, RegistryToolWorksOnBothHivesWithoutTheProgram) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  EXPECT_NE(Phone({"create"}).exitCode, 0);  // exists already
  EXPECT_EQ(Phone({"reg", "set", "HKLM\\Software\\Test", "Name", "REG_SZ", "张三"}).exitCode, 0);
  EXPECT_EQ(
      Phone({"reg", "set", "HKEY_CURRENT_USER\\Software\\Test", "Bytes", "REG_BINARY", "00ff"})
          .exitCode,
      0);
  EXPECT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Test", "Script", "REG_SZ", "apw3r", "--no-terminator"})
          .exitCode,
      0);

  const auto lm = Phone({"reg", "query", "HKLM\\Software\\Test", "Name"});
  EXPECT_EQ(lm.exitCode, 0);
  EXPECT_NE(lm.out.find("Name    REG_SZ    张三"), std::string::npos) << lm.out;
  const auto cu = Phone({"reg", "query", "HKCU\\Software\\Test"});
  EXPECT_NE(cu.out.find("Bytes    REG_BINARY    00ff"), std::string::npos) << cu.out;
  EXPECT_NE(cu.out.find("apw3r    (no terminator)"), std::string::npos) << cu.out;
  EXPECT_EQ(cu.out.find("Name"), std::string::npos);  // the hives are separate

  const auto soft = Phone({"reg", "query", "HKCU\\Software"});
  EXPECT_NE(soft.out.find("HKEY_CURRENT_USER\\Software\\Test"), std::string::npos) << soft.out;

  EXPECT_EQ(Phone({"reg", "delete", "HKCU\\Software\\Test", "Bytes"}).exitCode, 0);
  EXPECT_EQ(Phone({"reg", "delete", "HKCU\\Software\\Test", "Bytes"}).exitCode, 1);
  EXPECT_EQ(Phone({"reg", "delete", "HKLM\\Software\\Test"}).exitCode, 0);
  EXPECT_EQ(Phone({"reg", "query", "HKLM\\Software\\Test"}).exitCode, 1);
}

TEST_F(ProgramsTest, RegistryToolRejectsBadInputClearly) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "12x"}, 1, "DWORD"},
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "4294967296"}, 1, "DWORD"},
      {{"reg", "set", "HKCU\\X", "V", "REG_BINARY", "0g"}, 1, "hex"},
      {{"reg", "set", "HKCU\\X", "V", "REG_MULTI_SZ", "a"}, 1, "unknown type"},
      {{"reg", "query", "HKCU\\Nope"}, 1, "does not exist"},
      {{"reg", "frobnicate"}, 2, "usage"},
      {{"reg"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    const auto r = Phone(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(ProgramsTest, ToolsRefuseAFolderWithoutAPhone) {
  const auto r = Phone({"reg", "query", "HKCU\\Software"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no device"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "phone" / ".device"));
}

TEST_F(ProgramsTest, CreateChoosesTheOlderPlatform) {
  ASSERT_EQ(Phone({"create", "--os-version", "4.2", "--screen", "480x640"}).exitCode, 0);
  const auto info = Phone({"info"});
  EXPECT_NE(info.out.find("os version:    4.2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("screen:        480x640"), std::string::npos) << info.out;
  EXPECT_EQ(Phone({"create", "--os-version", "x"}).exitCode, 1);
}

TEST_F(ProgramsTest, ClockShiftIsSeenByTheNextCommand) {
  ASSERT_EQ(Phone({"create", "--zone", "480"}).exitCode, 0);
  ASSERT_EQ(Phone({"clock", "set", "2026-03-02 09:00"}).exitCode, 0);
  ASSERT_EQ(Phone({"clock", "shift", "86400"}).exitCode, 0);
  const auto now = Phone({"clock"});
  EXPECT_EQ(now.out.substr(0, 16), "2026-03-03 09:00") << now.out;
  EXPECT_NE(now.out.find("Tue"), std::string::npos);
}

}  // namespace
}  // namespace orvane
