/*
 * Decides which names from a server may become files: IsSafeUpdateName splits a name at its one
 * allowed backslash, checks each part with IsStorablePart, and refuses the staging folder and the
 * server's own top-level files. IsProductName keeps product names to a small ASCII set.
 */
#include "update/update_names.h"

#include "base/ascii.h"

namespace orvane {
namespace {

bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// One path part: not empty, ".", ".." or ending in a dot or space; no control character, none of
// the refused punctuation, and no lone surrogate.
bool IsStorablePart(std::u16string_view part, std::string* why) {
  if (part.empty()) return Refuse(why, "an empty part (an absolute path or a doubled backslash)");
  if (part == u"." || part == u"..") return Refuse(why, "a part that leads out of its folder");
  if (part.back() == u'.' || part.back() == u' ') {
    return Refuse(why, "a part ending in a dot or a space");
  }
  for (size_t i = 0; i < part.size(); ++i) {
    const char16_t c = part[i];
    if (c < 0x20 || c == 0x7F) return Refuse(why, "a control character");
    if (std::u16string_view(u"/:*?\"<>|").find(c) != std::u16string_view::npos) {
      return Refuse(why, "a character the phone's file system refuses (/ : * ? \" < > |)");
    }
    // A high surrogate is taken only with a low one right after it, and both are then skipped; a
    // low surrogate met on its own is refused below.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < part.size() && part[i + 1] >= 0xDC00 && part[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return Refuse(why, "an unpaired surrogate");
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return Refuse(why, "an unpaired surrogate");
  }
  return true;
}

}  // namespace

bool IsProductName(std::u16string_view name) {
  // "." and ".." are refused even though every character is allowed; length runs from 1 to 64.
  if (name.empty() || name.size() > 64 || name == u"." || name == u"..") return false;
  for (const char16_t c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_' && c != u'-' && c != u'.') return false;
  }
  return true;
}

bool IsSafeUpdateName(std::u16string_view name, std::string* why) {
  if (name.empty()) return Refuse(why, "an empty name");
  if (name.size() > kMaxUpdateNameLength) return Refuse(why, "a name too long for the phone");
  // A second backslash after the first means two sub-folder levels, so "a\b\c" is refused while
  // "a\b" is allowed.
  const size_t slash = name.find(u'\\');
  if (slash != std::u16string_view::npos &&
      name.find(u'\\', slash + 1) != std::u16string_view::npos) {
    return Refuse(why, "more than one sub-folder level");
  }
  const std::u16string_view first = name.substr(0, slash);
  if (!IsStorablePart(first, why)) return false;
  // "temp" is refused as the first part in any case, with or without a sub-folder after it.
  if (EqualsIgnoreCase(first, u"temp")) return Refuse(why, "the staging folder");
  if (slash != std::u16string_view::npos) {
    if (!IsStorablePart(name.substr(slash + 1), why)) return false;
  } else {
    // The server's file names are reserved only at the top, so "skins\manifest" is allowed.
    for (const char16_t* reserved : {kManifestName, kManifestSignatureName, kReplyLinesName}) {
      if (EqualsIgnoreCase(first, reserved))
        return Refuse(why, "a name the server keeps for itself");
    }
  }
  return true;
}

}  // namespace orvane
