/*
 * Runs the life of a caller window. Create gives the window system a CallerView and HandleMessage;
 * kCreate stores the handle, and InitDialog binds the skin, places the window, shows any given
 * photo and starts the auto-close timer. A photo reaches SetPhoto either on the UI thread or from
 * the loader thread, and only the load whose number still equals photoLoad_ is kept. OnPhotoReady
 * then shows a GIF view or repaints. Destroy leaves the destruction to the window system, whose
 * kDestroy runs OnDestroy to stop the timer, detach the view and clear the handle.
 */
#include "display/caller_window.h"

#include <QPainter>

#include "base/log.h"
#include "base/text.h"
#include "callerid/contact_cache.h"
#include "display/caller_view.h"
#include "display/display_log.h"
#include "display/gif_view.h"
#include "display/phone_call_windows.h"
#include "display/qt_bitmap.h"
#include "display/skin_loader.h"
#include "display/skin_pictures.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"

namespace orvane {
namespace {

constexpr uint32_t kNumberLabelString = 40087;
constexpr uint32_t kDescriptionLabelString = 40088;

std::optional<QByteArray> ReadPictureBytes(FileSystem& files, std::u16string_view path) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file) return std::nullopt;
  const int64_t size = file->Size();
  // Empty files and files over kPictureFileMaxBytes are refused before anything is allocated; a
  // short read gives nullopt rather than partly filled bytes.
  if (size <= 0 || static_cast<uint64_t>(size) > kPictureFileMaxBytes) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  if (!file->ReadExact(bytes.data(), static_cast<size_t>(size))) return std::nullopt;
  return bytes;
}

}  // namespace

void PreviewSkin(const CallerDisplayContext& context, std::u16string_view skinValue,
                 std::u16string_view photoPath, WindowHandle owner) {
  // The window lives in this function; ShowModal returns only after it closes, and the destructor
  // then waits for any photo loader.
  CallerWindow preview(context, std::u16string(skinValue), kPreviewCloseMs);
  preview.SetTexts(u"This is only for test", u"1234567890", photoPath);
  preview.ShowModal(owner);
}

CallerWindow::CallerWindow(CallerDisplayContext context, std::u16string skinName,
                           uint32_t autoCloseMs)
    : context_(std::move(context)), skinName_(std::move(skinName)), autoCloseMs_(autoCloseMs) {
  texts_.numberLabel = LoadString(kNumberLabelString);
  texts_.descriptionLabel = LoadString(kDescriptionLabelString);
}

CallerWindow::~CallerWindow() {
  // The loader thread reads handle_ and the window system after it finishes, so it is waited for
  // before the window goes.
  WaitForPhotoLoad();
  Destroy();
}

void CallerWindow::SetTexts(std::optional<std::u16string_view> description,
                            std::optional<std::u16string_view> numberText,
                            std::optional<std::u16string_view> photoPath) {
  if (description) texts_.description = *description;
  if (numberText) texts_.number = *numberText;
  if (photoPath) photoPath_ = *photoPath;
  // Before the window exists only the fields change; they are used when it is made.
  if (handle_ != kNoWindow) {
    windows()->SetText(handle_, Title());
    windows()->Invalidate(handle_);
  }
}

// The number, a space, then the description with line breaks turned into spaces; for example,
// "123" and "Acme\nSales" give "123 Acme Sales".
std::u16string CallerWindow::Title() const {
  std::u16string title = texts_.number;
  if (!texts_.description.empty()) {
    if (!title.empty()) title += u' ';
    for (char16_t c : texts_.description) title += (c == u'\n' || c == u'\r') ? u' ' : c;
  }
  return title;
}

