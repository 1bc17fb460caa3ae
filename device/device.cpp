/*
 * Opens or creates a simulated phone in a host folder and owns its services. Open resolves the
 * folder, makes its system folder, opens the registry and the device store, and installs the phone
 * defaults once. It then builds the clock, info, call, event, notification, sound, record,
 * contact, SIM and clipboard services on top of those stores. platform() hands out non-owning
 * pointers to all of them, and the clock pointer can be swapped later by UseClock.
 */
#include "device/device.h"

#include <cstdlib>
#include <system_error>

#include "device/phone_defaults.h"

namespace orvane::device {
namespace fs = std::filesystem;

namespace {
constexpr char kRegistryFile[] = "registry.sqlite";
constexpr char kStoreFile[] = "device.sqlite";
constexpr char kSimFile[] = "sim.sqlite";
constexpr char kObjectStoreFile[] = "object-store.vol";
}  // namespace

Device::Device(DevicePaths paths, std::u16string moduleFileName)
    : paths_(paths), files_(paths), shell_(std::move(moduleFileName)) {}

// Only the device store file decides existence, so a folder holding a registry but no store counts
// as no device.
bool Device::Exists(const fs::path& root) {
  std::error_code ec;
  return fs::is_regular_file(DevicePaths(root).SystemFolder() / kStoreFile, ec);
}

// An environment variable that is set but empty is skipped; with neither variable set, the device
// goes to the host's temporary folder.
fs::path Device::DefaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return fs::path(xdg) / "orvane" / "device";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "orvane" / "device";
  }
  return fs::temp_directory_path() / "orvane-device";
}

std::unique_ptr<Device> Device::Open(const fs::path& root, const DeviceOptions& options,
                                     std::string* error, std::u16string moduleFileName) {
  std::error_code ec;
  // When the path cannot be made absolute, the given path is used as it is.
  const fs::path absolute = fs::absolute(root, ec);
  DevicePaths paths(ec ? root : absolute);
  fs::create_directories(paths.SystemFolder(), ec);
  if (ec) {
    if (error) *error = "cannot create " + paths.SystemFolder().string() + ": " + ec.message();
    return nullptr;
  }
  // Any store that fails to open returns null here, and the partly built device is freed along
  // with its unique_ptr.
  std::unique_ptr<Device> device(new Device(paths, std::move(moduleFileName)));
  device->registry_ = SqliteRegistry::Open(paths.SystemFolder() / kRegistryFile, error);
  if (!device->registry_) return nullptr;
  device->store_ = DeviceStore::Open(paths.SystemFolder() / kStoreFile, error);
  if (!device->store_) return nullptr;
  // A device counts as made once its defaults are all in place.
  const bool fresh = !device->store_->Property("device.created");
  // If installing the defaults or writing the marker fails, the marker stays unset, so the next
  // Open runs the whole setup again.
  if (fresh && (!InstallPhoneDefaults(*device, options) ||
                !device->store_->SetProperty("device.created", "1"))) {
    if (error) *error = "cannot set up a new device in " + paths.root().string();
    return nullptr;
  }
  device->deviceClock_ = std::make_unique<DeviceClock>(*device->store_);
  device->clock_ = device->deviceClock_.get();
  device->info_ = std::make_unique<StoredDeviceInfo>(*device->store_);
  device->callRequester_ = std::make_unique<RecordingCallRequester>(
      *device->store_, [raw = device.get()] { return raw->clock().NowUtc(); });
  device->events_ = std::make_unique<DeviceEvents>(paths.SystemFolder() / "mutexes");
  // The stores below open their files the first time they are used.
  device->notifications_ = std::make_unique<DeviceNotifications>(paths.SystemFolder() / kStoreFile,
                                                                 *device->events_, device->clock_);
  device->sounds_ = std::make_unique<EventSoundLog>(
      paths.SystemFolder() / kStoreFile, *device->registry_, device->files_,
      [raw = device.get()] { return raw->clock().NowUtc(); });
  device->watcher_ = std::make_unique<RecordChangeWatcher>();
  const SortOrder byName{contactdb::kFileAs, false, true, false};
  device->records_ = std::make_unique<SqliteRecordStore>(
      device->files_, paths.SystemFolder() / kObjectStoreFile, *device->watcher_,
      std::vector<SystemDatabase>{{std::u16string(PersonalDataVolume(device->info_->Os())),
                                   kContactsDatabaseName,
                                   {byName}}});
  device->contacts_ = std::make_unique<DeviceContactStore>(*device->records_, *device->info_);
  device->sim_ = std::make_unique<SimCard>(paths.SystemFolder() / kSimFile, device->watcher_.get());
  device->clipboard_ = std::make_unique<DeviceClipboard>(*device->store_);
  return device;
}

Platform Device::platform() {
  Platform p;
  p.files = &files_;
  p.registry = registry_.get();
  p.clock = clock_;
  p.shell = &shell_;
  p.info = info_.get();
  p.calls = callRequester_.get();
  p.events = events_.get();
  p.notifications = notifications_.get();
  p.sounds = sounds_.get();
  p.records = records_.get();
  p.contacts = contacts_.get();
  p.sim = sim_.get();
  // imaging_ stays null until UseImaging is called, so a Platform taken earlier carries no
  // decoder.
  p.imaging = imaging_;
  p.clipboard = clipboard_.get();
  p.libraries = &libraries_;
  return p;
}

}  // namespace orvane::device
