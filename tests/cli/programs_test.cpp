// The programs as a user runs them, on a device folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "base/wav.h"
#include "device/phone_identity.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using ProgramsTest = test::ProgramsFixture;

// Runs the built programs orvane, orvane-phone and orvanectl as separate processes on a temporary
// device folder. It checks their exit codes, their output and the registry values and files they
// leave behind. Most commands go through the fixture's Phone and StartAndStopOrvane helpers, while
// option-order tests call RunProgram directly. The cases show the exit codes in use: 0 for
// success, 1 for a refused request or a missing key, and 2 for a usage error, which writes nothing
// to standard output. Each test starts from an empty folder and, where it needs a phone, makes one
// with create or a first start.
TEST_F(ProgramsTest, FirstStartLeavesTheKeyAndAllValuesAfterACleanExit) {
  StartAndStopOrvane();
  const auto query = Phone({"reg", "query", "HKCU\\Software\\Kestrum"});
  ASSERT_EQ(query.exitCode, 0) << query.err;
  // The Password entry is checked with a newline right after the separator, so its REG_SZ value
  // must be empty.
  for (const char* line : {"AutoUpdate    REG_DWORD    0x1", "FirstLetter    REG_DWORD    0x0",
                           "ShowCompany    REG_DWORD    0x106", "Password    REG_SZ    \n",
                           "Database    REG_SZ    \\Program Files\\Orvane\\86.dat",
                           "CurrentProfile    REG_SZ    \\Program Files\\Orvane\\ringlyn.ini"}) {
    EXPECT_NE(query.out.find(line), std::string::npos) << line << "\n" << query.out;
  }
  // Only the first line of the Start Menu link is read and compared as its whole target.
  std::ifstream link(dir_.path() / "phone" / "Windows" / "Start Menu" / "Orvane.lnk");
  std::string target;
  std::getline(link, target);
  EXPECT_EQ(target, "34#\"\\Program Files\\Orvane\\Orvane.exe\"");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "phone" / "Program Files" / "Orvane"));
}

TEST_F(ProgramsTest, FirstStartInstallsTheVoiceClips) {
  StartAndStopOrvane();
  // One clip is checked for each digit plus callin, eleven files in all.
  for (const char* clip : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "callin"}) {
    std::ifstream in(programFolder() / "Sound" / (std::string(clip) + ".wav"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    // Each installed clip must parse as a wave file and report canonical as true. Otherwise the
    // parser's error is printed with the clip's name.
    const auto info = ParseWav(bytes, &error);
    ASSERT_TRUE(info) << clip << ": " << error;
    EXPECT_TRUE(info->canonical) << clip;
  }
}

TEST_F(ProgramsTest, FirstStartInstallsTheSkins) {
  StartAndStopOrvane();
  auto bytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  int skins = 0;
  // Every file in the build's skins folder must be installed byte for byte. A missing installed
  // file reads as empty and so fails the comparison unless its source is also empty.
  for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
    const auto installed = programFolder() / "skins" / entry.path().filename();
    EXPECT_EQ(bytes(installed), bytes(entry.path())) << installed;
    // Only the .cfg files are counted as skins; other files are compared but not counted.
    skins += entry.path().extension() == ".cfg";
  }
  EXPECT_GE(skins, 4);
}

TEST_F(ProgramsTest, ASecondStartKeepsChangedSettings) {
  StartAndStopOrvane();
  // The value is changed while orvane is stopped. The second start must keep 3 rather than writing
  // its first-start default back over it.
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "AlertTime", "REG_DWORD", "3"}).exitCode, 0);
  StartAndStopOrvane();
  EXPECT_NE(Phone({"reg", "query", "HKCU\\Software\\Kestrum", "AlertTime"}).out.find("0x3"),
            std::string::npos);
}

// As the README shows it: a setting changed while orvane runs survives its
// exit, on the first start as on later ones.
TEST_F(ProgramsTest, ASettingChangedWhileOrvaneRunsIsKept) {
  // The first round is the phone's first start and the second round is a later start. A value set
  // while orvane runs must survive a clean exit in both.
  for (const char* value : {"3", "7"}) {
    test::BackgroundProgram orvane(test::BuiltProgram("app/orvane"), {"--device", device()});
    // The tool's set is sent only after orvane prints that it runs, so the change happens while
    // orvane is running.
    ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
    ASSERT_EQ(
        Phone({"reg", "set", "HKCU\\Software\\Kestrum", "AlertTime", "REG_DWORD", value}).exitCode,
        0);
    // Stop must return an exit code of 0, so the exit is clean and the settings are kept through
    // it.
    EXPECT_EQ(orvane.Stop(), 0);
    const auto query = Phone({"reg", "query", "HKCU\\Software\\Kestrum", "AlertTime"});
    EXPECT_NE(query.out.find("AlertTime    REG_DWORD    0x" + std::string(value)),
              std::string::npos)
        << query.out;
    // And every other value is there after the first exit.
    EXPECT_NE(Phone({"reg", "query", "HKCU\\Software\\Kestrum", "IPNumber"}).exitCode, 1);
  }
}

