/*
 * Puts the live phone together and takes it apart again. Start builds the host process runner, the
 * phone's services, the screen, the phone, messaging and contacts programs and, last, the control
 * server. It wires screen and service callbacks that hold a raw pointer to the LivePhone, and any
 * failure returns null. The destructor undoes these steps in reverse dependency order. Launch
 * routes a device path to the phone's own programs, the player or a host process, and
 * AnswerAfterFlush answers control requests from a worker thread through the UI thread.
 */
#include "device/live/live_phone.h"

#include <unistd.h>

#include <QCoreApplication>

#include "base/ascii.h"
#include "base/log.h"
#include "base/text.h"
#include "device/control/control_client.h"
#include "device/device_paths.h"
#include "device/phone_components.h"
#include "device/screen/object_thread_post.h"

namespace orvane::device {
namespace {

// The files the phone's player opens.
bool IsSoundFilePath(std::u16string_view path) {
  // The match ignores case, and the path must be longer than the extension: a bare ".wav" is not
  // taken, "\My Documents\ring.WAV" is.
  for (const std::u16string_view extension : {u".wav", u".mp3", u".wma", u".mid", u".mp2"}) {
    if (path.size() > extension.size() &&
        EqualsIgnoreCase(path.substr(path.size() - extension.size()), extension)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// For shownBy "Phone" and root /tmp/dev the title is "Phone — /tmp/dev".
std::string HandsetTitle(const std::string& shownBy, const std::filesystem::path& root) {
  return shownBy + " \u2014 " + root.string();
}

bool UseOffscreenWithoutDisplay() {
  // If any of these is set, a platform or display is chosen already and the environment is left as
  // it is.
  if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    return false;
  }
  // Qt reads this variable when it picks its platform, hence the precondition that no QApplication
  // exists yet.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}

std::unique_ptr<LivePhone> LivePhone::Start(Device& device, std::string* error,
                                            const LivePhoneStartOptions& options) {
  std::unique_ptr<LivePhone> phone(new LivePhone(device));
  phone->hostPrograms_ = options.hostPrograms;
  phone->processes_ = std::make_unique<HostPrograms>(
      device.root(),
      [&files = device.files()](std::u16string_view path) { return files.HostPath(path); });
  // One process shows a phone: a second one would share its stores.
  if (options.listen && PhoneIsRunning(device.root())) {
    if (error) *error = "the phone in " + device.root().string() + " is already running";
    return nullptr;
  }
  phone->services_ = LivePhoneServices::Create(device, error, options.services);
  if (!phone->services_) return nullptr;
  phone->screen_ = ShowPhoneFrame(device);
  phone->screen_->frame().setWindowTitle(
      QString::fromStdString(HandsetTitle(options.shownBy, device.root())));
  PhoneScreen& screen = *phone->screen_;
  WindowManager& manager = screen.windowManager();

  // The launcher and ring handler capture the raw LivePhone pointer; the screen holding them is
  // owned by the phone and reset in its destructor.
  screen.SetLauncher([raw = phone.get()](std::u16string_view path, std::u16string_view arguments) {
    return raw->Launch(path, arguments);
  });
  screen.SetRingHandler([raw = phone.get()](const TestCall& call) {
    Network::IncomingCall incoming;
    incoming.number = call.number;
    incoming.withheld = call.withheld;
    std::string ringError;
    // When Ring returns 0, its error text is only logged and the test call has no other effect.
    if (raw->services_->network().Ring(incoming, &ringError) == 0) {
      LogDebug("orvane.live", "test call: " + ringError);
    }
  });
  // The player posts through the screen's window manager, so the destructor clears this before the
  // screen is destroyed.
  phone->services_->SetPlayerPost(
      [&manager](uint32_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
        return manager.Post(window, message, wParam, lParam);
      });
  phone->WatchNetwork();

  phone->phoneApp_ =
      std::make_unique<PhoneApplication>(screen, phone->services_->telephony(), device);
  phone->messaging_ = std::make_unique<MessagingApplication>(screen, phone->services_->sms());
  phone->contacts_ = std::make_unique<ContactsApplication>(screen, device);
  device.contacts().SetCardHandler(
      [raw = phone->contacts_.get()](const ContactItem& item) { return raw->ShowCard(item); });
  phone->components_ = PhoneComponents{&device.contacts(), &device.clipboard()};
  RegisterPhoneComponents(&phone->components_);
  // An early return destroys the partly built phone through the unique_ptr, and the destructor
  // then runs over whatever members were set so far.
  if (!phone->phoneApp_->Start()) {
    if (error) *error = "the phone application cannot open the phone's lines";
    return nullptr;
  }
  // Requests are taken once everything they reach is there.
  if (options.listen) {
    phone->server_ = std::make_unique<ControlServer>(
        [raw = phone.get()](const QJsonObject& request, ControlServer::Reply reply) {
          raw->HandleRequest(request, std::move(reply));
        });
    if (!phone->server_->Listen(device.root(), error)) return nullptr;
  }
  return phone;
}

LivePhone::~LivePhone() {
  // Dropping alive_ first makes any reply a flusher thread posts from now on answer "the phone is
  // shutting down" instead of calling make().
  alive_.reset();
  if (server_) server_->Close();
  // Flusher threads call services_->Flush(), so they are joined while services_ still exists.
  for (Flusher& flusher : flushers_) flusher.thread.join();
  if (services_ && radioWatch_ != 0) services_->Unwatch(radioWatch_);
  if (services_ && displayObserver_ != 0) services_->display().RemoveObserver(displayObserver_);
  RegisterPhoneComponents(nullptr);
  // The card handler points at contacts_ and is cleared before contacts_ goes; the player post is
  // likewise cleared before screen_ goes.
  device_.contacts().SetCardHandler({});
  contacts_.reset();
  messaging_.reset();
  phoneApp_.reset();
  if (services_) services_->SetPlayerPost({});
  screen_.reset();
  // services_ outlives the screen and the programs that were given references to its telephony and
  // SMS.
  services_.reset();
  server_.reset();
}

void LivePhone::WatchNetwork() {
  PhoneScreen* screen = screen_.get();
  // The provider and the radio callback share taskBar_ under statusMutex_; the provider hands back
  // a copy.
  screen->status().SetProvider([this] {
    std::lock_guard lock(statusMutex_);
    return taskBar_;
  });
  radioWatch_ = services_->WatchRadio([this, screen](const RadioStatus& radio) {
    {
      std::lock_guard lock(statusMutex_);
      // Out of service, the task bar shows zero bars and "No service", whatever signal the radio
      // reports.
      taskBar_.radioOn = radio.equipment == EquipmentState::Full;
      taskBar_.registered = radio.InService();
      taskBar_.signalBars = radio.InService() ? radio.signalBars : 0;
      taskBar_.operatorName = radio.InService() ? radio.network.shortName : u"No service";
    }
    screen->status().Changed();
  });
  displayObserver_ = services_->display().AddObserver(
      [screen](DisplayPowerState state) { screen->SetDisplayOn(state == DisplayPowerState::On); });
}

bool LivePhone::Launch(std::u16string_view path, std::u16string_view arguments) {
  // The order decides which wins: the phone program, messaging, sound files, then the host
  // launcher if one was given, then a host process.
  if (EqualsIgnoreCase(path, kPhoneProgram)) return phoneApp_->Start();
  if (IsMessagingProgramPath(path)) return messaging_->Start(arguments);
  // A sound file opens in the phone's player, which plays it once.
  if (IsSoundFilePath(path)) return services_->systemSounds().PlaySoundFile(path);
  if (hostPrograms_) return hostPrograms_(path, arguments);
  // Started and let go: the shell does not wait for what it starts.
  return processes_->Start(path, arguments) != nullptr;
}

std::unique_ptr<ScreenWindowSystem> LivePhone::FillPlatform(Platform& platform,
                                                            std::u16string_view program) {
  services_->FillPlatform(platform);
  // The returned window system owns the windows and platform.windows only borrows it, so the
  // caller keeps the result for as long as the platform.
  auto windows = screen_->WindowsFor(program);
  platform.windows = windows.get();
  platform.shellUi = &screen_->shell();
  platform.processes = processes_.get();
  return windows;
}

void LivePhone::AnswerAfterFlush(ControlServer::Reply reply, std::function<QJsonObject()> make) {
  // Threads of earlier answers that have finished are joined here.
  std::erase_if(flushers_, [](Flusher& flusher) {
    if (!flusher.done->load()) return false;
    flusher.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, reply = std::move(reply), make = std::move(make), done,
                      alive = std::weak_ptr<bool>(alive_)]() mutable {
    services_->Flush();
    PostToObjectThread(QCoreApplication::instance(),
                       [reply = std::move(reply), make = std::move(make), alive]() {
                         // Checked on the UI thread: whether the LivePhone still exists when the
                         // answer is made.
                         if (!alive.lock()) {
                           reply(ControlError("the phone is shutting down"));
                           return;
                         }
                         reply(make());
                       });
    *done = true;
  });
  flushers_.push_back({std::move(thread), std::move(done)});
}

}  // namespace orvane::device
