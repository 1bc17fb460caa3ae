/*
 * Lists the installed skin files, and maps an entry of a skin choice box to the name SelectSkin
 * takes: empty for the default skin, the standard or random marker, or the full path of a skin
 * file.
 */
#include "display/skin_list.h"

#include "base/text.h"
#include "display/skin_loader.h"

namespace orvane {

void ListSkins(const FileSystem& files, std::u16string_view programFolder,
               std::vector<std::u16string>* choices, std::vector<std::u16string>& skinList) {
  skinList.clear();
  const std::u16string folder = std::u16string(programFolder) + u"skins\\";
  for (const std::u16string& file : FindFiles(files, folder + u"*.cfg")) {
    const std::u16string_view stem = StemOf(file);
    // choices is only appended to, never cleared, so its indexes line up with skinList only when
    // it starts empty.
    if (choices) choices->emplace_back(stem);
    skinList.push_back(Format(u"%sskins\\%s.cfg", programFolder, stem));
  }
}

std::u16string SkinValueOfChoice(SkinChoiceBox box, int index, std::u16string_view entryText,
                                 std::u16string_view programFolder) {
  switch (box) {
    case SkinChoiceBox::RuleEditor:
      if (index == 1) return kStandardSkinName;
      if (index == 2) return kRandomSkinName;
      if (index > 2) return Format(u"%sskins\\%s.cfg", programFolder, entryText);
      // Index 0, and any negative index, give the empty value, which means the default skin.
      return {};
    case SkinChoiceBox::FakeCall:
      if (index == 1) return kRandomSkinName;
      if (index > 1) return Format(u"%sskins\\%s.cfg", programFolder, entryText);
      return {};
  }
  return {};
}

}  // namespace orvane
