// Reads contacts from vCard files (versions 2.1 and 3.0, and the common
// parts of 4.0): names, typed numbers (also those labelled the way iPhones
// write them, "item1.TEL" with "item1.X-ABLabel"), organisation and
// department, title, categories and an embedded photo. Any file is read
// without harm: folded lines, quoted-printable values with soft line breaks,
// character sets, base64 photos, UTF-16 files and cards without an END are
// all taken in; what cannot be understood is skipped with a warning. A text
// is cut to kMaxVCardTextUnits code units.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/contact_store.h"

namespace orvane::phone {

struct VCardImport {
  // How many cards ("BEGIN:VCARD") the file holds.
  int cards = 0;
  std::vector<ContactItem> contacts;
  // One line per thing left out ("card 3: ...").
  std::vector<std::string> warnings;
};

// The longest name or other text a contact takes from a card, as the
// phone's contact editor allows it.
inline constexpr size_t kMaxVCardTextUnits = 259;

// isImage, when given, tells whether a photo's bytes are a picture; one
// that is not is left out with a warning.
VCardImport ParseVCards(std::string_view file,
                        const std::function<bool(std::span<const uint8_t>)>& isImage = {});

}  // namespace orvane::phone
