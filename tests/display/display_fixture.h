// A phone for the display tests: the live phone's screen (offscreen) with
// the program's window system, at a screen size and platform version, the
// settings, and helpers to write skins, pictures and photos into it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "display/caller_window.h"
#include "display/phone_call_windows.h"
#include "display/skin_environment.h"
#include "settings/app_settings.h"
#include "tests/device/screen/live_phone_fixture.h"
#include "tests/support/program_folder.h"

namespace orvane::test {

inline constexpr char16_t kSkinsFolder[] = u"\\Program Files\\Orvane\\skins\\";
inline constexpr char16_t kPhotoFolder[] = u"\\Program Files\\Orvane\\photo\\";

class DisplayPhone {
 public:
  explicit DisplayPhone(ScreenSize screen = {240, 320}, OsVersion os = {5, 2});

  TestDevice& device() { return live_.device(); }
  FileSystem& files() { return live_.device().files(); }
  // The program's window system on the phone.
  WindowSystem& windows() { return live_.app(); }
  device::WindowManager& manager() { return live_.manager(); }
  device::ScreenShell& shell() { return live_.shell(); }
  device::PhoneScreen& screen() { return live_.phone(); }
  AppSettings& settings() { return *settings_; }
  PhoneCallWindows& phoneWindows() { return phoneWindows_; }
  SkinEnvironment Environment();
  CallerDisplayContext Context();
  // Whether the task bar shows.
  bool TaskBarShown();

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
  LivePhone live_;
  std::unique_ptr<AppSettings> settings_;
  PhoneCallWindows phoneWindows_;
};

// A window of the program that draws nothing and handles nothing itself.
WindowHandle PlainWindow(WindowSystem& windows, const WindowSpec& spec);

// Runs the UI thread's events for a while, for painting to happen.
void Settle(int ms = 40);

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

}  // namespace orvane::test
