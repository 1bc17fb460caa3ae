// The control socket's pieces that need no second process: the peer's
// credentials and the request lines. The socket itself is tested across
// processes in tests/cli.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "device/control/control_protocol.h"
#include "device/live/control_commands.h"
#include "device/live/control_server.h"

namespace orvane {
namespace {

// Both ends of a socketpair belong to this process, so the peer's uid is the test's own. The uid
// starts at another value so the check sees it written. An invalid descriptor fails.
TEST(ControlSocket, ThePeersUserIsTold) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  unsigned uid = 12345;
  EXPECT_TRUE(device::PeerUid(pair[0], &uid));
  EXPECT_EQ(uid, getuid());
  close(pair[0]);
  close(pair[1]);
  EXPECT_FALSE(device::PeerUid(-1, &uid));
}

// A line must parse as exactly one JSON object. Arrays, bare strings, truncated text, empty input
// and two objects in a row are all refused with an error message.
TEST(ControlSocket, RequestLinesAreOneJsonObject) {
  const struct {
    QByteArray line;
    bool ok;
  } cases[] = {
      {R"({"command":"ring","number":"13800138000"})", true},
      {"{}", true},
      {"[1,2]", false},
      {"\"ring\"", false},
      {"{\"command\":", false},
      {"", false},
      {"{} {}", false},
  };
  for (const auto& c : cases) {
    QJsonObject object;
    std::string error;
    EXPECT_EQ(device::ParseControlLine(c.line, &object, &error), c.ok) << c.line.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  const QByteArray line = device::ControlLine(device::ControlError("no call is ringing"));
  // The reply holds a single newline, at its end, so it forms one line.
  EXPECT_TRUE(line.endsWith('\n'));
  EXPECT_EQ(line.count('\n'), 1);
}

TEST(ControlSocket, KeyNames) {
  // Names are case sensitive, and a digit maps to its own character; "10" and an empty name give
  // no key.
  EXPECT_EQ(device::PhoneKeyByName("talk"), 0x72);
  EXPECT_EQ(device::PhoneKeyByName("end"), 0x73);
  EXPECT_EQ(device::PhoneKeyByName("7"), '7');
  EXPECT_EQ(device::PhoneKeyByName("#"), 0x78);
  EXPECT_FALSE(device::PhoneKeyByName("Talk"));
  EXPECT_FALSE(device::PhoneKeyByName("10"));
  EXPECT_FALSE(device::PhoneKeyByName(""));
}

TEST(ControlSocket, TheSocketLivesInTheDeviceFolder) {
  EXPECT_EQ(device::ControlSocketPath("/tmp/phone"), "/tmp/phone/.device/phone.socket");
}

}  // namespace
}  // namespace orvane
