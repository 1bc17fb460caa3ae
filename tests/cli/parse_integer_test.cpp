// Numbers given on a command line.
#include <gtest/gtest.h>

#include <optional>

#include "cli/cli.h"

namespace orvane {
namespace {

// Feeds cli::ParseInteger a table of texts and checks that it accepts just those whose value fits
// in int64_t, whether decimal or 0x hex and with an optional sign. Empty, partial, padded or
// overflowing text must be refused rather than wrapped. The value starts at 42, which no case
// expects, and is compared only where the parse should succeed.
TEST(ParseInteger, TakesOnlyNumbersThatFitWithoutWrapping) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"1", 1},
      {"-3", -3},
      {"+7", 7},
      {"0x1F", 31},
      {"-0x10", -16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},   // would wrap round to -1
      {"-18446744073709551615", std::nullopt},  // would wrap round to 1
      {"0xFFFFFFFFFFFFFFFF", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"12x", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const Case& c : cases) {
    int64_t value = 42;
    const bool parsed = cli::ParseInteger(c.text, &value);
    EXPECT_EQ(parsed, c.value.has_value()) << c.text;
    if (c.value) {
      EXPECT_EQ(value, *c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvane
