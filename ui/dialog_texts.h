// Texts of the dialogs that no resource of the original program names:
// soft keys, buttons and the messages of the checks added here. They live
// in the string table like every other text (ids from 42000 on).
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialog_template.h"

namespace orvane {

// The longest path or text a setting of the registry holds (the phone's
// 260-unit buffers with their terminator).
inline constexpr uint16_t kMaxPathText = 259;

inline constexpr uint32_t kTextOk = 42000;
inline constexpr uint32_t kTextCancel = 42001;
inline constexpr uint32_t kTextBrowse = 42002;
inline constexpr uint32_t kTextKeypad = 42003;
// "%s: at most %u characters (now %u)"
inline constexpr uint32_t kTextTooLong = 42004;
// "The path would be longer than 259 characters"
inline constexpr uint32_t kTextPathTooLong = 42005;
inline constexpr uint32_t kTextCaptionWarning = 40300;

// The refusal of a text longer than its control's stored value can hold.
std::u16string TooLongMessage(const ControlSpec& control, size_t length);

}  // namespace orvane
