// orvane-update-server: serves a folder of releases (made by orvane-release)
// in the update program's protocol, and logs every request on its output.
//
//   orvane-update-server --releases DIR [--address 127.0.0.1] [--port 8080]
//
// Port 0 (the default) takes a free port; the first line says which:
//   orvane-update-server: serving DIR on http://127.0.0.1:PORT/
#include <QCoreApplication>
#include <QHostAddress>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/update_server/update_server.h"

namespace {

int Usage() {
  std::cerr << "usage: orvane-update-server --releases DIR [--address ADDRESS] [--port PORT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path releases;
  QString address = "127.0.0.1";
  long port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--releases") {
      releases = argv[++i];
    } else if (arg == "--address") {
      address = argv[++i];
    } else if (arg == "--port") {
      char* end = nullptr;
      port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return Usage();
    } else {
      return Usage();
    }
  }
  if (releases.empty()) return Usage();
  std::error_code ec;
  if (!std::filesystem::is_directory(releases, ec)) {
    std::cerr << "orvane-update-server: no folder " << releases.string() << '\n';
    return 1;
  }
  QCoreApplication app(argc, argv);
  const QHostAddress host(address);
  if (host.isNull()) {
    std::cerr << "orvane-update-server: not an address: " << address.toStdString() << '\n';
    return 2;
  }
  orvane::tools::UpdateServer server(
      releases, [](const std::string& line) { std::cout << line << std::endl; });
  const quint16 listening = server.listen(host, static_cast<quint16>(port));
  if (listening == 0) {
    std::cerr << "orvane-update-server: cannot listen on " << address.toStdString() << " port "
              << port << '\n';
    return 1;
  }
  const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
                               ? "[" + host.toString() + "]"
                               : host.toString();
  std::cout << "orvane-update-server: serving " << releases.string() << " on http://"
            << hostText.toStdString() << ":" << listening << "/" << std::endl;
  // A termination signal ends the server normally.
  for (const int signal : {SIGINT, SIGTERM}) {
    std::signal(signal, [](int) { QCoreApplication::quit(); });
  }
  return app.exec();
}
