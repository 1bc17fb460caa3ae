/*
 * Runs a modal browser over the shared BrowserFolder. Fill takes the folder's rows from
 * BrowserRows and mirrors them in a two-column model. Activate goes up, enters a folder or picks a
 * file, and the key filter wraps up and down across the rows. Moving to a picture row starts a
 * delay timer, after which ShowPreview loads, scales and briefly shows the picture over the list.
 * The two entry functions check the start folder, run the dialog and copy out the path.
 */
#include "ui/file_browser.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "base/ascii.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/browser_rows.h"
#include "ui/dialog_surface.h"
#include "ui/dialog_texts.h"
#include "ui/phone_dialog.h"
#include "ui/qt_text.h"

namespace orvane {
namespace {

constexpr uint32_t kTitleOpen = 40120;
constexpr uint32_t kHeaderName = 40113;
constexpr uint32_t kHeaderSize = 40112;
constexpr uint32_t kFolderText = 40114;
constexpr DialogTemplate kBrowserTemplate{kBrowserDialog, kTitleOpen, {}};

// Pictures shown in the preview, and how long.
constexpr const char16_t* kPictureExtensions[] = {u".bmp", u".gif", u".jpg", u".png"};
constexpr int kPreviewDelayMs = 500;
constexpr int kPreviewShownMs = 3000;
constexpr int kPreviewSide = 80;
// The byte limit passed to ReadWholeFile for a preview: 16 << 20, that is 16 MiB.
constexpr uint64_t kMaxPreviewBytes = 16u << 20;

bool IsPicture(std::u16string_view name) {
  for (const char16_t* extension : kPictureExtensions) {
    const std::u16string_view e(extension);
    // The name must be longer than the extension, so a bare ".png" is not a picture; ASCII case is
    // ignored, so "A.JPG" matches.
    if (name.size() > e.size() && AsciiLowerCopy(name.substr(name.size() - e.size())) == e) {
      return true;
    }
  }
  return false;
}

// The two columns share the width three to two.
class BrowserList : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTreeView::resizeEvent(event);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Splits the width less the scroll bar into five units. With width 240, bar 16 and border 1:
    // (240-16+4)/5 = 45, so the columns get 135 and 90.
    const int unit = (width() - bar + 2 * (border + 1)) / 5;
    setColumnWidth(0, 3 * unit);
    setColumnWidth(1, 2 * unit);
  }
};

class BrowserDialog : public PhoneDialog {
 public:
  BrowserDialog(const Platform& platform, BrowseMode mode, std::u16string_view extensions)
      : PhoneDialog(platform, kBrowserTemplate), mode_(mode), extensions_(extensions) {
    // The form column is hidden, so the list below fills the surface.
    surface()->SetColumnShown(false);
    list_ = new BrowserList(surface());
    list_->setProperty(kControlIdProperty, static_cast<uint>(kBrowserList));
    list_->setAccessibleName(QText(LoadString(kTitleOpen)));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setItemsExpandable(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setIconSize(QSize(16 * scale(), 16 * scale()));
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    model_ = new QStandardItemModel(0, 2, list_);
    model_->setHorizontalHeaderLabels(
        {QText(LoadString(kHeaderName)), QText(LoadString(kHeaderSize))});
    model_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list_->setModel(model_);
    // Key presses on the list reach OnKey through keys_ before the tree view handles them.
    list_->installEventFilter(&keys_);
    keys_.browser = this;
    QObject::connect(list_, &QAbstractItemView::clicked,
                     [this](const QModelIndex& index) { Activate(index.row()); });
    // Each change of the current row, by keys, taps or Fill, re-decides the preview.
    QObject::connect(list_->selectionModel(), &QItemSelectionModel::currentChanged,
                     [this](const QModelIndex& index) { PreviewRow(index.row()); });
    surface()->AddBelow(list_, 1);

    preview_ = new QLabel(surface());
    preview_->setFrameShape(QFrame::Box);
    preview_->setAutoFillBackground(true);
    preview_->setContentsMargins(1, 1, 1, 1);
    preview_->hide();
    // The timers die with the window's widgets, before anything they touch.
    previewDelay_ = new QTimer(preview_);
    previewHide_ = new QTimer(preview_);
    previewDelay_->setSingleShot(true);
    previewHide_->setSingleShot(true);
    QObject::connect(previewDelay_, &QTimer::timeout, [this] { ShowPreview(); });
    QObject::connect(previewHide_, &QTimer::timeout, [this] { preview_->hide(); });
  }

  std::u16string result;

 protected:
  void Load() override { Fill(); }

  void Ok() override {
    // In folder mode, OK confirms the folder being shown, whatever row is selected.
    if (mode_ == BrowseMode::Folder) {
      End(1);
      return;
    }
    const int row = list_->currentIndex().row();
    // In file mode, OK acts only on a file row; on a folder or up row it does nothing.
    if (row >= 0 && rows_[static_cast<size_t>(row)].kind == BrowserRow::Kind::File) Activate(row);
  }

 private:
  struct Keys : QObject {
    BrowserDialog* browser = nullptr;
    // Only key presses are forwarded; a true result from OnKey consumes the key.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      return browser->OnKey(key);
    }
  };

