// The texts of the main window's menus, in the program's two languages.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// The text of a menu command (or of a sub-menu, by its own id below);
// empty for an unknown one.
std::u16string MenuText(uint32_t id);

inline constexpr uint32_t kMenuProfile = 1;
inline constexpr uint32_t kMenuMode = 2;
inline constexpr uint32_t kMenuUnavailable = 3;
inline constexpr uint32_t kMenuMenu = 4;
inline constexpr uint32_t kMenuHide = 5;

}  // namespace orvane
