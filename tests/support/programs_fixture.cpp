#include "tests/support/programs_fixture.h"

namespace orvane::test {

ProgramResult ProgramsFixture::Phone(std::vector<std::string> args,
                                     const std::string& input) const {
  args.insert(args.begin(), {"--device", device()});
  return RunProgram(BuiltProgram("phone/orvane-phone"), args, input);
}

ProgramResult ProgramsFixture::Ctl(std::vector<std::string> args, const std::string& input) const {
  args.insert(args.begin(), {"--device", device()});
  return RunProgram(BuiltProgram("ctl/orvanectl"), args, input);
}

void ProgramsFixture::StartAndStopOrvane() const {
  BackgroundProgram orvane(BuiltProgram("app/orvane"), {"--device", device()});
  ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
  EXPECT_EQ(orvane.Stop(), 0);
}

}  // namespace orvane::test
