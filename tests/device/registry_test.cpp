/*
 * Tests a registry stored in a SQLite file. Each test opens a new store in its own temporary
 * directory, then checks several areas: keys created along with their parents, paths and names
 * that ignore letter case, values that keep their bytes and type, the 520-byte limit on string
 * reads, size queries, deleting a subtree, failing writes, and several processes writing the same
 * file. A fatal failure in SetUp stops the test before its body runs, so every test body can use
 * reg_ without checking it. Free helpers such as WriteDword and ReadString take the store as their
 * first argument.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/text_file.h"
#include "device/sqlite_registry.h"
#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

// A backslash separates the levels, so this key also needs a "Software" parent.
constexpr char16_t kKey[] = u"Software\\Kestrum";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The multi-process test reopens this same path from each child.
    reg_ = SqliteRegistry::Open(dir_.path() / "registry.sqlite", &error);
    ASSERT_TRUE(reg_) << error;
  }
  // dir_ is declared before reg_, so reg_ is destroyed first and the store is closed before dir_
  // goes away.
  test::TempDir dir_;
  std::unique_ptr<SqliteRegistry> reg_;
};

TEST_F(RegistryTest, CreateKeyMakesParentsAndReportsWhetherItWasNew) {
  bool created = false;
  EXPECT_FALSE(reg_->KeyExists(Hive::CurrentUser, kKey));
  EXPECT_EQ(reg_->CreateKey(Hive::CurrentUser, kKey, &created), RegResult::Ok);
  EXPECT_TRUE(created);
  EXPECT_TRUE(reg_->KeyExists(Hive::CurrentUser, u"Software"));
  // Every level of the path is matched without regard to letter case.
  EXPECT_TRUE(reg_->KeyExists(Hive::CurrentUser, u"software\\KESTRUM"));
  EXPECT_FALSE(reg_->KeyExists(Hive::LocalMachine, kKey));  // hives are separate
  // A trailing separator and different letter case still name the existing key, so created comes
  // back false.
  EXPECT_EQ(reg_->CreateKey(Hive::CurrentUser, u"SOFTWARE\\Kestrum\\", &created), RegResult::Ok);
  EXPECT_FALSE(created);
  // SubKeys lists only direct children, in the spelling they were created with.
  EXPECT_EQ(reg_->SubKeys(Hive::CurrentUser, u"Software"), std::vector<std::u16string>{u"Kestrum"});
}

TEST_F(RegistryTest, ValuesNeedAnExistingKey) {
  // Unlike CreateKey, a value write does not create a missing key.
  EXPECT_EQ(WriteDword(*reg_, Hive::CurrentUser, kKey, u"AutoUpdate", 1), RegResult::NotFound);
  EXPECT_FALSE(ReadDword(*reg_, Hive::CurrentUser, kKey, u"AutoUpdate"));
}

TEST_F(RegistryTest, ValuesKeepTheirExactBytesAndType) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  ASSERT_EQ(WriteString(*reg_, Hive::CurrentUser, kKey, u"Sound", u"\\Windows\\Ring.wav"),
            RegResult::Ok);
  ASSERT_EQ(WriteStringNoTerminator(*reg_, Hive::CurrentUser, kKey, u"Category", u"Ring"),
            RegResult::Ok);
  ASSERT_EQ(WriteDword(*reg_, Hive::CurrentUser, kKey, u"InitVol", 4), RegResult::Ok);

  // The lower-case name finds "Sound", so value names ignore case as well.
  const auto sound = ReadValue(*reg_, Hive::CurrentUser, kKey, u"sound");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->type, RegType::Sz);
  // "\Windows\Ring.wav" is 17 UTF-16 units, and WriteString also stores the terminating NUL: (17 +
  // 1) * 2 = 36 bytes.
  EXPECT_EQ(sound->data.size(), (17u + 1u) * 2u);
  const auto category = ReadValue(*reg_, Hive::CurrentUser, kKey, u"Category");
  ASSERT_TRUE(category);
  // "Ring" without a terminator is 4 units * 2 = 8 bytes, and ReadString still returns the whole
  // text.
  EXPECT_EQ(category->data.size(), 8u);
  EXPECT_EQ(ReadString(*reg_, Hive::CurrentUser, kKey, u"Category"), u"Ring");
  EXPECT_EQ(ReadDword(*reg_, Hive::CurrentUser, kKey, u"InitVol"), 4u);

  // Overwriting keeps the value's place in the enumeration and changes its type.
  ASSERT_EQ(WriteString(*reg_, Hive::CurrentUser, kKey, u"SOUND", u"x"), RegResult::Ok);
  const auto values = reg_->Values(Hive::CurrentUser, kKey);
  ASSERT_EQ(values.size(), 3u);
  // The name keeps the spelling of its first write, not "SOUND", and its data is "x" plus NUL = 4
  // bytes.
  EXPECT_EQ(values[0].name, u"Sound");
  EXPECT_EQ(values[0].data.size(), 4u);
}

TEST_F(RegistryTest, StringsLongerThan259CharactersDoNotFitThe520ByteBuffer) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  struct Case {
    size_t length;
    bool terminated;
    bool readable;
  } cases[] = {
      {259, true, true},    // 518 + 2 bytes: exactly fills the buffer
      {260, true, false},   // 522 bytes: too big
      {260, false, false},  // 520 bytes but no room for the terminator
      {259, false, true},   // 518 bytes; the zeroed buffer ends it
      {0, true, true},
  };
  // Every case rewrites the same value "S", so each read sees only that case's text.
  for (const auto& c : cases) {
    const std::u16string text(c.length, u'a');
    if (c.terminated) {
      WriteString(*reg_, Hive::CurrentUser, kKey, u"S", text);
    } else {
      WriteStringNoTerminator(*reg_, Hive::CurrentUser, kKey, u"S", text);
    }
    const auto read = ReadString(*reg_, Hive::CurrentUser, kKey, u"S");
    // Two cases share length 260, so the message adds whether a terminator was written.
    EXPECT_EQ(read.has_value(), c.readable) << c.length << (c.terminated ? " with" : " without");
    if (read) {
      EXPECT_EQ(*read, text);
    }
  }
}

TEST_F(RegistryTest, QueryReportsTheNeededSize) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  WriteString(*reg_, Hive::CurrentUser, kKey, u"S", u"abc");
  uint8_t small[4];
  // size starts at the buffer's capacity of 4 bytes. "abc" plus NUL needs 8, so QueryValue returns
  // MoreData and writes the needed 8 back into size.
  uint32_t size = sizeof small;
  RegType type = RegType::None;
  EXPECT_EQ(reg_->QueryValue(Hive::CurrentUser, kKey, u"S", &type, small, &size),
            RegResult::MoreData);
  EXPECT_EQ(size, 8u);
  size = 0;
  // With no buffer, the call only reports the size and type, and it returns Ok even though size
  // started at 0.
  EXPECT_EQ(reg_->QueryValue(Hive::CurrentUser, kKey, u"S", &type, nullptr, &size), RegResult::Ok);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, RegType::Sz);
  // An integer read of a short value leaves the missing bytes zero.
  const uint8_t two[] = {0x34, 0x12};
  reg_->SetValue(Hive::CurrentUser, kKey, u"W", RegType::Binary, two, 2);
  // The bytes 0x34, 0x12 are read low byte first and padded with two zero bytes, which gives
  // 0x00001234.
  EXPECT_EQ(ReadDword(*reg_, Hive::CurrentUser, kKey, u"W"), 0x1234u);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubtreeButNotItsNeighbours) {
  reg_->CreateKey(Hive::CurrentUser, u"A\\B\\C", nullptr);
  reg_->CreateKey(Hive::CurrentUser, u"A\\B_x", nullptr);  // '_' is a LIKE wildcard
  // "AB" begins with the text "A" + "B" but is not below A\B.
  reg_->CreateKey(Hive::CurrentUser, u"AB", nullptr);
  WriteDword(*reg_, Hive::CurrentUser, u"A\\B\\C", u"v", 1);
  // The lower-case path deletes A\B and everything below it, including the values of A\B\C. A\B_x
  // and AB must survive, although both begin with the text of A\B.
  EXPECT_EQ(reg_->DeleteKey(Hive::CurrentUser, u"a\\b"), RegResult::Ok);
  EXPECT_FALSE(reg_->KeyExists(Hive::CurrentUser, u"A\\B\\C"));
  EXPECT_FALSE(ReadDword(*reg_, Hive::CurrentUser, u"A\\B\\C", u"v"));
  EXPECT_TRUE(reg_->KeyExists(Hive::CurrentUser, u"A\\B_x"));
  EXPECT_TRUE(reg_->KeyExists(Hive::CurrentUser, u"AB"));
  // A second delete finds nothing and reports NotFound.
  EXPECT_EQ(reg_->DeleteKey(Hive::CurrentUser, u"A\\B"), RegResult::NotFound);
  // An empty path is refused with Failed, not NotFound.
  EXPECT_EQ(reg_->DeleteKey(Hive::CurrentUser, u""), RegResult::Failed);
}

TEST_F(RegistryTest, DeleteValueReportsAMissingValue) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  WriteDword(*reg_, Hive::CurrentUser, kKey, u"v", 1);
  // "V" removes "v" because names ignore case. Repeating the call then finds nothing.
  EXPECT_EQ(reg_->DeleteValue(Hive::CurrentUser, kKey, u"V"), RegResult::Ok);
  EXPECT_EQ(reg_->DeleteValue(Hive::CurrentUser, kKey, u"V"), RegResult::NotFound);
}

TEST_F(RegistryTest, AFailingStoreReportsFailureAndKeepsOldValues) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  WriteDword(*reg_, Hive::CurrentUser, kKey, u"v", 1);
  // While this is switched on, both value writes and key creation report Failed.
  reg_->SetWritesFail(true);
  EXPECT_EQ(WriteDword(*reg_, Hive::CurrentUser, kKey, u"v", 2), RegResult::Failed);
  EXPECT_EQ(reg_->CreateKey(Hive::CurrentUser, u"New", nullptr), RegResult::Failed);
  reg_->SetWritesFail(false);
  // The earlier value survives, so the failed write changed nothing in the store.
  EXPECT_EQ(ReadDword(*reg_, Hive::CurrentUser, kKey, u"v"), 1u);
}

TEST_F(RegistryTest, SeveralProcessesWriteOneStoreSafely) {
  reg_->CreateKey(Hive::CurrentUser, kKey, nullptr);
  constexpr int kProcesses = 4;
  constexpr int kWrites = 100;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // The child inherits reg_ but never uses it; it opens its own connection to the same file.
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      auto own = SqliteRegistry::Open(dir_.path() / "registry.sqlite", &error);
      int failures = own ? 0 : 1;
      for (int i = 0; own && i < kWrites; ++i) {
        // Each process writes its own key P0 to P3, and all of them write the same "shared" value
        // under kKey, so their writes meet on that value.
        const std::u16string key = u"Software\\P" + std::u16string(1, u'0' + p);
        if (own->CreateKey(Hive::CurrentUser, key, nullptr) != RegResult::Ok ||
            WriteDword(*own, Hive::CurrentUser, key, u"n", static_cast<uint32_t>(i)) !=
                RegResult::Ok ||
            WriteDword(*own, Hive::CurrentUser, kKey, u"shared", static_cast<uint32_t>(i)) !=
                RegResult::Ok) {
          // Failures are counted rather than asserted, because only the exit code carries a
          // child's result back to the parent.
          ++failures;
        }
      }
      // _exit ends the child here, so it never returns into the test runner to run further tests,
      // and it skips the atexit handlers and stdio flushing it inherited.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that crashed or was killed fails WIFEXITED and counts as a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p) {
    const std::u16string key = u"Software\\P" + std::u16string(1, u'0' + p);
    // The last write of each process, i = 99, must be the value stored.
    EXPECT_EQ(ReadDword(*reg_, Hive::CurrentUser, key, u"n"), static_cast<uint32_t>(kWrites - 1));
  }
  // The very last write of all is some process's final write, and every process ends with i = 99,
  // so the shared value must read 99.
  EXPECT_EQ(ReadDword(*reg_, Hive::CurrentUser, kKey, u"shared"),
            static_cast<uint32_t>(kWrites - 1));
}

}  // namespace
}  // namespace orvane::device