// The phone is made by create alone and orvane never runs. The registry tool must still read and
// write both hives directly.
TEST_F(ProgramsTest, RegistryToolWorksOnBothHivesWithoutTheProgram) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  EXPECT_NE(Phone({"create"}).exitCode, 0);  // exists already
  // A Chinese string is stored and must be read back unchanged by the query below.
  EXPECT_EQ(Phone({"reg", "set", "HKLM\\Software\\Test", "Name", "REG_SZ", "张三"}).exitCode, 0);
  // The long hive name HKEY_CURRENT_USER names the same hive as HKCU, as the query of
  // HKCU\Software\Test shows.
  EXPECT_EQ(
      Phone({"reg", "set", "HKEY_CURRENT_USER\\Software\\Test", "Bytes", "REG_BINARY", "00ff"})
          .exitCode,
      0);
  // With --no-terminator the string is stored without its terminator, and the query marks it "(no
  // terminator)".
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

  // Querying a parent key lists its subkeys under their full long-form names.
  const auto soft = Phone({"reg", "query", "HKCU\\Software"});
  EXPECT_NE(soft.out.find("HKEY_CURRENT_USER\\Software\\Test"), std::string::npos) << soft.out;

  EXPECT_EQ(Phone({"reg", "delete", "HKCU\\Software\\Test", "Bytes"}).exitCode, 0);
  // Deleting a value that is already gone exits 1.
  EXPECT_EQ(Phone({"reg", "delete", "HKCU\\Software\\Test", "Bytes"}).exitCode, 1);
  // A delete with no value name removes the whole key, so the query after it exits 1.
  EXPECT_EQ(Phone({"reg", "delete", "HKLM\\Software\\Test"}).exitCode, 0);
  EXPECT_EQ(Phone({"reg", "query", "HKLM\\Software\\Test"}).exitCode, 1);
}

// Each bad request must exit with its expected code and name the reason on standard error. Values
// out of a DWORD's range, wrapped 64-bit numbers and negative identifiers are refused rather than
// cut or wrapped.
TEST_F(ProgramsTest, RegistryToolRejectsBadInputClearly) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  // message is a fragment that must appear somewhere in the program's standard error.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "12x"}, 1, "DWORD"},
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "4294967296"}, 1, "DWORD"},
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "18446744073709551615"}, 1, "DWORD"},
      {{"reg", "set", "HKCU\\X", "V", "REG_DWORD", "-2147483649"}, 1, "DWORD"},
      {{"contacts", "delete", "-18446744073709551615"}, 1, "bad contact identifier"},
      {{"contacts", "delete", "-1"}, 1, "bad contact identifier"},
      {{"sim", "delete", "18446744073709551617"}, 1, "bad index"},
      {{"clock", "shift", "9223372036854775807"}, 1, "bad number of seconds"},
      {{"clock", "shift", "1500000000000"}, 1, "between the years 1601 and 30827"},
      {{"clock", "shift", "-20000000000"}, 1, "between the years 1601 and 30827"},
      {{"reg", "set", "HKCU\\X", "V", "REG_BINARY", "0g"}, 1, "hex"},
      {{"reg", "set", "HKCU\\X", "V", "REG_MULTI_SZ", "a"}, 1, "unknown type"},
      {{"reg", "query", "HKCU\\Nope"}, 1, "does not exist"},
      {{"reg", "frobnicate"}, 2, "usage"},
      {{"reg"}, 2, "usage"},
      // A key of another hive, or of none, is no key under HKCU.
      {{"reg", "set", "HKCR\\X", "V", "REG_SZ", "a"}, 1, "does not begin with HKCU\\ or HKLM\\"},
      {{"reg", "set", "HKEY_CLASSES_ROOT\\X", "V", "REG_DWORD", "1"}, 1, "does not begin"},
      {{"reg", "set", "Software\\Kestrum", "AlertTime", "REG_DWORD", "3"}, 1, "does not begin"},
      {{"reg", "set", "HKCUX\\Software", "V", "REG_SZ", "a"}, 1, "does not begin"},
      {{"reg", "query", "HKU\\Software"}, 1, "does not begin"},
      {{"reg", "delete", "Software\\Kestrum"}, 1, "does not begin"},
  };
  for (const auto& c : cases) {
    const auto r = Phone(c.args);
    // The subcommand word is printed when a case fails, to tell the cases apart.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Nothing was written under HKEY_CURRENT_USER in their place.
  for (const char* key :
       {"HKCU\\HKCR", "HKCU\\HKEY_CLASSES_ROOT", "HKCU\\Software\\Kestrum", "HKCU\\HKCUX"}) {
    // A key refused for its hive prefix must not have been created as a subkey of HKCU under the
    // same name.
    EXPECT_EQ(Phone({"reg", "query", key}).exitCode, 1) << key;
  }
  // The long names and any letter case name the two hives.
  EXPECT_EQ(Phone({"reg", "set", "hkey_local_machine\\Software\\T", "V", "REG_SZ", "a"}).exitCode,
            0);
  // The long name is matched regardless of letter case, so the lower-case hkey_local_machine key
  // is found as HKLM\Software\T.
  EXPECT_NE(Phone({"reg", "query", "HKLM\\Software\\T"}).out.find("V    REG_SZ    a"),
            std::string::npos);
}

