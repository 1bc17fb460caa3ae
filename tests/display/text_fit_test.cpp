// Sharing a text rectangle's rows among the lines of a caller text.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "display/caller_painter.h"
#include "display/text_fit.h"
#include "tests/device/screen/screen_test_support.h"

namespace orvane {
namespace {

TEST(AllotTextRows, EveryLineKeepsARowBeforeAnyWraps) {
  const struct {
    std::vector<int> wanted;
    int rows;
    std::vector<int> given;
  } cases[] = {
      {{1, 1, 1}, 3, {1, 1, 1}},        // fits
      {{1, 3, 1}, 5, {1, 3, 1}},        // fits exactly, wrapped
      {{1, 3, 1}, 4, {1, 2, 1}},        // a long company keeps the area in sight
      {{1, 4, 1}, 3, {1, 1, 1}},        // one row each
      {{3, 3}, 5, {3, 2}},              // spare rows go to the lines in order
      {{1, 1, 1, 1}, 2, {1, 1, 0, 0}},  // more lines than rows: the last row takes the rest
      {{5}, 2, {2}},                    // one long line: its first rows
      {{2, 2}, 0, {1, 0}},              // no whole row: the first one all the same
      {{0, 2}, 2, {1, 1}},              // an empty line still takes a row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllotTextRows(c.wanted, c.rows), c.given) << c.rows;
  }
}

// Whether a band of rows of the image holds dark pixels (left of right).
bool Inked(const QImage& image, int top, int bottom, int right = 1 << 30) {
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
    for (int x = 0; x < std::min(right, image.width()); ++x) {
      if (qGray(image.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

TEST(DrawSkinText, ALongMiddleLineLeavesTheLastLineInSight) {
  test::EnsureApplication();
  const QFont font = SkinQFont(MakeSkinFont(9, 0, 96));
  const qreal row = QFontMetricsF(font).height();
  QImage image(120, static_cast<int>(row * 3) + 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawSkinText(painter,
                 QStringLiteral("13912345678\nKestrum International Holdings (Hangzhou) Network "
                                "Technology Co., Ltd.\n北京"),
                 image.rect(), font, Qt::black, false);
  }
  // Three rows, each inked: the company shortened to one row, and the
  // short area (not the company's next words) in the last.
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(Inked(image, static_cast<int>(r * row), static_cast<int>((r + 1) * row))) << r;
  }
  const QRect last(40, static_cast<int>(2 * row) + 1, image.width() - 40,
                   image.height() - static_cast<int>(2 * row) - 1);
  EXPECT_FALSE(Inked(image.copy(last), 0, last.height()));

  // With room for one row only, the number and the rest share it.
  QImage one(120, static_cast<int>(row) + 1, QImage::Format_RGB32);
  one.fill(Qt::white);
  {
    QPainter painter(&one);
    DrawSkinText(painter, QStringLiteral("13912345678\n浙江"), one.rect(), font, Qt::black, false);
  }
  EXPECT_TRUE(Inked(one, 0, one.height()));
}

}  // namespace
}  // namespace orvane
