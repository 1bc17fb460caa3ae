/*
 * Shows one contact as an editable card in a modal window on the phone screen and saves it when
 * the user picks Save. ShowCard builds a CardForm, puts it in a popup window with Save and Cancel
 * soft keys and runs the window modally. Procedure ends the modal loop with 1 for Save and with 0
 * for Cancel or close, and Escape in the form also ends it with 0. After the loop, Save writes the
 * form into a copy of the item, applies the picture choices and stores the contact through a
 * contacts session. card_ holds the open card's handle, which keeps the application to one card at
 * a time.
 */
#include "device/live/contacts_application.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

#include "base/log.h"
#include "base/text.h"
#include "platform/control_ids.h"

namespace orvane::device {
namespace {

// The numbers' labels, in the order of the contact's number fields.
constexpr const char* kNumberLabels[kContactNumberCount] = {
    "Mobile",   "Home",  "Work", "Home 2", "Work 2",   "Home fax",
    "Work fax", "Radio", "Car",  "Pager",  "Assistant"};

// Builds the QString from the view's pointer and length, so the text need not end in a null
// character.
QString CardText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Each control gets both its control id and an accessible name, so it can be found by either one.
void Identify(QWidget* widget, uint16_t id, const QString& label) {
  widget->setProperty(kControlIdProperty, static_cast<uint>(id));
  widget->setAccessibleName(label);
}

// The picture bytes of a contact's record, or none.
std::vector<uint8_t> StoredPicture(Device& device, int32_t oid) {
  // Returns no bytes when the database does not open, the oid is not positive, the seek finds no
  // record (0) or the record has no picture.
  auto db = OpenContactsDatabase(device.records(), device.info().Os());
  if (!db || oid <= 0 || db->SeekRecord(static_cast<RecordId>(oid)) == 0) return {};
  const PropertyId which[] = {contactdb::kPicture};
  const auto read = db->Read(which);
  if (!read || read->empty() || !read->front().found) return {};
  return read->front().bytes;
}

}  // namespace

// The card's fields in one column that scrolls; up and down walk them.
class ContactsApplication::CardForm : public QScrollArea {
 public:
  // Every control is a child of column, and setWidget hands column to the scroll area, which owns
  // it from then on.
  CardForm(const ContactItem& item, const std::vector<uint8_t>& picture, const PhoneTheme& theme)
      : theme_(theme) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    column->setAutoFillBackground(true);
    auto* form = new QFormLayout(column);
    // WrapAllRows puts each label above its field, so each field gets the full width of the
    // column.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setContentsMargins(theme_.Px(4), theme_.Px(3), theme_.Px(4), theme_.Px(3));
    form->setVerticalSpacing(theme_.Px(2));
    const auto edit = [&](uint16_t id, const QString& label, std::u16string_view text) {
      auto* field = new QLineEdit(CardText(text), column);
      Identify(field, id, label);
      form->addRow(label, field);
      return field;
    };
    picture_ = new QLabel(column);
    Identify(picture_, kCardPicture, QStringLiteral("Picture"));
    picture_->setAlignment(Qt::AlignCenter);
    QImage image;
    // A picture is scaled to fit 48 by 48 theme units with its proportions kept; bytes that Qt
    // cannot decode show "No picture" instead.
    if (!picture.empty() && image.loadFromData(picture.data(), static_cast<int>(picture.size()))) {
      const int side = theme_.Px(48);
      picture_->setPixmap(QPixmap::fromImage(
          image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
      picture_->setText(QStringLiteral("No picture"));
    }
    form->addRow(picture_);
    first_ = edit(kCardFirstName, QStringLiteral("First name"), item.firstName);
    last_ = edit(kCardLastName, QStringLiteral("Last name"), item.lastName);
    if (item.firstName.empty() && item.lastName.empty()) {
      // A contact filed only under its name: that name is its last name.
      last_->setText(CardText(item.fileAs));
    }
    // Number i gets control id kCardFirstNumber + i and the label kNumberLabels[i], so ids, labels
    // and fields all follow the same order.
    for (size_t i = 0; i < kContactNumberCount; ++i) {
      numbers_[i] =
          edit(static_cast<uint16_t>(kCardFirstNumber + i), kNumberLabels[i], item.numbers[i]);
      numbers_[i]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    }
    company_ = edit(kCardCompany, QStringLiteral("Company"), item.company);
    department_ = edit(kCardDepartment, QStringLiteral("Department"), item.department);
    jobTitle_ = edit(kCardJobTitle, QStringLiteral("Job title"), item.jobTitle);
    // Starts empty; Save reads the named file from the device's files.
    pictureFile_ = edit(kCardPictureFile, QStringLiteral("New picture (file)"), u"");
    removePicture_ = new QCheckBox(QStringLiteral("Remove the picture"), column);
    Identify(removePicture_, kCardRemovePicture, QStringLiteral("Remove the picture"));
    // The checkbox is enabled only when the contact has a picture to remove.
    removePicture_->setEnabled(item.hasPicture);
    form->addRow(removePicture_);
    setWidget(column);
    firstName_ = item.firstName;
    // Read back from the field because last_ may hold fileAs; this way an unchanged card compares
    // equal in WriteInto.
    lastName_ = last_->text().toStdU16String();
  }

  void FocusFirst() { first_->setFocus(Qt::OtherFocusReason); }
  // Back (outside a field's text) leaves the card.
  std::function<void()> leave;

  // The contact as the form has it.
  void WriteInto(ContactItem& item) const {
    const std::u16string first = first_->text().toStdU16String();
    const std::u16string last = last_->text().toStdU16String();
    // Example: a contact filed only as "Acme" shows "Acme" as its last name. Left as it is, its
    // fileAs is kept. Once edited, the names are set and fileAs is cleared.
    if (first != firstName_ || last != lastName_) {
      item.firstName = first;
      item.lastName = last;
      item.fileAs.clear();  // filed again under the names
    }
    for (size_t i = 0; i < kContactNumberCount; ++i) {
      item.numbers[i] = numbers_[i]->text().toStdU16String();
    }
    item.company = company_->text().toStdU16String();
    item.department = department_->text().toStdU16String();
    item.jobTitle = jobTitle_->text().toStdU16String();
  }
  std::u16string pictureFile() const { return pictureFile_->text().toStdU16String(); }
  bool removePicture() const { return removePicture_->isChecked(); }

 protected:
  // Up and Down move the focus between fields, and ensureWidgetVisible scrolls the focused field
  // into view. Return toggles the checkbox only while it has the focus and otherwise does nothing.
  // Escape calls leave when it is set.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      focusNextPrevChild(event->key() == Qt::Key_Down);
      if (QWidget* focused = focusWidget()) ensureWidgetVisible(focused);
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (focusWidget() == removePicture_) removePicture_->toggle();
      return;
    }
    if (event->key() == Qt::Key_Escape && leave) {
      leave();
      return;
    }
    QScrollArea::keyPressEvent(event);
  }