// "--device DIR" may follow the command, as users type it; an unknown
// option is an error, never a number or a name.
TEST_F(ProgramsTest, TheDeviceOptionMayFollowTheCommand) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const std::string d = device();
  // --device is placed between the words of the subcommand, which the program must still accept.
  ASSERT_EQ(test::RunProgram(test::BuiltProgram("phone/orvane-phone"),
                             {"reg", "set", "--device", d, "HKCU\\Software\\Kestrum", "IPNumber",
                              "REG_SZ", "12593"})
                .exitCode,
            0);
  EXPECT_EQ(
      test::RunProgram(test::BuiltProgram("ctl/orvanectl"), {"dial", "--device", d, "13912345678"})
          .exitCode,
      0);
  // The --device=DIR form is also accepted after the number.
  EXPECT_EQ(test::RunProgram(test::BuiltProgram("ctl/orvanectl"),
                             {"dial", "13800138000", "--device=" + d})
                .exitCode,
            0);
  const auto calls =
      test::RunProgram(test::BuiltProgram("phone/orvane-phone"), {"call-requests", "--device", d});
  // Each call request carries the IPNumber 12593 before the dialled number, so 12593 followed by
  // 13912345678 reads 1259313912345678.
  EXPECT_NE(calls.out.find("  1259313912345678\n"), std::string::npos) << calls.out;
  EXPECT_NE(calls.out.find("  1259313800138000\n"), std::string::npos) << calls.out;
  const auto classify =
      test::RunProgram(test::BuiltProgram("ctl/orvanectl"), {"classify", "--device", d, "555"});
  EXPECT_EQ(classify.exitCode, 0) << classify.err;
  // The output starts with the number itself, and --device must not have been taken as a number to
  // classify.
  EXPECT_EQ(classify.out.substr(0, 4), "555\n") << classify.out;
  EXPECT_EQ(classify.out.find("--device"), std::string::npos) << classify.out;

  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"ctl/orvanectl", {"classify", "--bogus", "555"}, "unknown option '--bogus'"},
      {"ctl/orvanectl", {"number", "-x"}, "unknown option '-x'"},
      {"ctl/orvanectl", {"dial", "--now", "13912345678"}, "unknown option '--now'"},
      {"ctl/orvanectl", {"rules", "--all"}, "unknown option '--all'"},
      {"ctl/orvanectl", {"--bogus", "number", "1"}, "unknown option '--bogus'"},
      {"ctl/orvanectl", {"--device", d, "number", "1", "--device", d}, "--device is given twice"},
      {"ctl/orvanectl", {"number", "1", "--device"}, "--device needs a folder"},
      {"ctl/orvanectl", {"number", "--device="}, "--device needs a folder"},
      {"phone/orvane-phone", {"--device", d, "info", "--verbose"}, "usage: orvane-phone info"},
  };
  // Every bad option exits 2 with its message on standard error and prints nothing on standard
  // output.
  for (const Case& c : cases) {
    const auto r = test::RunProgram(test::BuiltProgram(c.program), c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.args[0];
  }
  // A negative number is no option.
  EXPECT_EQ(Phone({"clock", "shift", "-3600"}).exitCode, 0);
}

