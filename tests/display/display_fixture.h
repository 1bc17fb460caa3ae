// A phone for the display tests: a test device with its screen size and
// platform version, a desktop window system and shell of that size, the
// settings, and helpers to write skins, pictures and photos into it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "display/caller_window.h"
#include "display/phone_call_windows.h"
#include "display/skin_environment.h"
#include "tests/display/desktop_window_system.h"
#include "tests/support/test_device.h"

namespace orvane::test {

inline constexpr char16_t kProgramFolder[] = u"\\Program Files\\Orvane\\";
inline constexpr char16_t kSkinsFolder[] = u"\\Program Files\\Orvane\\skins\\";

// The QApplication of the test program, made on first use.
void EnsureApplication();

class DisplayPhone {
 public:
  explicit DisplayPhone(ScreenSize screen = {240, 320}, OsVersion os = {5, 2});

  TestDevice& device() { return device_; }
  FileSystem& files() { return device_.files(); }
  DesktopWindowSystem& windows() { return windows_; }
  DesktopShell& shell() { return shell_; }
  AppSettings& settings() { return *settings_; }
  PhoneCallWindows& phoneWindows() { return phoneWindows_; }
  SkinEnvironment Environment();
  CallerDisplayContext Context();

  // Writes a file of the phone (folders made as needed).
  void Put(std::u16string_view path, const std::vector<uint8_t>& bytes);
  void Put(std::u16string_view path, std::string_view text);
  // Writes a picture in the format ("BMP", "PNG", "JPG"; "GIF" through the
  // project's GIF writer).
  void PutPicture(std::u16string_view path, const QImage& image, const char* format);
  // Copies the skins this build installs into "skins\" and lists them in
  // the settings' skin list.
  void InstallShippedSkins();
  // Lists the installed skins into the settings' skin list.
  void ListInstalledSkins();

 private:
  TestDevice device_;
  DesktopWindowSystem windows_;
  DesktopShell shell_;
  std::unique_ptr<AppSettings> settings_;
  PhoneCallWindows phoneWindows_;
};

// The debug log lines of one category while it lives.
class LogCapture {
 public:
  explicit LogCapture(std::string category = "orvane.display");
  ~LogCapture();
  std::vector<std::string> Lines() const;
  // Whether some line holds every one of the words.
  bool Has(std::initializer_list<std::string_view> words) const;

 private:
  std::string category_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The names of the skins this build installs (the stems of their .cfg files).
std::vector<std::u16string> ShippedSkinNames();

// A photo of a person drawn for the tests: a face on a warm background.
QImage TestPortrait(int width, int height);
// A GIF of frames of different colours, made with the project's GIF writer.
std::vector<uint8_t> AnimatedGif(int width, int height, int frames);

// Where the tests keep their screenshots: $ORVANE_SCREENSHOT_DIR, or a
// folder under the system's temporary folder.
std::string ScreenshotPath(const std::string& name);

}  // namespace orvane::test