 private:
  // A reference: the theme passed in must outlive the form.
  const PhoneTheme& theme_;
  QLabel* picture_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLineEdit* numbers_[kContactNumberCount];
  QLineEdit* company_;
  QLineEdit* department_;
  QLineEdit* jobTitle_;
  QLineEdit* pictureFile_;
  QCheckBox* removePicture_;
  std::u16string firstName_;
  std::u16string lastName_;
};

ContactsApplication::ContactsApplication(PhoneScreen& screen, Device& device)
    : screen_(screen), device_(device), windows_(screen.WindowsFor(kContactsProgram)) {}

ContactsApplication::~ContactsApplication() {
  if (card_ != kNoWindow) windows_->DestroyWindow(card_);
}

DeviceContactStore::CardOutcome ContactsApplication::ShowCard(const ContactItem& item) {
  // Only the thread of the application object may build widgets here; any other thread gets
  // NotShown.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    LogDebug("orvane.live", "a contact card is shown from the UI thread only");
    return DeviceContactStore::CardOutcome::NotShown;
  }
  if (card_ != kNoWindow) return DeviceContactStore::CardOutcome::NotShown;  // one at a time
  auto* form = new CardForm(
      item, item.hasPicture ? StoredPicture(device_, item.oid) : std::vector<uint8_t>(),
      screen_.theme());
  WindowSpec spec;
  spec.className = kContactCardClass;
  spec.title = item.fileAs.empty() ? std::u16string(u"Contact") : item.fileAs;
  spec.style = wm::kStylePopup | wm::kStyleVisible;
  spec.rect = windows_->WorkArea();
  card_ = windows_->CreateWindow(spec, form, [this](const Message& m) { return Procedure(m); });
  if (card_ == kNoWindow) return DeviceContactStore::CardOutcome::NotShown;
  screen_.shell().InitDialog(card_, kInitDialogSizeFullScreen);
  screen_.shell().CreateMenuBar(card_, SoftKey{u"Save", kCardSaveCommand},
                                SoftKey{u"Cancel", kCardCancelCommand});
  windows_->SetFocus(card_);
  // Set after the window exists, so Escape ends the modal loop with 0, as Cancel does.
  form->leave = [this] { windows_->EndModal(card_, 0); };
  form->FocusFirst();
  // RunModal returns only after EndModal; 1 means Save was chosen.
  const bool saveAsked = windows_->RunModal(card_) == 1;
  const bool saved = saveAsked && Save(*form, item);
  // card_ is cleared before the window is destroyed, so a later ShowCard can open a new card and
  // the destructor does not destroy this window again.
  const WindowHandle shown = card_;
  card_ = kNoWindow;
  windows_->DestroyWindow(shown);
  return saved ? DeviceContactStore::CardOutcome::Saved : DeviceContactStore::CardOutcome::Closed;
}

