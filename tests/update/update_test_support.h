// The update's tests: a phone with the program's files installed, a key pair
// of the test's own as the publisher's, releases made by the release tool,
// and what the update program reaches of the phone, recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/crypto.h"
#include "device/host_programs.h"
#include "device/internet/qt_internet.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_device.h"
#include "tests/update/server_thread.h"
#include "update/update_check.h"
#include "update/update_phone.h"

namespace orvane::test {

inline constexpr char16_t kProgramFolder[] = u"\\Program Files\\Orvane\\";

// The main program's window as a phone shows it, and what reached it.
class RecordingUpdatePhone : public UpdatePhone {
 public:
  std::optional<MainProgramWindow> window;
  // Called when the window is asked to close (the test ends its process).
  std::function<void()> onClose;

  std::optional<MainProgramWindow> FindWindow(std::u16string_view className) override;
  bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                   int64_t lParam) override;
  void ShowMessage(std::u16string_view text, std::u16string_view caption) override;

  std::vector<uint32_t> Posts() const;
  std::vector<std::u16string> messages;

 private:
  mutable std::mutex mutex_;
  std::vector<uint32_t> posts_;
};

// Programs started are only noted (with their command line); processes are
// opened for real.
class RecordingProcesses : public Processes {
 public:
  std::unique_ptr<Process> Start(std::u16string_view path, std::u16string_view arguments) override;
  std::unique_ptr<Process> Open(uint32_t id) override;
  // "path arguments" of each program started, in order (from any thread).
  std::vector<std::u16string> Started() const;
  // Runs as the started program would (it has ended when Start returns).
  std::function<void(std::u16string_view path, std::u16string_view arguments)> onStart;

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> started_;
  device::HostPrograms host_{"/nonexistent", nullptr};
};

// orvane-update-server's own answers over a releases folder, on a thread of
// the test, with the lines it logs.
class ReleaseServer {
 public:
  explicit ReleaseServer(std::filesystem::path releases);
  std::u16string root() const { return thread_.root(); }
  std::vector<std::string> Log() const;

 private:
  struct Lines {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
  ServerThread thread_;
};

// Every file of a host folder (relative path -> bytes), update.log and the
// staging folder left out: what the installed program is made of.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles InstalledFiles(const std::filesystem::path& folder);
// The files of the staging folder.
FolderFiles StagedFiles(const std::filesystem::path& folder);

class UpdateFixture : public ::testing::Test {
 public:
  UpdateFixture();

  FileSystem& files() { return phone_.files(); }
  std::filesystem::path hostFolder() { return files().HostPath(kProgramFolder); }
  // Writes a file of the program folder ("skins\Aurora.cfg").
  void Put(std::u16string_view name, const std::string& bytes);
  std::string Read(std::u16string_view name);
  bool Exists(std::u16string_view name) {
    return files().FileExists(kProgramFolder + std::u16string(name));
  }

  // A release of the files (name as on the server, "skins/Aurora.cfg" ->
  // bytes) in the test's releases folder, signed with the test's key.
  struct Release {
    std::string product = "ork";
    std::string version = "2";
    std::string expires = "2026-04-01T00:00:00Z";  // the phone's clock says 2026-03-02
    std::string date = "2030-01-01 00:00:00";
    std::map<std::string, std::string> files;
  };
  void MakeRelease(const Release& release);
  // Version 2 of ork: a changed area database, a changed and a new skin.
  static Release NewRelease();
  // Makes NewRelease, serves it and stages it with a check run.
  void StageNewRelease();
  std::filesystem::path releases() const { return releases_.path(); }

  UpdateRunOptions Options(std::u16string root);
  std::vector<ProductOutcome> Check(std::u16string root,
                                    std::vector<std::u16string> products = {u"ork"});
  std::string UpdateLog() { return Read(u"update.log"); }

  TestDevice phone_;
  Platform platform_;
  device::QtInternet internet_;
  RecordingUpdatePhone updatePhone_;
  RecordingProcesses processes_;
  Ed25519KeyPair key_;
  std::vector<int32_t> pauses_;
  int32_t timeoutMs_ = 2000;
  TempDir releases_;
  TempDir sources_;
};

}  // namespace orvane::test
