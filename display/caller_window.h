// The caller window: the skinned window that shows who is calling, a name
// or number, a description (company, department, job title, area), two
// labels, a photo and up to three buttons, all placed by its skin.
//
// It is a window of the phone's window system: a widget that only paints
// (CallerView, through Paint()) and a window procedure (HandleMessage())
// that handles its messages. The base window closes at a tap, a key or
// after its auto-close time; windows built on it (the incoming-call window,
// the fake call's ringing window) replace the handling of the messages they
// treat differently and leave the rest to HandleMessage().
//
// Threads: the window, its skin and its texts belong to the UI thread. The
// photo is shared with the photo loader thread under the photo lock:
// StartPhotoLoad() and ReleasePhoto() may be called from any thread.
#pragma once

#include <QImage>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "display/caller_painter.h"
#include "display/caller_photo.h"
#include "display/skin.h"

namespace orvane {

class AppSettings;
class CallerView;
class ContactCache;
class PhoneCallWindows;

// What caller windows use of the program.
struct CallerDisplayContext {
  SkinEnvironment skins;
  // The skin list, the photo folder and the default photo.
  AppSettings* settings = nullptr;
  // The contact directory, for contacts' own pictures; may be null.
  ContactCache* contacts = nullptr;
  // The phone application's call windows, shared by every caller window;
  // null where there is no phone application to lie over.
  PhoneCallWindows* phoneWindows = nullptr;
};

// The window class caller windows are registered with.
inline constexpr char16_t kCallerWindowClass[] = u"RinglynCaller";
// Posted by the photo loader when a photo has been found (wParam: the
// load's number): the window shows a GIF photo in its GIF view, or paints
// the photo and removes the view.
inline constexpr uint32_t kPhotoReadyMessage = wm::kUser + 22;
inline constexpr uint32_t kAutoCloseTimer = 1;

// The preview of a skin (rule editor, fake-call settings): a caller window
// with the skin that closes after kPreviewCloseMs or at the first tap or
// key, showing the number text "1234567890", the description "This is only
// for test" and the photo (none when empty); runs modally until it closes.
inline constexpr uint32_t kPreviewCloseMs = 5000;
void PreviewSkin(const CallerDisplayContext& context, std::u16string_view skinValue,
                 std::u16string_view photoPath, WindowHandle owner = kNoWindow);

class CallerWindow {
 public:
  // Loads the two labels (strings 40087 and 40088); the skin is chosen when
  // the window is made. autoCloseMs 0 never closes by itself.
  CallerWindow(CallerDisplayContext context, std::u16string skinName, uint32_t autoCloseMs);
  // Destroys the window if it still exists and waits for the photo loader.
  virtual ~CallerWindow();
  CallerWindow(const CallerWindow&) = delete;
  CallerWindow& operator=(const CallerWindow&) = delete;

  // Absent arguments leave their field as it was. The photo path is the
  // picture the base window shows when it is made.
  void SetTexts(std::optional<std::u16string_view> description,
                std::optional<std::u16string_view> numberText,
                std::optional<std::u16string_view> photoPath);

  // Makes the window (hidden, or shown when visible is set), owned by owner;
  // the window system sends it kCreate, on which it binds its skin. False
  // when the window cannot be made. UI thread.
  bool Create(WindowHandle owner, bool visible);
  // Runs the window as a modal dialog until it closes (making it first when
  // needed) and destroys it; returns the modal result.
  int64_t ShowModal(WindowHandle owner = kNoWindow);
  void Destroy();

  WindowHandle handle() const { return handle_; }
  // Null until the window is made.
  Skin* skin() { return skin_.get(); }
  const Skin* skin() const { return skin_.get(); }
  const CallerTexts& texts() const { return texts_; }
  const std::u16string& photoPath() const { return photoPath_; }
  // The contact directory whose own pictures photos come from, when it is
  // made after the window. Before the first photo load.
  void UseContacts(ContactCache* contacts) { context_.contacts = contacts; }
  bool closeOnTap() const { return closeOnTap_; }
  void SetCloseOnTap(bool close) { closeOnTap_ = close; }
  // The photo as it is painted (empty image for none), and whether a GIF
  // view shows it.
  CallerPhotoImage Photo() const;
  WindowHandle gifView() const { return gifView_; }

  // The window procedure.
  virtual int64_t HandleMessage(const Message& message);
  // Paints the window; painter in window device pixels. UI thread.
  void Paint(QPainter& painter, const QRect& dirty);

  // The photo search of a ringing call (see FindCallPhoto) on a new photo
  // loader thread; the skin's photo rectangle and see-through flag, the
  // photo folder and the default photo are taken now. A later load or
  // ReleasePhoto() wins over a load still running. Any thread; the skin
  // must not change while it is called.
  void StartPhotoLoad(const CallPhotoSearch& search);
  // Drops the photo; the GIF view goes when the UI thread next runs.
  void ReleasePhoto();
  // Waits for the photo loader thread to end.
  void WaitForPhotoLoad();

 protected:
  // Dialog initialisation of the base window: binds and chooses the skin,
  // places an overlay skin and copies the screen beneath it, loads the
  // photo path and starts the auto-close timer.
  virtual void InitDialog();
  // Makes the skin for the window and chooses the skin name (shaped, for
  // a popup).
  void BindSkin(std::optional<std::u16string_view> name);
  // Places an overlay window over the phone application's call window
  // (found once when none is known) and fills its background with the
  // screen beneath it.
  void PlaceOverlay();
  // Fills the skin's background with white, then copies the screen area
  // of the window's size at origin (screen device pixels) into it. The
  // window must be hidden, so that the copy shows what lies beneath.
  void CopyScreenIntoBackground(Point origin);
  // Loads and fits a picture file as the photo (a GIF goes into the GIF
  // view unless the skin draws the photo under its picture).
  void ShowPhotoFile(std::u16string_view path);
  void RemoveGifView();
  const CallerDisplayContext& context() const { return context_; }
  WindowSystem* windows() const { return context_.skins.windows; }

 private:
  void OnDestroy();
  void OnPhotoReady(uint64_t load);
  void SetPhoto(uint64_t load, std::optional<LoadedPhoto> photo, bool seeThrough);
  void ShowGif(const std::u16string& path, const Rect& rect);
  std::u16string Title() const;

  CallerDisplayContext context_;
  std::u16string skinName_;
  uint32_t autoCloseMs_ = 0;
  bool closeOnTap_ = true;
  CallerTexts texts_;
  std::u16string photoPath_;
  std::unique_ptr<Skin> skin_;
  CallerPainter painter_;
  std::atomic<WindowHandle> handle_{kNoWindow};
  QPointer<CallerView> view_;
  WindowHandle gifView_ = kNoWindow;
  // Placed over the phone's call window: activation keeps that place.
  bool overlayPlaced_ = false;

  mutable std::mutex photoLock_;
  QImage photo_;
  QRect photoRect_;
  std::u16string gifPath_;
  uint64_t photoLoad_ = 0;
  // Last, so that it ends before the members its thread uses.
  std::jthread photoThread_;
};

}  // namespace orvane
