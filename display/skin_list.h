// The list of installed skins: the files "skins\*.cfg" of the program folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

// Empties skinList, then adds for every file matching programFolder +
// "skins\*.cfg", in the order the file system lists them, its full path
// (programFolder + "skins\" + name + ".cfg") to skinList and, when choices
// is given, its display name (the file name without the part from its last
// ".") to choices.
void ListSkins(const FileSystem& files, std::u16string_view programFolder,
               std::vector<std::u16string>* choices, std::vector<std::u16string>& skinList);

// The skin value of an entry of a skin choice box. The rule editor's box
// begins with the default skin (empty value), the standard skin ("|") and
// the random skin ("*"); the fake-call box with the default and the random
// skin. Later entries are installed skins, named by their text.
enum class SkinChoiceBox { RuleEditor, FakeCall };
std::u16string SkinValueOfChoice(SkinChoiceBox box, int index, std::u16string_view entryText,
                                 std::u16string_view programFolder);

}  // namespace orvane
