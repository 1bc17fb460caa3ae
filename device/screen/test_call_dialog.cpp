/*
 * Builds the test-call form and keeps Ring enabled only while the input can ring. Each edit or
 * toggle runs Update, which disables the number field for a withheld caller and sets Ring from
 * CanRing; Call reads the result after the dialog is accepted.
 */
#include "device/screen/test_call_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orvane::device {

TestCallDialog::TestCallDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ring a test call"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QStringLiteral("An incoming call rings on the phone from this caller."));
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  number_ = new QLineEdit;
  number_->setPlaceholderText(QStringLiteral("13800138000"));
  number_->setMaxLength(40);
  // Accepts an optional leading plus and 1 to 39 digits, stars or hashes, so "+4412" and "*#06#"
  // pass and an empty field does not; the 40-character limit fits the plus with 39 characters.
  number_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\+?[0-9*#]{1,39}")), number_));
  form->addRow(QStringLiteral("Caller's number:"), number_);
  layout->addLayout(form);
  withheld_ = new QCheckBox(QStringLiteral("Withheld number (no caller ID)"));
  layout->addWidget(withheld_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  ring_ = buttons->addButton(QStringLiteral("Ring"), QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  // Enter rings: the dialog's default is set once the button lies inside
  // it (before that it has no dialog to be the default of, and the dialog
  // would choose Cancel when shown).
  ring_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // CanRing is checked again here, so the dialog closes as accepted only with a valid number or
    // a withheld caller.
    if (CanRing()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(number_, &QLineEdit::textChanged, this, [this] { Update(); });
  connect(withheld_, &QCheckBox::toggled, this, [this] { Update(); });
  Update();
}

TestCall TestCallDialog::Call() const {
  TestCall call;
  call.withheld = withheld_->isChecked();
  // A withheld call carries an empty number even when the field still holds text; otherwise
  // surrounding spaces are trimmed.
  if (!call.withheld) call.number = number_->text().trimmed().toStdU16String();
  return call;
}

void TestCallDialog::SetNumber(const QString& number) {
  number_->setText(number);
}

void TestCallDialog::SetWithheld(bool withheld) {
  withheld_->setChecked(withheld);
}

bool TestCallDialog::CanRing() const {
  return withheld_->isChecked() || number_->hasAcceptableInput();
}

void TestCallDialog::Update() {
  number_->setEnabled(!withheld_->isChecked());
  ring_->setEnabled(CanRing());
}

}  // namespace orvane::device
