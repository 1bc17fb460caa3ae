// Debug log for failures the program keeps silent towards the user.
// Each module logs under its own category ("orvane.settings", ...); the
// program installs a sink that forwards to Qt's logging, and without a sink
// lines go to stderr when ORVANE_DEBUG names the category (or is "*").
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

using LogSink = std::function<void(std::string_view category, std::string_view message)>;

void SetLogSink(LogSink sink);
void LogDebug(std::string_view category, std::string_view message);

}  // namespace orvane
