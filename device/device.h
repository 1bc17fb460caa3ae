// The simulated phone: one folder on the host holding the phone's file
// system, its registry and its own stores, with the services that the
// program's logic reaches through platform/.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "device/device_clipboard.h"
#include "device/device_clock.h"
#include "device/device_contact_store.h"
#include "device/device_events.h"
#include "device/device_notifications.h"
#include "device/device_services.h"
#include "device/device_store.h"
#include "device/event_sound_log.h"
#include "device/host_file_system.h"
#include "device/host_libraries.h"
#include "device/record_change_watcher.h"
#include "device/sim_card.h"
#include "device/sqlite_record_store.h"
#include "device/sqlite_registry.h"
#include "platform/platform.h"

namespace orvane::device {

inline constexpr char16_t kOrvaneModulePath[] = u"\\Program Files\\Orvane\\Orvane.exe";

// How a new device is made; ignored when the device exists already.
struct DeviceOptions {
  OsVersion os{5, 2};
  std::string platformType = "PocketPC";
  ScreenSize screen{240, 320};
  // Local time zone of the phone in minutes from UTC; unset takes the host's.
  std::optional<int32_t> zoneMinutes;
};

class Device {
 public:
  // Opens the device in root, creating it when it does not exist yet. The
  // module path is the device path of the program that opens it.
  static std::unique_ptr<Device> Open(const std::filesystem::path& root,
                                      const DeviceOptions& options, std::string* error,
                                      std::u16string moduleFileName = kOrvaneModulePath);
  // True when root holds a device.
  static bool Exists(const std::filesystem::path& root);
  // $XDG_DATA_HOME/orvane/device, or ~/.local/share/orvane/device.
  static std::filesystem::path DefaultRoot();

  const std::filesystem::path& root() const { return paths_.root(); }
  Platform platform();

  HostFileSystem& files() { return files_; }
  SqliteRegistry& registry() { return *registry_; }
  DeviceStore& store() { return *store_; }
  DeviceClock& deviceClock() { return *deviceClock_; }
  Clock& clock() { return *clock_; }
  DeviceShell& shell() { return shell_; }
  StoredDeviceInfo& info() { return *info_; }
  RecordingCallRequester& callRequester() { return *callRequester_; }
  DeviceEvents& events() { return *events_; }
  DeviceNotifications& notifications() { return *notifications_; }
  EventSoundLog& sounds() { return *sounds_; }
  SqliteRecordStore& records() { return *records_; }
  DeviceContactStore& contacts() { return *contacts_; }
  SimCard& sim() { return *sim_; }
  DeviceClipboard& clipboard() { return *clipboard_; }
  HostLibraries& libraries() { return libraries_; }

  // The picture decoder of this process: a program that shows pictures
  // brings one (imaging/); without it the phone reads no pictures.
  void UseImaging(Imaging* imaging) { imaging_ = imaging; }

  // Replaces the device clock for this process (tests use a ManualClock).
  void UseClock(Clock* clock) {
    clock_ = clock ? clock : deviceClock_.get();
    notifications_->UseClock(clock_);
  }

 private:
  Device(DevicePaths paths, std::u16string moduleFileName);

  DevicePaths paths_;
  HostFileSystem files_;
  DeviceShell shell_;
  std::unique_ptr<SqliteRegistry> registry_;
  std::unique_ptr<DeviceStore> store_;
  std::unique_ptr<DeviceClock> deviceClock_;
  Clock* clock_ = nullptr;
  std::unique_ptr<StoredDeviceInfo> info_;
  std::unique_ptr<RecordingCallRequester> callRequester_;
  std::unique_ptr<DeviceEvents> events_;
  std::unique_ptr<DeviceNotifications> notifications_;
  std::unique_ptr<EventSoundLog> sounds_;
  std::unique_ptr<RecordChangeWatcher> watcher_;
  std::unique_ptr<SqliteRecordStore> records_;
  std::unique_ptr<DeviceContactStore> contacts_;
  std::unique_ptr<SimCard> sim_;
  std::unique_ptr<DeviceClipboard> clipboard_;
  HostLibraries libraries_;
  Imaging* imaging_ = nullptr;
};

}  // namespace orvane::device
