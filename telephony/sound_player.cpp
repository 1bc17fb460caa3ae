/*
 * Wraps an optional media player behind one mutex. Load takes a player from the platform's media
 * player library, and Attach points the player's messages at a window. Play restarts the player on
 * a new file, or falls back to the platform's system sounds when no player was loaded. Unload
 * closes the player and drops it, and the destructor calls it.
 */
#include "telephony/sound_player.h"

namespace orvane {

void SoundPlayer::Load() {
  std::lock_guard lock(mutex_);
  if (platform_.mediaPlayers) player_ = platform_.mediaPlayers->Initialize(kMediaPlayerKey);
}

void SoundPlayer::Attach(WindowHandle window) {
  std::lock_guard lock(mutex_);
  if (player_) player_->SetMessageWindow(window);
}

void SoundPlayer::Unload() {
  std::lock_guard lock(mutex_);
  if (!player_) return;
  player_->Close();
  player_.reset();
}

bool SoundPlayer::HasPlayer() const {
  std::lock_guard lock(mutex_);
  return player_ != nullptr;
}

void SoundPlayer::Play(std::u16string_view file) {
  std::lock_guard lock(mutex_);
  if (!player_) {
    if (platform_.systemSounds) platform_.systemSounds->PlaySoundFile(file);
    return;
  }
  if (player_->Status() == 1) player_->Stop();
  player_->Open(file);
  player_->Play();
}

void SoundPlayer::Stop() {
  std::lock_guard lock(mutex_);
  if (player_) player_->Stop();
}

bool SoundPlayer::EndedPlaying(uint64_t wParam, int64_t lParam) {
  // A nonzero wParam returns false before the lock is taken, leaving the player running. Otherwise
  // the player is stopped, and only an lParam of 0 reports an ended file.
  if (wParam != 0) return false;
  std::lock_guard lock(mutex_);
  if (player_) player_->Stop();
  return lParam == 0;
}

}  // namespace orvane
