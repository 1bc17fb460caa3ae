/*
 * Tests how phone program paths map to host programs. It checks which phone paths name a built
 * binary found through ORVANE_BIN_DIR, which run from the file on the phone, and how a command
 * line splits into words. It also checks how HostPrograms starts a program and waits for a process
 * that it only opened by id.
 */
#include "device/host_programs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tests/support/test_device.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

constexpr char16_t kFreshgate[] = u"\\Program Files\\Orvane\\Freshgate.exe";

// Reads the whole host file as text, so the script's output can be compared.
std::string HostText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HostPrograms, TheBuiltProgramsAndThoseThatRunFromTheirFile) {
  test::TempDir bin;
  const auto orvane = bin.path() / "app" / "orvane";
  std::filesystem::create_directories(orvane.parent_path());
  { std::ofstream(orvane) << "#!/bin/sh\n"; }
  std::filesystem::permissions(orvane, std::filesystem::perms::owner_all);
  // setenv changes the environment of the whole test process; it is unset again before the checks
  // that need no build folder.
  setenv("ORVANE_BIN_DIR", bin.path().c_str(), 1);
  EXPECT_EQ(device::HostBinaryFor(u"\\Program Files\\Orvane\\Orvane.exe"), orvane);
  // The mapping ignores letter case but needs the exact folder and file: the Windows folder,
  // another file or a subfolder gives an empty path.
  EXPECT_EQ(device::HostBinaryFor(u"\\program files\\orvane\\ORVANE.EXE"), orvane);
  EXPECT_TRUE(device::HostBinaryFor(u"\\Windows\\Orvane.exe").empty());
  EXPECT_TRUE(device::HostBinaryFor(u"\\Program Files\\Orvane\\ringlyn.ini").empty());
  EXPECT_TRUE(device::HostBinaryFor(u"\\Program Files\\Orvane\\skins\\Orvane.exe").empty());
  unsetenv("ORVANE_BIN_DIR");
  // The update program is the file the main program wrote, never a build's copy.
  EXPECT_TRUE(device::HostBinaryFor(kFreshgate).empty());
  EXPECT_TRUE(device::RunsFromItsFile(kFreshgate));
  EXPECT_TRUE(device::RunsFromItsFile(u"\\PROGRAM FILES\\ORVANE\\freshgate.EXE"));
  EXPECT_FALSE(device::RunsFromItsFile(u"\\Temp\\Freshgate.exe"));

  // Runs of spaces separate words, quotes group "a b", an empty pair of quotes gives an empty
  // word, and x"y z" joins into the single word "xy z".
  const std::vector<std::string> words =
      device::SplitCommandLine(u"ork  -Ringlyn \"a b\" \"\" x\"y z\"");
  EXPECT_EQ(words, (std::vector<std::string>{"ork", "-Ringlyn", "a b", "", "xy z"}));
}

TEST(HostPrograms, StartsTheWrittenFileOnThePhoneAndWaitsForIt) {
  test::TestDevice phone;
  FileSystem& files = phone.files();
  ASSERT_TRUE(CreateDirectories(files, u"\\Program Files\\Orvane"));
  device::HostPrograms programs(phone.root(),
                                [&](std::u16string_view path) { return files.HostPath(path); });
  const std::filesystem::path script = files.HostPath(kFreshgate);
  const std::filesystem::path out = phone.root() / "arguments.txt";
  // Written as the main program writes it: not marked runnable.
  const std::string text = "#!/bin/sh\necho \"$@\" > '" + out.string() + "'\n";
  ASSERT_TRUE(WriteFileAtomically(files, kFreshgate, text.data(), text.size()));
  struct stat info {};
  ASSERT_EQ(stat(script.c_str(), &info), 0);
  // The script lacks the owner execute bit, so a successful start shows that Start does not depend
  // on that bit.
  ASSERT_EQ(info.st_mode & S_IXUSR, 0u);

  std::unique_ptr<Process> process = programs.Start(kFreshgate, u"ork -Ringlyn");
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->Wait(kWaitForever));
  // A second wait with no time allowed still reports the ended process.
  EXPECT_TRUE(process->Wait(0));
  // The script echoes its arguments; they show that Start passes --device and the device root
  // before the given command line.
  EXPECT_EQ(HostText(out), "--device " + phone.root().string() + " ork -Ringlyn\n");

  // Bytes that are no program do not start; nor does anything outside the list.
  const std::string junk = "MZ not a program of this machine";
  ASSERT_TRUE(WriteFileAtomically(files, kFreshgate, junk.data(), junk.size()));
  EXPECT_FALSE(programs.Start(kFreshgate, u""));
  EXPECT_FALSE(programs.Start(u"\\Program Files\\Orvane\\ringlyn.ini", u""));
  ASSERT_TRUE(files.DeleteFile(kFreshgate));
  EXPECT_FALSE(programs.Start(kFreshgate, u""));
}

TEST(HostPrograms, WaitsForAProcessItDidNotStartWithATimeLimit) {
  test::TestDevice phone;
  device::HostPrograms programs(phone.root(), nullptr);
  const pid_t child = fork();
  // The forked child sits in pause() until signalled, so the short wait below must time out.
  if (child == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  std::unique_ptr<Process> process = programs.Open(static_cast<uint32_t>(child));
  ASSERT_TRUE(process);
  EXPECT_EQ(process->Id(), static_cast<uint32_t>(child));
  EXPECT_FALSE(process->Wait(20));
  kill(child, SIGTERM);
  // Ended but not yet reaped by its parent (this test): it counts as ended.
  EXPECT_TRUE(process->Wait(kWaitForever));
  waitpid(child, nullptr, 0);
  // Once the child is reaped, its id no longer opens, and neither does id 0.
  EXPECT_FALSE(programs.Open(static_cast<uint32_t>(child)));
  EXPECT_FALSE(programs.Open(0));
}

}  // namespace
}  // namespace orvane
