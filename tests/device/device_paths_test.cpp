#include "device/device_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

TEST(DevicePaths, MapsBackslashPathsIntoTheRoot) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  EXPECT_EQ(paths.ToHost(u"\\Program Files\\Orvane\\86.dat"),
            dir.path() / "Program Files" / "Orvane" / "86.dat");
  EXPECT_EQ(paths.ToHost(u"\\"), dir.path());
  EXPECT_EQ(paths.ToHost(u"a/b"), dir.path() / "a" / "b");
  EXPECT_EQ(paths.ToHost(u"\\a\\\\b\\.\\c"), dir.path() / "a" / "b" / "c");
}

TEST(DevicePaths, DotDotNeverLeavesTheRoot) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  EXPECT_EQ(paths.ToHost(u"\\..\\..\\etc\\passwd"), dir.path() / "etc" / "passwd");
  EXPECT_EQ(paths.ToHost(u"\\a\\..\\..\\b"), dir.path() / "b");
}

TEST(DevicePaths, FindsExistingNamesInAnyLetterCase) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Windows" / "Start Menu");
  std::ofstream(dir.path() / "Windows" / "Ring.wav") << "x";
  DevicePaths paths(dir.path());
  EXPECT_EQ(paths.ToHost(u"\\windows\\ring.WAV"), dir.path() / "Windows" / "Ring.wav");
  EXPECT_EQ(paths.ToHost(u"\\WINDOWS\\start menu\\new.lnk"),
            dir.path() / "Windows" / "Start Menu" / "new.lnk");
}

TEST(DevicePaths, TheDevicesOwnStoresAreOutOfReach) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  EXPECT_TRUE(paths.ToHost(u"\\.device\\registry.sqlite").empty());
  EXPECT_TRUE(paths.ToHost(u"\\.DEVICE").empty());
  EXPECT_TRUE(paths.ToHost(u"\\x\\..\\.device\\registry.sqlite").empty());
}

}  // namespace
}  // namespace orvane::device
