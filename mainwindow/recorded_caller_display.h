// The caller window's stand-in until skinned caller windows are drawn: it
// keeps (and logs) what the display action would show for each call, so
// the call road's display decisions can be seen and checked.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "telephony/call_actions.h"

namespace orvane {

struct ShownCaller {
  std::u16string skin;
  std::u16string description;
  std::u16string name;
  std::u16string photo;
  int32_t pictureId = 0;
};

class RecordedCallerDisplay : public CallerDisplay {
 public:
  void ShowIncomingCall(std::u16string_view skin, std::u16string_view description,
                        std::u16string_view name, std::u16string_view photo,
                        int32_t pictureId) override;
  void HideIncomingCall() override;
  // What shows now; nullopt when nothing does.
  std::optional<ShownCaller> Showing() const;
  // The last caller shown, even after it was hidden.
  std::optional<ShownCaller> LastShown() const;

 private:
  mutable std::mutex mutex_;
  std::optional<ShownCaller> showing_;
  std::optional<ShownCaller> last_;
};

}  // namespace orvane
