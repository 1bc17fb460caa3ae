// The install run: the staged files are checked again, replace the old ones
// as a whole set or not at all, and the main program comes back.
#include "update/update_install.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/text.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/update/update_test_support.h"
#include "update/update_names.h"
#include "update/update_settings.h"

namespace orvane {
namespace {

using test::kProgramFolder;

// The executable path the main program's window reports. After a successful install, the restart
// command is this path followed by a single space, as the first test expects.
constexpr char16_t kOrvaneExe[] = u"\\Program Files\\Orvane\\Orvane.exe";

// A file system that stops changing anything after a number of changes, as
// the install run's would when it is killed there.
class DyingFileSystem : public test::ForwardingFileSystem {
 public:
  // changesLeft is how many changing operations may succeed before every later one fails. Change
  // never finds -1 equal to zero, so a budget of -1 never dies, and changes() then counts a whole
  // install.
  DyingFileSystem(FileSystem& inner, int changesLeft)
      : ForwardingFileSystem(inner), left_(changesLeft) {}
  int changes() const { return changes_; }

  std::unique_ptr<File> Open(std::u16string_view p, OpenMode mode) override {
    // Reads change nothing, so they pass through without spending the budget. This keeps changes()
    // equal to the changing steps an install takes.
    if (mode == OpenMode::Read) return ForwardingFileSystem::Open(p, mode);
    // Any open in a mode other than Read spends one change before the real open is tried.
    if (!Change()) return nullptr;
    auto file = ForwardingFileSystem::Open(p, mode);
    // The opened file is wrapped so its Write and Flush draw on the same budget. A failed inner
    // open returns null and does not give the spent change back.
    return file ? std::make_unique<DyingFile>(std::move(file), *this) : nullptr;
  }
  bool CreateDirectory(std::u16string_view p) override {
    return Change() && ForwardingFileSystem::CreateDirectory(p);
  }
  bool DeleteFile(std::u16string_view p) override {
    return Change() && ForwardingFileSystem::DeleteFile(p);
  }
  bool RemoveDirectory(std::u16string_view p) override {
    return Change() && ForwardingFileSystem::RemoveDirectory(p);
  }
  bool MoveFile(std::u16string_view a, std::u16string_view b, bool replace) override {
    return Change() && ForwardingFileSystem::MoveFile(a, b, replace);
  }
  bool CopyFile(std::u16string_view a, std::u16string_view b, bool failIfExists) override {
    return Change() && ForwardingFileSystem::CopyFile(a, b, failIfExists);
  }

 private:
  class DyingFile : public File {
   public:
    DyingFile(std::unique_ptr<File> inner, DyingFileSystem& fs)
        : inner_(std::move(inner)), fs_(fs) {}
    int64_t Read(void* b, size_t n) override { return inner_->Read(b, n); }
    // Once the budget is gone, a write returns -1 without reaching the inner file, as if the
    // process had died before writing.
    int64_t Write(const void* d, size_t n) override {
      return fs_.Change() ? inner_->Write(d, n) : -1;
    }
    bool Seek(int64_t o) override { return inner_->Seek(o); }
    int64_t Position() const override { return inner_->Position(); }
    int64_t Size() const override { return inner_->Size(); }
    // A flush spends a change too, so the run can be cut between writing data and flushing it.
    bool Flush() override { return fs_.Change() && inner_->Flush(); }

   private:
    std::unique_ptr<File> inner_;
    // The wrapper refers back to the file system that opened it, so it must not outlive that file
    // system.
    DyingFileSystem& fs_;
  };

  // Example: with left_ at 2, two calls pass and leave left_ at 0 and changes_ at 2. The third
  // call returns false and changes_ stays 2. A budget of 0 refuses even the first change.
  bool Change() {
    if (left_ == 0) return false;
    --left_;
    ++changes_;
    return true;
  }
  int left_;
  int changes_ = 0;
};

class UpdateInstallTest : public test::UpdateFixture {
 protected:
  // Kills and waits for the child even when a test stopped early, so no forked process outlives
  // the test.
  ~UpdateInstallTest() override { EndMainProgram(); }

