// The update program's view of the running phone, through the phone's
// control socket: the main program's window with its process, posting to it.
#pragma once

#include <filesystem>

#include "update/update_phone.h"

namespace orvane {

class ControlUpdatePhone : public UpdatePhone {
 public:
  explicit ControlUpdatePhone(std::filesystem::path root) : root_(std::move(root)) {}

  std::optional<MainProgramWindow> FindWindow(std::u16string_view className) override;
  bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                   int64_t lParam) override;
  // The phone's screen belongs to the main program, which is closed by then:
  // the message goes to the update program's standard output.
  void ShowMessage(std::u16string_view text, std::u16string_view caption) override;

 private:
  std::filesystem::path root_;
};

}  // namespace orvane
