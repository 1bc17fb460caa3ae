/*
 * Tests the outgoing SMS queue and the phone helpers against RecordingSms, a recording fake of the
 * platform's SMS service. The fixture copies a test device's Platform and points its sms member at
 * the fake, whose sessions append each accepted send to a list under one mutex and signal a
 * condition variable. SmsSender holds queued messages until ReleaseSmsQueue(true), then opens the
 * service and sends once per recipient, passing the outcome of each message to its SentCallback.
 * Later tests give the sender a journal path so that queued messages outlive an instance, and
 * check the journal codec, recipient parsing and the PhoneActions command lines.
 */
#include "firewall/sms_sender.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "firewall/phone_actions.h"
#include "firewall/sms_journal.h"
#include "platform/file_system.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

// An SMS service that records what it is asked to send.
class RecordingSms : public Sms {
 public:
  struct Sent {
    std::u16string address;
    std::u16string text;
  };

  // Every call counts as an open, whether it succeeds or not. A forced failure, or any provider or
  // mode other than text SMS sending, yields nullptr and kSmsErrNoService, and the notify wakes
  // WaitUntil callers that watch opens().
  std::unique_ptr<SmsSession> Open(std::u16string_view provider, uint32_t mode,
                                   int32_t* error) override {
    std::lock_guard lock(mutex_);
    ++opens_;
    if (failOpen_ || provider != kTextSmsProvider || mode != kSmsModeSend) {
      if (error) *error = kSmsErrNoService;
      changed_.notify_all();
      return nullptr;
    }
    return std::make_unique<Session>(*this);
  }

