#include "mainwindow/main_content.h"

#include <QVBoxLayout>

#include "mainwindow/main_window_ids.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/tab_grid.h"

namespace orvane {

MainContent::MainContent(int scale) {
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new TabGrid(scale, this);
  grid_->setProperty(kControlIdProperty, static_cast<uint>(kTabViewControl));
  const std::u16string_view name = LoadString(40021);
  grid_->setAccessibleName(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
  layout->addWidget(grid_);
  setFocusProxy(grid_);
}

void MainContent::SetModeTitle(const std::u16string& title) {
  grid_->SetTitleText(QString::fromStdU16String(title));
}

std::u16string MainContent::ModeTitle() const {
  return grid_->titleText().toStdU16String();
}

}  // namespace orvane
