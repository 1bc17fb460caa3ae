/*
 * Gives a new device the state of a phone fresh from the factory: standard folders, a ring tone
 * file, OS, screen and clock properties in the device store, a stored equipment identity, and
 * registry keys for theme colours and the ring sound. InstallPhoneDefaults runs every step even
 * after one fails and reports whether all of them succeeded, while SeedRegistry stops writing at
 * its first failure.
 */
#include "device/phone_defaults.h"

#include <cstring>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/device_clock.h"
#include "device/phone_identity.h"
#include "device/ring_tone.h"

namespace orvane::device {
namespace {

// The phone's standard folders.
constexpr const char16_t* kFolders[] = {
    u"\\Windows",
    u"\\Windows\\Start Menu",
    u"\\Windows\\Start Menu\\Programs",
    u"\\Windows\\StartUp",
    u"\\Application Data",
    u"\\My Documents",
    u"\\Program Files",
    u"\\Temp",
};

// The theme's colours (COLORREF, 0x00BBGGRR) that lists use to match the phone.
constexpr uint32_t kThemeColours[] = {
    0x00FFFFFF, 0x00000000, 0x00C56A31, 0x00FFFFFF, 0x00E8E8E8, 0x00404040, 0x00F0D8B8,
    0x00000000, 0x00C56A31, 0x00FFFFFF, 0x00808080, 0x00F5F5F5, 0x00A0A0A0, 0x00FFFFFF,
};

// Each write is chained as ok && ..., so once a key or value fails, the writes after it are
// skipped and false is returned.
bool SeedRegistry(Registry& reg) {
  bool ok =
      reg.CreateKey(Hive::LocalMachine, u"Software\\Microsoft\\Color", nullptr) == RegResult::Ok;
  // The fourteen colours become a 56-byte Binary value, copied as they lie in memory, so each
  // colour's bytes are in the host's order.
  std::vector<uint8_t> colours(sizeof kThemeColours);
  std::memcpy(colours.data(), kThemeColours, colours.size());
  ok = ok &&
       reg.SetValue(Hive::LocalMachine, u"Software\\Microsoft\\Color", u"SHColor", RegType::Binary,
                    colours.data(), static_cast<uint32_t>(colours.size())) == RegResult::Ok;

  const std::u16string ring = u"ControlPanel\\Sounds\\RingTone0";
  ok = ok && reg.CreateKey(Hive::CurrentUser, ring, nullptr) == RegResult::Ok;
  // Sound names kDefaultRingTonePath, the file InstallPhoneDefaults writes, so the setting and the
  // file agree.
  ok = ok &&
       WriteString(reg, Hive::CurrentUser, ring, u"Sound", kDefaultRingTonePath) == RegResult::Ok;
  ok = ok &&
       WriteStringNoTerminator(reg, Hive::CurrentUser, ring, u"Script", u"apw3r") == RegResult::Ok;
  ok = ok &&
       WriteStringNoTerminator(reg, Hive::CurrentUser, ring, u"Category", u"Ring") == RegResult::Ok;

  const std::u16string preview = u"ControlPanel\\Sounds\\RingPreview";
  ok = ok && reg.CreateKey(Hive::CurrentUser, preview, nullptr) == RegResult::Ok;

  const std::u16string volume = u"ControlPanel\\SoundCategories\\Ring";
  ok = ok && reg.CreateKey(Hive::CurrentUser, volume, nullptr) == RegResult::Ok;
  ok = ok && WriteDword(reg, Hive::CurrentUser, volume, u"InitVol", 3) == RegResult::Ok;
  return ok;
}

}  // namespace

bool InstallPhoneDefaults(Device& device, const DeviceOptions& options) {
  bool ok = true;
  // Each step stands left of && ok, so it runs whatever happened before it; ok only records that
  // something failed.
  for (const char16_t* folder : kFolders) ok = CreateDirectories(device.files(), folder) && ok;
  // The ring tone the sound settings name, so that a new phone rings with a real sound.
  const std::vector<uint8_t> ring = MakeRingToneWav();
  ok = WriteFileAtomically(device.files(), kDefaultRingTonePath, ring.data(), ring.size()) && ok;
  DeviceStore& store = device.store();
  ok = store.SetProperty("os.major", std::to_string(options.os.major)) && ok;
  ok = store.SetProperty("os.minor", std::to_string(options.os.minor)) && ok;
  ok = store.SetProperty("platform.type", options.platformType) && ok;
  ok = store.SetProperty("screen.width", std::to_string(options.screen.width)) && ok;
  ok = store.SetProperty("screen.height", std::to_string(options.screen.height)) && ok;
  // A zone given in the options wins; otherwise the host's current offset is stored, in minutes.
  ok = store.SetProperty("clock.zone_minutes",
                         std::to_string(options.zoneMinutes.value_or(HostZoneMinutes()))) &&
       ok;
  ok = store.SetProperty("clock.offset_ms", "0") && ok;
  // Called so that the identity is stored now; an empty serial number counts as a failed install.
  ok = !PhoneEquipmentIdentity(store).serialNumber.empty() && ok;
  ok = SeedRegistry(device.registry()) && ok;
  return ok;
}

}  // namespace orvane::device
