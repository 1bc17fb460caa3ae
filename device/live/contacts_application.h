// The phone's own contacts program, "\Windows\poutlook.exe": the card of
// one contact (class "ContactCard", its title the contact's name), which is
// also its editor. Its fields are stock widgets with control ids:
//
//   101 first name   102 last name   110-120 the numbers, by field
//   (mobile, home, work, home 2, work 2, home fax, work fax, radio, car,
//   pager, assistant)   130 company   131 department   132 job title
//   140 the picture     141 a new picture (a file of the phone)
//   142 remove the picture
//
// "Save" (left soft key) writes the contact through the phone's contact
// store; "Cancel" (right soft key) or Back leaves it as it was. The card is
// what programs open through the object model (Display and Edit of a
// contact), and it runs modal to its program until the user leaves it.
#pragma once

#include <memory>

#include "device/device.h"
#include "device/screen/phone_screen.h"

namespace orvane::device {

inline constexpr char16_t kContactsProgram[] = u"\\Windows\\poutlook.exe";
inline constexpr char16_t kContactCardClass[] = u"ContactCard";
inline constexpr uint16_t kCardFirstName = 101;
inline constexpr uint16_t kCardLastName = 102;
inline constexpr uint16_t kCardFirstNumber = 110;
inline constexpr uint16_t kCardCompany = 130;
inline constexpr uint16_t kCardDepartment = 131;
inline constexpr uint16_t kCardJobTitle = 132;
inline constexpr uint16_t kCardPicture = 140;
inline constexpr uint16_t kCardPictureFile = 141;
inline constexpr uint16_t kCardRemovePicture = 142;
inline constexpr uint32_t kCardSaveCommand = 1;
inline constexpr uint32_t kCardCancelCommand = 2;
// The largest picture file the card takes.
inline constexpr uint64_t kMaxCardPictureBytes = 4u << 20;

class ContactsApplication {
 public:
  ContactsApplication(PhoneScreen& screen, Device& device);
  ~ContactsApplication();
  ContactsApplication(const ContactsApplication&) = delete;
  ContactsApplication& operator=(const ContactsApplication&) = delete;

  // Shows the contact's card until the user saves or leaves it. UI thread
  // only (the card is not shown from another thread).
  DeviceContactStore::CardOutcome ShowCard(const ContactItem& item);
  // The card on the screen, or kNoWindow.
  WindowHandle CardWindow() const { return card_; }

 private:
  class CardForm;
  int64_t Procedure(const Message& message);
  // Writes the form into the contact; false when it cannot be saved.
  bool Save(const CardForm& form, ContactItem item);

  PhoneScreen& screen_;
  Device& device_;
  std::unique_ptr<ScreenWindowSystem> windows_;
  WindowHandle card_ = kNoWindow;
};

}  // namespace orvane::device
