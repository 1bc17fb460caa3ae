#pragma once

namespace orvane {

// Sends the logic's debug log to Qt's logging, one category per module, so
// that QT_LOGGING_RULES="orvane.*=true" shows it.
void InstallQtLogSink();

}  // namespace orvane
