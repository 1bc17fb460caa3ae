/*
 * Builds the about box from its template and adds the logo as control 4 above the template's rows.
 * It centres the three labels and enlarges the name; Load fills in the version.
 */
#include "ui/about_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QPixmap>

#include "base/text.h"
#include "platform/control_ids.h"
#include "resources/string_table.h"
#include "ui/app_logo.h"

namespace orvane {
namespace {

constexpr ControlSpec kAboutControls[] = {
    {1, ControlKind::Static, 40021, u"product name"},
    {2, ControlKind::Static, 42181, u"version"},
    {3, ControlKind::Static, 42182, u"what the program does"},
};
constexpr DialogTemplate kAboutTemplate{kAboutDialog, 42104, kAboutControls};

}  // namespace

AboutDialog::AboutDialog(const Platform& platform) : PhoneDialog(platform, kAboutTemplate) {
  auto* picture = new QLabel(surface()->column());
  picture->setPixmap(QPixmap::fromImage(AppLogo(64 * scale())));
  picture->setAlignment(Qt::AlignCenter);
  picture->setProperty(kControlIdProperty, 4);
  surface()->form()->insertRow(0, picture);
  for (uint16_t id : {1, 2, 3}) {
    if (auto* label = qobject_cast<QLabel*>(Control(id))) label->setAlignment(Qt::AlignCenter);
  }
  if (auto* name = Control(1)) {
    QFont bold = name->font();
    bold.setBold(true);
    // A font set in points reports pixelSize -1, so the name then takes 18 pixels times the scale;
    // a 12-pixel font becomes 18.
    bold.setPixelSize(bold.pixelSize() > 0 ? bold.pixelSize() * 3 / 2 : 18 * scale());
    name->setFont(bold);
  }
}

void AboutDialog::Load() {
  // Replaces the label's template text with string 42181 formatted with kProgramVersion.
  SetText(2, Format(LoadString(42181), kProgramVersion));
}

}  // namespace orvane
