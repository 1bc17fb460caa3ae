// The view a start of the program asks for.
#include "mainwindow/view_code.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ViewCode, TheLastSwitchOfTheTableWins) {
  const struct {
    const char16_t* line;
    int code;
  } cases[] = {
      {u"", kViewMain},
      {u"Orvane.exe", kViewMain},
      {u"-callhistory", kViewCallHistory},
      {u"-contact", kViewContacts},
      {u"-viewinfo", kViewLastCall},
      {u"-contact -viewinfo", kViewLastCall},
      {u"-viewinfo -contact", kViewLastCall},
      {u"-callhistory -contact", kViewContacts},
      {u"x-contacty", kViewContacts},  // a plain substring search
      {u"-Contact", kViewMain},        // letter case counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewCodeFromCommandLine(c.line), c.code) << std::u16string(c.line).size();
  }
}

}  // namespace
}  // namespace orvane
