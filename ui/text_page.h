// A page that shows one text under a title (the statistics of a caller):
// up and down scroll it; OK, Cancel or Back close it.
#pragma once

#include <string>

#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kTextPageText = 1;

// Holds the page's template before the dialog that keeps a reference to it
// is made (a base is made before the members).
struct TextPageTemplate {
  DialogTemplate page;
};

class TextPage : private TextPageTemplate, public PhoneDialog {
 public:
  TextPage(const Platform& platform, uint32_t title, std::u16string_view text);
};

// Shows the page modal to the owner until it is closed.
void ShowTextPage(const Platform& platform, WindowHandle owner, uint32_t title,
                  std::u16string_view text);

}  // namespace orvane
