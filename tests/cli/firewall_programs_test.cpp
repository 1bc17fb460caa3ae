// orvanectl's firewall and schedule commands and orvane-phone's sounds,
// notifications and clock, as a user runs them on a device folder.
#include <gtest/gtest.h>

#include <fstream>

#include "device/device.h"
#include "firewall/ring_settings.h"
#include "platform/text_file.h"
#include "platform/wav.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf16_file.h"

namespace orvane {
namespace {

using test::BuiltProgram;
using test::RunProgram;

// This is the device path of the profile that UseWorkProfile writes and then names as the current
// profile in the registry.
constexpr char16_t kWork[] = u"\\Program Files\\Orvane\\profiles\\Work.ini";

// Each test gets its own temporary folder. The constructor creates a phone there with orvane-phone
// and opens it in this process, so a test can write files directly while the programs run against
// the same folder. It uses EXPECT because gtest's ASSERT cannot be used in a constructor.
class FirewallProgramsTest : public ::testing::Test {
 protected:
  FirewallProgramsTest() {
    EXPECT_EQ(Phone({"create"}).exitCode, 0);
    std::string error;
    device_ = device::Device::Open(root(), {}, &error);
    EXPECT_TRUE(device_) << error;
  }
  std::filesystem::path root() const { return dir_.path() / "phone"; }
  // The arguments are taken by value so that --device can be put in front without touching the
  // caller's vector.
  test::ProgramResult Phone(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", root().string()});
    return RunProgram(BuiltProgram("phone/orvane-phone"), args);
  }
  // The input is fed to the program's standard input, which classify reads when it is given no
  // numbers.
  test::ProgramResult Ctl(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--device", root().string()});
    return RunProgram(BuiltProgram("ctl/orvanectl"), args, input);
  }
  // This writes a UTF-16 profile in the program's own line format, with a blacklist entry for 555
  // and a number rule named Mobile. It then makes that profile current through the registry.
  void UseWorkProfile() {
    CreateDirectories(device_->files(), u"\\Program Files\\Orvane\\profiles");
    test::WriteUtf16File(device_->files(), kWork,
                         {"I1", "B", "H1BlackList", "NSpam|555", "A0", "E", "U", "H01Mobile",
                          "R013?????????", "A3\x04", "E", "End"});
    // The registry value is set by an orvane-phone process, so the later orvanectl runs find it
    // through the device folder.
    ASSERT_EQ(Phone({"reg", "set", "HKCU\\Software\\Kestrum", "CurrentProfile", "REG_SZ",
                     "\\Program Files\\Orvane\\profiles\\Work.ini"})
                  .exitCode,
              0);
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  test::TempDir dir_;
  std::unique_ptr<device::Device> device_;
};

// classify prints one block per number. The output is split where the second number's line starts,
// so each block is checked on its own.
TEST_F(FirewallProgramsTest, ClassifyNamesTheBlacklistAndTheNumberRule) {
  UseWorkProfile();
  const auto r = Ctl({"classify", "021555", "139 1234 5678"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t second = r.out.find("139 1234 5678\n");
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string first = r.out.substr(0, second), rest = r.out.substr(second);
  EXPECT_TRUE(Has(first, "rule:    blacklist \"BlackList\"")) << first;
  EXPECT_TRUE(Has(first, "kind:    2")) << first;
  EXPECT_TRUE(Has(first, "phone action: Hang up")) << first;
  // Spaces are dropped from the second number before it is matched against the rule.
  EXPECT_TRUE(Has(rest, "cleaned: 13912345678")) << rest;
  EXPECT_TRUE(Has(rest, "rule:    number rule 1 \"Mobile\"")) << rest;
  EXPECT_TRUE(Has(rest, "kind:    1")) << rest;
  EXPECT_TRUE(Has(rest, "ring type: Vibrate")) << rest;
  EXPECT_TRUE(Has(rest, "caller:  not a contact")) << rest;

  // With no number arguments, classify reads numbers from standard input. "12" matches no rule.
  const auto piped = Ctl({"classify"}, "12\n");
  EXPECT_TRUE(Has(piped.out, "rule:    Unknown rule")) << piped.out;
}

// With no profile set, rules reports ringlyn.ini as missing and prints the defaults. Once a
// profile is current, rules prints that file.
TEST_F(FirewallProgramsTest, RulesPrintsTheFileInForceOrTheOneNamed) {
  auto r = Ctl({"rules"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "ringlyn.ini (missing: the defaults apply)")) << r.out;
  EXPECT_TRUE(Has(r.out, "caller window: Random skin")) << r.out;

  UseWorkProfile();
  r = Ctl({"rules"});
  EXPECT_TRUE(Has(r.out, "file: \\Program Files\\Orvane\\profiles\\Work.ini\nsymbol: 1")) << r.out;
  EXPECT_TRUE(Has(r.out, "  number 555 (Spam)\n  phone action: Hang up")) << r.out;
  EXPECT_TRUE(Has(r.out, "1. \"Mobile\", enabled, Equals 13?????????")) << r.out;

  // A name relative to the program folder, even with forward slashes, resolves to the same file,
  // so the output must be identical.
  EXPECT_EQ(Ctl({"rules", "profiles/Work.ini"}).out, r.out);
  const auto missing = Ctl({"rules", "profiles\\Gone.ini"});
  EXPECT_EQ(missing.exitCode, 1);
  // The error names the resolved device path, in backslash form.
  EXPECT_TRUE(Has(missing.err, "cannot read \\Program Files\\Orvane\\profiles\\Gone.ini"));
}

// The clock is set on a Saturday morning. The first entry runs on weekdays at 07:00, so its next
// start is the following Monday. The second entry, at 22:30, still starts the same day. The third
// names a profile that does not exist, and the listing must say so.
TEST_F(FirewallProgramsTest, ScheduleListsEntriesWithTargetsAndNextStarts) {
  auto r = Ctl({"schedule"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "no schedule entries")) << r.out;

  UseWorkProfile();
  ASSERT_EQ(Phone({"clock", "set", "2026-03-07 10:00"}).exitCode, 0);  // a Saturday
  test::WriteUtf16File(
      device_->files(), u"\\Program Files\\Orvane\\timer.ini",
      {"I0", "H1Profile:Work", "D7:0:62", "END", "I0", "H1Profile:PROFILE_NOTEXIST", "D22:30:0",
       "END", "I0", "H1Profile:Home", "D8:0:1", "END"});
  r = Ctl({"schedule"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out,
                  "1. on   07:00  Mo Tu We Th Fr\n   -> profile Work\n"
                  "   next: 2026-03-09 07:00 Mon"))
      << r.out;
  EXPECT_TRUE(Has(r.out,
                  "-> Reject: number does not exist (PROFILE_NOTEXIST)\n"
                  "   next: 2026-03-07 22:30 Sat"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "-> profile Home (no such profile")) << r.out;
}

// One named event is tied to time changes and another to a trigger an hour ahead. Shifting the
// clock by two hours is a time change that also passes the trigger time. Both events must
// therefore be signalled, each within 5 s.
TEST_F(FirewallProgramsTest, SettingTheClockFromTheToolSignalsEveryProcessOfThePhone) {
  auto change = device_->events().CreateEvent(u"Change", false, false);
  auto trigger = device_->events().CreateEvent(u"Trigger", false, false);
  ASSERT_NE(device_->notifications().AddEventTrigger(NamedEventTarget(u"Change"),
                                                     SystemEvent::TimeChange),
            0u);
  // The trigger time is taken from the device's local clock, not the host's.
  const SystemTime inAnHour =
      FileTimeToSystemTime(device_->clock().NowLocal() + 3600 * kFileTimePerSecond);
  ASSERT_NE(device_->notifications().AddTimeTrigger(NamedEventTarget(u"Trigger"), inAnHour), 0u);

  // Both registrations appear with their named-event target paths.
  const auto listed = Phone({"notifications"});
  EXPECT_TRUE(Has(listed.out, "on time change  -> \\\\.\\Notifications\\NamedEvents\\Change"))
      << listed.out;
  EXPECT_TRUE(Has(listed.out, "-> \\\\.\\Notifications\\NamedEvents\\Trigger")) << listed.out;

  ASSERT_EQ(Phone({"clock", "shift", "7200"}).exitCode, 0);
  EXPECT_EQ(device_->events().WaitFor(*change, 5000), 0);
  EXPECT_EQ(device_->events().WaitFor(*trigger, 5000), 0);
}

// A ring preview is logged through the ring-settings calls, and two records are added straight to
// the sound log. "sounds" must then print all of them.
TEST_F(FirewallProgramsTest, SoundsListsWhatThePhonePlayed) {
  Registry& reg = device_->registry();
  ASSERT_TRUE(StartRingPreview(reg, &device_->sounds(), u"\\Windows\\none.wav", 3));
  ASSERT_TRUE(StopRingPreview(&device_->sounds()));
  device::EventSoundRecord ring;
  ring.kind = device::SoundRecordKind::Ring;
  ring.event = u"RingTone0";
  ring.sound = u"\\Windows\\Ring.wav";
  ring.script = u"av0pw3r";
  ring.volume = 4;
  ring.vibrate = true;
  ring.playback = "PCM 22050 Hz, 1 channel, 16 bit, 1600 ms";
  ring.call = 3;
  ASSERT_TRUE(device_->sounds().Add(ring));
  // A vibrator record with stop set and a 500 ms length prints as switching off after that time.
  device::EventSoundRecord off;
  off.kind = device::SoundRecordKind::Vibrator;
  off.stop = true;
  off.lengthMs = 500;
  ASSERT_TRUE(device_->sounds().Add(off));
  const auto r = Phone({"sounds"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The preview file does not exist on the device, so the entry is marked as missing.
  EXPECT_TRUE(Has(r.out, "play RingPreview  \\Windows\\none.wav  script av3w3r  (file missing)"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "stop RingPreview")) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "ring  \\Windows\\Ring.wav  script av0pw3r  volume 4  vibrate  "
                  "(PCM 22050 Hz, 1 channel, 16 bit, 1600 ms)  call 3"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "vibrator off after 500 ms")) << r.out;
}

// The first start of orvane on an empty folder creates the phone and installs the clips. The inner
// scope stops the program before the files are read.
TEST(FirstStart, InstallsTheVoiceClips) {
  test::TempDir dir;
  const std::string device = (dir.path() / "phone").string();
  {
    test::BackgroundProgram orvane(BuiltProgram("app/orvane"), {"--device", device});
    ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
    EXPECT_EQ(orvane.Stop(), 0);
  }
  for (const char* clip : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "callin"}) {
    std::ifstream in(
        dir.path() / "phone" / "Program Files" / "Orvane" / "Sound" / (std::string(clip) + ".wav"),
        std::ios::binary);
    // The whole file is read into bytes for ParseWav, and every clip must parse as a canonical
    // WAV.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const auto info = ParseWav(bytes, &error);
    ASSERT_TRUE(info) << clip << ": " << error;
    EXPECT_TRUE(info->canonical) << clip;
  }
}

}  // namespace
}  // namespace orvane
