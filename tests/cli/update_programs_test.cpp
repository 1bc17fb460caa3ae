// The update across processes, as a publisher and a user run it: a release
// made by orvane-release, served by orvane-update-server on 127.0.0.1,
// staged by the update program after `orvane-phone sync-end`, offered at the
// next start of orvane, installed, and orvane back with the new files.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/control/control_client.h"
#include "platform/window_messages.h"
#include "tests/support/programs_fixture.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

std::string HostFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class UpdateProgramsTest : public test::ProgramsFixture {
 protected:
  void SetUp() override {
    if (std::string(ORVANE_UPDATE_SIGNING_KEY).empty()) {
      GTEST_SKIP() << "built with a publisher's key: the tests cannot sign a release";
    }
  }
  void TearDown() override {
    server_.reset();
    // An orvane the install run started again is no child of the test.
    if (device::PhoneIsRunning(root())) {
      device::PostToPhoneClass(root(), u"Ringlyn", wm::kClose, 0, 0);
      EXPECT_TRUE(test::WaitUntil([&] { return !device::PhoneIsRunning(root()); }));
    }
  }

  // orvane-release over the files of a source folder.
  test::ProgramResult Release(const std::filesystem::path& source,
                              std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--key",        ORVANE_UPDATE_SIGNING_KEY,
                                  "--product",    "ork",
                                  "--version",    "2",
                                  "--date",       "2099-01-01 00:00:00",
                                  "--out",        releases().string(),
                                  source.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::RunProgram(test::BuiltProgram("tools/update_server/orvane-release"), args);
  }
  // orvane-update-server on a free port; its root URL.
  std::string Serve() {
    server_ = std::make_unique<test::BackgroundProgram>(
        test::BuiltProgram("tools/update_server/orvane-update-server"),
        std::vector<std::string>{"--releases", releases().string()});
    EXPECT_TRUE(server_->WaitForOutput("/\n"));
    const std::string& out = server_->output();
    const size_t at = out.find("http://");
    return out.substr(at, out.find('\n', at) - at);
  }
  std::filesystem::path releases() const { return dir_.path() / "releases"; }
  std::filesystem::path source() const { return dir_.path() / "source"; }
  std::string Installed(const std::string& name) { return HostFile(programFolder() / name); }

  // The output of `windows` once a line holds all the parts ("" after a few seconds).
  bool WindowShown(std::initializer_list<std::string> parts) {
    return test::WaitUntil(
        [&] {
          const std::string out = Phone({"windows"}).out;
          std::istringstream lines(out);
          for (std::string line; std::getline(lines, line);) {
            bool all = true;
            for (const std::string& part : parts) all = all && Has(line, part);
            if (all) return true;
          }
          return false;
        },
        std::chrono::seconds(20));
  }

  std::unique_ptr<test::BackgroundProgram> server_;
};

