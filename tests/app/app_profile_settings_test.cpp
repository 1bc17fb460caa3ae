/*
 * Checks that switching profiles through Profiles, using an AppProfileSettings access, stores the
 * current profile path in the registry and loads the profile's icon index into the rule store. It
 * also checks that the blacklist's delete-from-log slot follows the DeleteCallLog option as it
 * stands at each switch.
 */
#include "app/app_profile_settings.h"

#include <gtest/gtest.h>

#include "tests/support/test_device.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

TEST(AppProfileSettings, ASwitchIsStoredInTheRegistryAndMirrorsTheCallLogOption) {
  test::TestDevice phone;
  AppSettings settings(phone.platform());
  settings.DeleteCallLog = kDeleteBlacklistedCalls | kTakeOverCallLog;
  AppProfileSettings access(settings);
  RuleStore store(phone.files());
  const std::u16string folder = settings.programFolder();
  CreateDirectories(phone.files(), ProfileFolder(folder));
  // The profile holds I3 then End; the test expects that I3 to become icon index 3.
  test::WriteUtf16File(phone.files(), ProfilePath(folder, u"Work"), {"I3", "End"});
  Profiles profiles(phone.files(), folder, store, access);

  ASSERT_TRUE(profiles.SwitchProfile(ProfilePath(folder, u"Work")));
  EXPECT_EQ(ReadString(phone.registry(), Hive::CurrentUser, kSettingsKey, u"CurrentProfile"),
            ProfilePath(folder, u"Work"));
  EXPECT_TRUE(store.blacklist().slots.Has(kSlotDeleteFromLog));
  EXPECT_EQ(store.iconIndex(), 3);

  // Dropping kDeleteBlacklistedCalls before the next switch shows the slot is set from the option
  // at switch time.
  settings.DeleteCallLog = kTakeOverCallLog;
  ASSERT_TRUE(profiles.SwitchToMainDataFile());
  EXPECT_EQ(access.CurrentProfile(), MainDataFile(folder));
  EXPECT_FALSE(store.blacklist().slots.Has(kSlotDeleteFromLog));
}

}  // namespace
}  // namespace orvane
