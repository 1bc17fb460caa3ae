// orvane: the call manager. Opens (or creates) its phone, installs its data
// on a first start, loads the settings and runs until it is closed.
#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_settings.h"
#include "app/contact_loading.h"
#include "app/program_data.h"
#include "app/qt_log_sink.h"
#include "app/quit_on_signal.h"
#include "base/text.h"
#include "device/device.h"
#include "imaging/qt_imaging.h"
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
  QCoreApplication app(argc, argv);
  std::filesystem::path root = orvane::device::Device::DefaultRoot();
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
    }
    // Other words are view switches, searched for in the command line later.
  }
  if (root.empty()) {
    std::cerr << "orvane: --device needs a folder\n";
    return 2;
  }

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

  orvane::QuitOnTerminationSignals(app);
  auto settings = std::make_unique<orvane::AppSettings>(platform);
  // Changes may arrive while the contacts are still being read.
  std::atomic<orvane::ContactCache*> loaded{nullptr};
  orvane::WatchedContacts contacts =
      orvane::LoadWatchedDeviceContacts(platform, *settings, [&loaded](const auto&) {
        if (orvane::ContactCache* c = loaded.load()) {
          std::cout << "orvane: contacts changed, " << c->size() << " contacts" << std::endl;
        }
      });
  orvane::ContactCache* cache = contacts.cache.get();
  loaded = cache;
  for (const std::string& problem : {cache->storeProblem(), cache->pinyinProblem()}) {
    if (!problem.empty()) std::cerr << "orvane: warning: " << problem << '\n';
  }
  std::cout << "orvane: " << cache->size() << " contacts" << std::endl;
  std::cout << "orvane: running on the phone in " << device->root().string()
            << (settings->firstStart() ? " (first start)" : "") << std::endl;

  const int result = app.exec();
  settings.reset();  // writes every setting back
  return result;
}
