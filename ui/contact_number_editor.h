// The program's own contact editor: a contact's name (1160) and its eleven
// numbers, one row each in the editor's order, with the numbers offered
// (a saved call's number) on the "Меню" soft key to put into the selected
// row, and commands that clear a row or strip "+86", "106" or "17951" from
// it. OK saves the name and the changed rows into the phone's contact
// store: into the contact given, or a new one. Used to save a number to
// the contacts where the phone's contact editor cannot be reached.
#pragma once

#include <array>
#include <vector>

#include "callerid/number_rules.h"
#include "platform/contact_store.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kContactEditorDialog = 209;
inline constexpr uint16_t kEditorNameField = 1160;
// The number rows: kEditorFirstNumber + row, in the editor's order.
inline constexpr uint16_t kEditorFirstNumber = 1180;
inline constexpr uint16_t kMaxEditorText = 259;

// The number-type fields of the editor's rows, in order: mobile, home,
// work, home 2, work 2, radio, work fax, home fax, car, pager, assistant.
extern const std::array<ContactNumberField, kContactNumberCount> kEditorRowFields;

class ContactNumberEditor : public PhoneDialog {
 public:
  // oid: the contact to edit, or 0 for a new one; candidates: the numbers
  // offered (a new contact takes the first as its mobile number).
  ContactNumberEditor(const Platform& platform, int32_t oid,
                      std::vector<std::u16string> candidates);
  ~ContactNumberEditor() override;

  // The editor's row of a number, as the commands see it.
  const NumberEntry& row(size_t index) const { return rows_[index]; }
  // The row the commands act on (the focused one), or -1.
  int SelectedRow() const;
  void Command(uint32_t command);
  // The saved contact's identifier, after OK.
  int32_t savedOid() const { return savedOid_; }

 protected:
  void Load() override;
  void Changed(uint16_t id) override;
  std::optional<Refusal> Check() override;
  void Store() override;
  WindowHandle MakeMenuBar() override;
  bool OnMessage(const Message& message, int64_t* result) override;

 private:
  void ShowRow(size_t index);

  int32_t oid_;
  std::vector<std::u16string> candidates_;
  std::array<NumberEntry, kContactNumberCount> rows_;
  std::u16string name_;
  bool found_ = false;
  bool showing_ = false;
  int lastRow_ = -1;
  MenuHandle menu_ = 0;
  int32_t savedOid_ = 0;
};

}  // namespace orvane
