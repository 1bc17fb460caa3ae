// The alerts while a call is connected: the connect alert when the other
// side of an outgoing call answers, and the per-minute alert shortly before
// each new minute begins (for calls billed by the minute), by vibration or
// sound. Runs on the UI thread; the per-minute alert is driven by the main
// window's timer 1.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"
#include "settings/app_settings.h"

namespace orvane {

class InCallAlerts {
 public:
  // startMinuteTimer starts the main window's 1000 ms timer 1.
  InCallAlerts(const Platform& platform, const AppSettings& settings,
               std::function<void()> startMinuteTimer)
      : platform_(platform), settings_(settings), startMinuteTimer_(std::move(startMinuteTimer)) {}

  // A call whose direction is known connected.
  void Start(bool outgoing);
  // Timer 1: alerts when the interval has passed since the start or the
  // last alert, then every 60 s.
  void OnMinuteTimer();

  uint32_t interval() const { return interval_; }

 private:
  uint32_t SecondsSinceMidnight() const;

  Platform platform_;
  const AppSettings& settings_;
  std::function<void()> startMinuteTimer_;
  uint32_t interval_ = 0;
  uint32_t last_ = 0;
};

}  // namespace orvane
