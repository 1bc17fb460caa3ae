#include "device/screen/object_thread_post.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace orvane::device {
namespace {

struct Parcel {
  QPointer<QObject> context;
  QThread* thread = nullptr;
  std::function<void()> work;
};

// The work travels through this mailbox, and Qt's queued call only wakes the
// receiving thread. Qt hands its events over with locks of its own libraries,
// which ThreadSanitizer cannot see; anything carried inside the event would
// read as a race on the receiving side, and a real race behind it would hide
// among those reports.
struct Mailbox {
  std::mutex mutex;
  std::vector<Parcel> parcels;
};

Mailbox& TheMailbox() {
  static Mailbox mailbox;
  return mailbox;
}

void DeliverParcelsOfThisThread() {
  std::vector<Parcel> mine;
  {
    Mailbox& mailbox = TheMailbox();
    std::lock_guard lock(mailbox.mutex);
    QThread* here = QThread::currentThread();
    auto others = std::stable_partition(mailbox.parcels.begin(), mailbox.parcels.end(),
                                        [here](const Parcel& p) { return p.thread == here; });
    std::move(mailbox.parcels.begin(), others, std::back_inserter(mine));
    mailbox.parcels.erase(mailbox.parcels.begin(), others);
  }
  for (Parcel& parcel : mine) {
    if (parcel.context) parcel.work();
  }
}

}  // namespace

void PostToObjectThread(QObject* context, std::function<void()> work) {
  {
    Mailbox& mailbox = TheMailbox();
    std::lock_guard lock(mailbox.mutex);
    mailbox.parcels.push_back({context, context->thread(), std::move(work)});
  }
  // Each post sends one wake-up; one that finds its parcel already delivered
  // by an earlier wake-up delivers nothing. The lambda captures nothing, so
  // the receiving thread reads nothing the posting thread wrote into it.
  QMetaObject::invokeMethod(
      context, [] { DeliverParcelsOfThisThread(); }, Qt::QueuedConnection);
}

}  // namespace orvane::device
