/*
 * Hands each paint event's dirty rectangle to the window's paint function, or fills it white once
 * detached; as the widget paints opaquely, every dirty pixel must be drawn.
 */
#include "display/caller_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace orvane {

CallerView::CallerView(PaintFunction paint) : paint_(std::move(paint)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CallerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (paint_) {
    paint_(painter, event->rect());
  } else {
    painter.fillRect(event->rect(), Qt::white);
  }
}

}  // namespace orvane
