/*
 * Builds the number chooser's rows. Each set type bit gives the first number of that type,
 * together with the area description looked up from a cleaned copy of the number. NumberTypeLabel
 * maps each type bit to the string id of its label.
 */
#include "ui/number_chooser_rows.h"

#include "callerid/number_rules.h"

namespace orvane {

std::u16string AreaDescriptionOf(const AreaDatabase* areas, std::u16string_view number) {
  if (!areas || !areas->loaded() || number.empty()) return {};
  std::u16string cleaned(number);
  CleanNumber(&cleaned);
  return areas->LookupArea(cleaned);
}

std::vector<ChooserRow> ChooserRows(const Contact& contact, const AreaDatabase* areas) {
  std::vector<ChooserRow> rows;
  // Shifting left walks each single bit from kNumberMobile to kNumberAssistant. A flag set with no
  // number of that type adds no row, and break keeps only the first number of each type.
  for (uint32_t type = kNumberMobile; type <= kNumberAssistant; type <<= 1) {
    if (!(contact.flags & type)) continue;
    for (const ContactNumber& n : contact.numbers) {
      if (n.type != type) continue;
      rows.push_back({type, n.number, AreaDescriptionOf(areas, n.number)});
      break;
    }
  }
  return rows;
}

std::vector<ChooserRow> ChooserRows(std::u16string_view number, const AreaDatabase* areas) {
  // Type 0 makes NumberTypeLabel return 0, so the row shows no type label.
  return {{0, std::u16string(number), AreaDescriptionOf(areas, number)}};
}

uint32_t NumberTypeLabel(uint32_t type) {
  switch (type) {
    case kNumberMobile:
      return 40427;
    case kNumberHome:
      return 40431;
    case kNumberWork:
      return 40433;
    case kNumberHome2:
      return 40434;
    case kNumberWork2:
      return 40435;
    case kNumberRadio:
      return 40447;
    case kNumberWorkFax:
      return 40442;
    case kNumberHomeFax:
      return 40450;
    case kNumberCar:
      return 40452;
    case kNumberPager:
      return 40429;
    case kNumberAssistant:
      return 40445;
    default:
      return 0;
  }
}

}  // namespace orvane
