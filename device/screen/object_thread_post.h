// Work handed from any thread to the thread a QObject lives on.
#pragma once

#include <functional>

class QObject;

namespace orvane::device {

// Runs `work` from the event loop of `context`'s thread, after the events
// already queued there; it is dropped when `context` is destroyed first.
// Never waits. Posts from one thread run in the order they were posted.
void PostToObjectThread(QObject* context, std::function<void()> work);

}  // namespace orvane::device
