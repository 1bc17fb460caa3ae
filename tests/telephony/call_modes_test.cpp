// The phone modes' radio sequences: which telephony requests go to the
// phone, in which order, when the phone replies to them and when it lets
// the waits run out.
#include "telephony/call_modes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/text.h"
#include "tests/support/test_device.h"
#include "tests/support/wait.h"

namespace orvane {
namespace {

// A phone's line whose radio requests are written down; it replies to a
// request (sets the reply event, as the line monitor does on a reply) when
// the test says it answers that kind.
class RadioLine : public TelephonySession {
 public:
  explicit RadioLine(std::shared_ptr<Event> reply) : reply_(std::move(reply)) {}

  std::atomic<EquipmentState> equipment{EquipmentState::Full};
  bool equipmentReadable = true;
  bool answersPower = true;
  bool answersRegistration = true;

  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  uint32_t DeviceCount() const override { return 1; }
  std::optional<uint32_t> NegotiateApiVersion(uint32_t, uint32_t low, uint32_t) override {
    return low;
  }
  LineHandle OpenLine(uint32_t, uint32_t, uint32_t, uint32_t) override { return 1; }
  int32_t CloseLine(LineHandle) override { return 0; }
  std::optional<std::u16string> LineName(uint32_t) override { return kCellularLineName; }
  int32_t GetGeneralInfo(LineHandle, LineGeneralInfo*) override { return 0; }
  bool GetCallInfo(CallHandle, CallInfo*) override { return false; }
  int32_t SetCallPrivilege(CallHandle, uint32_t) override { return 0; }
  int32_t Answer(CallHandle) override { return 1; }
  int32_t Drop(CallHandle) override { return 1; }
  int32_t Deallocate(CallHandle) override { return 0; }

  int32_t GetEquipmentState(LineHandle, EquipmentState* state) override {
    Note("get");
    if (!equipmentReadable) return -1;
    *state = equipment;
    return 0;
  }
  int32_t SetEquipmentState(LineHandle, EquipmentState state) override {
    Note(state == EquipmentState::Full ? "power full" : "power minimum");
    if (answersPower) {
      equipment = state;
      reply_->Set();
    }
    return 1;
  }
  int32_t Register(LineHandle, RegisterMode mode, std::u16string_view oper,
                   OperatorFormat) override {
    Note(mode == RegisterMode::Manual ? "register " + ToUtf8(oper) : "register automatic");
    if (answersRegistration) reply_->Set();
    return 1;
  }

 private:
  void Note(std::string request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }

  std::shared_ptr<Event> reply_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

class CallModesTest : public ::testing::Test {
 protected:
  CallModesTest()
      : platform_(phone_.platform()),
        reply_(platform_.events->CreateEvent({}, false, false)),
        line_(reply_),
        modes_(platform_, [&] { ++changes_; }, reply_, {200, 1, 200, 1, 50, 50}) {
    modes_.SetLine(&line_, 1);
  }
  // Sets the modes in turn, each super-flight sequence run to its end.
  std::vector<std::string> Run(std::initializer_list<CallMode> modes) {
    for (CallMode mode : modes) {
      modes_.SetCallMode(mode);
      EXPECT_TRUE(test::WaitUntil([&] { return !modes_.superFlightRunning(); }));
    }
    return line_.Requests();
  }

