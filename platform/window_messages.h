// Numbers the phone's window system uses: messages, styles, show commands,
// window relations and virtual keys, numbered as the phone numbers them so
// that a message keeps its meaning when it crosses to another program.
#pragma once

#include <cstdint>

namespace orvane::wm {

// Window messages.
inline constexpr uint32_t kCreate = 0x0001;
inline constexpr uint32_t kDestroy = 0x0002;
inline constexpr uint32_t kMove = 0x0003;
inline constexpr uint32_t kSize = 0x0005;      // lParam: width | height << 16 (client size)
inline constexpr uint32_t kActivate = 0x0006;  // wParam low word: 0 inactive, 1 active, 2 by a tap
inline constexpr uint32_t kSetFocus = 0x0007;
inline constexpr uint32_t kKillFocus = 0x0008;
inline constexpr uint32_t kEnable = 0x000A;
inline constexpr uint32_t kSetText = 0x000C;  // sent after the text changed; the text is Text()
inline constexpr uint32_t kPaint = 0x000F;
inline constexpr uint32_t kClose = 0x0010;
inline constexpr uint32_t kQuit = 0x0012;
inline constexpr uint32_t kShowWindow = 0x0018;  // wParam: 1 shown, 0 hidden
inline constexpr uint32_t kSettingChange = 0x001A;
inline constexpr uint32_t kNotify = 0x004E;
inline constexpr uint32_t kKeyDownMessage = 0x0100;  // wParam: virtual key
inline constexpr uint32_t kKeyUpMessage = 0x0101;
inline constexpr uint32_t kChar = 0x0102;
inline constexpr uint32_t kCommand = 0x0111;        // wParam low word: command id
inline constexpr uint32_t kTimer = 0x0113;          // wParam: timer id
inline constexpr uint32_t kInitMenuPopup = 0x0117;  // wParam: MenuHandle of the pop-up
inline constexpr uint32_t kLButtonDown =
    0x0201;  // wParam 1 (button pressed); lParam: x | y << 16, client
inline constexpr uint32_t kLButtonUp = 0x0202;
inline constexpr uint32_t kLButtonDblClk = 0x0203;
inline constexpr uint32_t kHotKey = 0x0312;
inline constexpr uint32_t kDbNotification = 0x03FD;  // lParam: const DatabaseNotification*
inline constexpr uint32_t kUser = 0x0400;

// Window styles.
inline constexpr uint32_t kStylePopup = 0x80000000;
inline constexpr uint32_t kStyleChild = 0x40000000;
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleDisabled = 0x08000000;
inline constexpr uint32_t kStyleClipSiblings = 0x04000000;
inline constexpr uint32_t kStyleCaption = 0x00C00000;
inline constexpr uint32_t kStyleBorder = 0x00800000;
inline constexpr uint32_t kStyleSysMenu = 0x00080000;
inline constexpr uint32_t kStyleTabStop = 0x00010000;
inline constexpr uint32_t kStyleDialogFrame =
    0x00000004;  // as dialog templates set it (DS_... bits)

// Extended window styles.
inline constexpr uint32_t kExStyleTopMost = 0x00000008;
inline constexpr uint32_t kExStyleToolWindow = 0x00000080;
inline constexpr uint32_t kExStyleNoActivate = 0x08000000;
inline constexpr uint32_t kExStyleAboveStartup = 0x20000000;

// Show commands.
inline constexpr int kHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowNoActivate = 4;
inline constexpr int kShow = 5;
inline constexpr int kMinimize = 6;
inline constexpr int kRestore = 9;

// SetPosition flags.
inline constexpr uint32_t kNoSize = 0x0001;
inline constexpr uint32_t kNoMove = 0x0002;
inline constexpr uint32_t kNoZOrder = 0x0004;
inline constexpr uint32_t kNoRedraw = 0x0008;
inline constexpr uint32_t kNoActivate = 0x0010;
inline constexpr uint32_t kShowWindowFlag = 0x0040;
inline constexpr uint32_t kHideWindowFlag = 0x0080;

// Modifier bit of a kHotKey message for a released key.
inline constexpr uint32_t kHotKeyReleased = 0x1000;

// Key event flags.
inline constexpr uint32_t kKeyEventKeyUp = 0x0002;
inline constexpr uint32_t kKeyEventSilent = 0x0004;

// Virtual keys of a phone.
inline constexpr uint8_t kVkSoft1 = 0x70;
inline constexpr uint8_t kVkSoft2 = 0x71;
inline constexpr uint8_t kVkTalk = 0x72;
inline constexpr uint8_t kVkEnd = 0x73;
inline constexpr uint8_t kVkStar = 0x77;
inline constexpr uint8_t kVkPound = 0x78;
inline constexpr uint8_t kVkReturn = 0x0D;
inline constexpr uint8_t kVkBack = 0x08;
inline constexpr uint8_t kVkLeft = 0x25;
inline constexpr uint8_t kVkUp = 0x26;
inline constexpr uint8_t kVkRight = 0x27;
inline constexpr uint8_t kVkDown = 0x28;
// Digits are their characters '0' (0x30) to '9' (0x39).

// Command ids the shell's Done button and dialogs send.
inline constexpr uint32_t kIdOk = 1;
inline constexpr uint32_t kIdCancel = 2;

constexpr uint16_t LowWord(uint64_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}
constexpr uint16_t HighWord(uint64_t value) {
  return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
constexpr int64_t MakeLong(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint32_t>(low) & 0xFFFF) |
                              ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}

}  // namespace orvane::wm
