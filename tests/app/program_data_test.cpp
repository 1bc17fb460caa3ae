#include "app/program_data.h"

#include <gtest/gtest.h>

#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kFolder[] = u"\\Program Files\\Orvane\\";

// A small stand-in for the data files orvane carries.
const uint8_t kClip[] = {'R', 'I', 'F', 'F', 't', 'e', 's', 't'};
const std::string kTable = "shipped table";
const ProgramDataFile kData[] = {
    {"Sound/clip.wav", kClip, sizeof kClip},
    {"table.txt", reinterpret_cast<const uint8_t*>(kTable.data()), kTable.size()},
};

std::string Read(FileSystem& fs, std::u16string_view path) {
  const auto bytes = ReadWholeFile(fs, path);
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

TEST(InstallProgramData, ReportsFailureOnAStoreThatCannotBeWritten) {
  test::TestDevice phone;
  phone.device().files().SetWritesFail(true);
  const InstallReport report = InstallProgramData(phone.files(), kFolder, kData);
  EXPECT_EQ(report.installed, 0);
  EXPECT_GT(report.failed, 0);
}

}  // namespace
}  // namespace orvane