  void SetFailOpen(bool fail) {
    std::lock_guard lock(mutex_);
    failOpen_ = fail;
  }
  void FailAddress(std::u16string address) {
    std::lock_guard lock(mutex_);
    failing_ = std::move(address);
  }
  std::vector<Sent> sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  int opens() {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  // Waits until the predicate holds; it may call the accessors above.
  template <typename Predicate>
  bool WaitUntil(Predicate predicate) {
    // The predicate runs without mutex_ held, because it calls accessors that lock it; the 20 ms
    // waits re-check predicates on state outside this class, such as the sender's queue, which
    // never notifies changed_, and the loop gives up after 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  class Session : public SmsSession {
   public:
    explicit Session(RecordingSms& owner) : owner_(owner) {}
    int32_t Send(const SmsAddress& destination, std::u16string_view text,
                 const TextProviderData& provider, uint64_t*) override {
      // Runs under the owner's mutex, like the accessors; an address equal to failing_ is refused
      // without being recorded.
      std::lock_guard lock(owner_.mutex_);
      EXPECT_EQ(destination.type, kSmsAddressTypeUnknown);
      EXPECT_EQ(provider.messageClass, 1u);
      if (destination.address == owner_.failing_) return kSmsErrInvalidAddress;
      owner_.sent_.push_back({destination.address, std::u16string(text)});
      owner_.changed_.notify_all();
      return kSmsOk;
    }

   private:
    RecordingSms& owner_;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Sent> sent_;
  std::u16string failing_;
  bool failOpen_ = false;
  int opens_ = 0;
};

// The fake is declared after platform but is only addressed here, in the constructor body, so the
// pointer refers to this fixture's own RecordingSms.
struct SmsSenderFixture : testing::Test {
  SmsSenderFixture() {
    platform = phone.platform();
    platform.sms = &sms;
  }

  test::TestDevice phone;
  Platform platform;
  RecordingSms sms;
  std::mutex reportsMutex;
  std::vector<std::pair<std::u16string, bool>> reports;
  // Records each reported message's recipient string and failed flag under reportsMutex, because
  // tests read the list while waiting.
  SmsSender::SentCallback Recorder() {
    return [this](const SmsMessage& m, bool failed) {
      std::lock_guard lock(reportsMutex);
      reports.emplace_back(m.recipients, failed);
    };
  }
};

// "a<b<c>" gives "c", the part after the last '<' up to '>', and "Boss (555)" loses only its
// parentheses, giving "Boss 555".
TEST(SmsRecipientAddress, TakesTheNumberOutOfItsWrittenForms) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Anna <+79>", u"+79"},
      {u"Boss (555)", u"Boss 555"},
      {u"13912345678", u"13912345678"},
      {u"a<b<c>", u"c"},
      {u"", u""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SmsRecipientAddress(in), out);
}

// ReleaseSmsQueue(false) leaves the gate shut; the recipients, separated by ';', become two sends
// with the same text, CR LF included.
TEST_F(SmsSenderFixture, RepliesLeaveOnlyWhenTheGateOpens) {
  SmsSender sender(platform, Recorder());
  ASSERT_TRUE(sender.Start());
  sender.ReleaseSmsQueue(false);  // a call connected
  sender.QueueSms(u"Anna <+79>;Boss (555)", u"In a meeting,\r\ncall you later");
  EXPECT_EQ(sender.QueuedCount(), 1u);
  EXPECT_TRUE(sms.sent().empty());

  sender.ReleaseSmsQueue(true);  // the call was disconnected
  ASSERT_TRUE(sms.WaitUntil([&] { return sms.sent().size() == 2; }));
  const auto sent = sms.sent();
  EXPECT_EQ(sent[0].address, u"+79");
  EXPECT_EQ(sent[1].address, u"Boss 555");
  EXPECT_EQ(sent[0].text, u"In a meeting,\r\ncall you later");
  ASSERT_TRUE(sms.WaitUntil([&] { return sender.QueuedCount() == 0; }));
}

// Two messages queued with no call at all stay queued until the first release with true.
TEST_F(SmsSenderFixture, AReplyQueuedWithoutACallWaitsForTheNextDisconnection) {
  SmsSender sender(platform, Recorder());
  ASSERT_TRUE(sender.Start());
  sender.QueueSms(u"555", u"later");
  sender.QueueSms(u"556", u"later");
  // Nothing opens the gate: the messages stay queued.
  EXPECT_EQ(sender.QueuedCount(), 2u);
  sender.ReleaseSmsQueue(true);
  ASSERT_TRUE(sms.WaitUntil([&] { return sms.sent().size() == 2; }));
  // The queue is sent from its last message to its first.
  EXPECT_EQ(sms.sent()[0].address, u"556");
  EXPECT_EQ(sms.sent()[1].address, u"555");
}

// A failed Open keeps the message queued, and the next release tries again.
TEST_F(SmsSenderFixture, AServiceThatCannotBeOpenedKeepsTheQueueForTheNextPass) {
  SmsSender sender(platform, Recorder());
  ASSERT_TRUE(sender.Start());
  sms.SetFailOpen(true);
  sender.QueueSms(u"555", u"later");
  sender.ReleaseSmsQueue(true);
  ASSERT_TRUE(sms.WaitUntil([&] { return sms.opens() == 1; }));
  EXPECT_EQ(sender.QueuedCount(), 1u);
  sms.SetFailOpen(false);
  sender.ReleaseSmsQueue(true);
  ASSERT_TRUE(sms.WaitUntil([&] { return sms.sent().size() == 1; }));
}

// With "bad;555", one send is refused and one recorded, yet the message produces one report with
// failed set and leaves the queue.
TEST_F(SmsSenderFixture, AFailedRecipientIsReportedAndTheMessageStillLeavesTheQueue) {
  SmsSender sender(platform, Recorder());
  ASSERT_TRUE(sender.Start());
  sms.FailAddress(u"bad");
  sender.QueueSms(u"bad;555", u"x");
  sender.ReleaseSmsQueue(true);
  ASSERT_TRUE(sms.WaitUntil([&] { return sms.sent().size() == 1; }));
  ASSERT_TRUE(sms.WaitUntil([&] {
    std::lock_guard lock(reportsMutex);
    return reports.size() == 1;
  }));
  EXPECT_TRUE(reports[0].second);
  EXPECT_EQ(sender.QueuedCount(), 0u);
}

// Without an SMS service Start fails, and QueueSms then keeps nothing.
TEST(SmsSender, WithoutAnSmsServiceItNeverStarts) {
  test::TestDevice phone;
  Platform platform = phone.platform();
  platform.sms = nullptr;
  SmsSender sender(platform);
  EXPECT_FALSE(sender.Start());
  sender.QueueSms(u"555", u"x");
  EXPECT_EQ(sender.QueuedCount(), 0u);
}

// The messaging program receives name<number> inside quotes, or just the number when the name is
// empty; the sibling program receives "name"<number>.
TEST(PhoneActions, CommandLinesOfTheMessagingPrograms) {
  EXPECT_EQ(PhoneActions::MessagingArguments(u"13912345678", u"张三"),
            u"-service \"SMS\" -to \"张三<13912345678>\"");
  EXPECT_EQ(PhoneActions::MessagingArguments(u"13912345678", u""),
            u"-service \"SMS\" -to \"13912345678\"");
  EXPECT_EQ(PhoneActions::SiblingArguments(u"555", u"Boss"), u"\"Boss\"<555>");
  EXPECT_EQ(PhoneActions::SiblingArguments(u"555", u""), u"555");
  // A name cannot close the quotes and add arguments of its own.
  EXPECT_EQ(PhoneActions::MessagingArguments(u"555", u"x\" -service \"MMS"),
            u"-service \"SMS\" -to \"x -service MMS<555>\"");
}

// An empty number is refused; DialWithIpPrefix puts the prefix given at construction before the
// number: "17951" + "13912345678" = "1795113912345678".
TEST(PhoneActions, DiallingAsksThePhoneApplication) {
  test::TestDevice phone;
  PhoneActions actions(phone.platform(), u"17951");
  EXPECT_FALSE(actions.Dial(u""));
  EXPECT_TRUE(actions.Dial(u"13912345678"));
  EXPECT_TRUE(actions.DialWithIpPrefix(u"13912345678"));
  const auto requests = phone.device().store().CallRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].number, u"13912345678");
  EXPECT_EQ(requests[1].number, u"1795113912345678");
  EXPECT_FALSE(actions.HasSibling());
}

