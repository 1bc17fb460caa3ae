// Per-call ring changes in the phone's sound settings, their backups and the
// ring preview.
#include "firewall/ring_settings.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "base/text_file.h"
#include "firewall/number_voice.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

class RingSettingsTest : public ::testing::Test {
 protected:
  Registry& reg() { return phone_.registry(); }
  // A string value as stored (with or without a terminator), or "<none>".
  std::string Value(std::u16string_view key, std::u16string_view name) {
    const auto v = ReadValue(reg(), Hive::CurrentUser, key, name);
    if (!v) return "<none>";
    // Strips one trailing terminator, so values stored with and without one compare the same.
    std::u16string text = FromUtf16LeBytes(v->data.data(), v->data.size());
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    return ToUtf8(text);
  }
  std::string Tone(std::u16string_view name) { return Value(kRingToneKey, name); }
  std::optional<uint32_t> Volume(std::u16string_view name) {
    return ReadDword(reg(), Hive::CurrentUser, kRingVolumeKey, name);
  }

  test::TestDevice phone_;  // RingTone0: Sound \Windows\Ring.wav, Script apw3r; InitVol 3
};

// Indices 0 to 7 each have a script text. Outside that range the result is empty.
TEST_F(RingSettingsTest, ScriptsByIndex) {
  const char* expected[] = {"apw3r",   "p",         "s2apw3c150r", "av3w3r",
                            "av0pw3r", "v3w3apw3r", "a",           "apw1v3w1r"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ToUtf8(RingScript(i)), expected[i]) << i;
  EXPECT_TRUE(RingScript(-1).empty());
  EXPECT_TRUE(RingScript(8).empty());
}

// The second change leaves the backups holding the values from before the first change ("apw3r",
// not the silent "a"). A restore, with the fourth argument true, writes them back and deletes both
// backup values.
TEST_F(RingSettingsTest, TwoChangesInOneCallComeBackToTheValuesBeforeTheFirst) {
  ApplyRingSetting(reg(), std::nullopt, kScriptSilent, false, kRingToneKey);
  EXPECT_EQ(Tone(u"Script"), "a");
  ApplyRingSetting(reg(), u"\\My Documents\\boss.wav", kScriptVibrate, false, kRingToneKey);
  EXPECT_EQ(Tone(u"Script"), "av3w3r");
  EXPECT_EQ(Tone(u"Sound"), "\\My Documents\\boss.wav");
  EXPECT_EQ(Tone(u"RingTone0BackUp"), "\\Windows\\Ring.wav");
  EXPECT_EQ(Tone(u"Script0BackUp"), "apw3r");

  ApplyRingSetting(reg(), std::nullopt, 0, true, kRingToneKey);
  EXPECT_EQ(Tone(u"Sound"), "\\Windows\\Ring.wav");
  EXPECT_EQ(Tone(u"Script"), "apw3r");
  EXPECT_EQ(Tone(u"RingTone0BackUp"), "<none>");
  EXPECT_EQ(Tone(u"Script0BackUp"), "<none>");
  EXPECT_EQ(Tone(u"Category"), "Ring");
}

TEST_F(RingSettingsTest, TheValuesAreStoredInThePhonesOwnForms) {
  reg().DeleteValue(Hive::CurrentUser, kRingToneKey, u"Category");
  ApplyRingSetting(reg(), u"\\a.wav", 0, false, kRingToneKey);
  const auto sound = ReadValue(reg(), Hive::CurrentUser, kRingToneKey, u"Sound");
  const auto script = ReadValue(reg(), Hive::CurrentUser, kRingToneKey, u"Script");
  const auto category = ReadValue(reg(), Hive::CurrentUser, kRingToneKey, u"Category");
  ASSERT_TRUE(sound && script && category);
  // Each UTF-16 unit takes two bytes: "\\a.wav" is 6 units, so 12 bytes plus 2 for the terminator.
  // Script and Category are 5 and 4 units with no terminator. Category was deleted first, so the
  // change wrote it anew.
  EXPECT_EQ(sound->data.size(), 14u);    // six units and the terminator
  EXPECT_EQ(script->data.size(), 10u);   // "apw3r" without a terminator
  EXPECT_EQ(category->data.size(), 8u);  // "Ring" without a terminator
  EXPECT_EQ(sound->type, RegType::Sz);
}

TEST_F(RingSettingsTest, WhatEachChangeTouches) {
  const struct {
    const char* why;
    std::optional<std::u16string_view> file;
    int index;
    const char* sound;
    const char* script;
  } cases[] = {
      {"script 8 with a file sets the sound only", u"\\x.wav", 8, "\\x.wav", "apw3r"},
      {"no script with a file", u"\\x.wav", kScriptUnchanged, "\\x.wav", "apw3r"},
      {"a script without a file", std::nullopt, 2, "\\Windows\\Ring.wav", "s2apw3c150r"},
      {"neither", std::nullopt, 99, "\\Windows\\Ring.wav", "apw3r"},
  };
  for (const auto& c : cases) {
    ApplyRingSetting(reg(), c.file, c.index, false, kRingToneKey);
    EXPECT_EQ(Tone(u"Sound"), c.sound) << c.why;
    EXPECT_EQ(Tone(u"Script"), c.script) << c.why;
    ApplyRingSetting(reg(), std::nullopt, 0, true, kRingToneKey);
  }
}

TEST_F(RingSettingsTest, ARestoreWithoutAChangeChangesNothing) {
  // The data of each value is compared in the order the key lists them, before and after a restore
  // that has nothing to undo.
  const auto before = reg().Values(Hive::CurrentUser, kRingToneKey);
  ApplyRingSetting(reg(), std::nullopt, 0, true, kRingToneKey);
  const auto after = reg().Values(Hive::CurrentUser, kRingToneKey);
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].data, after[i].data);
}

