// A contact as the program keeps it in memory: one entry of the phone's
// contact store or of the SIM phone book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// Defined with the rule store; a contact only points at them.
struct GroupRule;
struct RingAssignment;

// Number-type bits of Contact::flags, in the order of the contact editor's rows.
inline constexpr uint32_t kNumberMobile = 0x001;
inline constexpr uint32_t kNumberHome = 0x002;
inline constexpr uint32_t kNumberWork = 0x004;
inline constexpr uint32_t kNumberHome2 = 0x008;
inline constexpr uint32_t kNumberWork2 = 0x010;
inline constexpr uint32_t kNumberHomeFax = 0x020;
inline constexpr uint32_t kNumberWorkFax = 0x040;
inline constexpr uint32_t kNumberRadio = 0x080;
inline constexpr uint32_t kNumberCar = 0x100;
inline constexpr uint32_t kNumberPager = 0x200;
inline constexpr uint32_t kNumberAssistant = 0x400;
// Other Contact::flags bits.
inline constexpr uint32_t kContactSimEntry = 0x1000;
inline constexpr uint32_t kContactHasPicture = 0x2000;

// One number of a contact, as stored, with its number-type bit.
struct ContactNumber {
  uint32_t type = 0;
  std::u16string number;

  friend bool operator==(const ContactNumber&, const ContactNumber&) = default;
};

struct Contact {
  // Object identifier in the contact store; -(index + 2) for a SIM entry.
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
  // The contact's numbers in number-type bit order, one per type.
  std::vector<ContactNumber> numbers;
  // When the contact entered the directory that holds it, which keeps this
  // for itself: of the contacts sharing a number, the earliest answers.
  uint64_t loadOrder = UINT64_MAX;
};

}  // namespace orvane