  test::TestDevice phone_;
  Platform platform_;
  std::shared_ptr<Event> reply_;
  RadioLine line_;
  int changes_ = 0;
  CallModes modes_;
};

TEST_F(CallModesTest, SuperFlightRegistersOnANetworkThatDoesNotExistThenSwitchesTheRadioOff) {
  const struct {
    const char* name;
    EquipmentState radio;
    bool readable;
    bool answersPower;
    bool answersRegistration;
    std::vector<std::string> requests;
  } cases[] = {
      {"radio on, replies",
       EquipmentState::Full,
       true,
       true,
       true,
       {"get", "register 86", "power minimum"}},
      {"radio off, replies",
       EquipmentState::Minimum,
       true,
       true,
       true,
       {"get", "power full", "register 86", "power minimum"}},
      {"radio state unreadable",
       EquipmentState::Minimum,
       false,
       true,
       true,
       {"get", "register 86", "power minimum"}},
      // Minimum power unconfirmed: the whole way once more, then the end.
      {"power unanswered",
       EquipmentState::Full,
       true,
       false,
       true,
       {"get", "register 86", "power minimum", "power full", "register automatic",
        "power minimum"}},
      {"nothing answered",
       EquipmentState::Minimum,
       true,
       false,
       false,
       {"get", "power full", "register 86", "power minimum", "power full", "register automatic",
        "power minimum"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioLine line(reply_);
    line.equipment = c.radio;
    line.equipmentReadable = c.readable;
    line.answersPower = c.answersPower;
    line.answersRegistration = c.answersRegistration;
    CallModes modes(platform_, {}, reply_, {200, 1, 200, 1, 50, 50});
    modes.SetLine(&line, 1);
    modes.SetCallMode(CallMode::SuperFlight);
    EXPECT_EQ(modes.mode(), CallMode::SuperFlight) << "set before the sequence runs";
    ASSERT_TRUE(test::WaitUntil([&] { return !modes.superFlightRunning(); }));
    EXPECT_EQ(line.Requests(), c.requests);
  }
}

TEST_F(CallModesTest, TransitionsBetweenModesAskTheRadioOnlyForWhatChanges) {
  const struct {
    const char* name;
    std::initializer_list<CallMode> modes;
    EquipmentState radio;  // as the phone reports it when asked
    std::vector<std::string> requests;
    bool answersPower = true;  // a power request that is answered changes the radio
  } cases[] = {
      {"flight twice",
       {CallMode::Flight, CallMode::Flight},
       EquipmentState::Minimum,
       {"power minimum"}},
      {"flight, then normal",
       {CallMode::Flight, CallMode::Normal},
       EquipmentState::Minimum,
       {"power minimum", "get", "power full", "register automatic"}},
      {"normal with the radio on already",
       {CallMode::Flight, CallMode::RejectAll},
       EquipmentState::Full,
       {"power minimum", "get"},
       false},
      {"modes of the calls only",
       {CallMode::RejectAll, CallMode::AllSilent, CallMode::Normal},
       EquipmentState::Full,
       {}},
      {"super flight, then flight",
       {CallMode::SuperFlight, CallMode::Flight},
       EquipmentState::Full,
       {"get", "register 86", "power minimum", "power minimum"}},
      {"flight, then super flight",
       {CallMode::Flight, CallMode::SuperFlight},
       EquipmentState::Minimum,
       {"power minimum", "get", "power full", "register 86", "power minimum"}},
      {"super flight twice, then all silent",
       {CallMode::SuperFlight, CallMode::SuperFlight, CallMode::AllSilent},
       EquipmentState::Minimum,
       {"get", "power full", "register 86", "power minimum", "get", "power full",
        "register automatic"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioLine line(reply_);
    line.equipment = c.radio;
    line.answersPower = c.answersPower;
    int changes = 0;
    CallModes modes(platform_, [&] { ++changes; }, reply_, {200, 1, 200, 1, 50, 50});
    modes.SetLine(&line, 1);
    for (CallMode mode : c.modes) {
      modes.SetCallMode(mode);
      EXPECT_EQ(modes.mode(), mode);
      ASSERT_TRUE(test::WaitUntil([&] { return !modes.superFlightRunning(); }));
    }
    EXPECT_EQ(line.Requests(), c.requests);
    EXPECT_GT(changes, 0);
  }
}

// The program ends while the sequence waits for the radio: it is ended
// before the line's session goes, and asks nothing more.
TEST_F(CallModesTest, StopEndsAWaitingSequence) {
  line_.answersPower = false;
  line_.answersRegistration = false;
  CallModes modes(platform_, {}, reply_);  // the real time limits: minutes
  modes.SetLine(&line_, 1);
  modes.SetCallMode(CallMode::SuperFlight);
  ASSERT_TRUE(test::WaitUntil([&] { return line_.Requests().size() == 2; }));
  EXPECT_EQ(line_.Requests().back(), "register 86");
  modes.Stop();
  EXPECT_FALSE(modes.superFlightRunning());
  EXPECT_EQ(line_.Requests().size(), 2u);
}

// Normal chosen while the sequence waits for the manual registration: the
// sequence ends at once and never switches the radio off; the phone is at
// full power and selects its network automatically again.
TEST_F(CallModesTest, NormalDuringTheSuperFlightSequenceEndsItWithTheRadioOn) {
  line_.answersRegistration = false;
  CallModes modes(platform_, {}, reply_);  // the real time limits: minutes
  modes.SetLine(&line_, 1);
  modes.SetCallMode(CallMode::SuperFlight);
  ASSERT_TRUE(test::WaitUntil([&] { return line_.Requests().size() == 2; }));
  EXPECT_EQ(line_.Requests().back(), "register 86");
  modes.SetCallMode(CallMode::Normal);
  EXPECT_FALSE(modes.superFlightRunning());
  EXPECT_EQ(modes.mode(), CallMode::Normal);
  EXPECT_EQ(line_.Requests(),
            (std::vector<std::string>{"get", "register 86", "get", "register automatic"}));
  EXPECT_EQ(line_.equipment, EquipmentState::Full);
  // Flight and back to Normal again: the radio comes back as usual.
  modes.SetCallMode(CallMode::Flight);
  modes.SetCallMode(CallMode::Normal);
  EXPECT_EQ(line_.equipment, EquipmentState::Full);
  EXPECT_EQ(line_.Requests().back(), "register automatic");
}

TEST_F(CallModesTest, EveryStartIsNormalAndWithoutALineNothingIsAsked) {
  EXPECT_EQ(modes_.mode(), CallMode::Normal);
  modes_.SetLine(nullptr, 0);
  EXPECT_TRUE(Run({CallMode::SuperFlight, CallMode::Normal}).empty());
  EXPECT_EQ(modes_.mode(), CallMode::Normal);
  EXPECT_EQ(changes_, 2);
}

}  // namespace
}  // namespace orvane