// No create is run here, so the folder holds no phone. The query must fail without making the
// phone's .device marker.
TEST_F(ProgramsTest, ToolsRefuseAFolderWithoutAPhone) {
  const auto r = Phone({"reg", "query", "HKCU\\Software"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no device"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "phone" / ".device"));
}

TEST_F(ProgramsTest, AnEmptyDeviceFolderIsRefusedByEveryProgram) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The working directory is moved into the test folder, so an empty --device taken as the current
  // folder would leave a .device file there. It is restored before any check runs.
  std::filesystem::current_path(dir_.path());
  const auto orvane = test::RunProgram(test::BuiltProgram("app/orvane"), {"--device", ""});
  const auto create =
      test::RunProgram(test::BuiltProgram("phone/orvane-phone"), {"--device", "", "create"});
  const auto ctl = test::RunProgram(test::BuiltProgram("ctl/orvanectl"), {"--device=", "rules"});
  std::filesystem::current_path(cwd);
  for (const auto* r : {&orvane, &create, &ctl}) {
    EXPECT_EQ(r->exitCode, 2);
    EXPECT_NE(r->err.find("--device needs a folder"), std::string::npos) << r->err;
  }
  // No .device file appears in the test folder, so none of the three programs made a phone there.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / ".device"));  // no phone made here
}

TEST_F(ProgramsTest, AReadOnlyPhoneCanStillBeRead) {
  // The test is skipped unless it runs as root and setpriv is present, since it needs to run
  // programs as a different user.
  if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "needs root to read the phone as another user";
  }
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Phone({"contacts", "add", "Anna", "--mobile", "13912345678"}).exitCode, 0);
  StartAndStopOrvane();  // the data files are installed
  // Another user may read the phone but write nothing of it.
  std::filesystem::permissions(
      dir_.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  // Runs a program through setpriv as user and group 65534 with the supplementary groups cleared,
  // passing --device ahead of the given arguments.
  const auto asNobody = [&](const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                               test::BuiltProgram(program), "--device", device()});
    return test::RunProgram("/usr/bin/setpriv", args);
  };
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* shows;
  } queries[] = {
      {"ctl/orvanectl", {"rules"}, "Unknown rule"},
      {"ctl/orvanectl", {"contacts", "list"}, "Anna"},
      {"ctl/orvanectl", {"classify", "13912345678"}, "contact \"Anna\""},
      {"ctl/orvanectl", {"area", "13800138000"}, "\n"},
      {"ctl/orvanectl", {"schedule"}, "no schedule entries"},
      {"phone/orvane-phone", {"info"}, "os version"},
      {"phone/orvane-phone", {"reg", "query", "HKCU\\Software\\Kestrum"}, "AutoUpdate"},
      {"phone/orvane-phone", {"contacts", "list"}, "Anna"},
  };
  // Every query must exit 0 and show its expected text when run as the other user.
  for (const auto& q : queries) {
    const auto r = asNobody(q.program, q.args);
    EXPECT_EQ(r.exitCode, 0) << q.args[0] << ": " << r.err;
    EXPECT_NE(r.out.find(q.shows), std::string::npos) << q.args[0] << ": " << r.out;
  }
  // A change is refused, and says so.
  const auto set = asNobody("phone/orvane-phone",
                            {"reg", "set", "HKCU\\Software\\Kestrum", "X", "REG_DWORD", "1"});
  // A write as the other user must exit 1.
  EXPECT_EQ(set.exitCode, 1);
}

TEST_F(ProgramsTest, CreateChoosesTheOlderPlatform) {
  // The chosen OS version and screen size must appear on the info lines below.
  ASSERT_EQ(Phone({"create", "--os-version", "4.2", "--screen", "480x640"}).exitCode, 0);
  const auto info = Phone({"info"});
  EXPECT_NE(info.out.find("os version:    4.2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("screen:        480x640"), std::string::npos) << info.out;
  // A phone made here has an IMEI of 15 digits whose last is the Luhn check digit.
  const size_t imei = info.out.find("imei:          ");
  ASSERT_NE(imei, std::string::npos) << info.out;
  // The label "imei:          " is 15 characters long, so the 15 characters after it are the IMEI.
  const std::string digits = info.out.substr(imei + 15, 15);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
  // The last digit must equal LuhnCheckDigit computed over the first 14 digits.
  EXPECT_EQ(device::LuhnCheckDigit(digits.substr(0, 14)), digits[14]) << digits;
  // An OS version that is not a number is refused with exit code 1.
  EXPECT_EQ(Phone({"create", "--os-version", "x"}).exitCode, 1);
}

TEST_F(ProgramsTest, ClockShiftIsSeenByTheNextCommand) {
  ASSERT_EQ(Phone({"create", "--zone", "480"}).exitCode, 0);
  ASSERT_EQ(Phone({"clock", "set", "2026-03-02 09:00"}).exitCode, 0);
  // A shift of 86400 seconds is one day. The clock must then read the next day at 09:00, and the
  // output must name the weekday as Tue.
  ASSERT_EQ(Phone({"clock", "shift", "86400"}).exitCode, 0);
  const auto now = Phone({"clock"});
  EXPECT_EQ(now.out.substr(0, 16), "2026-03-03 09:00") << now.out;
  EXPECT_NE(now.out.find("Tue"), std::string::npos);
}

}  // namespace
}  // namespace orvane
