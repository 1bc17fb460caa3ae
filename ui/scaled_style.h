// The platform's widget style with its sizes scaled for the phone's screen:
// check boxes, radio buttons, scroll bars and frames at 480 x 640 are twice
// their size at 240 x 320, as everything else on the phone is.
#pragma once

#include <QProxyStyle>

namespace orvane {

class ScaledStyle : public QProxyStyle {
 public:
  explicit ScaledStyle(int scale);
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  int scale_;
};

}  // namespace orvane
