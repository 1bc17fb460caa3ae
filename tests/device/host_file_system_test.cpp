/*
 * Exercises the host-backed phone file system, which maps backslash phone paths into a temporary
 * folder on the host. Each test gets a fresh folder and a HostFileSystem rooted in it through the
 * fixture. The helpers read and write through that same object, so most checks go through the
 * phone-side API. Some tests reach the host folder directly to plant FIFOs, links, sparse files or
 * the hidden system folder. The tests cover open modes, positioned reads, folders and listings,
 * moves and copies, folder syncing, atomic whole-file writes under failure and concurrency,
 * shortcuts, read limits and case-only renames.
 */
#include "device/host_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/text.h"
#include "base/text_file.h"
#include "platform/shell.h"
#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

// Each test builds its own fixture, so every test starts from an empty folder.
class HostFileSystemTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Declared after dir_ because members are built in declaration order, and the file system needs
  // the folder's path when it is constructed.
  HostFileSystem fs_{DevicePaths(dir_.path())};

  // Turns a failed read into the text "<missing>", so an expectation prints a plain mismatch
  // rather than touching an empty result.
  std::string Read(std::u16string_view path) {
    auto bytes = ReadWholeFile(fs_, path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
  }
  // A failed ASSERT here returns only from this helper, as gtest does in any void function; the
  // test records the failure and goes on.
  void Write(std::u16string_view path, std::string_view text, OpenMode mode = OpenMode::Write) {
    auto f = fs_.Open(path, mode);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->WriteAll(text.data(), text.size()));
  }
};

// Read and Update need an existing file. Update overwrites from the start without truncating, so
// "HE" over "hello" gives "HEllo". OpenAlways keeps existing content and creates a missing file
// empty. Write truncates.
TEST_F(HostFileSystemTest, OpenModesBehaveAsOnThePhone) {
  EXPECT_FALSE(fs_.Open(u"\\missing.txt", OpenMode::Read));
  EXPECT_FALSE(fs_.Open(u"\\missing.txt", OpenMode::Update));
  Write(u"\\a.txt", "hello");
  Write(u"\\a.txt", "HE", OpenMode::Update);  // rewrites in place
  EXPECT_EQ(Read(u"\\a.txt"), "HEllo");
  {
    // The handle is scoped so that it is closed before the file is read back.
    auto f = fs_.Open(u"\\a.txt", OpenMode::OpenAlways);
    ASSERT_TRUE(f->SeekToEnd());
    ASSERT_TRUE(f->WriteAll("!", 1));
  }
  EXPECT_EQ(Read(u"\\a.txt"), "HEllo!");
  Write(u"\\a.txt", "x");  // truncates
  EXPECT_EQ(Read(u"\\a.txt"), "x");
  auto created = fs_.Open(u"\\new.txt", OpenMode::OpenAlways);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Size(), 0);
}

TEST_F(HostFileSystemTest, ReadAtReadsAnywhereInOneStep) {
  Write(u"\\r.bin", "0123456789");
  auto f = fs_.Open(u"\\r.bin", OpenMode::Read);
  ASSERT_TRUE(f);
  struct Case {
    int64_t offset;
    size_t size;
    int64_t got;
    std::string bytes;
  } cases[] = {{6, 4, 4, "6789"}, {0, 3, 3, "012"}, {8, 4, 2, "89"},
               {10, 4, 0, ""},    {99, 4, 0, ""},   {-1, 4, -1, ""}};
  // With the 10-byte file, offset 8 asks for 4 bytes but gets the 2 that remain. Offset 10 (the
  // end) and offset 99 return 0, and offset -1 returns -1. The buffer is zeroed each round, and
  // only the returned count of bytes is compared.
  for (const Case& c : cases) {
    char buffer[8] = {};
    EXPECT_EQ(f->ReadAt(c.offset, buffer, c.size), c.got) << c.offset;
    EXPECT_EQ(std::string(buffer, c.got > 0 ? static_cast<size_t>(c.got) : 0), c.bytes);
  }
}

