// The rows of the number chooser: one per number of a contact, in the
// order of the number-type bits (mobile first), each with the place the
// area database gives the number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "callerid/area_database.h"
#include "callerid/contact.h"

namespace orvane {

struct ChooserRow {
  uint32_t type = 0;           // the number-type bit; 0 for a number without a contact
  std::u16string number;       // as stored
  std::u16string description;  // the area description, or empty
};

// The area description of a number: the database's lookup of a cleaned
// copy; empty without a loaded database.
std::u16string AreaDescriptionOf(const AreaDatabase* areas, std::u16string_view number);

// A contact's numbers: one row per type bit from 0x001 to 0x400 set in its
// flags, in increasing order.
std::vector<ChooserRow> ChooserRows(const Contact& contact, const AreaDatabase* areas);
// A number that belongs to no contact: its one row.
std::vector<ChooserRow> ChooserRows(std::u16string_view number, const AreaDatabase* areas);

// The string id of the label of a number-type bit ("Мобильный" ...); 0 for
// none.
uint32_t NumberTypeLabel(uint32_t type);

}  // namespace orvane
