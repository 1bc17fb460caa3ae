// A client of the live phone's control socket (control_protocol.h): sends
// one request and waits for its reply. Works without an event loop.
#pragma once

#include <QJsonObject>
#include <filesystem>
#include <string>

namespace orvane::device {

enum class ControlCallResult {
  Ok,          // *reply holds the phone's answer (which may be an error reply)
  NotRunning,  // no phone listens in that device folder
  Failed,      // the phone did not answer as it should (*error says why)
};

// Sends the request to the phone in root and waits up to timeoutMs for
// the reply.
ControlCallResult CallPhone(const std::filesystem::path& root, const QJsonObject& request,
                            QJsonObject* reply, std::string* error, int timeoutMs = 30000);

// True when a phone answers in that device folder.
bool PhoneIsRunning(const std::filesystem::path& root);

// Posts a message to the first top-level window of the class on the running
// phone (across processes, as WindowSystem::PostToClass does); false when
// the phone is not running or has no such window.
bool PostToPhoneClass(const std::filesystem::path& root, std::u16string_view className,
                      uint32_t message, uint64_t wParam, int64_t lParam);

}  // namespace orvane::device
