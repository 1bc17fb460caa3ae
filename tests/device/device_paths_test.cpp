/*
 * Tests DevicePaths::ToHost, which maps device-style paths onto a host root directory. Either
 * separator works, empty and "." parts are dropped, and ".." is clamped at the root. Existing
 * names are matched in any letter case, and the device's own ".device" stores are refused.
 * Symbolic links are followed only when they resolve within the root. An empty host path is the
 * refusal result.
 */
#include "device/device_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/text.h"
#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

TEST(DevicePaths, MapsBackslashPathsIntoTheRoot) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  EXPECT_EQ(paths.ToHost(u"\\Program Files\\Orvane\\86.dat"),
            dir.path() / "Program Files" / "Orvane" / "86.dat");
  // The bare root maps to the root directory itself.
  EXPECT_EQ(paths.ToHost(u"\\"), dir.path());
  EXPECT_EQ(paths.ToHost(u"a/b"), dir.path() / "a" / "b");
  // Doubled backslashes and "." parts are dropped.
  EXPECT_EQ(paths.ToHost(u"\\a\\\\b\\.\\c"), dir.path() / "a" / "b" / "c");
}

TEST(DevicePaths, DotDotNeverLeavesTheRoot) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  EXPECT_EQ(paths.ToHost(u"\\..\\..\\etc\\passwd"), dir.path() / "etc" / "passwd");
  // The first ".." leaves a, and the second is clamped at the root, giving root/b.
  EXPECT_EQ(paths.ToHost(u"\\a\\..\\..\\b"), dir.path() / "b");
}

TEST(DevicePaths, FindsExistingNamesInAnyLetterCase) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Windows" / "Start Menu");
  std::ofstream(dir.path() / "Windows" / "Ring.wav") << "x";
  DevicePaths paths(dir.path());
  // Existing entries take their on-disk spelling, while a name that does not exist yet keeps the
  // case it was given.
  EXPECT_EQ(paths.ToHost(u"\\windows\\ring.WAV"), dir.path() / "Windows" / "Ring.wav");
  EXPECT_EQ(paths.ToHost(u"\\WINDOWS\\start menu\\new.lnk"),
            dir.path() / "Windows" / "Start Menu" / "new.lnk");
}

TEST(DevicePaths, TheDevicesOwnStoresAreOutOfReach) {
  test::TempDir dir;
  DevicePaths paths(dir.path());
  // ".device" is refused in any letter case, even when reached through "..".
  EXPECT_TRUE(paths.ToHost(u"\\.device\\registry.sqlite").empty());
  EXPECT_TRUE(paths.ToHost(u"\\.DEVICE").empty());
  EXPECT_TRUE(paths.ToHost(u"\\x\\..\\.device\\registry.sqlite").empty());
}

TEST(DevicePaths, SymbolicLinksAreFollowedOnlyWithinThePhone) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  test::TempDir outside;
  const fs::path phone = dir.path();
  fs::create_directories(phone / "Program Files" / "Orvane");
  fs::create_directories(phone / ".device");
  std::ofstream(outside.path() / "secret") << "x";
  fs::create_directory_symlink(phone / "Program Files", phone / "inside");
  fs::create_directory_symlink(outside.path(), phone / "away");
  fs::create_symlink(outside.path() / "secret", phone / "secret.lnk");
  // The target of this link does not exist yet, but the link is still refused, as are links to
  // existing targets outside.
  fs::create_symlink(outside.path() / "not-yet", phone / "dangling.tmp~");  // a planted link
  fs::create_directory_symlink(phone / ".device", phone / "stores");
  // A relative link is resolved from its own folder: "../away" goes back through the outside link,
  // so it is refused.
  fs::create_symlink("../away/secret", phone / "Program Files" / "relative");
  // The two links point at each other and never resolve, so both are refused.
  fs::create_symlink("loop2", phone / "loop1");
  fs::create_symlink("loop1", phone / "loop2");
  fs::create_symlink("inside/Orvane", phone / "chain");
  DevicePaths paths(phone);
  struct Case {
    const char16_t* path;
    bool reachable;
  } cases[] = {
      {u"\\inside\\Orvane\\86.dat", true},  // a link within the phone
      {u"\\chain\\ringlyn.ini", true},      // a link to a link within the phone
      {u"\\away\\secret", false},           // a folder outside
      {u"\\AWAY\\new-file", false},         // in any letter case, to a file yet to come
      {u"\\secret.lnk", false},
      {u"\\dangling.tmp~", false},  // a link whose target does not exist yet
      {u"\\stores\\registry.sqlite", false},
      {u"\\Program Files\\relative", false},
      {u"\\loop1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!paths.ToHost(c.path).empty(), c.reachable) << ToUtf8(c.path);
  }
  // A reachable path keeps the link's own name in the returned path rather than its resolved
  // target.
  EXPECT_EQ(paths.ToHost(u"\\chain\\x"), phone / "chain" / "x");
}

}  // namespace
}  // namespace orvane::device
