// The media player library: playback on the phone's clock and the end
// notification posted to the player's window.
#include "device/network/media_player.h"

#include <gtest/gtest.h>

#include "base/wav.h"
#include "tests/device/network/live_phone_fixture.h"

namespace orvane::test {
namespace {

// One window message as the player would post it, kept whole so a test can check every field.
struct Posted {
  uint32_t window;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};

class MediaPlayerTest : public LivePhoneTest {
 public:
  void SetUp() override {
    // Posting is replaced by recording; returning true tells the player the post went through.
    phone().SetPlayerPost([this](uint32_t w, uint32_t m, uint64_t wp, int64_t lp) {
      posted_.Add(Posted{w, m, wp, lp});
      return true;
    });
    // One second at 22050 Hz, 16-bit mono.
    std::vector<uint8_t> bytes = CanonicalWavHeader(WavFormat{}, 44100);
    // 44,100 zero bytes follow the header: at 22050 samples a second, two bytes each, that is one
    // second of sound, which is why the player reports a length of 1000 ms.
    bytes.resize(bytes.size() + 44100);
    ASSERT_TRUE(WriteFileAtomically(device().files(), u"\\My Documents\\fake.wav", bytes.data(),
                                    bytes.size()));
  }
  // Moves the clock and lets the timers look at it.
  void Pass(int64_t ms) {
    // Unlike Advance there is no Flush, so tests wait on posted_ for what the timers set off.
    device().clock().Advance(ms);
    phone().timers().Sync();
  }

  Recorder<Posted> posted_;
};

TEST_F(MediaPlayerTest, OnlyTheLibrarysKeyGivesAPlayer) {
  EXPECT_FALSE(phone().mediaPlayers().Initialize(1234));
  EXPECT_TRUE(phone().mediaPlayers().Initialize(device::kMediaPlayerKey));
}

TEST_F(MediaPlayerTest, TheEndOfTheFileIsPostedAfterItsLengthOnThePhonesClock) {
  auto player = phone().mediaPlayers().Initialize(5555);
  ASSERT_TRUE(player);
  player->SetMessageWindow(0x1234);
  // Play needs an opened file first.
  EXPECT_FALSE(player->Play()) << "nothing opened";
  EXPECT_FALSE(player->Open(u"\\My Documents\\missing.wav"));
  ASSERT_TRUE(player->Open(u"\\My Documents\\fake.wav"));
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->Status(), 1);
  // 999 ms is one short of the 1000 ms length, so nothing is posted yet and Status still reads 1
  // for playing.
  Pass(999);
  EXPECT_EQ(player->Status(), 1);
  EXPECT_TRUE(posted_.items().empty());
  Pass(1);
  ASSERT_TRUE(posted_.WaitFor([](const Posted&) { return true; }));
  const Posted p = posted_.items().at(0);
  EXPECT_EQ(p.window, 0x1234u);
  EXPECT_EQ(p.message, kPlayerNotifyMessage);
  EXPECT_EQ(p.wParam, 0u);
  EXPECT_EQ(p.lParam, 0);
  EXPECT_EQ(player->Status(), 0);

  // Looping as the fake call does: play again on the notification.
  ASSERT_TRUE(player->Play());
  Pass(600);
  // Worked through: play at 0 and restart at 600, so at 1200 only the first post exists; the
  // second comes at 1600, 1000 ms after the restart.
  ASSERT_TRUE(player->Play());  // a restart begins the length again
  Pass(600);
  EXPECT_EQ(posted_.items().size(), 1u);
  Pass(400);
  EXPECT_EQ(posted_.items().size(), 2u);
}

TEST_F(MediaPlayerTest, StoppingOrClosingPostsNothing) {
  auto player = phone().mediaPlayers().Initialize(5555);
  player->SetMessageWindow(7);
  ASSERT_TRUE(player->Open(u"\\My Documents\\fake.wav"));
  ASSERT_TRUE(player->Play());
  Pass(300);
  ASSERT_TRUE(player->Stop());
  EXPECT_EQ(player->Status(), 0);
  ASSERT_TRUE(player->Play());
  player->Close();
  Pass(2'000);
  EXPECT_TRUE(posted_.items().empty());
  EXPECT_FALSE(player->Play()) << "closed";

  std::vector<device::EventSoundRecord> records;
  for (auto& r : device().device().sounds().Records()) {
    if (r.kind == device::SoundRecordKind::Player) records.push_back(r);
  }
  // Four player records: the play of 1000 ms, the stop after 300 ms, the second play, and, last,
  // the stop from Close.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_FALSE(records[0].stop);
  EXPECT_EQ(records[0].sound, u"\\My Documents\\fake.wav");
  EXPECT_EQ(records[0].lengthMs, 1000u);
  EXPECT_TRUE(records[1].stop);
  EXPECT_EQ(records[1].lengthMs, 300u);
  EXPECT_TRUE(records[3].stop);
}

TEST_F(MediaPlayerTest, APlayerWithoutAWindowPostsNothing) {
  auto player = phone().mediaPlayers().Initialize(5555);
  ASSERT_TRUE(player->Open(u"\\My Documents\\fake.wav"));
  ASSERT_TRUE(player->Play());
  Pass(1'000);
  // Playback still ends after the file's length; only the post is skipped when there is no window.
  EXPECT_EQ(player->Status(), 0);
  EXPECT_TRUE(posted_.items().empty());
}

}  // namespace
}  // namespace orvane::test