TEST_F(HostFileSystemTest, FoldersFilesAndListing) {
  // Names match regardless of letter case: the folder made in mixed case is found in lower and
  // upper case. The trailing backslash is accepted.
  EXPECT_TRUE(CreateDirectories(fs_, u"\\Program Files\\Orvane\\profiles\\"));
  EXPECT_TRUE(fs_.DirectoryExists(u"\\program files\\orvane\\PROFILES"));
  Write(u"\\Program Files\\Orvane\\profiles\\b.ini", "1");
  Write(u"\\Program Files\\Orvane\\profiles\\A.ini", "22");
  Write(u"\\Program Files\\Orvane\\profiles\\c.txt", "3");
  // The pattern keeps only the .ini files, in the order A.ini then b.ini; c.txt is left out.
  EXPECT_EQ(FindFiles(fs_, u"\\Program Files\\Orvane\\profiles\\*.ini"),
            (std::vector<std::u16string>{u"A.ini", u"b.ini"}));
  const auto stat = fs_.Stat(u"\\Program Files\\Orvane\\profiles\\A.ini");
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->size, 2u);
  EXPECT_FALSE(stat->isDirectory);
  // A folder fails every file operation tried here: FileExists, Open and DeleteFile.
  // RemoveDirectory refuses a folder that still holds files.
  EXPECT_FALSE(fs_.FileExists(u"\\Program Files"));  // a folder is not a file
  EXPECT_FALSE(fs_.Open(u"\\Program Files", OpenMode::Read));
  EXPECT_FALSE(fs_.RemoveDirectory(u"\\Program Files\\Orvane\\profiles"));  // not empty
  EXPECT_FALSE(fs_.DeleteFile(u"\\Program Files"));
}

TEST_F(HostFileSystemTest, TheSystemFolderIsHiddenFromListings) {
  // The .device folder is made on the host directly; it must then be neither listed in the root
  // nor writable through a phone path.
  std::filesystem::create_directories(dir_.path() / ".device");
  Write(u"\\visible.txt", "v");
  const auto entries = fs_.List(u"\\");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"visible.txt");
  EXPECT_FALSE(fs_.Open(u"\\.device\\x", OpenMode::Write));
}

TEST_F(HostFileSystemTest, MoveCopyAndDelete) {
  Write(u"\\a", "A");
  Write(u"\\b", "B");
  // For MoveFile a true third argument allows replacing an existing target. For CopyFile a true
  // third argument makes the copy fail when the target exists, which is why the second copy to c
  // fails.
  EXPECT_FALSE(fs_.MoveFile(u"\\a", u"\\b", false));
  EXPECT_TRUE(fs_.MoveFile(u"\\a", u"\\b", true));
  EXPECT_EQ(Read(u"\\b"), "A");
  EXPECT_FALSE(fs_.FileExists(u"\\a"));
  EXPECT_TRUE(fs_.CopyFile(u"\\b", u"\\c", true));
  EXPECT_FALSE(fs_.CopyFile(u"\\b", u"\\c", true));
  EXPECT_TRUE(fs_.DeleteFile(u"\\c"));
  EXPECT_FALSE(fs_.DeleteFile(u"\\c"));
}

// SyncFolder accepts a trailing backslash and the root. It fails for a missing path, for a file,
// and once writes are set to fail.
TEST_F(HostFileSystemTest, FoldersThatExistCanBeSynced) {
  ASSERT_TRUE(fs_.CreateDirectory(u"\\Temp"));
  EXPECT_TRUE(fs_.SyncFolder(u"\\Temp\\"));
  EXPECT_TRUE(fs_.SyncFolder(u"\\"));
  EXPECT_FALSE(fs_.SyncFolder(u"\\Missing"));
  Write(u"\\file", "f");
  EXPECT_FALSE(fs_.SyncFolder(u"\\file"));  // not a folder
  fs_.SetWritesFail(true);
  EXPECT_FALSE(fs_.SyncFolder(u"\\Temp"));
}

