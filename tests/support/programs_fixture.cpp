/*
 * Runs the built programs against the test's phone folder, putting "--device" and that folder
 * ahead of the test's own arguments.
 */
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

std::unique_ptr<device::Device> ProgramsFixture::CreateAndOpenPhone() const {
  // The orvane-phone process makes the phone folder, and only after it has exited is the folder
  // opened here, with default options.
  EXPECT_EQ(Phone({"create"}).exitCode, 0);
  std::string error;
  auto phone = device::Device::Open(root(), {}, &error);
  EXPECT_TRUE(phone) << error;
  return phone;
}

void ProgramsFixture::StartAndStopOrvane() const {
  BackgroundProgram orvane(BuiltProgram("app/orvane"), {"--device", device()});
  // Stop runs only after the ready line has appeared; if the line never appears, the test returns
  // here and the BackgroundProgram destructor ends the process.
  ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
  EXPECT_EQ(orvane.Stop(), 0);
}

}  // namespace orvane::test
