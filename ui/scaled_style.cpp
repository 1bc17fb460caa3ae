/*
 * Wraps the Fusion style and multiplies a fixed list of size metrics by the screen's scale,
 * leaving every other metric as Fusion gives it.
 */
#include "ui/scaled_style.h"

#include <QStyleFactory>

namespace orvane {

ScaledStyle::ScaledStyle(int scale)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), scale_(scale) {}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
  // Fusion is asked first; at scale 2 a base of 14 becomes 28, and at scale 1 it stays 14.
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_DefaultFrameWidth:
    case PM_ButtonMargin:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ComboBoxFrameWidth:
    case PM_SpinBoxFrameWidth:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
    case PM_SmallIconSize:
      return base * scale_;
    // Unlisted metrics pass through unchanged, so any metric that should grow must be added above.
    default:
      return base;
  }
}

}  // namespace orvane
