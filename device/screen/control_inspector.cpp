/*
 * Finds the widgets that carry a control id, reports their state and acts on them through Qt's
 * widget calls, so the widgets' signals and checks run as for user input. Every action first
 * passes Usable, which requires the control to be found, visible within the window and enabled. It
 * then moves focus to the control and works by widget type, testing the most specific classes
 * first. Results are texts: empty when done, else the reason.
 */
#include "device/screen/control_inspector.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include "platform/control_ids.h"

namespace orvane::device {
namespace {

// Widgets without the id property read as 0. InspectControls skips them, and FindControl never
// matches 0.
uint32_t IdOf(const QWidget* widget) {
  const QVariant id = widget->property(kControlIdProperty);
  return id.isValid() ? id.toUInt() : 0;
}

std::u16string U(const QString& text) {
  return text.toStdU16String();
}

std::string Describe(uint32_t id) {
  return "control " + std::to_string(id);
}

// A row of a list: its columns' texts, joined by tabs.
QString RowText(const QAbstractItemModel& model, int row, const QModelIndex& root) {
  QStringList columns;
  // Columns are read under the view's root, so a list showing a nested level reads that level.
  // Trailing empty columns are dropped, keeping one, so the columns "Anna", "" give "Anna" with no
  // trailing tab.
  for (int column = 0; column < model.columnCount(root); ++column) {
    columns << model.data(model.index(row, column, root), Qt::DisplayRole).toString();
  }
  while (columns.size() > 1 && columns.back().isEmpty()) columns.removeLast();
  return columns.join('\t');
}

// The order of the checks matters. QCheckBox and QRadioButton are QAbstractButtons, so they must
// be tested before the generic button branch, or they would read as "button".
void ReadKind(QWidget* widget, ControlState& state) {
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    state.kind = "check";
    state.text = U(check->text().isEmpty() ? check->accessibleName() : check->text());
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    state.kind = "radio";
    state.text = U(radio->text().isEmpty() ? radio->accessibleName() : radio->text());
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    state.kind = "button";
    state.text = U(button->text());
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Every echo mode but Normal counts as secret. The text becomes one dot per UTF-16 unit, so
    // its length shows but not its content.
    const bool secret = edit->echoMode() != QLineEdit::Normal;
    state.kind = secret ? "password" : "edit";
    state.text =
        secret ? std::u16string(static_cast<size_t>(edit->text().size()), u'•') : U(edit->text());
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    state.kind = "combo";
    state.text = U(combo->currentText());
    // This is -1 when the combo box has no current item.
    state.current = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) state.rows.push_back(U(combo->itemText(i)));
  } else if (auto* picker = qobject_cast<QDateTimeEdit*>(widget)) {
    state.kind = "datetime";
    state.text = U(picker->text());
  } else if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
    state.kind = "list";
    if (QAbstractItemModel* model = list->model()) {
      const QModelIndex root = list->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        state.rows.push_back(U(RowText(*model, row, root)));
      }
      // current and text are set only when the view has a valid current index. Its row indexes the
      // rows just read from the same root.
      if (list->currentIndex().isValid()) {
        state.current = list->currentIndex().row();
        state.text = state.rows[static_cast<size_t>(state.current)];
      }
    }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    state.kind = "static";
    state.text = U(label->text());
  } else if (auto* page = qobject_cast<QTextEdit*>(widget)) {
    state.kind = "text";
    state.text = U(page->toPlainText());
  } else {
    // Other widgets report through their own dynamic properties. An unset current property leaves
    // current at -1.
    state.kind = "widget";
    state.text = U(widget->property(kControlTextProperty).toString());
    for (const QString& row : widget->property(kControlRowsProperty).toStringList()) {
      state.rows.push_back(U(row));
    }
    const QVariant current = widget->property(kControlCurrentProperty);
    if (current.isValid()) state.current = current.toInt();
  }
  // The checkable and checked flags are read for any button kind, including plain push buttons,
  // after the kind branch.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    state.checkable = button->isCheckable();
    state.checked = button->isChecked();
  }
}

// The control, or why there is none to act on.
QWidget* Usable(QWidget* window, uint32_t id, std::string* error) {
  // The order gives the error: missing first, then hidden, then disabled. isVisibleTo judges
  // visibility within the window, so a window not yet shown still has usable controls.
  QWidget* control = FindControl(window, id);
  if (!control) {
    *error = "the window has no " + Describe(id);
  } else if (!control->isVisibleTo(window)) {
    *error = Describe(id) + " is hidden";
  } else if (!control->isEnabled()) {
    *error = Describe(id) + " is disabled";
  } else {
    return control;
  }
  return nullptr;
}

}  // namespace

std::vector<ControlState> InspectControls(QWidget* window) {
  std::vector<ControlState> controls;
  if (!window) return controls;
  // findChildren walks all descendants recursively. A state is marked focused only when it is the
  // window's own focus widget.
  QWidget* focus = window->focusWidget();
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    const uint32_t id = IdOf(widget);
    if (id == 0) continue;
    ControlState state;
    state.id = id;
    state.label = U(widget->accessibleName());
    state.enabled = widget->isEnabled();
    state.visible = widget->isVisibleTo(window);
    state.focused = widget == focus;
    ReadKind(widget, state);
    controls.push_back(std::move(state));
  }
  return controls;
}