bool CallerWindow::Create(WindowHandle owner, bool visible) {
  // Making a window that already exists succeeds without doing anything.
  if (handle_ != kNoWindow) return true;
  if (!windows()) return false;
  // The view calls Paint on this object; OnDestroy detaches it so that it stops once the window is
  // gone.
  auto* view =
      new CallerView([this](QPainter& painter, const QRect& dirty) { Paint(painter, dirty); });
  view_ = view;
  WindowSpec spec;
  spec.className = kCallerWindowClass;
  spec.title = Title();
  spec.style = wm::kStylePopup | (visible ? wm::kStyleVisible : 0);
  spec.parent = owner;
  // handle_ is set when kCreate reaches HandleMessage, not from this return value.
  const WindowHandle created =
      windows()->CreateWindow(spec, view, [this](const Message& m) { return HandleMessage(m); });
  if (created == kNoWindow) LogDebug(kDisplayLog, "the caller window cannot be made");
  return created != kNoWindow;
}

int64_t CallerWindow::ShowModal(WindowHandle owner) {
  if (handle_ == kNoWindow && !Create(owner, false)) return 0;
  const int64_t result = windows()->RunModal(handle_);
  // When the window has already closed, handle_ is kNoWindow and this does nothing.
  Destroy();
  return result;
}

void CallerWindow::Destroy() {
  // Read once into a local, since kDestroy clears handle_.
  const WindowHandle window = handle_;
  if (window != kNoWindow && windows()) windows()->DestroyWindow(window);
}

int64_t CallerWindow::HandleMessage(const Message& message) {
  switch (message.message) {
    case wm::kCreate:
      handle_ = message.window;
      InitDialog();
      return 0;
    case wm::kActivate:
      // Every activation applies the screen mode of the skin in use; only an
      // overlay placed over the phone's call window keeps that place.
      if (wm::LowWord(message.wParam) != 0 && skin_ &&
          !(overlayPlaced_ && skin_->HasFlag(kSkinOverlay))) {
        ApplyScreenMode(*skin_);
      }
      return 0;
    case wm::kKeyDownMessage:
    // A key or a tap closes the window only while closeOnTap_ is set.
    case wm::kLButtonDown:
      if (closeOnTap_) Destroy();
      return 0;
    case wm::kTimer:
      if (message.wParam == kAutoCloseTimer) {
        // Killed before destroying, so the timer closes the window once.
        windows()->KillTimer(handle_, kAutoCloseTimer);
        Destroy();
      }
      return 0;
    case kPhotoReadyMessage:
      // wParam carries the number of the load that posted the message.
      OnPhotoReady(message.wParam);
      return 0;
    case wm::kDestroy:
      OnDestroy();
      return 0;
  }
  return windows()->DefaultProcedure(message);
}

void CallerWindow::InitDialog() {
  // The skin must exist first: both placements below read its window rectangle.
  BindSkin(skinName_);
  if (skin_->HasFlag(kSkinOverlay)) {
    PlaceOverlay();
  } else {
    windows()->Move(handle_, skin_->WindowRect(), false);
  }
  // A photo path given through SetTexts is loaded here, on the UI thread; a missing file shows no
  // photo.
  if (!photoPath_.empty() && context_.skins.files && context_.skins.files->FileExists(photoPath_)) {
    ShowPhotoFile(photoPath_);
  }
  if (autoCloseMs_ != 0) windows()->SetTimer(handle_, kAutoCloseTimer, autoCloseMs_);
}

void CallerWindow::BindSkin(std::optional<std::u16string_view> name) {
  skin_ = std::make_unique<Skin>(context_.skins,
                                 context_.settings ? &context_.settings->skins : nullptr, handle_);
  SelectSkin(*skin_, name, true, true);
}

void CallerWindow::PlaceOverlay() {
  const Rect window = skin_->WindowRect();
  Point origin{window.left, window.top};
  if (PhoneCallWindows* phone = context_.phoneWindows) {
    // The phone's windows are searched for only while none is known.
    if (phone->Found().empty()) phone->Find();
    const std::vector<WindowHandle> found = phone->Found();
    if (!found.empty()) {
      if (const auto saved = phone->SavedRect(found.front())) {
        // The skin's left and top become offsets from the phone's saved rectangle; for example, a
        // saved 0,60 and a skin at 10,20 put the overlay at 10,80.
        origin = {saved->left + window.left, saved->top + window.top};
        overlayPlaced_ = true;
      }
    }
  }
  windows()->Move(handle_, Rect::FromSize(origin.x, origin.y, window.Width(), window.Height()),
                  false);
  // Copied after the move, so the background shows what lies at the overlay's final place.
  CopyScreenIntoBackground(origin);
}

