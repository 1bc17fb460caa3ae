// A dialog as a table: one row per control with its id, kind, label and
// the setting or slot it edits. One builder (phone_dialog.h) makes the
// widgets of any table, so a dialog's code holds only its table, how its
// values are read and stored, and its checks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvane {

enum class ControlKind : uint8_t {
  Check,     // check box: label is its text
  Radio,     // radio button of the group of the radio rows around it
  Edit,      // one line of text
  Number,    // one line of digits
  Password,  // masked text with its keypad (password_field.h)
  DropDown,  // drop-down list of entries
  DateTime,  // date and time picker
  List,      // list of rows
  Static,    // text
  Button,    // push button: pressing it is the dialog's business
};

enum class BrowseKind : uint8_t { None, File, Folder };

struct ControlSpec {
  uint16_t id = 0;
  ControlKind kind = ControlKind::Static;
  uint32_t label = 0;  // string id of its label or text; 0 for none
  // The setting or rule slot the control edits (for readers of the table).
  std::u16string_view edits;
  // An edit with a browse button beside it: the button's id and what it
  // browses for (a file of the extension list with that string id, or a
  // folder).
  uint16_t browse = 0;
  BrowseKind browseKind = BrowseKind::None;
  uint32_t extensions = 0;
  // Drop-down entries by string id (when fixed).
  std::span<const uint32_t> entries = {};
  // The longest text the stored value can hold (0: no limit of its own);
  // longer texts are refused on OK, never cut.
  uint16_t maxLength = 0;
};

struct DialogTemplate {
  uint16_t id = 0;
  uint32_t title = 0;  // string id
  std::span<const ControlSpec> controls;
};

}  // namespace orvane
