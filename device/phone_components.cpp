#include "device/phone_components.h"

#include <atomic>

namespace {
std::atomic<const orvane::PhoneComponents*> g_components{nullptr};
}  // namespace

namespace orvane::device {

void RegisterPhoneComponents(const PhoneComponents* components) {
  g_components = components;
}

}  // namespace orvane::device

// Exported from the program's binary for the libraries it loads.
extern "C" __attribute__((visibility("default"))) const orvane::PhoneComponents*
OrvanePhoneComponents() {
  return g_components.load();
}
