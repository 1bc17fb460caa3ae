#pragma once

#include <functional>

class QCoreApplication;

namespace orvane {

// Makes SIGINT and SIGTERM end the event loop normally, so that shutdown
// runs in order and the settings are written back.
// quit runs instead of QCoreApplication::quit() when given.
void QuitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit = {});

}  // namespace orvane
