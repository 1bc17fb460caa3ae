// Contact photos: picture files in the photo folder (setting "PhotoPath")
// named after the contact's display name, with the picture's own extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace orvane {

// True for ".bmp", ".gif", ".jpg" and ".png" at the end of a path, in any letter case.
bool IsPhotoFileName(std::u16string_view path);

// photoFolder + the name, the base of the contact's photo file names. Every
// character a file name cannot hold (\ / : * ? " < > | and control
// characters) stands as "_" in it, the same for every use, so that no name
// leads out of the folder; nullopt for a name that is then "", "." or "..".
// A folder without its trailing backslash gets one.
std::optional<std::u16string> ContactPhotoBase(std::u16string_view photoFolder,
                                               std::u16string_view name);

// Copies the chosen picture into the photo folder (created when missing) as
// the contact's photo, under the name with the picture's extension. Returns
// the photo's path; nullopt when nothing changed: the chosen file is no
// picture or is already that photo, the name is unusable, or copying failed.
std::optional<std::u16string> SetContactPhoto(FileSystem& files, std::u16string_view photoFolder,
                                              std::u16string_view name,
                                              std::u16string_view chosenPath);

// Deletes the contact's photo with each of ".jpg", ".png", ".gif" and ".bmp".
void RemoveContactPhoto(FileSystem& files, std::u16string_view photoFolder,
                        std::u16string_view name);

// The photo the call display shows for the contact: the first of ".bmp",
// ".gif" and ".jpg" that exists (a ".png" photo is not shown during calls).
std::optional<std::u16string> FindCallerPhoto(const FileSystem& files,
                                              std::u16string_view photoFolder,
                                              std::u16string_view name);

}  // namespace orvane
