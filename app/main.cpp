// orvane: the call manager. Opens (or creates) its phone, shows the live
// phone on the desktop with the program's main window on it, and runs until
// the main window is closed. A second start on the same phone hands its
// view request to the running program and ends.
#include <QApplication>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/embedded_program_data.h"
#include "app/program_data.h"
#include "app/qt_log_sink.h"
#include "app/quit_on_signal.h"
#include "base/text.h"
#include "device/control/control_client.h"
#include "device/device.h"
#include "device/live/live_phone.h"
#include "imaging/qt_imaging.h"
#include "mainwindow/main_window.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/view_code.h"
#include "resources/embedded_resources.h"
#include "resources/string_table.h"
#include "update/update_install.h"

namespace {

int Usage() {
  std::cerr << "usage: orvane [--device DIR] [-callhistory | -contact | -viewinfo]\n"
            << "  --device DIR   the simulated phone's folder (default: "
            << orvane::device::Device::DefaultRoot().string() << ")\n";
  return 2;
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Another process shows the phone: the running program there gets the
// view request. 0 when it did, 1 when no program runs on that phone.
int HandOver(orvane::device::Device& device, int viewCode) {
  const std::filesystem::path root = device.root();
  const orvane::Handshake handshake = orvane::SingleInstanceHandshake(
      device.events(),
      [&root](uint32_t message, uint64_t wParam, int64_t lParam) {
        return orvane::device::PostToPhoneClass(root, orvane::kMainWindowClass, message, wParam,
                                                lParam);
      },
      viewCode, Sleep);
  switch (handshake.result) {
    case orvane::HandshakeResult::Forwarded:
      std::cout << "orvane: already running on the phone in " << root.string()
                << "; the request went to it" << std::endl;
      return 0;
    case orvane::HandshakeResult::First:
      std::cerr << "orvane: the phone in " << root.string()
                << " is shown by another process without the program; close it and start "
                   "orvane again\n";
      return 1;
    case orvane::HandshakeResult::Failed:
      break;
  }
  std::cerr << "orvane: another orvane holds the phone in " << root.string()
            << " but cannot be reached\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = orvane::device::Device::DefaultRoot();
  std::u16string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--device" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg.starts_with("--device=")) {
      root = arg.substr(9);
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      // The view switches are searched for anywhere in the command line.
      commandLine += orvane::ToU16(arg) + u' ';
    }
  }
  if (root.empty()) {
    std::cerr << "orvane: --device needs a folder\n";
    return 2;
  }
  const int viewCode = orvane::ViewCodeFromCommandLine(commandLine);

  const bool offscreen = orvane::device::UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  if (offscreen) std::cout << "orvane: no display: the phone runs offscreen" << std::endl;
  orvane::InstallQtLogSink();
  orvane::device::QtImaging imaging;  // the caller windows show contacts' pictures
  std::string error;
  auto device = orvane::device::Device::Open(root, {}, &error);
  if (!device) {
    std::cerr << "orvane: cannot open the phone in " << root.string() << ": " << error << '\n';
    return 1;
  }
  device->UseImaging(&imaging);
  orvane::SetLanguage(
      orvane::LanguageFromCode(device->store().Property("ui.language").value_or("ru")));
  if (orvane::device::PhoneIsRunning(device->root())) return HandOver(*device, viewCode);

  // The live phone runs in this process: its screen, network and phone
  // application, with the program's windows on its screen.
  orvane::Platform platform = device->platform();
  orvane::device::LivePhoneStartOptions start;
  start.shownBy = orvane::ToUtf8(orvane::LoadString(40021));
  std::unique_ptr<orvane::device::LivePhone> phone =
      orvane::device::LivePhone::Start(*device, &error, start);
  if (!phone) {
    std::cerr << "orvane: the phone in " << root.string() << " cannot start: " << error << '\n';
    return 1;
  }
  const std::u16string programFolder = orvane::ProgramFolderOf(*platform.shell);
  std::unique_ptr<orvane::device::ScreenWindowSystem> windows =
      phone->FillPlatform(platform, programFolder + u"Orvane.exe");

  // An update the install run could not finish is undone before anything
  // reads the program's files.
  if (!orvane::RecoverInterruptedInstall(*platform.files, programFolder)) {
    std::cerr << "orvane: an unfinished update could not be undone in full\n";
  }
  const orvane::InstallReport install =
      orvane::InstallProgramData(*platform.files, programFolder, orvane::EmbeddedProgramData());
  if (install.failed > 0) {
    std::cerr << "orvane: " << install.failed << " data files could not be installed\n";
  }

  const orvane::Handshake handshake = orvane::SingleInstanceHandshake(platform, viewCode, Sleep);
  if (handshake.result != orvane::HandshakeResult::First) {
    std::cerr << "orvane: another orvane holds the phone in " << root.string() << '\n';
    return 0;
  }

  // A termination signal closes the main window as its Exit command does
  // (handled in the message loop, so a signal during start-up waits for it).
  // Closing the handset's window does the same.
  std::function<void()> close;
  orvane::QuitOnTerminationSignals(app, [&] {
    if (close) close();
  });
  phone->screen().SetCloseHandler([&] {
    if (close) close();
  });
  int result = 0;
  {
    orvane::MainWindowOptions options;
    options.updateProgram = orvane::FindEmbeddedResource(u"EXE", 219);
    options.newVersionStaged = [] {
      std::cout << "orvane: a new version is staged; it is offered at the next start" << std::endl;
    };
    options.contactsLoaded = [](orvane::ContactCache& contacts) {
      for (const std::string& problem : {contacts.storeProblem(), contacts.pinyinProblem()}) {
        if (!problem.empty()) std::cerr << "orvane: warning: " << problem << '\n';
      }
      std::cout << "orvane: " << contacts.size() << " contacts" << std::endl;
    };
    options.contactsChanged = [](orvane::ContactCache& contacts) {
      std::cout << "orvane: contacts changed, " << contacts.size() << " contacts" << std::endl;
    };
    orvane::MainWindow main(platform, options);
    if (!main.Create()) {
      std::cerr << "orvane: the main window cannot be created\n";
      result = 1;
    } else {
      close = [&] { platform.windows->DestroyWindow(main.window()); };
      std::cout << "orvane: running on the phone in " << device->root().string()
                << (main.settings().firstStart() ? " (first start)" : "") << std::endl;
      if (main.settings().StartHide) main.Hide();
      if (viewCode != orvane::kViewMain) {
        platform.windows->Post(main.window(), orvane::kShowViewMessage,
                               static_cast<uint64_t>(viewCode), 0);
      }
      result = platform.windows->RunMessageLoop();
    }
    close = nullptr;
  }
  windows.reset();
  phone.reset();
  return result;
}
