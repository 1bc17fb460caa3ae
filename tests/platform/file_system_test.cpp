/*
 * Checks splitting and joining of backslash device paths, and matching of file names against "*"
 * and "?" patterns. FolderOf keeps the trailing separator, and StemOf drops only the text after
 * the last dot. JoinPath leaves exactly one separator between its parts. Matching ignores letter
 * case but must cover the whole name, so "86.dat.bak" fails "*.dat".
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DevicePathParts, FolderNameAndStem) {
  EXPECT_EQ(FolderOf(u"\\Program Files\\Orvane\\86.dat"), u"\\Program Files\\Orvane\\");
  EXPECT_EQ(FolderOf(u"86.dat"), u"");
  EXPECT_EQ(FileNameOf(u"\\a\\b.c.ini"), u"b.c.ini");
  EXPECT_EQ(StemOf(u"a.b.ini"), u"a.b");
  EXPECT_EQ(StemOf(u"noext"), u"noext");
  EXPECT_EQ(JoinPath(u"\\a\\", u"\\b"), u"\\a\\b");
  EXPECT_EQ(JoinPath(u"\\a", u"b"), u"\\a\\b");
}

TEST(Wildcards, MatchLikeTheFileSearch) {
  struct Case {
    std::u16string name, pattern;
    bool match;
  } cases[] = {
      {u"86.dat", u"*.dat", true},
      {u"user.DAT", u"*.dat", true},
      {u"86.dat.bak", u"*.dat", false},
      {u"a.b.ini", u"*.ini", true},
      {u"x", u"*", true},
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"aXbXc", u"a*b*c", true},
      {u"ab", u"a*b*c", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match);
  }
}

}  // namespace
}  // namespace orvane
