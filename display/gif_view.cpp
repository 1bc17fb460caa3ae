/*
 * Plays a GIF held in memory by decoding its frames through QImageReader only as they come due.
 * Each frame is shrunk to the widget if it is larger, then cached with its delay. The constructor
 * decodes the first frame and starts a single-shot timer. Each timeout calls Advance(), which
 * moves to the next cached or newly decoded frame and wraps to frame 0 once decoding stops.
 */
#include "display/gif_view.h"

#include <QPainter>
#include <algorithm>

namespace orvane {
namespace {

// A delay of 10 ms or less becomes 100 ms, and any other is raised to at least 20 ms: 0 gives 100,
// 15 gives 20, 50 stays 50.
int FrameDelay(int asked) {
  if (asked <= 10) return 100;
  return std::max(asked, 20);
}

}  // namespace

// buffer_ wraps bytes_, which works because bytes_ is declared first and so already holds the
// moved data.
GifView::GifView(QByteArray bytes, QSize size) : bytes_(std::move(bytes)), buffer_(&bytes_) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(size);
  buffer_.open(QIODevice::ReadOnly);
  reader_.setDevice(&buffer_);
  reader_.setFormat("gif");
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Advance(); });
  if (DecodeNext()) timer_.start(frames_.front().delayMs);
}

bool GifView::DecodeNext() {
  if (complete_ || static_cast<int>(frames_.size()) >= kGifMaxFrames) {
    complete_ = true;
    return false;
  }
  QImage frame;
  if (!reader_.read(&frame) || frame.isNull()) {
    complete_ = true;
    return false;
  }
  if (frame.width() > width() || frame.height() > height()) {
    frame = frame.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  frames_.push_back({frame, FrameDelay(reader_.nextImageDelay())});
  return true;
}

void GifView::Advance() {
  // Cached frames are used first. Past them one more is decoded, and when the reader fails or the
  // cap is reached, playback wraps to 0.
  if (current_ + 1 < frames_.size() || DecodeNext()) {
    ++current_;
  } else {
    current_ = 0;
  }
  update();
  // With a single frame the timer is not restarted, so the picture stays still.
  if (frames_.size() > 1) timer_.start(frames_[current_].delayMs);
}

void GifView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (frames_.empty()) return;
  painter.drawImage(QPoint(0, 0), frames_[current_].image);
}

}  // namespace orvane
