/*
 * Turns a contact's display name into a base path in the photo folder, then copies, deletes or
 * finds the contact's picture files through FileSystem. Every public function goes through
 * ContactPhotoBase, so all of them agree on the same file names. Setting a photo keeps the chosen
 * file's own extension, removing tries every known extension, and the call display looks only at
 * kCallerPhotoExtensions.
 */
#include "callerid/contact_photos.h"

#include "base/log.h"
#include "base/text.h"

namespace orvane {
namespace {

constexpr std::u16string_view kPhotoExtensions[] = {u".jpg", u".png", u".gif", u".bmp"};
// Order matters here: FindCallerPhoto returns the first of these that exists.
constexpr std::u16string_view kCallerPhotoExtensions[] = {u".bmp", u".gif", u".jpg"};

// The name with every character a file name cannot hold as "_"; nullopt
// when what is left names no file.
std::optional<std::u16string> PhotoFileName(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out) {
    // For example, "A/B:C" becomes "A_B_C".
    if (c < 0x20 || c == 0x7F ||
        std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
      c = u'_';
    }
  }
  // "." and ".." would otherwise name the folder itself or its parent.
  if (out.empty() || out == u"." || out == u"..") return std::nullopt;
  return out;
}

// The extension from the last "." of the file name on, or empty.
std::u16string_view ExtensionOf(std::u16string_view path) {
  // Taking the extension from the file name alone keeps a dot in a folder name, as in "My.Photos",
  // from counting.
  const std::u16string_view name = FileNameOf(path);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

}  // namespace

bool IsPhotoFileName(std::u16string_view path) {
  const std::u16string_view extension = ExtensionOf(path);
  for (std::u16string_view known : kPhotoExtensions) {
    if (EqualsIgnoreCase(extension, known)) return true;
  }
  return false;
}

std::optional<std::u16string> ContactPhotoBase(std::u16string_view photoFolder,
                                               std::u16string_view name) {
  const auto fileName = PhotoFileName(name);
  if (!fileName) return std::nullopt;
  return JoinPath(photoFolder, *fileName);
}

std::optional<std::u16string> SetContactPhoto(FileSystem& files, std::u16string_view photoFolder,
                                              std::u16string_view name,
                                              std::u16string_view chosenPath) {
  chosenPath = CutAtLineEnd(chosenPath);
  const auto base = ContactPhotoBase(photoFolder, name);
  // Both checks run before the folder is created, so a bad name or file creates nothing.
  if (!base || !IsPhotoFileName(chosenPath)) return std::nullopt;
  std::u16string folder(photoFolder);
  // The trailing backslash is dropped before CreateDirectories, but a one-character folder keeps
  // it.
  if (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
  if (!CreateDirectories(files, folder)) {
    LogDebug("orvane.contacts", "cannot create the photo folder " + ToUtf8(folder));
    return std::nullopt;
  }
  // The extension keeps the chosen file's letter case: "pic.JPG" yields the base plus ".JPG".
  const std::u16string target = *base + std::u16string(ExtensionOf(chosenPath));
  // Copying a photo onto itself is skipped. The comparison is exact, letter case included.
  if (target == chosenPath) return std::nullopt;
  if (!files.CopyFile(chosenPath, target, false)) {
    LogDebug("orvane.contacts", "cannot copy the photo " + ToUtf8(chosenPath));
    return std::nullopt;
  }
  return target;
}

void RemoveContactPhoto(FileSystem& files, std::u16string_view photoFolder,
                        std::u16string_view name) {
  const auto base = ContactPhotoBase(photoFolder, name);
  if (!base) return;
  for (std::u16string_view extension : kPhotoExtensions) {
    // DeleteFile's result is not checked for any extension.
    files.DeleteFile(*base + std::u16string(extension));
  }
}

std::optional<std::u16string> FindCallerPhoto(const FileSystem& files,
                                              std::u16string_view photoFolder,
                                              std::u16string_view name) {
  const auto base = ContactPhotoBase(photoFolder, name);
  if (!base) return std::nullopt;
  for (std::u16string_view extension : kCallerPhotoExtensions) {
    std::u16string path = *base + std::u16string(extension);
    if (files.FileExists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace orvane
