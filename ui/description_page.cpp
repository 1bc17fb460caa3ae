/*
 * Builds the description page as one rich-text browser that fills the dialog below a hidden
 * control column. Its HTML is an opening paragraph followed by one paragraph for each heading and
 * body pair, and every text is escaped before it goes into the markup.
 */
#include "ui/description_page.h"

#include <QTextBrowser>

#include "platform/control_ids.h"
#include "ui/qt_text.h"

namespace orvane {
namespace {

constexpr DialogTemplate kDescriptionTemplate{kDescriptionPage, 42105, {}};
// The page's paragraphs: a heading and a text for each section.
constexpr uint32_t kParagraphs[][2] = {
    {40398, 42191}, {42200, 42192}, {40384, 42193}, {42201, 42194}, {42100, 42195},
    {42202, 42196}, {40428, 42197}, {42203, 42198}, {42204, 42199},
};

}  // namespace

DescriptionPage::DescriptionPage(const Platform& platform)
    : PhoneDialog(platform, kDescriptionTemplate) {
  surface()->SetColumnShown(false);
  auto* text = new QTextBrowser(surface());
  text->setProperty(kControlIdProperty, kDescriptionText);
  text->setAccessibleName(StringText(42105));
  text->setFrameShape(QFrame::NoFrame);
  text->setFocusPolicy(Qt::StrongFocus);
  text->setOpenLinks(false);
  // Escaping shows any markup characters of the string table as plain text.
  QString html = "<p>" + StringText(42190).toHtmlEscaped() + "</p>";
  for (const auto& [heading, body] : kParagraphs) {
    html += "<p><b>" + StringText(heading).toHtmlEscaped() + "</b><br>" +
            StringText(body).toHtmlEscaped() + "</p>";
  }
  text->setHtml(html);
  surface()->AddBelow(text, 1);
  // Focus starts on the text, so the up and down keys scroll it at once.
  text->setFocus(Qt::OtherFocusReason);
}

}  // namespace orvane
