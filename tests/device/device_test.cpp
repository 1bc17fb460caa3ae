/*
 * Tests Device creation and reopening. A new root gets the standard folders, OS version, platform
 * type, screen width and default registry values, and a shell whose module and special folders
 * point into the device. Options given at creation are stored, and later opens ignore new ones.
 * Call requests that succeed are recorded with the clock's time and are seen by another opening. A
 * root that is a plain file is refused with an error message.
 */
#include "device/device.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/text.h"

#include "tests/support/temp_dir.h"
#include "tests/support/test_device.h"

namespace orvane::device {
namespace {

TEST(Device, ANewDeviceLooksLikeAFactoryFreshPhone) {
  test::TestDevice phone;
  Device& d = phone.device();
  EXPECT_TRUE(Device::Exists(phone.root()));
  for (const char16_t* folder : {u"\\Windows\\Start Menu", u"\\Windows\\StartUp",
                                 u"\\Application Data", u"\\Program Files"}) {
    EXPECT_TRUE(d.files().DirectoryExists(folder)) << ToUtf8(folder);
  }
  // With default options a new device reports OS 5.2.
  EXPECT_EQ(d.info().Os().major, 5);
  EXPECT_EQ(d.info().Os().minor, 2);
  EXPECT_EQ(d.info().PlatformType(), u"PocketPC");
  EXPECT_EQ(d.info().Screen().width, 240);
  EXPECT_EQ(
      ReadString(d.registry(), Hive::CurrentUser, u"ControlPanel\\Sounds\\RingTone0", u"Script"),
      u"apw3r");
  EXPECT_EQ(ReadDword(d.registry(), Hive::CurrentUser, u"ControlPanel\\SoundCategories\\Ring",
                      u"InitVol"),
            3u);
  EXPECT_EQ(d.shell().ModuleFileName(), u"\\Program Files\\Orvane\\Orvane.exe");
  // ProgramFolderOf gives the module's folder with a trailing backslash.
  EXPECT_EQ(ProgramFolderOf(d.shell()), u"\\Program Files\\Orvane\\");
  EXPECT_EQ(d.shell().SpecialFolderPath(SpecialFolder::StartMenu), u"\\Windows\\Start Menu");
  EXPECT_EQ(d.shell().SpecialFolderPath(SpecialFolder::AppData), u"\\Application Data");
}

TEST(Device, CreationOptionsStickAndReopeningKeepsThem) {
  test::TempDir dir;
  DeviceOptions options;
  options.os = {4, 21};
  options.screen = {480, 640};
  std::string error;
  { ASSERT_TRUE(Device::Open(dir.path(), options, &error)) << error; }
  // Default options are passed, but the stored 4.21 and 480×640 are what the reopened device
  // reports.
  auto again = Device::Open(dir.path(), {}, &error);  // other options are ignored now
  ASSERT_TRUE(again);
  EXPECT_EQ(again->info().Os().major, 4);
  EXPECT_EQ(again->info().Os().minor, 21);
  EXPECT_FALSE(IsPlatform5OrLater(again->info().Os()));
  EXPECT_EQ(again->info().Screen().height, 640);
}

TEST(Device, CallRequestsAreRecordedWithTheirTime) {
  test::TestDevice phone;
  EXPECT_TRUE(phone.device().callRequester().RequestMakeCall(u"1795113912345678"));
  // An empty number is refused and not recorded.
  EXPECT_FALSE(phone.device().callRequester().RequestMakeCall(u""));
  // Once SetFails is on, requests fail and are not recorded either, so only the first call is
  // stored.
  phone.device().callRequester().SetFails(true);
  EXPECT_FALSE(phone.device().callRequester().RequestMakeCall(u"110"));
  auto other = phone.OpenAgain();
  const auto calls = other->store().CallRequests();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number, u"1795113912345678");
  // The recorded time equals the phone clock's reading.
  EXPECT_EQ(calls[0].utc, phone.clock().NowUtc());
}

TEST(Device, RefusesAFolderItCannotUse) {
  test::TempDir dir;
  const auto file = dir.path() / "plain-file";
  { std::ofstream(file) << "x"; }
  std::string error;
  // A path that is a regular file cannot be a device root; Open returns nothing and fills error.
  EXPECT_FALSE(Device::Open(file, {}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace orvane::device
