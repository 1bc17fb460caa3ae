#pragma once

namespace orvane::device {

class Device;
struct DeviceOptions;

// Makes a new device look like a phone fresh from the factory: its identity,
// its standard folders and the registry values its own applications keep
// (theme colours, ring tone and ring volume).
bool InstallPhoneDefaults(Device& device, const DeviceOptions& options);

}  // namespace orvane::device
