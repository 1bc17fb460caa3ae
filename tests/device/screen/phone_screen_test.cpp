#include "device/screen/phone_screen.h"

#include <gtest/gtest.h>

#include "tests/device/screen/screen_test_support.h"
#include "tests/support/test_device.h"

namespace orvane::device {
namespace {

class PhoneScreenTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    DeviceOptions options;
    options.screen = GetParam();
    device_ = std::make_unique<test::TestDevice>(options);
    phone_ = ShowPhoneFrame(device_->device());
  }
  void TearDown() override {
    phone_.reset();
    device_.reset();
  }
  std::string Name(const std::string& what) const {
    return what + "-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
           ".png";
  }

  std::unique_ptr<test::TestDevice> device_;
  std::unique_ptr<PhoneScreen> phone_;
};

TEST_P(PhoneScreenTest, HomeScreenShots) {
  phone_->windowManager().ProcessPending();
  EXPECT_TRUE(phone_->SaveScreenshot(test::ScreenshotPath(Name("home"))));
  EXPECT_TRUE(
      phone_->FrameImage().save(QString::fromStdString(test::ScreenshotPath(Name("frame")))));
}

INSTANTIATE_TEST_SUITE_P(BothScreens, PhoneScreenTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace orvane::device
