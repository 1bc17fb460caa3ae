// The main screen's icon grid: the program's sections as labelled icons,
// three by three under a title band that shows the mode or profile in
// force, picked with a tap or the phone's keys (tab_grid_model.h holds the
// rules). A tap selects at once and activates 300 ms later; a second tap
// within that time counts instead.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "ui/tab_grid_model.h"

namespace orvane {

class TabGrid : public QWidget {
 public:
  // scale: device pixels per layout pixel.
  explicit TabGrid(int scale, QWidget* parent = nullptr);

  // Told the code of each item activated (kTitleAreaCode for the title).
  void SetActivated(std::function<void(uint32_t code)> activated) {
    activated_ = std::move(activated);
  }
  void AddItem(uint32_t code, std::u16string label, int32_t image, int32_t value);
  // The icon strip: icons side by side, 48 pixels each (96 in a strip for
  // double density), RGB(192, 192, 192) transparent. False when the
  // picture cannot be read; the tiles then show no pictures.
  bool LoadIcons(const QImage& strip, int iconWidth);
  void SetTitleText(const QString& text);
  void SetNewVersion(bool shown);
  // The colours of the background's gradient, top and bottom.
  void SetGradient(QColor top, QColor bottom);

  const TabGridModel& model() const { return model_; }
  QString titleText() const { return titleText_; }
  bool newVersionShown() const { return newVersion_; }
  bool smallScreen() const { return small_; }
  // The tile under a point of the widget, -1 for none; -2 for the title.
  int TileAt(QPoint point) const;
  // The rectangle of a tile (or the title band for -2), widget pixels.
  QRect TileRect(int tile) const;

  bool PreviousPage();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Apply(const TabGridModel::Outcome& outcome);
  void UpdateInspection();
  void DrawTile(QPainter& painter, int tile);

  TabGridModel model_;
  TabGridLayout layout_;
  int scale_;
  bool small_ = false;
  QImage icons_;
  int iconWidth_ = 48;
  QString titleLabel_;
  QString titleText_;
  bool newVersion_ = false;
  QColor top_{0xDA, 0xE7, 0xF6};
  QColor bottom_{0xFF, 0xFF, 0xFF};
  QTimer tapTimer_;
  int tappedTile_ = -1;
  std::function<void(uint32_t)> activated_;
};

}  // namespace orvane