// The item is taken by value, so the edits go into a copy and the caller's item is left unchanged.
bool ContactsApplication::Save(const CardForm& form, ContactItem item) {
  form.WriteInto(item);
  // An empty vector stands for removal; a readable new picture file, applied afterwards, replaces
  // it.
  if (form.removePicture()) item.picture = std::vector<uint8_t>();
  if (const std::u16string file = form.pictureFile(); !file.empty()) {
    const auto bytes = ReadWholeFile(device_.files(), file, kMaxCardPictureBytes);
    QImage image;
    // When ReadWholeFile returns nothing or the bytes are no image Qt can load, the picture stays
    // as it was and the rest of the contact is still saved.
    if (!bytes || !image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) {
      LogDebug("orvane.live", "the card takes no picture from " + ToUtf8(file));
    } else {
      item.picture = std::vector<uint8_t>(bytes->begin(), bytes->end());
    }
  }
  auto session = device_.contacts().Logon();
  // A session that fails to open or a failed Save both make ShowCard report Closed instead of
  // Saved.
  if (!session || !session->Save(item)) {
    LogDebug("orvane.live", "the contact card could not be saved");
    return false;
  }
  return true;
}

// Soft-key commands arrive as kCommand with the command id in the low word of wParam; any other
// command is ignored.
int64_t ContactsApplication::Procedure(const Message& message) {
  switch (message.message) {
    case wm::kCommand:
      if (wm::LowWord(message.wParam) == kCardSaveCommand) {
        windows_->EndModal(message.window, 1);
      } else if (wm::LowWord(message.wParam) == kCardCancelCommand) {
        windows_->EndModal(message.window, 0);
      }
      return 0;
    case wm::kClose:
      windows_->EndModal(message.window, 0);
      return 0;
    default:
      return windows_->DefaultProcedure(message);
  }
}

}  // namespace orvane::device
