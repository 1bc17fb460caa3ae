/*
 * Builds a dialog from an empty template that carries only the title, and fills it with a single
 * read-only text browser that takes the focus.
 */
#include "ui/text_page.h"

#include <QTextBrowser>

#include "platform/control_ids.h"
#include "ui/dialog_surface.h"
#include "ui/qt_text.h"

namespace orvane {

TextPage::TextPage(const Platform& platform, uint32_t title, std::u16string_view text)
    : TextPageTemplate{DialogTemplate{0, title, {}}}, PhoneDialog(platform, page) {
  surface()->SetColumnShown(false);
  auto* page = new QTextBrowser(surface());
  page->setProperty(kControlIdProperty, static_cast<uint>(kTextPageText));
  page->setAccessibleName(StringText(title));
  page->setFrameShape(QFrame::NoFrame);
  page->setFocusPolicy(Qt::StrongFocus);
  page->setPlainText(QText(text));
  surface()->AddBelow(page, 1);
  page->setFocus(Qt::OtherFocusReason);
}

void ShowTextPage(const Platform& platform, WindowHandle owner, uint32_t title,
                  std::u16string_view text) {
  TextPage page(platform, title, text);
  page.Run(owner);
}

}  // namespace orvane
