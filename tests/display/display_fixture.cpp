/*
 * Builds the display tests' phone and its helpers. DisplayPhone wraps a live phone, keeps the
 * settings and the phone-call windows over its platform, and hands the program's window system and
 * shell to skin environments and caller contexts. Every file write goes through Put into the
 * phone's file system; the picture and skin installers build on it, and installing skins then
 * lists them into the settings. LogCapture replaces the global log sink for its lifetime and keeps
 * one category's lines under a mutex. The picture helpers draw test images with QPainter and
 * encode GIFs with the project's writer.
 */
#include "tests/display/display_fixture.h"

#include <QBuffer>
#include <QPainter>
#include <QRadialGradient>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "base/text.h"
#include "display/builtin_pictures.h"
#include "display/skin_list.h"
#include "tools/skins/gif_writer.h"

namespace orvane::test {

// Members start in declaration order (live_, settings_, phoneWindows_), so live_ already exists
// when phoneWindows_ reads live_.app() and when the body builds the settings from the device's
// platform.
DisplayPhone::DisplayPhone(ScreenSize screen, OsVersion os)
    : live_(screen, os), phoneWindows_(live_.app(), os) {
  settings_ = std::make_unique<AppSettings>(live_.device().platform());
}

SkinEnvironment DisplayPhone::Environment() {
  Platform platform = live_.device().platform();
  // A copy of the device's platform with the window system and shell swapped for the program's, so
  // skins work with the program's windows and not the device's.
  platform.windows = &live_.app();
  platform.shellUi = &live_.shell();
  return MakeSkinEnvironment(platform, kProgramFolder, DrawnBuiltInPictures());
}

CallerDisplayContext DisplayPhone::Context() {
  CallerDisplayContext context;
  context.skins = Environment();
  context.settings = settings_.get();
  context.phoneWindows = &phoneWindows_;
  return context;
}

bool DisplayPhone::TaskBarShown() {
  // An absent task bar counts as not shown.
  const WindowHandle bar = windows().FindWindow(kTaskBarClass, std::nullopt);
  return bar != kNoWindow && windows().IsVisible(bar);
}

WindowHandle PlainWindow(WindowSystem& windows, const WindowSpec& spec) {
  // The procedure holds the window system by reference, so that system must outlive the window.
  return windows.CreateWindow(spec, nullptr,
                              [&windows](const Message& m) { return windows.DefaultProcedure(m); });
}

void Settle(int ms) {
  // The condition never holds, so this always waits the full time while events run.
  WaitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

void DisplayPhone::Put(std::u16string_view path, const std::vector<uint8_t>& bytes) {
  // ASSERT_TRUE in a void function returns from Put on failure, so no write is tried after a
  // failed folder creation.
  ASSERT_TRUE(CreateDirectories(files(), FolderOf(path).substr(0, FolderOf(path).size() - 1)));
  ASSERT_TRUE(WriteFileAtomically(files(), path, bytes.data(), bytes.size())) << ToUtf8(path);
}

void DisplayPhone::Put(std::u16string_view path, std::string_view text) {
  Put(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void DisplayPhone::PutPicture(std::u16string_view path, const QImage& image, const char* format) {
  // GIF goes through the project's writer as a single frame with delay 0; every other format uses
  // Qt's image writers into a memory buffer.
  if (std::string_view(format) == "GIF") {
    Put(path, tools::EncodeGif({{image, 0}}));
    return;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, format));
  Put(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void DisplayPhone::InstallShippedSkins() {
  // Every file of the build's skins folder is copied byte for byte under its own name, whatever
  // its extension.
  for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Put(std::u16string(kSkinsFolder) + ToU16(entry.path().filename().string()), bytes);
  }
  ListInstalledSkins();
}

void DisplayPhone::ListInstalledSkins() {
  ListSkins(files(), kProgramFolder, nullptr, settings_->skins);
}

LogCapture::LogCapture(std::string category) : category_(std::move(category)) {
  // Lines may come from other threads, hence the mutex; the destructor clears the sink, so the
  // captured this never outlives the object.
  SetLogSink([this](std::string_view category, std::string_view message) {
    std::lock_guard lock(mutex_);
    if (category == category_) lines_.emplace_back(message);
  });
}

LogCapture::~LogCapture() {
  SetLogSink(nullptr);
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Works on a copy from Lines; an empty word list matches any line, so it is true as soon as one
// line exists.
bool LogCapture::Has(std::initializer_list<std::string_view> words) const {
  for (const std::string& line : Lines()) {
    bool all = true;
    for (std::string_view word : words) all = all && line.find(word) != std::string::npos;
    if (all) return true;
  }
  return false;
}

std::vector<std::u16string> ShippedSkinNames() {
  std::vector<std::u16string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SKINS_DIR)) {
    if (entry.path().extension() == ".cfg") names.push_back(ToU16(entry.path().stem().string()));
  }
  // Sorted so tests see the names in a fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

QImage TestPortrait(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient back(width * 0.5, height * 0.35, width * 0.9);
  back.setColorAt(0, QColor(0xF6, 0xC2, 0x7A));
  back.setColorAt(1, QColor(0xB8, 0x5A, 0x2C));
  p.fillRect(image.rect(), back);
  const qreal w = width, h = height;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2E, 0x3A, 0x5C));  // shoulders
  p.drawEllipse(QPointF(w * 0.5, h * 1.05), w * 0.45, h * 0.38);
  p.setBrush(QColor(0xF1, 0xCF, 0xB0));  // face
  p.drawEllipse(QPointF(w * 0.5, h * 0.42), w * 0.22, h * 0.26);
  p.setBrush(QColor(0x22, 0x1A, 0x14));  // hair
  // Qt angles are in sixteenths of a degree: 0 to 180 degrees gives the upper half for the hair.
  p.drawChord(QRectF(w * 0.27, h * 0.13, w * 0.46, h * 0.36), 0, 180 * 16);
  p.setBrush(QColor(0x22, 0x1A, 0x14));  // eyes
  p.drawEllipse(QPointF(w * 0.42, h * 0.43), w * 0.025, h * 0.025);
  p.drawEllipse(QPointF(w * 0.58, h * 0.43), w * 0.025, h * 0.025);
  p.setPen(QPen(QColor(0xA0, 0x40, 0x40), std::max(1.0, w * 0.015)));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(w * 0.42, h * 0.48, w * 0.16, h * 0.1), 200 * 16, 140 * 16);
  p.end();
  return image;
}

std::vector<uint8_t> AnimatedGif(int width, int height, int frames) {
  std::vector<tools::GifFrame> list;
  const QColor colours[] = {QColor(0xE0, 0x40, 0x40), QColor(0x40, 0xB0, 0x40),
                            QColor(0x40, 0x60, 0xE0), QColor(0xE0, 0xC0, 0x30)};
  for (int i = 0; i < frames; ++i) {
    QImage frame(width, height, QImage::Format_RGB32);
    // The four colours repeat every four frames.
    frame.fill(colours[i % 4]);
    QPainter p(&frame);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The dot moves from 0.2 to 0.8 of the width; with 3 frames it sits at 0.2, 0.5 and 0.8. The
    // max keeps a single frame from dividing by zero.
    p.drawEllipse(QPointF(width * (0.2 + 0.6 * i / std::max(frames - 1, 1)), height * 0.5),
                  width * 0.12, height * 0.12);
    p.end();
    list.push_back({frame, 60});
  }
  return tools::EncodeGif(list);
}

}  // namespace orvane::test