TEST_F(UpdateProgramsTest, AReleaseTravelsFromTheServerIntoTheRunningPhone) {
  StartAndStopOrvane();  // a phone with the program installed
  const std::string oldSkin = Installed("skins/Aurora.cfg");
  ASSERT_FALSE(oldSkin.empty());
  EXPECT_TRUE(Has(Ctl({"area", "13800138000"}).out, "北京"));

  // The publisher's release: a changed skin and another area database.
  const std::string newSkin = oldSkin + "; version 2\r\n";
  WriteHostFile(source() / "skins" / "Aurora.cfg", newSkin);
  WriteHostFile(source() / "86.dat", HostFile(programFolder() / "86en.dat"));
  const auto made = Release(source());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string url = Serve();
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "UpdateServer", "REG_SZ", url}).exitCode, 0);

  test::BackgroundProgram orvane(test::BuiltProgram("app/orvane"), {"--device", device()});
  ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
  ASSERT_EQ(Phone({"sync-end"}).exitCode, 0);
  // The check run stages both files and tells the running program.
  ASSERT_TRUE(orvane.WaitForOutput("a new version is staged", 30'000)) << orvane.output();
  EXPECT_TRUE(std::filesystem::exists(programFolder() / "temp" / "_finish_"));
  EXPECT_EQ(HostFile(programFolder() / "temp" / "skins" / "Aurora.cfg"), newSkin);
  // What ran is the program orvane carries, written out byte for byte.
  EXPECT_EQ(Installed("Freshgate.exe"), HostFile(test::BuiltProgram("update/freshgate")));
  EXPECT_TRUE(server_->WaitForOutput("GET /update/ 200")) << server_->output();
  // The query named the phone by its IMEI, read from its cellular line in
  // the phone's process and turned back by the server.
  const std::string info = Phone({"info"}).out;
  const std::string imei = info.substr(info.find("imei:") + 15, 15);
  EXPECT_TRUE(Has(server_->output(), "device=" + imei + " dtype=2 osversion=5.2"))
      << server_->output();
  EXPECT_TRUE(server_->WaitForOutput("GET /ork/86.dat 200")) << server_->output();
  EXPECT_EQ(Installed("skins/Aurora.cfg"), oldSkin);  // not installed yet
  EXPECT_EQ(orvane.Stop(), 0);

  // The next start asks; OK installs and the program comes back with the files.
  test::BackgroundProgram next(test::BuiltProgram("app/orvane"), {"--device", device()});
  ASSERT_TRUE(next.WaitForOutput("running on the phone"));
  ASSERT_TRUE(WindowShown({"\"Dialog\"", "\"Предупреждение\"", "visible"}));
  ASSERT_EQ(Phone({"press", "soft1"}).exitCode, 0);
  // The install run closes this orvane and starts a new one on the same output.
  ASSERT_EQ(next.WaitForExit(30'000), 0) << next.output();
  const size_t restart = next.output().size();
  ASSERT_TRUE(next.WaitForOutput("running on the phone", 30'000, restart)) << next.output();
  EXPECT_EQ(Installed("skins/Aurora.cfg"), newSkin);
  EXPECT_FALSE(std::filesystem::exists(programFolder() / "temp" / "_finish_"));
  EXPECT_TRUE(Has(Ctl({"area", "13800138000"}).out, "Beijing")) << Ctl({"area", "13800138000"}).out;
  EXPECT_TRUE(Has(Phone({"reg", "query", "HKCU\\Software\\Kestrum\\Installed"}).out, "ork"));
  // Installed: the restarted program does not ask again.
  EXPECT_TRUE(WindowShown({"\"Ringlyn\""}));
  EXPECT_FALSE(Has(Phone({"windows"}).out, "\"Предупреждение\""));
  // It ends while the test still reads its output.
  device::PostToPhoneClass(root(), u"Ringlyn", wm::kClose, 0, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return !device::PhoneIsRunning(root()); }));
}

TEST_F(UpdateProgramsTest, TheUpdateProgramRefusesATamperedReleaseFromTheServer) {
  StartAndStopOrvane();
  const std::string oldSkin = Installed("skins/Aurora.cfg");
  WriteHostFile(source() / "skins" / "Aurora.cfg", oldSkin + "; version 2\r\n");
  ASSERT_EQ(Release(source()).exitCode, 0);
  // Someone on the server's side changes the file after it was signed.
  WriteHostFile(releases() / "ork" / "skins" / "Aurora.cfg", oldSkin + "; version X\r\n");
  const std::string url = Serve();
  ASSERT_EQ(
      Phone({"reg", "set", "HKCU\\Software\\Kestrum", "UpdateServer", "REG_SZ", url}).exitCode, 0);
  // The written program of the folder, run as the main program runs it.
  WriteHostFile(programFolder() / "Freshgate.exe",
                HostFile(test::BuiltProgram("update/freshgate")));
  std::filesystem::permissions(programFolder() / "Freshgate.exe",
                               std::filesystem::perms::owner_all);
  const auto run = test::RunProgram((programFolder() / "Freshgate.exe").string(),
                                    {"--device", device(), "ork", "-Ringlyn"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.out, "freshgate: ork: refused: skins\\Aurora.cfg: its SHA-256 differs"))
      << run.out << run.err;
  EXPECT_EQ(Installed("skins/Aurora.cfg"), oldSkin);
  EXPECT_FALSE(std::filesystem::exists(programFolder() / "temp" / "_finish_"));
  EXPECT_TRUE(Has(Installed("update.log"), "Refused ork: skins\\Aurora.cfg"))
      << Installed("update.log");
}

}  // namespace
}  // namespace orvane
