// Reads contacts from vCard files (versions 2.1 and 3.0, and the common
// parts of 4.0): names, typed numbers, organisation and department, title,
// categories and an embedded photo. Any file is read without harm: folded
// lines, quoted-printable values with soft line breaks, character sets,
// base64 photos, UTF-16 files and cards without an END are all taken in;
// what cannot be understood is skipped with a warning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/contact_store.h"

namespace orvane::phone {

struct VCardImport {
  std::vector<ContactItem> contacts;
  // One line per thing left out ("card 3: ...").
  std::vector<std::string> warnings;
};

VCardImport ParseVCards(std::string_view file);

}  // namespace orvane::phone