  bool OnKey(int key) {
    const int row = list_->currentIndex().row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Activate(row);
      return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      // When WrappedRow yields a row, the selection jumps there; otherwise the key goes on to the
      // tree view.
      if (const auto wrapped = WrappedRow(key == Qt::Key_Down, row, model_->rowCount())) {
        Select(*wrapped);
        return true;
      }
    }
    return false;
  }

  void Fill() {
    // Any preview is hidden first, since its row may not survive the refill.
    preview_->hide();
    rows_ = BrowserRows(*platform().files, BrowserFolder(), mode_, extensions_,
                        LoadString(kFolderText));
    model_->removeRows(0, model_->rowCount());
    const QIcon folderIcon = list_->style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = list_->style()->standardIcon(QStyle::SP_FileIcon);
    for (const BrowserRow& row : rows_) {
      auto* name = new QStandardItem(QText(row.name));
      if (row.kind == BrowserRow::Kind::Folder) name->setIcon(folderIcon);
      if (row.kind == BrowserRow::Kind::File) name->setIcon(fileIcon);
      auto* size = new QStandardItem(QText(row.size));
      size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      model_->appendRow({name, size});
    }
    // The first row is made current so the keys and OK have a row at once; an empty folder leaves
    // none current.
    if (!rows_.empty()) Select(0);
    list_->setFocus(Qt::OtherFocusReason);
  }

  void Select(int row) {
    const QModelIndex index = model_->index(row, 0);
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
  }

  void Activate(int row) {
    // A click or Enter can come with row -1 when nothing is current; such rows are ignored.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const BrowserRow& chosen = rows_[static_cast<size_t>(row)];
    std::u16string& folder = BrowserFolder();
    switch (chosen.kind) {
      case BrowserRow::Kind::Up:
        folder = ParentFolder(folder);
        Fill();
        return;
      case BrowserRow::Kind::Folder:
        // The +1 counts the backslash appended below; a path that would be too long is refused and
        // the folder is left unchanged.
        if (folder.size() + chosen.name.size() + 1 > kMaxBrowserPath) {
          Refuse(Refusal{kTextPathTooLong, kTextCaptionWarning, kBrowserList, {}});
          return;
        }
        // Folders keep a trailing backslash, so a file's path is simply folder plus name.
        folder += chosen.name + u"\\";
        Fill();
        return;
      case BrowserRow::Kind::File:
        if (folder.size() + chosen.name.size() > kMaxBrowserPath) {
          Refuse(Refusal{kTextPathTooLong, kTextCaptionWarning, kBrowserList, {}});
          return;
        }
        result = folder + chosen.name;
        End(1);
        return;
    }
  }

  void PreviewRow(int row) {
    // Any row change cancels a pending or shown preview before a new one is considered.
    previewDelay_->stop();
    previewHide_->stop();
    preview_->hide();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const BrowserRow& chosen = rows_[static_cast<size_t>(row)];
    if (chosen.kind != BrowserRow::Kind::File || !IsPicture(chosen.name)) return;
    previewPath_ = BrowserFolder() + chosen.name;
    previewRow_ = row;
    // The half-second delay means rows passed over quickly are never read.
    previewDelay_->start(kPreviewDelayMs);
  }

  void ShowPreview() {
    const auto bytes = ReadWholeFile(*platform().files, previewPath_, kMaxPreviewBytes);
    QImage picture;
    // A file that cannot be read or decoded shows no preview.
    if (!bytes || !picture.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) return;
    const int side = kPreviewSide * scale();
    preview_->setPixmap(QPixmap::fromImage(
        picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    preview_->adjustSize();
    // At the row's left edge: below the header when the row lies in the
    // lower half, else near the bottom.
    const QRect rowRect = list_->visualRect(model_->index(previewRow_, 0));
    const QPoint rowAt = list_->viewport()->mapTo(surface(), rowRect.topLeft());
    const int top = rowAt.y() > surface()->height() / 2
                        ? list_->viewport()->mapTo(surface(), QPoint(0, 0)).y()
                        : surface()->height() - 80 * scale();
    // Clamped so that the preview never starts above or left of the surface.
    preview_->move(std::max(0, rowAt.x()), std::max(0, top));
    preview_->raise();
    preview_->show();
    // The preview hides itself after three seconds.
    previewHide_->start(kPreviewShownMs);
  }

  BrowseMode mode_;
  std::u16string extensions_;
  BrowserList* list_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  Keys keys_;
  std::vector<BrowserRow> rows_;
  QLabel* preview_ = nullptr;
  QTimer* previewDelay_ = nullptr;
  QTimer* previewHide_ = nullptr;
  std::u16string previewPath_;
  int previewRow_ = -1;
};

}  // namespace

int BrowseForFile(const Platform& platform, WindowHandle owner, std::u16string_view extensions,
                  std::u16string* path) {
  // Without a file system, the browse counts as cancelled.
  if (!platform.files) return 0;
  // File mode starts from the shared folder, after CheckStartFolder has checked it.
  BrowserFolder() = CheckStartFolder(*platform.files, BrowserFolder());
  BrowserDialog browser(platform, BrowseMode::File, extensions);
  if (browser.Run(owner) != 1) return 0;
  *path = browser.result;
  return 1;
}

int BrowseForFolder(const Platform& platform, WindowHandle owner, std::u16string* folder) {
  if (!platform.files) return 0;
  BrowserFolder() = CheckStartFolder(*platform.files, *folder);
  BrowserDialog browser(platform, BrowseMode::Folder, {});
  // Any result other than 1 counts as cancelled.
  const int result = browser.Run(owner) == 1 ? 1 : 0;
  *folder = BrowserFolder();
  return result;
}

}  // namespace orvane
