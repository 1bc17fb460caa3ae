#include "app/qt_log_sink.h"

#include <QLoggingCategory>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/log.h"

namespace orvane {

void InstallQtLogSink() {
  SetLogSink([](std::string_view category, std::string_view message) {
    // Categories live for the whole process; the names must outlive them.
    // QLoggingCategory keeps the pointer to its name: the names stay put in
    // a list (a node never moves) that lives as long as the categories.
    static std::list<std::string> names;
    static std::map<std::string, std::unique_ptr<QLoggingCategory>, std::less<>> categories;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto it = categories.find(category);
    if (it == categories.end()) {
      const std::string& name = names.emplace_back(category);
      it = categories.emplace(name, std::make_unique<QLoggingCategory>(name.c_str(), QtWarningMsg))
               .first;
    }
    qCDebug((*it->second)).noquote()
        << QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  });
}

}  // namespace orvane
