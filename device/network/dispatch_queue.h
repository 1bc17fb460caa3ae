// One thread that runs posted tasks one at a time, in the order they were
// posted. The live phone gives every client of its telephony and radio
// services one of these, so that each client hears its events in order,
// never while a service holds a lock, and a slow client delays nobody else.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace orvane::device {

class DispatchQueue {
 public:
  explicit DispatchQueue(std::string name);
  // Stops the queue (see Stop).
  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  // Queues a task; ignored once the queue is stopped.
  void Post(std::function<void()> task);

  // While held (Hold may nest), no further task starts. A request that
  // returns an id holds its client's queue until it has returned, so that
  // the reply carrying the id never overtakes the return.
  void Hold();
  void Release();

  // Waits until every task posted before this call has run, or the queue
  // stopped. On the queue's own thread it returns at once (false).
  bool Drain();

  // Drops the tasks not yet started and ends the thread. Waits for a
  // running task, except on the queue's own thread (a task that closes its
  // own client): that task finishes after Stop returned, and no other
  // starts. Safe to call more than once.
  void Stop();

  // True on the queue's thread.
  bool OnQueueThread() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Holds a queue for as long as it lives.
class QueueHold {
 public:
  explicit QueueHold(DispatchQueue& queue) : queue_(queue) { queue_.Hold(); }
  ~QueueHold() { queue_.Release(); }
  QueueHold(const QueueHold&) = delete;
  QueueHold& operator=(const QueueHold&) = delete;

 private:
  DispatchQueue& queue_;
};

}  // namespace orvane::device
