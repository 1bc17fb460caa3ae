// freshgate: the update program. The main program writes it into its program
// folder as "Freshgate.exe" and starts it on its phone:
//
//   freshgate --device DIR ork -Ringlyn   check run: stage what is new for the product "ork"
//   freshgate --device DIR -Ringlyn       install run: close the main program (window class
//                                         "Ringlyn"), put the staged files in place, start it
//
// The last word beginning with "-" names the main program's window class;
// the other words are products (each taken once). The run's steps are in
// update_check.h and update_install.h; network failures go to "update.log"
// in the program folder. The exit code is 0 whatever happened.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "device/control/remote_telephony.h"
#include "device/device.h"
#include "device/host_programs.h"
#include "device/internet/qt_internet.h"
#include "update/control_update_phone.h"
#include "update/update_check.h"
#include "update/update_install.h"
#include "update/update_settings.h"

namespace {

constexpr char16_t kModulePath[] = u"\\Program Files\\Orvane\\Freshgate.exe";

struct CommandLine {
  std::u16string targetClass;
  std::vector<std::u16string> products;
};

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  for (const std::string& word : words) {
    if (word.starts_with("-")) line.targetClass = orvane::ToU16(word.substr(1));
  }
  for (const std::string& word : words) {
    if (word.starts_with("-")) continue;
    const std::u16string product = orvane::ToU16(word);
    if (std::find(line.products.begin(), line.products.end(), product) == line.products.end()) {
      line.products.push_back(product);
    }
  }
  return line;
}

const char* ResultText(orvane::ProductResult result) {
  switch (result) {
    case orvane::ProductResult::Staged:
      return "staged";
    case orvane::ProductResult::UpToDate:
      return "nothing newer on the server";
    case orvane::ProductResult::Refused:
      return "refused";
    case orvane::ProductResult::Failed:
      return "the server could not be reached";
    case orvane::ProductResult::Stopped:
      return "not checked";
  }
  return "";
}

const char* ResultText(orvane::InstallResult result) {
  switch (result) {
    case orvane::InstallResult::NoMainProgram:
      return "the main program is not running";
    case orvane::InstallResult::NothingStaged:
      return "nothing is staged";
    case orvane::InstallResult::MainProgramStayed:
      return "the main program did not close";
    case orvane::InstallResult::Installed:
      return "installed";
    case orvane::InstallResult::Refused:
      return "refused";
    case orvane::InstallResult::Failed:
      return "failed; the old files are back";
  }
  return "";
}

void Report(const std::vector<orvane::ProductOutcome>& outcomes) {
  for (const orvane::ProductOutcome& outcome : outcomes) {
    std::cout << "freshgate: " << orvane::ToUtf8(outcome.product) << ": "
              << ResultText(outcome.result);
    for (const std::u16string& name : outcome.staged) std::cout << " " << orvane::ToUtf8(name);
    if (!outcome.reason.empty()) std::cout << ": " << outcome.reason;
    std::cout << std::endl;
  }
}

void Report(const orvane::InstallOutcome& outcome) {
  std::cout << "freshgate: install: " << ResultText(outcome.result);
  for (const std::u16string& name : outcome.installed) std::cout << " " << orvane::ToUtf8(name);
  if (!outcome.reason.empty()) std::cout << ": " << outcome.reason;
  std::cout << (outcome.restarted ? "; the main program is started again" : "") << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = orvane::device::Device::DefaultRoot();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--device" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg.starts_with("--device=")) {
      root = arg.substr(9);
    } else if (!arg.empty()) {
      words.push_back(arg);
    }
  }
  const CommandLine line = ParseCommandLine(words);

  QCoreApplication app(argc, argv);
  std::string error;
  if (!orvane::device::Device::Exists(root)) {
    std::cerr << "freshgate: no phone in " << root.string() << '\n';
    return 0;
  }
  auto device = orvane::device::Device::Open(root, {}, &error, kModulePath);
  if (!device) {
    std::cerr << "freshgate: cannot open the phone in " << root.string() << ": " << error << '\n';
    return 0;
  }
  orvane::Platform platform = device->platform();
  orvane::device::HostPrograms processes(
      root, [&files = device->files()](std::u16string_view path) { return files.HostPath(path); });
  orvane::device::QtInternet internet;
  orvane::device::RemoteTelephony telephony(root);
  platform.processes = &processes;
  platform.internet = &internet;
  platform.telephony = &telephony;
  orvane::ControlUpdatePhone phone(root);

  // The update program's one window: hidden, of class "Korvel_Update", and
  // this process's own (never on the phone's screen). Its creation starts
  // the worker; the worker's close message ends the message loop. The
  // message travels as a flag the window's timer looks at: a call queued
  // from the worker would hand its work over through Qt's own locks, which
  // the thread checker cannot see.
  QObject window;
  window.setObjectName(QStringLiteral("Korvel_Update"));
  std::atomic<bool> closeRequested{false};
  QTimer closeWatch;
  QObject::connect(&closeWatch, &QTimer::timeout, &window, [&] {
    if (closeRequested) QCoreApplication::quit();
  });
  closeWatch.start(20);
  std::thread worker([&] {
    if (line.products.empty()) {
      orvane::InstallOptions options;
      options.publicKey = orvane::BuiltInUpdatePublicKey();
      Report(orvane::RunUpdateInstall(platform, phone, options, line.targetClass));
    } else {
      orvane::UpdateRunOptions options;
      options.serverRoot = orvane::UpdateServerRoot(*platform.registry);
      options.publicKey = orvane::BuiltInUpdatePublicKey();
      Report(orvane::RunUpdateCheck(platform, phone, options, line.products, line.targetClass));
    }
    closeRequested = true;
  });
  app.exec();
  worker.join();
  return 0;
}
