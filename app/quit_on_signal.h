#pragma once

class QCoreApplication;

namespace orvane {

// Makes SIGINT and SIGTERM end the event loop normally, so that shutdown
// runs in order and the settings are written back.
void QuitOnTerminationSignals(QCoreApplication& app);

}  // namespace orvane