  // The main program: a process that runs until it is asked to close.
  void RunMainProgram(bool closes = true) {
    // The child sleeps in pause() until a signal arrives; SIGTERM or SIGKILL with default handling
    // ends it there. _exit skips the test framework's exit handlers in the forked copy.
    main_ = fork();
    if (main_ == 0) {
      pause();
      _exit(0);
    }
    // A failed assertion returns only from this helper. A failed fork leaves main_ at -1 or less,
    // which EndMainProgram skips.
    ASSERT_GT(main_, 0);
    // The window carries the child's real process id, so the install's wait for the main program
    // to close watches a live process.
    updatePhone_.window = MainProgramWindow{static_cast<uint32_t>(main_), kOrvaneExe};
    // With closes false, no close handler is set, so the close request is ignored and the
    // install's wait runs out.
    if (closes) updatePhone_.onClose = [this] { kill(main_, SIGTERM); };
  }
  void EndMainProgram() {
    if (main_ <= 0) return;
    kill(main_, SIGKILL);
    waitpid(main_, nullptr, 0);
    main_ = -1;
  }
  // closeWaitMs bounds how long the install waits for the main program after asking it to close.
  // The stubborn-program test passes 50 ms to reach MainProgramStayed quickly.
  InstallOutcome Install(int32_t closeWaitMs = 10'000) {
    InstallOptions options;
    options.publicKey = key_.publicKey;
    options.closeWaitMs = closeWaitMs;
    return RunUpdateInstall(platform_, updatePhone_, options, u"Ringlyn");
  }
  // Calls ApplyStagedUpdate directly on a chosen file system, without closing or restarting
  // anything, so tests can slip failing or dying file systems under it.
  InstallOutcome Apply(FileSystem& fs) {
    return ApplyStagedUpdate(fs, *platform_.registry, kProgramFolder, key_.publicKey);
  }
  // The installed program with the new release in place.
  test::FolderFiles NewSet(test::FolderFiles files) {
    // Overwrites two entries and adds a third; every other entry of the given set stays as it was.
    // The three names match outcome.installed in the first test.
    files["86.dat"] = "the area database, version 2";
    files["skins/Aurora.cfg"] = "[Kestrum Skin SP]\r\nName=Aurora 2\r\n";
    files["skins/New.cfg"] = "[Kestrum Skin SP]\r\nName=New\r\n";
    return files;
  }

