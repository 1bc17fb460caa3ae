// The contact list control: the rows of a ContactListModel drawn 20 pixels
// high (28 with photos), with check boxes where the list has them, searched
// by the keypad as the user types. Each row's text is its name (a listed
// number adds its number after a tab), so the rows read without pixels.
//
// Keys: 1-9, # and letters search; Backspace (or ".") takes the last search
// key back, Clear clears the search; Enter chooses the row (or ticks it in a
// list with check boxes), Space ticks it; up and down move, wrapping; left
// and right page. A tap released over a row chooses it (ticks it with check
// boxes); holding a row (or the context-menu key) asks for its menu.
#pragma once

#include <QListView>
#include <QPixmap>
#include <functional>

#include "ui/contact_list_model.h"

class QTimer;

namespace orvane {

inline constexpr uint16_t kContactListControl = 1300;

class ContactRowsModel;

class ContactListView : public QListView {
 public:
  // scale: device pixels per layout pixel.
  ContactListView(ContactListModel& model, int scale, QWidget* parent);
  ~ContactListView() override;

  ContactListModel& model() const { return model_; }
  // The model's rows changed (filled, searched, an entry removed): shows
  // them again and keeps the focus on a row.
  void RowsChanged();
  // Redraws every row (a photo or ring tone changed).
  void Redraw();
  // Changes the row height (the photos switched on or off).
  void SetRowHeight(int layoutPixels);
  // The selected row's entry, or null.
  ContactListModel::Entry* SelectedEntry() const;
  int SelectedRow() const;
  void SelectRow(int row);
  // A key as the keypad sends it: a search key, 8 (back), 12 (clear), "~".
  void KeypadKey(char16_t key);

  // What the list tells its view.
  struct Listener {
    // A row was chosen (tap, double tap, Enter) in a list without check boxes.
    std::function<void(int row)> chosen;
    // A row was held: its menu at a point of the list's viewport.
    std::function<void(int row, QPoint at)> menu;
    // The search text changed (the keypad shows it).
    std::function<void()> searchChanged;
    // The photo shown for an entry (an empty pixmap for none); asked only
    // while the list shows photos, and kept until Redraw().
    std::function<QPixmap(const ContactListModel::Entry& entry, int side)> photo;
  };
  void SetListener(Listener listener) { listener_ = std::move(listener); }
  const Listener& listener() const { return listener_; }
  int scale() const { return scale_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Choose(int row);
  void ToggleCheck(int row);
  void AskForMenu(int row, QPoint local);
  void SearchChanged();

  ContactListModel& model_;
  ContactRowsModel* rows_;
  int scale_;
  Listener listener_;
  QTimer* hold_;
  QPoint pressedAt_;
  bool held_ = false;
};

}  // namespace orvane
