// The live phone of one device, put together in the process that shows it:
// the screen on the desktop, the network and the phone's services, the
// phone's own programs (the phone application, started with the phone,
// messaging, and the contacts program whose card shows and edits a
// contact), starting programs (and sound files, in the phone's player) by
// their device path, the object model for the libraries this process loads,
// and the control socket (control_server.h) through which other processes
// drive it.
#pragma once

#include <QJsonObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/control/control_protocol.h"
#include "device/device.h"
#include "device/host_programs.h"
#include "device/live/contacts_application.h"
#include "device/live/control_server.h"
#include "device/live/messaging_application.h"
#include "device/live/phone_application.h"
#include "device/network/live_phone_services.h"
#include "device/screen/phone_screen.h"
#include "platform/phone_components.h"

namespace orvane::device {

// Starts a host program for an executable of the program folder
// ("\Program Files\Orvane\Orvane.exe"); false when there is none.
using HostProgramLauncher =
    std::function<bool(std::u16string_view path, std::u16string_view arguments)>;

struct LivePhoneStartOptions {
  LivePhoneOptions services;
  // Listen on the control socket (a test's second phone may do without).
  bool listen = true;
  // The executables of the program folder; without it they run as host
  // processes (device/host_programs.h).
  HostProgramLauncher hostPrograms;
  // What shows the phone, first in the handset window's title (the phone's
  // folder follows), so that phones and programs can be told apart.
  std::string shownBy = "Phone";
};

// The handset window's title: who shows it and the phone's folder.
std::string HandsetTitle(const std::string& shownBy, const std::filesystem::path& root);

// Chooses Qt's offscreen platform when there is no display to show the
// phone on (and none was asked for); true when it did. Before the
// QApplication is made.
bool UseOffscreenWithoutDisplay();

class LivePhone {
 public:
  // Shows the phone of the device. UI thread, with a QApplication. Null with
  // *error when the phone cannot start (its stores, or another process
  // showing it already).
  static std::unique_ptr<LivePhone> Start(Device& device, std::string* error,
                                          const LivePhoneStartOptions& options = {});
  ~LivePhone();
  LivePhone(const LivePhone&) = delete;
  LivePhone& operator=(const LivePhone&) = delete;

  Device& device() { return device_; }
  PhoneScreen& screen() { return *screen_; }
  LivePhoneServices& services() { return *services_; }
  PhoneApplication& phoneApplication() { return *phoneApp_; }
  MessagingApplication& messaging() { return *messaging_; }
  ContactsApplication& contactsApplication() { return *contacts_; }

  // A program running on this phone: its window system (kept by the
  // caller), the live services and the phone's processes in its platform.
  std::unique_ptr<ScreenWindowSystem> FillPlatform(Platform& platform, std::u16string_view program);

  // Answers a request of the control socket (control_commands.cpp).
  void HandleRequest(const QJsonObject& request, ControlServer::Reply reply);

 private:
  explicit LivePhone(Device& device) : device_(device) {}
  bool Launch(std::u16string_view path, std::u16string_view arguments);
  void WatchNetwork();
  // Waits, off the UI thread, until the phone has had every effect of what
  // happened so far, then answers with what make() says on the UI thread.
  void AnswerAfterFlush(ControlServer::Reply reply, std::function<QJsonObject()> make);
  // The control commands.
  QJsonObject Status();
  QJsonObject Windows();
  QJsonObject Screenshot();
  // The requests on the screen's controls, menus and message boxes
  // (control_screen_commands.cpp); false for another command.
  bool HandleScreenRequest(const std::string& command, const QJsonObject& request,
                           const ControlServer::Reply& reply);
  // The window a request names (see control_screen_commands.cpp).
  WindowHandle RequestedWindow(const QJsonValue& value, std::string* error);

  Device& device_;
  HostProgramLauncher hostPrograms_;
  std::unique_ptr<HostPrograms> processes_;
  std::unique_ptr<LivePhoneServices> services_;
  std::unique_ptr<PhoneScreen> screen_;
  std::unique_ptr<PhoneApplication> phoneApp_;
  std::unique_ptr<MessagingApplication> messaging_;
  std::unique_ptr<ContactsApplication> contacts_;
  // What the libraries this process loads find of the phone.
  PhoneComponents components_;
  std::unique_ptr<ControlServer> server_;
  uint64_t radioWatch_ = 0;
  uint64_t displayObserver_ = 0;
  std::mutex statusMutex_;
  TaskBarStatus taskBar_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  struct Flusher {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Flusher> flushers_;  // UI thread
};

}  // namespace orvane::device
