// The view of a GIF photo: plays the picture's frames, each shrunk to fit
// the view keeping its proportions and drawn at its top-left corner, as
// the phone's HTML view shows an image page without margins.
//
// Frames are decoded one at a time as they come due and kept (shrunk) for
// the following rounds; at most kGifMaxFrames are played, and a frame
// shows for at least 20 ms (100 ms when the picture asks for 10 ms or
// less, as browsers do), so that no picture can take the UI thread over.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace orvane {

// The window class the view is registered with: the phone's HTML view's.
inline constexpr char16_t kGifViewClass[] = u"DISPLAYCLASS";
inline constexpr int kGifMaxFrames = 200;

class GifView : public QWidget {
 public:
  // bytes: the GIF file; size: the view's size in device pixels.
  GifView(QByteArray bytes, QSize size);
  // Whether the bytes held a picture the view can show.
  bool valid() const { return !frames_.empty(); }
  // The frame shown now (0 for the first).
  int currentFrame() const { return static_cast<int>(current_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Frame {
    QImage image;
    int delayMs = 100;
  };
  // Decodes the next frame, or notes that there is none.
  bool DecodeNext();
  void Advance();

  QByteArray bytes_;
  QBuffer buffer_;
  QImageReader reader_;
  std::vector<Frame> frames_;
  bool complete_ = false;
  size_t current_ = 0;
  QTimer timer_;
};

}  // namespace orvane