QWidget* FindControl(QWidget* window, uint32_t id) {
  if (!window || id == 0) return nullptr;
  // Where a window holds the id twice (two keypads, one of them closed),
  // the one shown counts.
  QWidget* hidden = nullptr;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (IdOf(widget) != id) continue;
    // The first visible match wins at once. Failing that, the first hidden match is kept and
    // returned at the end.
    if (widget->isVisibleTo(window)) return widget;
    if (!hidden) hidden = widget;
  }
  return hidden;
}

std::string SetControlText(QWidget* window, uint32_t id, const std::u16string& text) {
  std::string error;
  QWidget* control = Usable(window, id, &error);
  if (!control) return error;
  const QString value = QString::fromStdU16String(text);
  // Focus moves to the control first, as a user's click would, before any change.
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (edit->isReadOnly()) return Describe(id) + " is read-only";
    // As typed: the field's own limits and checks apply, and it tells of
    // the edit.
    edit->selectAll();
    edit->insert(value);
    // When a length limit or validator changes or refuses the input, the field's text differs from
    // the value. The error then quotes what it holds.
    if (edit->text() != value) {
      return Describe(id) + " does not take that text (it holds \"" + edit->text().toStdString() +
             "\")";
    }
    return {};
  }
  if (auto* picker = qobject_cast<QDateTimeEdit*>(control)) {
    // The text is parsed with the picker's own display format. The error names that format when
    // parsing fails.
    const QDateTime time = QDateTime::fromString(value, picker->displayFormat());
    if (!time.isValid()) {
      return Describe(id) + " takes a time written " + picker->displayFormat().toStdString();
    }
    picker->setDateTime(time);
    return {};
  }
  // Only an editable combo box takes text. A fixed one falls through to "takes no text".
  if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
    combo->setEditText(value);
    return {};
  }
  return Describe(id) + " takes no text";
}

std::string CheckControl(QWidget* window, uint32_t id, bool checked) {
  std::string error;
  QWidget* control = Usable(window, id, &error);
  if (!control) return error;
  auto* button = qobject_cast<QAbstractButton*>(control);
  if (!button || !button->isCheckable()) return Describe(id) + " cannot be ticked";
  // When the box is already in the wanted state nothing is clicked, so no signal fires.
  if (button->isChecked() == checked) return {};
  control->setFocus(Qt::OtherFocusReason);
  button->click();
  // click() toggles the button. A radio button in an exclusive group stays checked when clicked,
  // which this reports.
  if (button->isChecked() != checked) return Describe(id) + " cannot be cleared that way";
  return {};
}

std::string ChooseEntry(QWidget* window, uint32_t id, const std::u16string& entry) {
  std::string error;
  QWidget* control = Usable(window, id, &error);
  if (!control) return error;
  const QString wanted = QString::fromStdU16String(entry);
  bool isNumber = false;
  // The number is parsed once up front. An exact text match is still tried first, so an entry
  // named "2" wins over index 2.
  const int index = wanted.toInt(&isNumber);
  control->setFocus(Qt::OtherFocusReason);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    int chosen = combo->findText(wanted, Qt::MatchExactly);
    if (chosen < 0 && isNumber && index >= 0 && index < combo->count()) chosen = index;
    if (chosen < 0) return Describe(id) + " has no entry " + wanted.toStdString();
    combo->setCurrentIndex(chosen);
    // setCurrentIndex signals only a change of index. activated is emitted as well, as a user's
    // choice would emit it.
    emit combo->activated(chosen);
    return {};
  }
  if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
    QAbstractItemModel* model = list->model();
    if (!model) return Describe(id) + " is empty";
    const QModelIndex root = list->rootIndex();
    int chosen = -1;
    for (int row = 0; row < model->rowCount(root) && chosen < 0; ++row) {
      if (RowText(*model, row, root) == wanted ||
          model->data(model->index(row, 0, root)).toString() == wanted) {
        chosen = row;
      }
    }
    if (chosen < 0 && isNumber && index >= 0 && index < model->rowCount(root)) chosen = index;
    if (chosen < 0) return Describe(id) + " has no row " + wanted.toStdString();
    const QModelIndex at = model->index(chosen, 0, root);
    list->setCurrentIndex(at);
    // The selection is replaced by the whole chosen row, so no earlier selection remains.
    if (list->selectionModel()) {
      list->selectionModel()->select(
          at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    list->scrollTo(at);
    return {};
  }
  return Describe(id) + " has no entries to choose from";
}

std::string PressControl(QWidget* window, uint32_t id) {
  std::string error;
  QWidget* control = Usable(window, id, &error);
  if (!control) return error;
  auto* button = qobject_cast<QAbstractButton*>(control);
  if (!button) return Describe(id) + " is not a button";
  control->setFocus(Qt::OtherFocusReason);
  // click() runs the button's pressed, released and clicked signals as a tap would.
  button->click();
  return {};
}

}  // namespace orvane::device