// After the failed replace, the old content must remain, and the root must list only this file, so
// no temporary file is left.
TEST_F(HostFileSystemTest, AtomicWriteKeepsTheOldFileWhenWritingFails) {
  Write(u"\\rules.ini", "old");
  const std::string fresh = "new contents";
  EXPECT_TRUE(WriteFileAtomically(fs_, u"\\rules.ini", fresh.data(), fresh.size()));
  EXPECT_EQ(Read(u"\\rules.ini"), fresh);

  fs_.SetWritesFail(true);
  EXPECT_FALSE(WriteFileAtomically(fs_, u"\\rules.ini", "x", 1));
  fs_.SetWritesFail(false);
  EXPECT_EQ(Read(u"\\rules.ini"), fresh);
  EXPECT_EQ(fs_.List(u"\\").size(), 1u);  // no temporary file left behind
}

TEST_F(HostFileSystemTest, AtomicWriteFailsIntoAMissingFolder) {
  // The atomic write creates no parent folders, so a missing folder makes it fail.
  EXPECT_FALSE(WriteFileAtomically(fs_, u"\\no\\such\\file", "x", 1));
}

TEST_F(HostFileSystemTest, ShortcutsAreSmallTextFiles) {
  ASSERT_TRUE(CreateDirectories(fs_, u"\\Windows\\Start Menu"));
  const std::u16string link = u"\\Windows\\Start Menu\\Orvane.lnk";
  EXPECT_FALSE(ShortcutExists(fs_, link));
  ASSERT_TRUE(CreateShortcut(fs_, link, u"\"\\Program Files\\Orvane\\Orvane.exe\" -contact"));
  EXPECT_TRUE(ShortcutExists(fs_, link));
  // The stored text is the target's length in characters, then '#', then the target; the quoted
  // path plus " -contact" comes to 43 characters.
  EXPECT_EQ(Read(link), "43#\"\\Program Files\\Orvane\\Orvane.exe\" -contact");
  EXPECT_EQ(ReadShortcutTarget(fs_, link), u"\"\\Program Files\\Orvane\\Orvane.exe\" -contact");
  EXPECT_TRUE(DeleteShortcut(fs_, link));
  EXPECT_FALSE(ShortcutExists(fs_, link));
  // A shortcut of gigabytes is none, and is not read.
  { std::ofstream create(fs_.HostPath(link)); }
  // The file is made through HostPath and grown to 100 GiB (100 << 30 bytes) with resize_file,
  // bypassing the phone-side write calls.
  std::filesystem::resize_file(fs_.HostPath(link), 100ull << 30);
  EXPECT_EQ(ReadShortcutTarget(fs_, link), std::nullopt);
}

TEST_F(HostFileSystemTest, OnlyRegularFilesAreOpenedAndNothingWaits) {
  // A plain open of a FIFO would block until a writer appears. Together with the folder named like
  // a file, every open mode must fail at once.
  ASSERT_EQ(::mkfifo((dir_.path() / "ringlyn.ini").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_.path() / "86.dat");
  const auto started = std::chrono::steady_clock::now();
  for (const char16_t* path : {u"\\ringlyn.ini", u"\\86.dat"}) {
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite, OpenMode::Update,
                          OpenMode::OpenAlways, OpenMode::CreateNew}) {
      EXPECT_FALSE(fs_.Open(path, mode)) << ToUtf8(path) << ' ' << static_cast<int>(mode);
    }
    FileReadError error = FileReadError::None;
    // Both names exist, so ReadWholeFile must report Unreadable rather than Missing.
    EXPECT_FALSE(ReadWholeFile(fs_, path, 1024, &error));
    EXPECT_EQ(error, FileReadError::Unreadable) << ToUtf8(path);
  }
  // The one-second bound catches an open that waits on the FIFO.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.path() / "ringlyn.ini"));  // not truncated or replaced
}

