/*
 * Walks a folder tree through the FileSystem interface and collects files whose path contains an
 * extension from a ";"-separated list, lower-casing both sides first.
 */
#include "firewall/sound_file_scan.h"

#include "base/text.h"

namespace orvane {
namespace {

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Only ASCII A to Z are folded; other letters must match exactly.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

std::vector<std::u16string> SplitExtensions(std::u16string_view list) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(u';', start);
    const std::u16string_view part = list.substr(
        start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    // Empty pieces are skipped: ".WAV;;.mp3;" gives ".wav" and ".mp3".
    if (!part.empty()) out.push_back(Lower(part));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return out;
}

void Scan(const FileSystem& files, std::u16string folder,
          const std::vector<std::u16string>& extensions, std::vector<std::u16string>* out,
          bool recurse, int depth) {
  // Entry names are appended directly, so the folder needs its trailing separator: "snd" becomes
  // "snd\".
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  for (const DirEntry& entry : files.List(folder)) {
    if (entry.name == u"." || entry.name == u"..") continue;
    const std::u16string path = folder + entry.name;
    if (entry.isDirectory) {
      // A link cycle cannot make the scan endless.
      if (recurse && depth < 16) Scan(files, path, extensions, out, recurse, depth + 1);
      continue;
    }
    const std::u16string lower = Lower(path);
    for (const std::u16string& extension : extensions) {
      // The whole path is tested, so an extension inside a folder name also matches; the break
      // adds a file once even when several extensions match.
      if (lower.find(extension) != std::u16string::npos) {
        out->push_back(path);
        break;
      }
    }
  }
}

}  // namespace

void SoundFileScan(const FileSystem& files, std::u16string_view folder,
                   std::u16string_view extensions, std::vector<std::u16string>* out, bool recurse) {
  const std::vector<std::u16string> list = SplitExtensions(extensions);
  // An empty or all-";" list returns before listing, leaving out untouched.
  if (list.empty()) return;
  Scan(files, std::u16string(folder), list, out, recurse, 0);
}

}  // namespace orvane
