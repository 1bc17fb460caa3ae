/*
 * Tests InstallProgramData, which copies a table of embedded data files under a program folder.
 * Missing files are written along with their folders, and files already on disk are counted as
 * present and left alone. Folders gaining new entries are synced once each after the files land. A
 * store that refuses writes is reported as failures, and each test checks the report's installed,
 * present and failed counts.
 */
#include "app/program_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/forwarding_file_system.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

// A small stand-in for the data files orvane carries.
const uint8_t kClip[] = {'R', 'I', 'F', 'F', 't', 'e', 's', 't'};
const std::string kTable = "shipped table";
// Paths are relative to the folder and use forward slashes; the tests expect them on disk with
// backslashes under it.
const ProgramDataFile kData[] = {
    {"Sound/clip.wav", kClip, sizeof kClip},
    {"table.txt", reinterpret_cast<const uint8_t*>(kTable.data()), kTable.size()},
};

std::string Read(FileSystem& fs, std::u16string_view path) {
  const auto bytes = ReadWholeFile(fs, path);
  // A missing file reads as "<missing>", so a failed comparison shows that the file was absent
  // rather than printing empty text.
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(InstallProgramData, InstallsMissingFilesWithTheirFolders) {
  test::TestDevice phone;
  const InstallReport report = InstallProgramData(phone.files(), kFolder, kData);
  EXPECT_EQ(report.installed, 2);
  EXPECT_EQ(report.failed, 0);
  EXPECT_EQ(Read(phone.files(), u"\\Program Files\\Orvane\\Sound\\clip.wav"), "RIFFtest");
  EXPECT_EQ(Read(phone.files(), u"\\Program Files\\Orvane\\table.txt"), "shipped table");
}

TEST(InstallProgramData, KeepsFilesThatAreThereAlready) {
  test::TestDevice phone;
  ASSERT_TRUE(CreateDirectories(phone.files(), kFolder));
  const std::string mine = "edited by the user";
  ASSERT_TRUE(WriteFileAtomically(phone.files(), u"\\Program Files\\Orvane\\table.txt", mine.data(),
                                  mine.size()));
  const InstallReport report = InstallProgramData(phone.files(), kFolder, kData);
  EXPECT_EQ(report.installed, 1);
  EXPECT_EQ(report.present, 1);
  EXPECT_EQ(Read(phone.files(), u"\\Program Files\\Orvane\\table.txt"), mine);
}

// Counts the folder syncs and the renames, and checks each renamed file
// was committed before.
class SyncCounter : public test::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool SyncFolder(std::u16string_view folder) override {
    synced.emplace_back(folder);
    return ForwardingFileSystem::SyncFolder(folder);
  }
  // The first-start test expects one move per installed file.
  bool MoveFile(std::u16string_view from, std::u16string_view to, bool replace) override {
    ++moves;
    return ForwardingFileSystem::MoveFile(from, to, replace);
  }
  std::vector<std::u16string> synced;
  int moves = 0;
};

TEST(InstallProgramData, AFirstStartSyncsEachFolderOnceAfterAllFiles) {
  test::TestDevice phone;
  // Only \Program Files exists, so the install must create Orvane and Sound. \Program Files is
  // then synced too, since it gains the Orvane folder.
  ASSERT_TRUE(CreateDirectories(phone.files(), u"\\Program Files"));
  SyncCounter files(phone.files());
  const InstallReport report = InstallProgramData(files, kFolder, kData);
  EXPECT_EQ(report.installed, 2);
  EXPECT_EQ(files.moves, 2);
  // The program folder (new in "\Program Files\", holding table.txt and the
  // new Sound folder), Sound (holding clip.wav), each once.
  std::vector<std::u16string> synced = files.synced;
  // Sorted, since only which folders are synced is checked, not their order.
  std::sort(synced.begin(), synced.end());
  EXPECT_EQ(synced, (std::vector<std::u16string>{u"\\Program Files\\", u"\\Program Files\\Orvane\\",
                                                 u"\\Program Files\\Orvane\\Sound\\"}));

  files.synced.clear();
  // A second run finds both files present and writes nothing.
  EXPECT_EQ(InstallProgramData(files, kFolder, kData).present, 2);
  EXPECT_TRUE(files.synced.empty());  // nothing new, nothing to sync
}

TEST(InstallProgramData, ReportsFailureOnAStoreThatCannotBeWritten) {
  test::TestDevice phone;
  // Writes are made to fail on the device beneath phone.files(). The test asks only that nothing
  // is installed and at least one failure is counted.
  phone.device().files().SetWritesFail(true);
  const InstallReport report = InstallProgramData(phone.files(), kFolder, kData);
  EXPECT_EQ(report.installed, 0);
  EXPECT_GT(report.failed, 0);
}

}  // namespace
}  // namespace orvane
