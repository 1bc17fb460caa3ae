// The area database looked up from several threads at once (the call road
// on the telephony thread, the call history on the UI thread), while another
// thread adds user entries and reloads. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/text.h"
#include "callerid/area_database.h"
#include "tests/support/area_fixtures.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"

namespace orvane {
namespace {

constexpr char16_t kAreaFile[] = u"\\Program Files\\Orvane\\86.dat";

struct Expected {
  std::u16string number, text;
  std::vector<AreaMatch> matches;
};

class AreaThreadsTest : public ::testing::Test {
 protected:
  AreaThreadsTest() {
    // 1000 mobile prefixes in one range, two area codes in texts of the
    // main file, user entries in memory: every kind of entry is read.
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < 1000; ++i) records.push_back((1 + i % 3) | (1 + i % 2) << 2 | 1 << 4);
    test::PutRecords(phone_.files(), std::u16string(test::kProgramFolder) + u"86.bin", records);
    test::PutMainFile(
        phone_.files(), kAreaFile,
        {u";threads", u"[province]", u"浙江", u"北京", u"广东", u"[city]", u" 杭州", u" 深圳",
         u"[card]", u" 中国移动", u"[binfile]", u"1380000-1380999:11:86.bin:0:4:2:2:2",
         u"[content]", u"0571:12:浙江省 杭州市", u"010:11:北京市", u"138:11:中国移动"});
    test::PutUserFile(phone_.files(), std::u16string(test::kProgramFolder) + u"user.dat",
                      u"\r\n0755:12:深圳 (mine)\r\n1390000:12:twelve\r\n138:12:user twelve");
    const std::u16string main = kAreaFile;
    EXPECT_TRUE(db_.Reload(&main).main);
  }

  std::vector<Expected> Expectations() {
    std::vector<std::u16string> numbers = {
        u"057188881234", u"+8657188881234", u"0105551234", u"075512345678", u"13900001234",
        u"139000012345", u"12345",          u"",           u"0571"};
    for (int i = 0; i < 1100; i += 7) {
      numbers.push_back(Format(u"1380%03d1234", i % 1000));
      numbers.push_back(Format(u"+86138%04d1234", i));
    }
    std::vector<Expected> expected;
    for (const std::u16string& number : numbers) {
      AreaMatchList matches;
      db_.LookupArea(number, matches);
      expected.push_back({number, db_.LookupArea(number), matches.items()});
    }
    return expected;
  }

  test::TestDevice phone_;
  AreaDatabase db_{phone_.files(), test::kProgramFolder};
};

bool SameMatches(const std::vector<AreaMatch>& a, const std::vector<AreaMatch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].M != b[i].M || a[i].text != b[i].text) return false;
  }
  return true;
}

TEST_F(AreaThreadsTest, ConcurrentLookupsAgreeWithSingleThreadedOnes) {
  const std::vector<Expected> expected = Expectations();
  // The fixture is read for real: places, texts of both files, collect lists.
  ASSERT_EQ(expected[0].text, u"浙江省 杭州市");
  ASSERT_EQ(expected[3].text, u"深圳 (mine)");
  ASSERT_EQ(expected[4].text, u"twelve");
  ASSERT_EQ(db_.LookupArea(u"13800011234"), u"北京 深圳 中国移动");
  ASSERT_EQ(db_.LookupArea(u"+8613819991234"), u"中国移动");
  AreaMatchList both;
  db_.LookupArea(u"13800011234", both);
  ASSERT_EQ(both.items().size(), 2u);

  std::atomic<int> mismatches{0};
  std::atomic<int> lookups{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      AreaMatchList matches;  // each collecting caller has its own list
      for (int round = 0; round < 30; ++round) {
        for (size_t i = t; i < expected.size() + t; ++i) {
          const Expected& e = expected[i % expected.size()];
          if (db_.LookupArea(e.number) != e.text) ++mismatches;
          matches.Clear();
          db_.LookupArea(e.number, matches);
          if (!SameMatches(matches.items(), e.matches)) ++mismatches;
          ++lookups;
        }
      }
    });
  }
  // Meanwhile the user adds entries that none of the numbers reaches, and
  // the settings dialog reloads the database.
  std::thread writer([&] {
    for (int i = 0; !stop || i < 20; ++i) {
      EXPECT_EQ(db_.AddUserArea(Format(u"99%d", i % 1000), 12, u"other"), UserAreaResult::Added);
      if (i % 10 == 9) {
        const std::u16string main = kAreaFile;
        const AreaDatabase::ReloadResult r = db_.Reload(&main);
        EXPECT_TRUE(r.main && r.user);
      }
      std::this_thread::yield();
    }
  });
  for (std::thread& t : readers) t.join();
  stop = true;
  writer.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(lookups.load(), 4 * 30 * static_cast<int>(expected.size()));
  EXPECT_EQ(db_.LookupArea(u"99012345678"), u"other");
}

}  // namespace
}  // namespace orvane