void CallerWindow::CopyScreenIntoBackground(Point origin) {
  const Rect window = skin_->WindowRect();
  // Opaque white first, so pixels the grab does not cover stay white.
  skin_->background = FilledBitmap(window.Width(), window.Height(), 0xFFFFFFFF);
  skin_->Touch();
  if (!windows() || window.IsEmpty()) return;
  const Bitmap copy =
      windows()->GrabScreen(Rect::FromSize(origin.x, origin.y, window.Width(), window.Height()));
  // The copy is clipped to the screen: it starts at the screen's edge when
  // the window begins left of or above it.
  const int offsetX = std::max(0, -origin.x);
  const int offsetY = std::max(0, -origin.y);
  Bitmap& background = *skin_->background;
  for (int y = 0; y < copy.height && y + offsetY < background.height; ++y) {
    for (int x = 0; x < copy.width && x + offsetX < background.width; ++x) {
      // Alpha is forced opaque for every copied pixel.
      background.pixels[static_cast<size_t>(y + offsetY) * background.width + x + offsetX] =
          copy.At(x, y) | 0xFF000000u;
    }
  }
}

void CallerWindow::ShowPhotoFile(std::u16string_view path) {
  if (!context_.skins.files || !context_.skins.imaging) return;
  auto photo = LoadPhotoFile(*context_.skins.files, *context_.skins.imaging, path, skin_->photoRect,
                             skin_->scale());
  uint64_t load = 0;
  {
    std::lock_guard lock(photoLock_);
    // A new load number makes any loader still running lose to this photo.
    load = ++photoLoad_;
  }
  SetPhoto(load, std::move(photo), skin_->HasFlag(kSkinSeeThroughPhoto));
  // Called directly, since this already runs on the UI thread.
  OnPhotoReady(load);
}

void CallerWindow::StartPhotoLoad(const CallPhotoSearch& search) {
  if (!skin_ || !context_.skins.files || !context_.skins.imaging) return;
  CallPhotoSearch full = search;
  if (context_.settings) {
    full.photoFolder = context_.settings->PhotoFolder();
    full.defaultPhoto = context_.settings->DefaultPhoto;
  }
  // The skin's values are copied now, so the thread never reads the skin.
  const Rect photoRect = skin_->photoRect;
  const int scale = skin_->scale();
  const bool seeThrough = skin_->HasFlag(kSkinSeeThroughPhoto);
  uint64_t load = 0;
  {
    std::lock_guard lock(photoLock_);
    load = ++photoLoad_;
  }
  // Assigning a new jthread requests stop on the previous loader and joins it first, so only one
  // loader thread runs at a time.
  photoThread_ = std::jthread([this, full = std::move(full), photoRect, scale, seeThrough, load] {
    ContactPictureLoader contactPicture;
    if (ContactCache* contacts = context_.contacts) {
      contactPicture = [contacts](int32_t id, int width, int height) {
        return contacts->LoadContactPicture(id, width, height);
      };
    }
    auto photo = FindCallPhoto(full, *context_.skins.files, *context_.skins.imaging, contactPicture,
                               photoRect, scale);
    SetPhoto(load, std::move(photo), seeThrough);
    const WindowHandle window = handle_;
    // Posted rather than called, so the GIF view and the repaint happen on the UI thread; nothing
    // is posted once the window is gone.
    if (window != kNoWindow) windows()->Post(window, kPhotoReadyMessage, load, 0);
  });
}

void CallerWindow::WaitForPhotoLoad() {
  if (photoThread_.joinable()) photoThread_.join();
}

void CallerWindow::ReleasePhoto() {
  uint64_t load = 0;
  {
    std::lock_guard lock(photoLock_);
    // Raising the number makes a loader still running drop its result in SetPhoto.
    load = ++photoLoad_;
    photo_ = QImage();
    gifPath_.clear();
  }
  const WindowHandle window = handle_;
  if (window != kNoWindow) windows()->Post(window, kPhotoReadyMessage, load, 0);
}

