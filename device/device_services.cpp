/*
 * Answers the fixed shell folder paths, reads the OS version, platform type and screen size from
 * the device store once at construction, and logs call requests with a timestamp from the supplied
 * clock function.
 */
#include "device/device_services.h"

#include "base/text.h"

namespace orvane::device {

std::optional<std::u16string> DeviceShell::SpecialFolderPath(SpecialFolder folder) const {
  switch (folder) {
    case SpecialFolder::Programs:
      return u"\\Windows\\Start Menu\\Programs";
    case SpecialFolder::StartUp:
      return u"\\Windows\\StartUp";
    case SpecialFolder::StartMenu:
      return u"\\Windows\\Start Menu";
    case SpecialFolder::MyDocuments:
      return u"\\My Documents";
    case SpecialFolder::AppData:
      return u"\\Application Data";
    case SpecialFolder::Windows:
      return u"\\Windows";
  }
  // Reached only for a value outside the listed cases.
  return std::nullopt;
}

StoredDeviceInfo::StoredDeviceInfo(DeviceStore& store) {
  // Defaults apply when a property is missing or is not a whole integer.
  os_.major = static_cast<int>(store.IntProperty("os.major", 5));
  os_.minor = static_cast<int>(store.IntProperty("os.minor", 2));
  platformType_ = ToU16(store.Property("platform.type").value_or("PocketPC"));
  screen_.width = static_cast<int>(store.IntProperty("screen.width", 240));
  screen_.height = static_cast<int>(store.IntProperty("screen.height", 320));
}

bool RecordingCallRequester::RequestMakeCall(std::u16string_view number) {
  // Empty numbers and the failure switch are rejected without writing to the log.
  if (fails_ || number.empty()) return false;
  return store_.AddCallRequest(now_(), number);
}

}  // namespace orvane::device