// A key without a "Sound" value gets no sound backup; the second change must
// still not take the first change's script as the one to come back to.
TEST_F(RingSettingsTest, AKeyWithoutASoundStillGetsItsScriptBack) {
  reg().DeleteValue(Hive::CurrentUser, kRingToneKey, u"Sound");
  ApplyRingSetting(reg(), std::nullopt, kScriptSilent, false, kRingToneKey);
  ApplyRingSetting(reg(), std::nullopt, kScriptVibrate, false, kRingToneKey);
  ApplyRingSetting(reg(), std::nullopt, 0, true, kRingToneKey);
  EXPECT_EQ(Tone(u"Script"), "apw3r");
  // The restore also removes the script backup.
  EXPECT_EQ(Tone(u"Script0BackUp"), "<none>");
}

TEST_F(RingSettingsTest, TheRingVolumeIsBackedUpOnceAndRestored) {
  // Without InitVol, nothing is written or backed up. The first change saves the old value to
  // BackInitVol and later changes keep that backup. Volume 9 is ignored. kRestoreRingVolume writes
  // the backup back and deletes it, and a second restore finds nothing to undo.
  reg().DeleteValue(Hive::CurrentUser, kRingVolumeKey, u"InitVol");
  SetRingVolume(reg(), 3);
  EXPECT_FALSE(Volume(u"InitVol"));  // nothing to change without a current volume
  EXPECT_FALSE(Volume(u"BackInitVol"));

  WriteDword(reg(), Hive::CurrentUser, kRingVolumeKey, u"InitVol", 4);
  SetRingVolume(reg(), 3);
  EXPECT_EQ(Volume(u"InitVol"), 3u);
  EXPECT_EQ(Volume(u"BackInitVol"), 4u);
  SetRingVolume(reg(), 0);
  EXPECT_EQ(Volume(u"InitVol"), 0u);
  EXPECT_EQ(Volume(u"BackInitVol"), 4u);
  SetRingVolume(reg(), 9);  // no such volume
  EXPECT_EQ(Volume(u"InitVol"), 0u);
  SetRingVolume(reg(), kRestoreRingVolume);
  EXPECT_EQ(Volume(u"InitVol"), 4u);
  EXPECT_FALSE(Volume(u"BackInitVol"));
  SetRingVolume(reg(), kRestoreRingVolume);
  EXPECT_EQ(Volume(u"InitVol"), 4u);
}

TEST_F(RingSettingsTest, TheRestoreAfterACallPutsEverythingBack) {
  // RestoreAfterCall puts back the ring sound, the script and the volume, and deletes the
  // spoken-number file.
  ASSERT_TRUE(WriteFileAtomically(phone_.files(), kSpokenNumberFile, "x", 1));
  ApplyRingSetting(reg(), u"\\ringlyntemp.wav", 0, false, kRingToneKey);
  SetRingVolume(reg(), 5);
  RestoreAfterCall(reg(), phone_.files());
  EXPECT_EQ(Tone(u"Sound"), "\\Windows\\Ring.wav");
  EXPECT_EQ(Tone(u"Script"), "apw3r");
  EXPECT_EQ(Volume(u"InitVol"), 3u);
  EXPECT_FALSE(phone_.files().FileExists(kSpokenNumberFile));
}

TEST_F(RingSettingsTest, APreviewPlaysTheFileWithItsScriptAndPutsThePreviewKeyBack) {
  WriteString(reg(), Hive::CurrentUser, kRingPreviewKey, u"Sound", u"\\Windows\\old.wav");
  Platform p = phone_.platform();
  // Script index 4 plays with "av0pw3r", the text ScriptsByIndex lists at 4. Stopping records a
  // stop and puts the preview key's Sound back with no backup left. The ring key is not used.
  ASSERT_TRUE(StartRingPreview(reg(), p.sounds, u"\\Windows\\new.wav", 4));
  ASSERT_TRUE(StopRingPreview(p.sounds));
  const auto records = phone_.device().sounds().Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(ToUtf8(records[0].sound), "\\Windows\\new.wav");
  EXPECT_EQ(ToUtf8(records[0].script), "av0pw3r");
  EXPECT_TRUE(records[1].stop);
  EXPECT_EQ(Value(kRingPreviewKey, u"Sound"), "\\Windows\\old.wav");
  EXPECT_EQ(Value(kRingPreviewKey, u"RingTone0BackUp"), "<none>");
  EXPECT_EQ(Tone(u"Sound"), "\\Windows\\Ring.wav");  // the ring itself is untouched
}

TEST_F(RingSettingsTest, WithoutASoundServiceNothingIsPlayedAndTheKeyComesBack) {
  WriteString(reg(), Hive::CurrentUser, kRingPreviewKey, u"Sound", u"\\Windows\\old.wav");
  // With no sound service both calls return false. With a service that fails, the start returns
  // false and the preview key keeps its old sound.
  EXPECT_FALSE(StartRingPreview(reg(), nullptr, u"\\Windows\\new.wav", 0));
  EXPECT_FALSE(StopRingPreview(nullptr));
  phone_.device().sounds().SetFails(true);
  EXPECT_FALSE(StartRingPreview(reg(), phone_.platform().sounds, u"\\Windows\\new.wav", 0));
  EXPECT_EQ(Value(kRingPreviewKey, u"Sound"), "\\Windows\\old.wav");
}

}  // namespace
}  // namespace orvane