void CallerWindow::SetPhoto(uint64_t load, std::optional<LoadedPhoto> photo, bool seeThrough) {
  // Made outside the lock: the painter waits for it.
  QImage image;
  // A see-through skin paints even a GIF as a still image under its picture; other GIFs are played
  // by the GIF view and are not painted.
  const bool gif = photo && !seeThrough && IsGifPath(photo->path);
  if (photo && !gif) image = ToQImage(photo->picture);
  std::lock_guard lock(photoLock_);
  if (load != photoLoad_) return;  // released or replaced meanwhile
  photo_ = image;
  // The rectangle is kept for a GIF too, since the GIF view is placed by it.
  photoRect_ = photo ? ToQRect(photo->rect) : QRect();
  gifPath_ = gif ? photo->path : std::u16string();
}

CallerPhotoImage CallerWindow::Photo() const {
  std::lock_guard lock(photoLock_);
  return {photo_, photoRect_};
}

void CallerWindow::OnPhotoReady(uint64_t load) {
  std::u16string gif;
  Rect rect;
  {
    std::lock_guard lock(photoLock_);
    // A stale message is ignored; for example, load 3 posted after ReleasePhoto raised the number
    // to 4 changes nothing.
    if (load != photoLoad_) return;
    gif = gifPath_;
    rect = Rect::FromSize(photoRect_.x(), photoRect_.y(), photoRect_.width(), photoRect_.height());
  }
  if (gif.empty()) {
    RemoveGifView();
  } else {
    ShowGif(gif, rect);
  }
  // The repaint shows the new photo, or its absence, painted.
  if (handle_ != kNoWindow) windows()->Invalidate(handle_);
}

void CallerWindow::ShowGif(const std::u16string& path, const Rect& rect) {
  // Any earlier view goes first, so at most one GIF view exists.
  RemoveGifView();
  const auto bytes = ReadPictureBytes(*context_.skins.files, path);
  auto* view = bytes ? new GifView(*bytes, QSize(rect.Width(), rect.Height())) : nullptr;
  // On failure nothing shows the photo, since photo_ stays empty for a GIF.
  if (!view || !view->valid()) {
    LogDebug(kDisplayLog, "the GIF photo " + ToUtf8(path) + " cannot be played");
    delete view;
    return;
  }
  WindowSpec spec;
  spec.className = kGifViewClass;
  spec.style = wm::kStyleChild | wm::kStyleVisible;
  spec.rect = rect;
  spec.parent = handle_;
  // A tap on the photo is a tap on the window.
  gifView_ = windows()->CreateWindow(spec, view, [this, rect](const Message& m) -> int64_t {
    if (m.message != wm::kLButtonDown || handle_ == kNoWindow)
      return windows()->DefaultProcedure(m);
    const Point at = PointOf(m.lParam);
    // The point moves from the view's coordinates to the window's; for example, a tap at 5,5 in a
    // view at 20,40 reaches the window as 25,45.
    return HandleMessage(
        {handle_, m.message, m.wParam, wm::MakeLong(at.x + rect.left, at.y + rect.top)});
  });
}

void CallerWindow::RemoveGifView() {
  const WindowHandle view = gifView_;
  // Cleared before the view is destroyed, so that code running during the destruction finds no
  // view.
  gifView_ = kNoWindow;
  if (view != kNoWindow && windows()) windows()->DestroyWindow(view);
}

void CallerWindow::OnDestroy() {
  windows()->KillTimer(handle_, kAutoCloseTimer);
  gifView_ = kNoWindow;  // destroyed with the window
  // Detached, so that a paint arriving after this does not reach this object.
  if (view_) view_->Detach();
  view_ = nullptr;
  if (skin_) skin_->window = kNoWindow;
  handle_ = kNoWindow;
}

void CallerWindow::Paint(QPainter& painter, const QRect& dirty) {
  // Until kCreate binds a skin there is nothing to paint from.
  if (!skin_) {
    painter.fillRect(dirty, Qt::white);
    return;
  }
  painter_.Paint(painter, *skin_, texts_, Photo(), dirty);
}

}  // namespace orvane
