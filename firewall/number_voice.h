// The voice that speaks a caller's number: eleven clips held in memory, the
// digits 0 to 9 and a closing clip, which are canonical PCM WAV files of one
// format in the program folder's "Sound\". A spoken number is the digits'
// clips one after another, then the closing clip, in one WAV file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace orvane {

class RuleStore;

// Temporary, overwritten for each call and deleted after it.
inline constexpr char16_t kSpokenNumberFile[] = u"\\ringlyntemp.wav";
inline constexpr int kClosingClip = 10;

class NumberVoice {
 public:
  // The file of clip i (0 to 9 a digit, kClosingClip the closing clip).
  static std::u16string ClipPath(std::u16string_view programFolder, int clip);

  // Reads the clips; a clip whose file cannot be read, or that is shorter
  // than its header, is missing. Returns how many were read.
  int Load(FileSystem& files, std::u16string_view programFolder);
  void Free();
  bool loaded() const { return loaded_; }
  bool HasClip(int clip) const { return clip >= 0 && clip <= kClosingClip && clips_[clip]; }

  // Writes kSpokenNumberFile for the number: the header of the first clip
  // used, the data of each digit's clip (other characters and missing clips
  // are skipped), then the closing clip's data, with the lengths of the
  // whole. False, and no file, for an empty number or when no clip is there.
  bool BuildSpokenNumber(FileSystem& files, std::u16string_view number) const;

 private:
  struct Clip {
    std::vector<uint8_t> bytes;
    uint32_t dataLength = 0;  // as the header says, within the bytes read
  };
  std::array<std::optional<Clip>, kClosingClip + 1> clips_;
  bool loaded_ = false;
};

// Loads the voice when the rules speak numbers and it is not loaded yet, and
// frees it when they do not.
void UpdateNumberVoice(NumberVoice& voice, const RuleStore& store, FileSystem& files,
                       std::u16string_view programFolder);

}  // namespace orvane