  pid_t main_ = -1;
};

TEST_F(UpdateInstallTest, ClosesTheMainProgramReplacesTheFilesAndStartsItAgain) {
  StageNewRelease();
  const test::FolderFiles before = test::InstalledFiles(hostFolder());
  RunMainProgram();
  const InstallOutcome outcome = Install();
  EXPECT_EQ(outcome.result, InstallResult::Installed) << outcome.reason;
  // Installed names come back with backslash separators, while FolderFiles keys use forward
  // slashes.
  EXPECT_EQ(outcome.installed,
            (std::vector<std::u16string>{u"86.dat", u"skins\\Aurora.cfg", u"skins\\New.cfg"}));
  // Exactly one close message is posted to the main program's window.
  EXPECT_EQ(updatePhone_.Posts(), std::vector<uint32_t>{wm::kClose});
  EXPECT_EQ(test::InstalledFiles(hostFolder()), NewSet(before));
  // A file outside the release must come through the install unchanged.
  EXPECT_EQ(Read(u"ringlyn.ini"), "the user's rules");
  // Nothing is left staged; the installed version is kept where no server reaches.
  EXPECT_EQ(test::StagedFiles(hostFolder()), test::FolderFiles());
  EXPECT_EQ(InstalledVersion(*platform_.registry, u"ork"), "2");
  EXPECT_TRUE(outcome.restarted);
  // The restart runs the reported executable with an empty argument list after the space.
  EXPECT_EQ(processes_.Started(), std::vector<std::u16string>{std::u16string(kOrvaneExe) + u" "});
  // A successful restart needs no message to the user, unlike the last test.
  EXPECT_TRUE(updatePhone_.messages.empty());
}

TEST_F(UpdateInstallTest, WithNothingStagedTheMainProgramKeepsRunning) {
  RunMainProgram();
  EXPECT_EQ(Install().result, InstallResult::NothingStaged);
  EXPECT_TRUE(updatePhone_.Posts().empty());
  EXPECT_TRUE(processes_.Started().empty());
  // With no window, the result is NoMainProgram even though nothing is staged either, so the main
  // program is looked for before the staged set.
  updatePhone_.window.reset();
  EXPECT_EQ(Install().result, InstallResult::NoMainProgram);
}

TEST_F(UpdateInstallTest, AMainProgramThatDoesNotCloseIsLeftAlone) {
  StageNewRelease();
  const test::FolderFiles before = test::InstalledFiles(hostFolder());
  RunMainProgram(false);
  // The child ignores the close request, so after 50 ms the install gives up: the old files stay
  // and _finish_ is kept for a later run.
  EXPECT_EQ(Install(50).result, InstallResult::MainProgramStayed);
  EXPECT_EQ(test::InstalledFiles(hostFolder()), before);
  EXPECT_TRUE(Exists(u"temp\\_finish_"));
  EXPECT_TRUE(processes_.Started().empty());
}

TEST_F(UpdateInstallTest, AStagedFileChangedSinceTheCheckIsNotInstalled) {
  StageNewRelease();
  const test::FolderFiles before = test::InstalledFiles(hostFolder());
  // Because the length matches, only the SHA-256 comparison can catch the change.
  Put(u"temp\\skins\\New.cfg", "[Kestrum Skin SP]\r\nName=Bad\r\n");  // as long as the right one
  RunMainProgram();
  const InstallOutcome outcome = Install();
  EXPECT_EQ(outcome.result, InstallResult::Refused);
  EXPECT_EQ(test::InstalledFiles(hostFolder()), before);
  EXPECT_NE(UpdateLog().find("Install refused: skins\\New.cfg: its SHA-256 differs"),
            std::string::npos)
      << UpdateLog();
  // The program comes back as it was, and the bad set is gone.
  EXPECT_TRUE(outcome.restarted);
  // A refused set is removed from staging rather than kept for another try.
  EXPECT_EQ(test::StagedFiles(hostFolder()), test::FolderFiles());
}

TEST_F(UpdateInstallTest, TheStagedManifestIsCheckedAgain) {
  const struct {
    const char* what;
    std::function<void(UpdateInstallTest&)> change;
    const char* log;
  } cases[] = {
      {"a newer version installed meanwhile",
       [](UpdateInstallTest& t) { SetInstalledVersion(*t.platform_.registry, u"ork", "3"); },
       "older than the installed 3"},
      {"a changed manifest",
       [](UpdateInstallTest& t) {
         // Edits the signed manifest text after signing, so only the signature check can catch it.
         // This relies on the staged text containing "version 2".
         std::string text = t.Read(u"temp\\_manifests_\\ork.manifest");
         text.replace(text.find("version 2"), 9, "version 7");
         t.Put(u"temp\\_manifests_\\ork.manifest", text);
       },
       "signature does not verify"},
      {"a file added to the list",
       [](UpdateInstallTest& t) {
         // Lists a name the manifest does not have. A matching staged file is written too, so the
         // refusal comes from the manifest lookup and not from a missing file.
         t.Put(u"temp\\_manifests_\\ork.files",
               t.Read(u"temp\\_manifests_\\ork.files") + "evil.exe\n");
         t.Put(u"temp\\evil.exe", "evil");
       },
       "evil.exe is not in the manifest"},
      {"a staged file gone",
       [](UpdateInstallTest& t) { t.files().DeleteFile(u"\\Program Files\\Orvane\\temp\\86.dat"); },
       "86.dat: no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the recorded versions so one case's "3" does not leak into the next. A missing key is
    // accepted; only Failed stops the test.
    ASSERT_TRUE(platform_.registry->DeleteKey(Hive::CurrentUser, kInstalledVersionsKey) !=
                RegResult::Failed);
    // Stages afresh for every case, since a refusal empties the staging folder.
    StageNewRelease();
    const test::FolderFiles before = test::InstalledFiles(hostFolder());
    c.change(*this);
    ASSERT_TRUE(files().DeleteFile(u"\\Program Files\\Orvane\\temp\\_finish_"));
    const InstallOutcome outcome = Apply(files());
    EXPECT_EQ(outcome.result, InstallResult::Refused);
    EXPECT_NE(outcome.reason.find(c.log), std::string::npos) << outcome.reason;
    // Every refusal leaves the installed set exactly as it was before.
    EXPECT_EQ(test::InstalledFiles(hostFolder()), before);
  }
}

TEST_F(UpdateInstallTest, AFailedStepPutsTheOldFilesBack) {
  StageNewRelease();
  ASSERT_TRUE(files().DeleteFile(u"\\Program Files\\Orvane\\temp\\_finish_"));
  const test::FolderFiles before = test::InstalledFiles(hostFolder());
  // The second file cannot be put in place.
  class SecondMoveFails : public test::ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    bool MoveFile(std::u16string_view a, std::u16string_view b, bool replace) override {
      // Only the move whose source path contains the staged Aurora.cfg fails; every other move
      // goes through.
      if (a.find(u"temp\\skins\\Aurora.cfg") != std::u16string_view::npos) return false;
      return ForwardingFileSystem::MoveFile(a, b, replace);
    }
  } failing(files());
  const InstallOutcome outcome = Apply(failing);
  EXPECT_EQ(outcome.result, InstallResult::Failed);
  EXPECT_EQ(test::InstalledFiles(hostFolder()), before);
  // After the old files are put back, the journal is removed as well.
  EXPECT_FALSE(Exists(u"temp\\_journal_"));
  EXPECT_NE(UpdateLog().find("Install failed: cannot put skins\\Aurora.cfg in place"),
            std::string::npos)
      << UpdateLog();
  // A failed install records no version.
  EXPECT_EQ(InstalledVersion(*platform_.registry, u"ork"), "");
}

TEST_F(UpdateInstallTest, KilledAtAnyMomentItLeavesTheOldSetOrTheNewOne) {
  StageNewRelease();
  ASSERT_TRUE(files().DeleteFile(u"\\Program Files\\Orvane\\temp\\_finish_"));
  const std::filesystem::path folder = hostFolder();
  const std::filesystem::path saved = releases() / "saved";
  // The starting folder is copied once outside the program folder, so every kill point begins from
  // the same state.
  std::filesystem::copy(folder, saved, std::filesystem::copy_options::recursive);
  const test::FolderFiles oldSet = test::InstalledFiles(folder);
  const test::FolderFiles newSet = NewSet(oldSet);

  // How many changes a whole install makes.
  DyingFileSystem counting(files(), -1);
  ASSERT_EQ(Apply(counting).result, InstallResult::Installed);
  ASSERT_EQ(test::InstalledFiles(folder), newSet);
  const int changes = counting.changes();
  // More than ten changes gives the loop many distinct points at which to cut the run.
  ASSERT_GT(changes, 10);

  int old = 0, fresh = 0;
  // left runs from 0, cut before the first change, to changes, where the run completes, so both
  // ends are covered.
  for (int left = 0; left <= changes; ++left) {
    SCOPED_TRACE("killed after " + std::to_string(left) + " of " + std::to_string(changes));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(saved, folder, std::filesystem::copy_options::recursive);
    DyingFileSystem dying(files(), left);
    // The outcome is ignored, since a run cut short may report anything.
    Apply(dying);
    // The next start of either program finishes what the killed run left.
    EXPECT_TRUE(RecoverInterruptedInstall(files(), kProgramFolder));
    const test::FolderFiles now = test::InstalledFiles(folder);
    // After recovery, the folder must equal one of the two sets exactly; a mix of old and new
    // files fails.
    if (now == oldSet) {
      ++old;
    } else {
      EXPECT_EQ(now, newSet);
      ++fresh;
    }
    EXPECT_FALSE(Exists(u"temp\\_journal_"));
  }
  // Both results must occur, so the kill points fall on both sides of the moment the install takes
  // effect.
  EXPECT_GT(old, 0);
  EXPECT_GT(fresh, 0);
}

TEST_F(UpdateInstallTest, WithoutTheMainProgramsPathTheUserIsTold) {
  StageNewRelease();
  RunMainProgram();
  // With no executable path, the install still completes but cannot restart the program, so the
  // user gets exactly one message instead.
  updatePhone_.window->executable.clear();
  const InstallOutcome outcome = Install();
  EXPECT_EQ(outcome.result, InstallResult::Installed);
  EXPECT_FALSE(outcome.restarted);
  EXPECT_EQ(updatePhone_.messages,
            std::vector<std::u16string>{u"恭喜: 更新已经成功，请运行软件，谢谢!"});
}

}  // namespace
}  // namespace orvane