TEST_F(HostFileSystemTest, WholeFileReadsStopAtTheirLimit) {
  Write(u"\\small", "12345");
  { std::ofstream sparse(dir_.path() / "pyout.src", std::ios::binary); }
  std::filesystem::resize_file(dir_.path() / "pyout.src", 100ull << 30);  // 100 GB, sparse
  struct Case {
    const char16_t* path;
    uint64_t limit;
    FileReadError error;
  } cases[] = {
      {u"\\small", 5, FileReadError::None},
      {u"\\small", 4, FileReadError::TooLarge},
      {u"\\pyout.src", kDefaultReadLimit, FileReadError::TooLarge},
      {u"\\missing", 5, FileReadError::Missing},
  };
  for (const Case& c : cases) {
    // The error starts as Unreadable, so each case shows that ReadWholeFile sets it, to None on
    // success. The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4, and the
    // 100 GiB sparse file exceeds kDefaultReadLimit.
    FileReadError error = FileReadError::Unreadable;
    const auto bytes = ReadWholeFile(fs_, c.path, c.limit, &error);
    EXPECT_EQ(error, c.error) << ToUtf8(c.path) << ' ' << c.limit;
    // A value comes back only when the error is None.
    EXPECT_EQ(bytes.has_value(), c.error == FileReadError::None);
  }
}

TEST_F(HostFileSystemTest, AtomicWritesNeverFollowAPlantedLink) {
  test::TempDir outside;
  const std::filesystem::path victim = outside.path() / "victim";
  std::ofstream(victim) << "precious";
  const std::filesystem::path inside = dir_.path() / "Program Files";
  std::filesystem::create_directories(inside);
  // Links planted under the names a temporary file might take.
  std::filesystem::create_symlink(victim, inside / "pyout.src.tmp~");
  std::filesystem::create_symlink(outside.path() / "new", inside / "Orvane.lnk.tmp~");
  ASSERT_TRUE(WriteFileAtomically(fs_, u"\\Program Files\\pyout.src", "table", 5));
  ASSERT_TRUE(WriteFileAtomically(fs_, u"\\Program Files\\Orvane.lnk", "43#x", 4));
  EXPECT_EQ(Read(u"\\Program Files\\pyout.src"), "table");
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "new"));
  // An exclusive creation takes no existing name, link or not.
  EXPECT_FALSE(fs_.Open(u"\\Program Files\\pyout.src", OpenMode::CreateNew));
  EXPECT_FALSE(fs_.Open(u"\\Program Files\\pyout.src.tmp~", OpenMode::CreateNew));
  EXPECT_TRUE(fs_.Open(u"\\Program Files\\fresh", OpenMode::CreateNew));
}

TEST_F(HostFileSystemTest, WritersOfTheSameFileAtOnceDoNotCollide) {
  constexpr int kWriters = 4;
  constexpr int kRounds = 50;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  // Four threads each write 1000 copies of their own letter, 50 times over, to one file through
  // the shared file system object.
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      const std::string text(1000, static_cast<char>('a' + w));
      for (int i = 0; i < kRounds; ++i) {
        if (!WriteFileAtomically(fs_, u"\\same.bin", text.data(), text.size())) ++failures;
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, 0);
  const std::string result = Read(u"\\same.bin");
  ASSERT_EQ(result.size(), 1000u);
  // The file must hold one letter 1000 times, never a mix of two writers' bytes.
  EXPECT_EQ(result, std::string(1000, result[0]));  // one writer's text, whole
  EXPECT_EQ(fs_.List(u"\\").size(), 1u);            // no temporary file left behind
}

TEST_F(HostFileSystemTest, ARenameMayChangeOnlyTheLetterCase) {
  Write(u"\\work.ini", "W");
  // A move that changes only letter case renames the listed entry, and the file stays readable
  // under any case.
  EXPECT_TRUE(fs_.MoveFile(u"\\work.ini", u"\\Work.ini", true));
  const auto entries = fs_.List(u"\\");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"Work.ini");
  EXPECT_EQ(Read(u"\\WORK.INI"), "W");
  EXPECT_TRUE(fs_.MoveFile(u"\\Work.ini", u"\\Work.ini", false));  // the same name: nothing to do
}

}  // namespace
}  // namespace orvane::device
