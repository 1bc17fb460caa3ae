/*
 * Keeps eleven voice clips in memory, the digits and a closing clip, and joins them into one WAV
 * file that speaks a caller's number. UpdateNumberVoice loads or frees the clips according to
 * whether the rules need number speech. Nothing can be built until Load has read at least one
 * clip, and each clip holds its whole file together with a data length limited to what was read.
 */
#include "firewall/number_voice.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/text.h"
#include "base/wav.h"
#include "firewall/rule_store.h"

namespace orvane {
namespace {

// A spoken digit lasts well under a second; a clip of minutes is no clip.
constexpr uint64_t kMaxVoiceClipBytes = 4ull << 20;

}  // namespace

std::u16string NumberVoice::ClipPath(std::u16string_view programFolder, int clip) {
  // programFolder is joined without a separator, so it must end with one.
  if (clip == kClosingClip) return Format(u"%sSound\\callin.wav", programFolder);
  return Format(u"%sSound\\%d.wav", programFolder, clip);
}

int NumberVoice::Load(FileSystem& files, std::u16string_view programFolder) {
  int count = 0;
  for (int i = 0; i <= kClosingClip; ++i) {
    // Each clip is cleared first, so a file that is missing now does not leave its old data
    // behind.
    clips_[i].reset();
    FileReadError error = FileReadError::None;
    auto bytes = ReadWholeFile(files, ClipPath(programFolder, i), kMaxVoiceClipBytes, &error);
    if (!bytes || bytes->size() < kCanonicalWavHeaderBytes) {
      LogDebug("orvane.firewall", "voice clip " + ToUtf8(ClipPath(programFolder, i)) + ": " +
                                      (bytes ? "too short" : FileReadErrorText(error)));
      continue;
    }
    // The header's data length, but never more than the file holds.
    const uint32_t stated = ReadLe32(bytes->data() + kWavDataLengthOffset);
    // Example: a header that states 50000 data bytes in a file of 44+30000 bytes gives a data
    // length of 30000.
    const auto present = static_cast<uint32_t>(
        std::min<size_t>(bytes->size() - kCanonicalWavHeaderBytes, UINT32_MAX));
    clips_[i] = Clip{std::move(*bytes), std::min(stated, present)};
    ++count;
  }
  loaded_ = true;
  return count;
}

void NumberVoice::Free() {
  for (auto& clip : clips_) clip.reset();
  loaded_ = false;
}

bool NumberVoice::BuildSpokenNumber(FileSystem& files, std::u16string_view number) const {
  if (number.empty()) return false;
  std::vector<uint8_t> out;
  uint32_t total = 0;
  const auto append = [&](const Clip& clip) {
    if (out.empty()) {
      // The header is taken from the first clip used, so all clips are expected to share one
      // format.
      out.assign(clip.bytes.begin(), clip.bytes.begin() + kCanonicalWavHeaderBytes);
    }
    total += clip.dataLength;
    const auto data = clip.bytes.begin() + kCanonicalWavHeaderBytes;
    out.insert(out.end(), data, data + clip.dataLength);
  };
  for (char16_t c : number) {
    // Characters that are not digits, and digits whose clip is missing, add nothing.
    if (IsAsciiDigit(c) && clips_[c - u'0']) append(*clips_[c - u'0']);
  }
  if (clips_[kClosingClip]) append(*clips_[kClosingClip]);
  if (out.empty()) return false;
  WriteLe32(out.data() + kWavDataLengthOffset, total);
  // The RIFF length counts the 36 header bytes after its own field plus the data.
  WriteLe32(out.data() + kWavRiffLengthOffset, total + 36);
  return WriteFileAtomically(files, kSpokenNumberFile, out.data(), out.size());
}

void UpdateNumberVoice(NumberVoice& voice, const RuleStore& store, FileSystem& files,
                       std::u16string_view programFolder) {
  const bool needed = store.NeedsNumberSpeech();
  // Load marks the voice as loaded even when it reads no clip, so it is not retried until Free
  // runs.
  if (needed && !voice.loaded()) voice.Load(files, programFolder);
  if (!needed && voice.loaded()) voice.Free();
}

}  // namespace orvane
