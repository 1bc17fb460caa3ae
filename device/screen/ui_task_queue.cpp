#include "device/screen/ui_task_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace orvane::device {
namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

// Lives on the UI thread; each wake event it receives runs the queue.
class UiTaskQueue::Waker : public QObject {
 public:
  explicit Waker(UiTaskQueue& queue) : queue_(queue) {}
  bool event(QEvent* event) override;

 private:
  UiTaskQueue& queue_;
};

struct UiTaskQueue::Shared {
  struct Item {
    std::function<void()> work;
    bool message = false;
  };

  std::mutex mutex;
  std::condition_variable finished;
  std::deque<Item> urgent;
  std::deque<Item> messages;
  Waker* waker = nullptr;
  bool wakePending = false;
  bool ended = false;

  // Caller holds mutex.
  void Push(Item item, bool isUrgent) {
    if (ended) return;
    (isUrgent ? urgent : messages).push_back(std::move(item));
    WakeLocked();
  }
  void WakeLocked() {
    if (wakePending || !waker) return;
    wakePending = true;
    QCoreApplication::postEvent(waker, new QEvent(kWakeEvent));
  }
};

bool UiTaskQueue::Waker::event(QEvent* event) {
  // A wake event is made and posted under the queue's lock. Qt hands it over
  // with locks of its own libraries, which ThreadSanitizer cannot see, so the
  // lock is taken once before the event is read: that hand-over it sees.
  { std::lock_guard lock(queue_.shared_->mutex); }
  if (event->type() != kWakeEvent) return QObject::event(event);
  queue_.Drain();
  return true;
}

UiTaskQueue::UiTaskQueue(IdleCallback idle)
    : uiThread_(std::this_thread::get_id()),
      idle_(std::move(idle)),
      shared_(std::make_shared<Shared>()) {
  shared_->waker = new Waker(*this);
}

UiTaskQueue::~UiTaskQueue() {
  Waker* waker = nullptr;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ended = true;
    shared_->urgent.clear();
    shared_->messages.clear();
    waker = shared_->waker;
    shared_->waker = nullptr;
  }
  shared_->finished.notify_all();
  delete waker;
}

void UiTaskQueue::PostMessage(std::function<void()> message) {
  std::lock_guard lock(shared_->mutex);
  shared_->Push({std::move(message), true}, false);
}

void UiTaskQueue::PostUrgent(std::function<void()> work) {
  std::lock_guard lock(shared_->mutex);
  shared_->Push({std::move(work), false}, true);
}

bool UiTaskQueue::Call(const std::function<void()>& work) {
  if (IsUiThread()) {
    work();
    return true;
  }
  std::shared_ptr<Shared> shared = shared_;
  auto done = std::make_shared<bool>(false);
  std::unique_lock lock(shared->mutex);
  if (shared->ended) return false;
  shared->Push({[&work, done, shared] {
                  work();
                  {
                    std::lock_guard inner(shared->mutex);
                    *done = true;
                  }
                  shared->finished.notify_all();
                },
                false},
               true);
  shared->finished.wait(lock, [&] { return *done || shared->ended; });
  return *done;
}

void UiTaskQueue::RunPending() {
  if (IsUiThread()) Drain();
}

void UiTaskQueue::Drain() {
  bool ranMessage = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->wakePending = false;
  }
  for (;;) {
    Shared::Item item;
    {
      std::lock_guard lock(shared_->mutex);
      std::deque<Shared::Item>& from =
          shared_->urgent.empty() ? shared_->messages : shared_->urgent;
      if (from.empty()) break;
      item = std::move(from.front());
      from.pop_front();
      // Work that opens a nested event loop (a modal window, a menu) must
      // not hold up the rest of the queue: the nested loop runs it.
      if (!shared_->urgent.empty() || !shared_->messages.empty()) shared_->WakeLocked();
    }
    item.work();
    ranMessage = ranMessage || item.message;
  }
  if (ranMessage && idle_) idle_();
}

}  // namespace orvane::device