// A Path value under kSiblingSmsKey in the current-user hive is enough for HasSibling to hold and
// for siblingPath to return it.
TEST(PhoneActions, TheSiblingProgramIsFoundInTheRegistry) {
  test::TestDevice phone;
  ASSERT_EQ(phone.registry().CreateKey(Hive::CurrentUser, kSiblingSmsKey, nullptr), RegResult::Ok);
  ASSERT_EQ(WriteString(phone.registry(), Hive::CurrentUser, kSiblingSmsKey, u"Path",
                        u"\\Program Files\\Missivo\\missivo.exe"),
            RegResult::Ok);
  PhoneActions actions(phone.platform(), u"");
  EXPECT_TRUE(actions.HasSibling());
  EXPECT_EQ(actions.siblingPath(), u"\\Program Files\\Missivo\\missivo.exe");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

constexpr char16_t kJournal[] = u"\\Program Files\\Orvane\\smsqueue.dat";

// A reply still waiting for its call to end when the program ends is sent
// by the next run, once.
TEST_F(SmsSenderFixture, QueuedRepliesSurviveARestartAndLeaveOnce) {
  ASSERT_TRUE(CreateDirectories(*platform.files, u"\\Program Files\\Orvane"));
  {
    SmsSender first(platform, {}, kJournal);
    ASSERT_TRUE(first.Start());
    first.QueueSms(u"555", u"In a meeting,\r\nлучше позже");
    first.QueueSms(u"Boss <556>", u"later");
  }  // ended before the call did
  EXPECT_TRUE(sms.sent().empty());
  {
    SmsSender second(platform, {}, kJournal);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.QueuedCount(), 2u);
    second.ReleaseSmsQueue(true);
    ASSERT_TRUE(sms.WaitUntil([&] { return sms.sent().size() == 2; }));
    ASSERT_TRUE(sms.WaitUntil([&] { return second.QueuedCount() == 0; }));
  }
  EXPECT_EQ(sms.sent()[0].address, u"556");
  EXPECT_EQ(sms.sent()[1].text, u"In a meeting,\r\nлучше позже");
  SmsSender third(platform, {}, kJournal);
  ASSERT_TRUE(third.Start());
  EXPECT_EQ(third.QueuedCount(), 0u) << "each reply leaves once";
}

TEST(SmsJournal, ReadsWhatItWroteAndRefusesWhatItDidNot) {
  // Empty recipients and text, CR LF and non-ASCII text all round-trip through the codec.
  const std::vector<SmsMessage> messages = {{u"555", u"a\r\nb"}, {u"", u""}, {u"Анна <+79>", u"☎"}};
  const std::vector<uint8_t> bytes = EncodeSmsJournal(messages);
  const auto back = DecodeSmsJournal(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[2].recipients, u"Анна <+79>");
  EXPECT_EQ((*back)[0].text, u"a\r\nb");

  std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
  std::vector<uint8_t> huge = EncodeSmsJournal({});
  // Bytes added after an empty journal's encoding; like an empty vector, foreign bytes and a cut
  // encoding, they must be refused.
  huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0x7F, 'x', 0});
  const std::vector<uint8_t> cases[] = {{}, {'X', 'Y'}, truncated, huge};
  for (const auto& c : cases) EXPECT_FALSE(DecodeSmsJournal(c)) << c.size();
  EXPECT_TRUE(DecodeSmsJournal(EncodeSmsJournal({})));
}

}  // namespace
}  // namespace orvane
