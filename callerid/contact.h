// A contact as the program keeps it in memory: one entry of the phone's
// contact store or of the SIM phone book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/contact_store.h"

namespace orvane {

// Defined with the rule store; a contact only points at them.
struct GroupRule;
struct RingAssignment;

// Number-type bits of Contact::flags, in the order of the contact editor's
// rows: the bits of the contact store's number fields.
inline constexpr uint32_t kNumberMobile = NumberTypeBit(size_t(ContactNumberField::Mobile));
inline constexpr uint32_t kNumberHome = NumberTypeBit(size_t(ContactNumberField::Home));
inline constexpr uint32_t kNumberWork = NumberTypeBit(size_t(ContactNumberField::Work));
inline constexpr uint32_t kNumberHome2 = NumberTypeBit(size_t(ContactNumberField::Home2));
inline constexpr uint32_t kNumberWork2 = NumberTypeBit(size_t(ContactNumberField::Work2));
inline constexpr uint32_t kNumberHomeFax = NumberTypeBit(size_t(ContactNumberField::HomeFax));
inline constexpr uint32_t kNumberWorkFax = NumberTypeBit(size_t(ContactNumberField::WorkFax));
inline constexpr uint32_t kNumberRadio = NumberTypeBit(size_t(ContactNumberField::Radio));
inline constexpr uint32_t kNumberCar = NumberTypeBit(size_t(ContactNumberField::Car));
inline constexpr uint32_t kNumberPager = NumberTypeBit(size_t(ContactNumberField::Pager));
inline constexpr uint32_t kNumberAssistant = NumberTypeBit(size_t(ContactNumberField::Assistant));
// Every number-type bit.
inline constexpr uint32_t kNumberBits = NumberTypeBit(kContactNumberCount) - 1;
// Other Contact::flags bits.
inline constexpr uint32_t kContactSimEntry = 0x1000;
inline constexpr uint32_t kContactHasPicture = 0x2000;

// One number of a contact, as stored, with its number-type bit.
struct ContactNumber {
  uint32_t type = 0;
  std::u16string number;

  friend bool operator==(const ContactNumber&, const ContactNumber&) = default;
};

// A SIM entry's contact identifier and back: -(index + 2), so that no
// entry's identifier is 0 or -1.
constexpr int32_t SimEntryId(int index) {
  return -(index + 2);
}
constexpr int SimEntryIndex(int32_t id) {
  return -(id + 2);
}

struct Contact {
  // Object identifier in the contact store; SimEntryId(index) for a SIM entry.
  int32_t id = 0;
  std::u16string name;
  // Identifier of the contact's own picture (the record's object identifier).
  int32_t pictureId = 0;
  // Indexes into the directory's category-name list.
  std::vector<int> categories;
  std::u16string company;
  std::u16string department;
  std::u16string jobTitle;
  // The number of a SIM entry (kContactSimEntry only).
  std::u16string simNumber;
  // The contact's group rule and ring tone in the rule store, or none.
  GroupRule* group = nullptr;
  RingAssignment* ring = nullptr;
  uint32_t flags = 0;
  // Pinyin key of the name for the keypad search.
  std::u16string searchKey;
  // The key the name order compares (NameLetters::orderKey).
  std::u16string orderKey;
  // The contact's numbers in number-type bit order, one per type.
  std::vector<ContactNumber> numbers;
  // When the contact entered the directory that holds it, which keeps this
  // for itself: of the contacts sharing a number, the earliest answers.
  uint64_t loadOrder = UINT64_MAX;
};

}  // namespace orvane
