/*
 * Implements the fakes and the fixture that the update tests share. RecordingUpdatePhone and
 * RecordingProcesses note window posts and program starts. ReleaseServer runs the release server
 * on its own thread, and two readers snapshot a host folder's files. UpdateFixture installs three
 * program files on a test device and makes signed releases with the release tool. The usual order,
 * as StageNewRelease shows, is MakeRelease, then a ReleaseServer over releases(), then Check with
 * that server's root. Check runs RunUpdateCheck with options built from the fixture's key, timeout
 * and pause recorder.
 */
#include "tests/update/update_test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <fstream>
#include <sstream>

#include "base/text.h"
#include "tools/update_server/release_maker.h"
#include "tools/update_server/update_server.h"
#include "update/update_manifest.h"

namespace orvane::test {
namespace {

// The process's Qt application: the internet client runs event loops.
class QtApplication : public ::testing::Environment {
 public:
  // argc and argv are static because QCoreApplication keeps a reference to argc for its whole
  // life. The instance check keeps a second application from being made.
  void SetUp() override {
    static int argc = 1;
    static char name[] = "orvane_update_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
};
// Registration runs during static initialization, before any test; gtest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

// An unreadable file yields an empty string.
std::string HostBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Any error ends the walk quietly, so a missing folder gives an empty map. "temp" and everything
// below it count as staging, and staging picks that side. update.log is left out of both sides.
FolderFiles FilesUnder(const std::filesystem::path& folder, bool staging) {
  FolderFiles files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::end(it); it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(folder).string();
    const bool inStaging = relative == "temp" || relative.starts_with("temp/");
    if (it->is_directory() || relative == "update.log" || inStaging != staging) continue;
    files[relative] = HostBytes(it->path());
  }
  return files;
}

}  // namespace

// Only the class "Ringlyn" is known; while window is unset, no window is found.
std::optional<MainProgramWindow> RecordingUpdatePhone::FindWindow(std::u16string_view className) {
  if (className != u"Ringlyn") return std::nullopt;
  return window;
}

// The message is recorded under the lock because posts and reads may run on different threads.
// onClose runs after the lock is released, so it may call Posts without deadlocking.
bool RecordingUpdatePhone::PostToClass(std::u16string_view className, uint32_t message, uint64_t,
                                       int64_t) {
  if (className != u"Ringlyn" || !window) return false;
  {
    std::lock_guard lock(mutex_);
    posts_.push_back(message);
  }
  if (message == wm::kClose && onClose) onClose();
  return true;
}

void RecordingUpdatePhone::ShowMessage(std::u16string_view text, std::u16string_view caption) {
  messages.push_back(std::u16string(caption) + u": " + std::u16string(text));
}

// Returns a copy taken under the lock.
std::vector<uint32_t> RecordingUpdatePhone::Posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

// A started program that has done its work already.
class EndedProcess : public Process {
 public:
  // An id of 0 and a Wait that returns true at once make the started program count as already
  // finished.
  uint32_t Id() const override { return 0; }
  bool Wait(int32_t) override { return true; }
};

// onStart runs before Start returns, so its effects on the files are in place before the caller
// waits.
std::unique_ptr<Process> RecordingProcesses::Start(std::u16string_view path,
                                                   std::u16string_view arguments) {
  {
    std::lock_guard lock(mutex_);
    started_.push_back(std::u16string(path) + u" " + std::u16string(arguments));
  }
  if (onStart) onStart(path, arguments);
  return std::make_unique<EndedProcess>();
}

std::vector<std::u16string> RecordingProcesses::Started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::unique_ptr<Process> RecordingProcesses::Open(uint32_t id) {
  return host_.Open(id);
}

// The server is built inside the thread's factory, so it lives on that thread. Port 0 lets the
// system pick a free port, which root() then reports. lines_ is declared before thread_, so the
// pointer copied here is already set. The shared copy keeps the log alive for the callback.
ReleaseServer::ReleaseServer(std::filesystem::path releases)
    : thread_([releases = std::move(releases), lines = lines_] {
        auto server =
            std::make_unique<tools::UpdateServer>(releases, [lines](const std::string& line) {
              std::lock_guard lock(lines->mutex);
              lines->lines.push_back(line);
            });
        const uint16_t port = server->listen(QHostAddress::LocalHost, 0);
        return std::pair<std::unique_ptr<QObject>, uint16_t>(std::move(server), port);
      }) {}

// Copied under the lock because the server thread appends lines.
std::vector<std::string> ReleaseServer::Log() const {
  std::lock_guard lock(lines_->mutex);
  return lines_->lines;
}

FolderFiles InstalledFiles(const std::filesystem::path& folder) {
  return FilesUnder(folder, false);
}

FolderFiles StagedFiles(const std::filesystem::path& folder) {
  return FilesUnder(folder, true);
}

// phone_ is declared before platform_, so the phone's platform exists to copy. Internet and
// processes are then swapped for the fixture's own.
UpdateFixture::UpdateFixture() : platform_(phone_.platform()) {
  platform_.internet = &internet_;
  platform_.processes = &processes_;
  key_ = *GenerateEd25519KeyPair();
  // The program as installed: its area database and a skin.
  Put(u"86.dat", "the area database as installed");
  Put(u"skins\\Aurora.cfg", "[Kestrum Skin SP]\r\nName=Aurora\r\n");
  Put(u"ringlyn.ini", "the user's rules");
}

// name uses backslashes and is appended to kProgramFolder; parent folders are made first. A failed
// ASSERT ends only this function.
void UpdateFixture::Put(std::u16string_view name, const std::string& bytes) {
  const std::u16string path = kProgramFolder + std::u16string(name);
  ASSERT_TRUE(CreateDirectories(files(), FolderOf(path)));
  ASSERT_TRUE(WriteFileAtomically(files(), path, bytes.data(), bytes.size()));
}

// A missing file reads as an empty string, just like an empty file.
std::string UpdateFixture::Read(std::u16string_view name) {
  const auto bytes = ReadWholeFile(files(), kProgramFolder + std::u16string(name));
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void UpdateFixture::MakeRelease(const Release& release) {
  const std::filesystem::path source = sources_.path() / release.product;
  // Clearing the product's folder keeps files of an earlier release of the same product out of
  // this one.
  std::filesystem::remove_all(source);
  for (const auto& [name, bytes] : release.files) {
    std::filesystem::create_directories((source / name).parent_path());
    std::ofstream(source / name, std::ios::binary) << bytes;
  }
  tools::ReleaseOptions options;
  options.product = release.product;
  options.version = release.version;
  // expires must parse, or the dereference fails.
  options.expiresUtc = *ParseUtcTimestamp(release.expires);
  options.privateKey = key_.privateKey;
  options.date = release.date;
  std::string error;
  ASSERT_TRUE(tools::MakeRelease(source, releases(), options, &error)) << error;
}

UpdateFixture::Release UpdateFixture::NewRelease() {
  Release release;
  release.files = {{"86.dat", "the area database, version 2"},
                   {"skins/Aurora.cfg", "[Kestrum Skin SP]\r\nName=Aurora 2\r\n"},
                   {"skins/New.cfg", "[Kestrum Skin SP]\r\nName=New\r\n"}};
  return release;
}

// Expects one product, staged, with the finish marker in temp. The server stops when this function
// returns.
void UpdateFixture::StageNewRelease() {
  MakeRelease(NewRelease());
  ReleaseServer server(releases());
  const auto outcomes = Check(server.root());
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_EQ(outcomes[0].result, ProductResult::Staged) << outcomes[0].reason;
  ASSERT_TRUE(Exists(u"temp\\_finish_"));
}

// pause only records each wait in pauses_, so a retry costs no time and tests can check the waits.
UpdateRunOptions UpdateFixture::Options(std::u16string root) {
  UpdateRunOptions options;
  options.serverRoot = std::move(root);
  options.publicKey = key_.publicKey;
  options.networkTimeoutMs = timeoutMs_;
  options.pause = [this](int32_t ms) { pauses_.push_back(ms); };
  return options;
}

// "Ringlyn" matches the only class RecordingUpdatePhone answers to.
std::vector<ProductOutcome> UpdateFixture::Check(std::u16string root,
                                                 std::vector<std::u16string> products) {
  return RunUpdateCheck(platform_, updatePhone_, Options(std::move(root)), products, u"Ringlyn");
}

}  // namespace orvane::test
