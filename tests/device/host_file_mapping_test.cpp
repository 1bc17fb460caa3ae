// Mapped host files: reads from the mapping, a file replaced or cut short
// under it, and bus errors that no read caused.
#include "device/host_file_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/mapped_file.h"
#include "device/host_file_system.h"
#include "tests/support/temp_dir.h"

namespace orvane::device {
namespace {

class HostFileMappingTest : public ::testing::Test {
 protected:
  void Write(std::u16string_view path, std::string_view text) {
    auto f = fs_.Open(path, OpenMode::Write);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->WriteAll(text.data(), text.size()));
  }
  std::filesystem::path Host(std::u16string_view path) const { return fs_.HostPath(path); }
  static std::string ReadAt(const MappedFile& file, int64_t offset, size_t size) {
    std::string bytes(size, '\0');
    const int64_t got = file.ReadAt(offset, bytes.data(), size);
    return got < 0 ? "<error>" : bytes.substr(0, static_cast<size_t>(got));
  }

  test::TempDir dir_;
  HostFileSystem fs_{DevicePaths(dir_.path())};
};

TEST_F(HostFileMappingTest, ReadsFromTheMappingAsFromTheFile) {
  Write(u"\\r.bin", "0123456789");
  const MappedFile file(fs_.Open(u"\\r.bin", OpenMode::Read));
  EXPECT_TRUE(file.mapped());
  const struct {
    int64_t offset;
    size_t size;
    std::string bytes;
  } cases[] = {{0, 4, "0123"}, {6, 10, "6789"}, {9, 1, "9"},
               {10, 4, ""},    {100, 4, ""},    {-1, 4, "<error>"}};
  for (const auto& c : cases) EXPECT_EQ(ReadAt(file, c.offset, c.size), c.bytes) << c.offset;
}

TEST_F(HostFileMappingTest, EmptyAndWriteOnlyFilesAreReadWithoutAMapping) {
  Write(u"\\empty.bin", "");
  const MappedFile empty(fs_.Open(u"\\empty.bin", OpenMode::Read));
  EXPECT_FALSE(empty.mapped());
  EXPECT_EQ(ReadAt(empty, 0, 4), "");
  EXPECT_FALSE(fs_.Open(u"\\w.bin", OpenMode::Write)->MapForReading());
}

TEST_F(HostFileMappingTest, AFileReplacedByRenameKeepsItsMappedBytes) {
  Write(u"\\r.bin", "old bytes");
  const MappedFile file(fs_.Open(u"\\r.bin", OpenMode::Read));
  ASSERT_TRUE(file.mapped());
  ASSERT_TRUE(WriteFileAtomically(fs_, u"\\r.bin", "NEW", 3));
  EXPECT_EQ(ReadAt(file, 0, 9), "old bytes");
  std::filesystem::remove(Host(u"\\r.bin"));
  EXPECT_EQ(ReadAt(file, 4, 5), "bytes");
}

TEST_F(HostFileMappingTest, AFileCutShortInPlaceIsReadFromTheFile) {
  // Two pages and a bit: the cut leaves the first page, drops the others.
  const long page = ::sysconf(_SC_PAGESIZE);
  std::string bytes(static_cast<size_t>(2 * page + 100), 'a');
  bytes[static_cast<size_t>(page)] = 'b';
  Write(u"\\r.bin", bytes);
  const MappedFile file(fs_.Open(u"\\r.bin", OpenMode::Read));
  ASSERT_TRUE(file.mapped());
  EXPECT_EQ(ReadAt(file, page, 2), "ba");

  std::filesystem::resize_file(Host(u"\\r.bin"), static_cast<uintmax_t>(page / 2));
  EXPECT_EQ(ReadAt(file, page, 2), "") << "past the new end";
  EXPECT_EQ(ReadAt(file, 0, 2), "aa") << "still there";
  EXPECT_EQ(ReadAt(file, page / 2 - 1, 4), "a") << "up to the new end";

  // Written again in place (as cp does): the bytes are read again.
  Write(u"\\r.bin", std::string(static_cast<size_t>(page), 'c') + "d");
  EXPECT_EQ(ReadAt(file, page - 1, 4), "cd");

  // Another file cut short: a second bus error of the same thread is
  // caught as well.
  Write(u"\\s.bin", bytes);
  const MappedFile other(fs_.Open(u"\\s.bin", OpenMode::Read));
  ASSERT_TRUE(other.mapped());
  std::filesystem::resize_file(Host(u"\\s.bin"), 0);
  EXPECT_EQ(ReadAt(other, page, 2), "");
}

TEST_F(HostFileMappingTest, ReadersOnSeveralThreadsSurviveACut) {
  const long page = ::sysconf(_SC_PAGESIZE);
  Write(u"\\r.bin", std::string(static_cast<size_t>(64 * page), 'x'));
  const MappedFile file(fs_.Open(u"\\r.bin", OpenMode::Read));
  ASSERT_TRUE(file.mapped());
  std::atomic<bool> cut{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 2; ++t) {
    readers.emplace_back([&, t] {
      char byte = 0;
      // Read until every page past the cut has been tried once after it.
      bool sawCut = false;
      for (int round = 0; !sawCut; ++round) {
        sawCut = cut.load();
        for (int64_t p = 1 + t; p < 64; p += 2) {
          const int64_t got = file.ReadAt(p * page, &byte, 1);
          if (sawCut) {
            EXPECT_EQ(got, 0) << p;
          }
        }
      }
    });
  }
  std::filesystem::resize_file(Host(u"\\r.bin"), static_cast<uintmax_t>(page));
  cut = true;
  for (std::thread& reader : readers) reader.join();
}

using HostFileMappingDeathTest = HostFileMappingTest;

// Ended by the bus error, or by a sanitizer's handler that reported it.
bool EndedByTheBusError(int status) {
  return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
         (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

TEST_F(HostFileMappingDeathTest, BusErrorsOutsideAReadStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const long page = ::sysconf(_SC_PAGESIZE);
  Write(u"\\r.bin", std::string(static_cast<size_t>(2 * page), 'x'));
  const MappedFile file(fs_.Open(u"\\r.bin", OpenMode::Read));
  ASSERT_TRUE(file.mapped());  // the handler is in place from here on
  EXPECT_EXIT(raise(SIGBUS), EndedByTheBusError, "");

  // A mapping of our own, cut short and touched directly.
  const int fd = ::open(Host(u"\\r.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto* data = static_cast<volatile const char*>(
      ::mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ, MAP_SHARED, fd, 0));
  ::close(fd);
  ASSERT_NE(data, MAP_FAILED);
  EXPECT_EXIT(
      {
        std::filesystem::resize_file(Host(u"\\r.bin"), 0);
        static_cast<void>(data[page]);
      },
      EndedByTheBusError, "");
  ::munmap(const_cast<char*>(data), static_cast<size_t>(2 * page));
}

}  // namespace
}  // namespace orvane::device
