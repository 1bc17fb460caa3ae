/*
 * Keeps the clipboard as one UTF-8 property of the device store, converted to and from UTF-16;
 * Text gives nullopt when nothing was ever set.
 */
#include "device/device_clipboard.h"

#include "base/text.h"

namespace orvane::device {
namespace {
constexpr char kClipboardProperty[] = "clipboard.text";
}  // namespace

bool DeviceClipboard::SetText(std::u16string_view text) {
  return store_.SetProperty(kClipboardProperty, ToUtf8(text));
}

std::optional<std::u16string> DeviceClipboard::Text() {
  const auto text = store_.Property(kClipboardProperty);
  if (!text) return std::nullopt;
  return ToU16(*text);
}

}  // namespace orvane::device
