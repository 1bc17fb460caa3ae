// The icon grid on a live phone: a tap selects at once and activates after
// 300 ms, a second tap within that time wins, keys activate at once, and
// the grid is drawn with the icon strip at both screen sizes.
#include "ui/tab_grid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "base/text.h"
#include "resources/string_table.h"
#include "tests/ui/dialog_driver.h"

namespace orvane {
namespace {

class TabGridTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  TabGridTest() : phone_(GetParam()) {
    scale_ = GetParam().width / 240;
    grid_ = new TabGrid(scale_);
    const auto labels = SplitFields(LoadString(40459), u";");
    for (size_t i = 0; i < labels.size(); ++i) {
      grid_->AddItem(1025 + static_cast<uint32_t>(i), labels[i], static_cast<int32_t>(i), 0);
    }
    const QImage strip(scale_ == 2 ? ORVANE_TAB_ICONS_2X : ORVANE_TAB_ICONS);
    EXPECT_TRUE(grid_->LoadIcons(strip, 48 * scale_));
    grid_->SetTitleText("Work");
    grid_->SetActivated([this](uint32_t code) { activated_.push_back(code); });
    WindowSpec spec;
    spec.className = u"Ringlyn";
    spec.style = wm::kStyleVisible | wm::kStylePopup;
    spec.rect = phone_.app().WorkArea();
    window_ = phone_.app().CreateWindow(spec, grid_, nullptr);
    phone_.app().SetFocus(window_);
    phone_.manager().ProcessPending();
  }
  // Runs the event loop until the grid has reported an activation (or a
  // few seconds have passed).
  void WaitForActivation() {
    QElapsedTimer waited;
    waited.start();
    while (activated_.empty() && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  Point Centre(int tile) {
    const QRect r = grid_->TileRect(tile);
    const QPoint at = grid_->mapTo(phone_.manager().ScreenWidget(), r.center());
    return {at.x(), at.y()};
  }

  test::LivePhone phone_;
  int scale_ = 1;
  TabGrid* grid_ = nullptr;
  WindowHandle window_ = kNoWindow;
  std::vector<uint32_t> activated_;
};

TEST_P(TabGridTest, ATapSelectsAtOnceAndActivatesLater) {
  test::SaveScreen(phone_, "tab_grid_" + test::SizeName(GetParam()) + ".png");
  ASSERT_TRUE(phone_.manager().Tap(Centre(4)));
  EXPECT_EQ(grid_->model().selection(), 4);
  EXPECT_TRUE(activated_.empty());
  WaitForActivation();
  EXPECT_EQ(activated_, std::vector<uint32_t>{1029});
}

TEST_P(TabGridTest, ASecondTapWithinTheDelayWins) {
  ASSERT_TRUE(phone_.manager().Tap(Centre(4)));
  ASSERT_TRUE(phone_.manager().Tap(Centre(2)));
  EXPECT_EQ(grid_->model().selection(), 2);
  // The first tap's activation, had it stayed, would have come first.
  WaitForActivation();
  EXPECT_EQ(activated_, std::vector<uint32_t>{1027});
}

TEST_P(TabGridTest, KeysActivateAtOnceAndTheTitleAreaToo) {
  phone_.Press('6');
  phone_.manager().ProcessPending();
  EXPECT_EQ(activated_, std::vector<uint32_t>{1030});
  phone_.Press(wm::kVkPound);
  phone_.manager().ProcessPending();
  EXPECT_EQ(activated_, (std::vector<uint32_t>{1030, kTitleAreaCode}));
  EXPECT_TRUE(grid_->model().titleSelected());
  grid_->SetNewVersion(true);
  test::SaveScreen(phone_, "tab_grid_title_" + test::SizeName(GetParam()) + ".png");
  // A tap on the title band acts at once.
  activated_.clear();
  const QPoint title = grid_->mapTo(phone_.manager().ScreenWidget(), grid_->TileRect(-2).center());
  ASSERT_TRUE(phone_.manager().Tap({title.x(), title.y()}));
  EXPECT_EQ(activated_, std::vector<uint32_t>{kTitleAreaCode});
}

INSTANTIATE_TEST_SUITE_P(Screens, TabGridTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
