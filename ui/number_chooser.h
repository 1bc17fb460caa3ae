// The number chooser (dialog 183): every number of one contact (or the one
// number of a row that is no contact) with its area description and four
// pictures: dial, dial with the IP prefix (only while an IP prefix is set),
// SMS, and SMS with the sibling program (only while one is installed). A
// tap on a picture runs its command; Talk dials; Enter or "#" (and holding
// a row) open the number's menu. It stays open until OK or Cancel.
#pragma once

#include <QPixmap>
#include <vector>

#include "firewall/phone_actions.h"
#include "ui/number_chooser_rows.h"
#include "ui/phone_dialog.h"

namespace orvane {

inline constexpr uint16_t kNumberChooserDialog = 183;
inline constexpr uint16_t kChooserHeaderControl = 1156;
inline constexpr uint16_t kChooserListControl = 1157;

class NumberList;

class NumberChooser : public PhoneDialog {
 public:
  // name and photo: the list entry it was opened from; ipPrefix: the
  // setting IPNumber.
  NumberChooser(const Platform& platform, std::u16string name, QPixmap photo,
                std::vector<ChooserRow> rows, std::u16string ipPrefix);
  ~NumberChooser() override;

  const std::vector<ChooserRow>& rows() const { return rows_; }
  // Runs a command on the selected row's number (40386, 40452, 40450,
  // 40507, 40483); nothing when there is none.
  void Command(uint32_t command);
  const PhoneActions& actions() const { return actions_; }

 protected:
  void Load() override;
  WindowHandle MakeMenuBar() override;
  bool OnMessage(const Message& message, int64_t* result) override;
  void Ok() override { End(1); }

 private:
  void ShowMenu(QPoint at);
  std::u16string SelectedNumber() const;

  std::u16string name_;
  std::u16string ipPrefix_;
  std::vector<ChooserRow> rows_;
  PhoneActions actions_;
  QWidget* header_ = nullptr;
  NumberList* list_ = nullptr;
};

}  // namespace orvane
