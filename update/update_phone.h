// What the update program reaches of the running phone beyond its platform:
// the main program's window (by its class) with the process it belongs to,
// posting to it, and a message box. The update program is a process of its
// own; on the simulated phone these go through the phone's control socket.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The message a check run posts to the main program once a product is
// staged (both parameters 0).
inline constexpr uint32_t kUpdateReadyMessage = 2024;

struct MainProgramWindow {
  uint32_t processId = 0;
  // The device path of the window's program; empty when unknown.
  std::u16string executable;
};

class UpdatePhone {
 public:
  virtual ~UpdatePhone() = default;
  // The first top-level window of the class; nullopt when there is none.
  virtual std::optional<MainProgramWindow> FindWindow(std::u16string_view className) = 0;
  // Posts to the first top-level window of the class; false when there is none.
  virtual bool PostToClass(std::u16string_view className, uint32_t message, uint64_t wParam,
                           int64_t lParam) = 0;
  // A message box without an owner, with an OK button.
  virtual void ShowMessage(std::u16string_view text, std::u16string_view caption) = 0;
};

}  // namespace orvane
