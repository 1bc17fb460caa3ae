// orvane: the call manager. Opens (or creates) its phone, shows the phone's
// screen with the program's main window on it, and runs until the main
// window is closed. A second start on the same phone hands its view
// request to the running program and ends.
#include <QApplication>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/embedded_program_data.h"
#include "app/program_data.h"
#include "app/qt_log_sink.h"
#include "app/quit_on_signal.h"
#include "base/text.h"
#include "device/device.h"
#include "device/screen/phone_screen.h"
#include "imaging/qt_imaging.h"
#include "mainwindow/main_window.h"
#include "mainwindow/single_instance.h"
#include "mainwindow/view_code.h"
#include "resources/string_table.h"

namespace {

int Usage() {
  std::cerr << "usage: orvane [--device DIR] [-callhistory | -contact | -viewinfo]\n"
            << "  --device DIR   the simulated phone's folder (default: "
            << orvane::device::Device::DefaultRoot().string() << ")\n";
  return 2;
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

  QApplication app(argc, argv);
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
  orvane::Platform platform = device->platform();

  const std::u16string programFolder = orvane::ProgramFolderOf(*platform.shell);
  const orvane::InstallReport install =
      orvane::InstallProgramData(*platform.files, programFolder, orvane::EmbeddedProgramData());
  if (install.failed > 0) {
    std::cerr << "orvane: " << install.failed << " data files could not be installed\n";
  }

  // The phone runs inside this process: its screen, with the program's
  // windows on it.
  auto screen = orvane::device::ShowPhoneFrame(*device);
  auto windows = screen->WindowsFor(programFolder + u"Orvane.exe");
  platform.windows = windows.get();
  platform.shellUi = &screen->shell();

  const int viewCode = orvane::ViewCodeFromCommandLine(commandLine);
  const orvane::Handshake handshake = orvane::SingleInstanceHandshake(
      platform, viewCode,
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  if (handshake.result != orvane::HandshakeResult::First) {
    if (handshake.result == orvane::HandshakeResult::Forwarded) {
      std::cout << "orvane: already running on the phone in " << device->root().string()
                << "; the request went to it" << std::endl;
    } else {
      std::cerr << "orvane: another orvane holds the phone in " << device->root().string()
                << " but cannot be reached\n";
    }
    return 0;
  }

  // A termination signal closes the main window as its Exit command does
  // (handled in the message loop, so a signal during start-up waits for it).
  std::function<void()> close;
  orvane::QuitOnTerminationSignals(app, [&] {
    if (close) close();
  });
  int result = 0;
  {
    orvane::MainWindowOptions options;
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
  screen.reset();
  return result;
}
