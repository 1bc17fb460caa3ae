/*
 * Sends each debug message to the installed sink or, when none is installed, to stderr if
 * ORVANE_DEBUG enables its category. One mutex guards both installing and calling the sink, so
 * sink calls from several threads are serialized.
 */
#include "base/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace orvane {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

// The variable is read again for each message; "a,b" enables exactly the categories a and b, each
// compared as a whole name.
bool EnabledOnStderr(std::string_view category) {
  const char* env = std::getenv("ORVANE_DEBUG");
  if (env == nullptr) return false;
  std::string_view names(env);
  if (names == "*") return true;
  while (!names.empty()) {
    const size_t comma = names.find(',');
    if (names.substr(0, comma) == category) return true;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

void LogDebug(std::string_view category, std::string_view message) {
  std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(category, message);
  } else if (EnabledOnStderr(category)) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(category.size()), category.data(),
                 static_cast<int>(message.size()), message.data());
  }
}

}  // namespace orvane
