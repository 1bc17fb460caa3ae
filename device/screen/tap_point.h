// Where a tap message (its lParam) touched, in Qt's terms.
#pragma once

#include <QPoint>
#include <cstdint>

#include "platform/window_system.h"

namespace orvane::device {

inline QPoint TapPoint(int64_t lParam) {
  const Point at = PointOf(lParam);
  return QPoint(at.x, at.y);
}

}  // namespace orvane::device
