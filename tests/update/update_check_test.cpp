// The check run against real servers on 127.0.0.1: the project's update
// server over a release made by the release tool, and servers that answer as
// broken or hostile ones do. Whatever a server sends, the installed program
// stays as it was; only a sound release is staged.
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "base/hex.h"
#include "base/text.h"
#include "tests/update/scripted_http_server.h"
#include "tests/update/update_test_support.h"
#include "tools/update_server/update_server.h"
#include "update/update_names.h"
#include "update/update_settings.h"

namespace orvane {
namespace {

using test::ScriptedAnswer;

class UpdateCheckTest : public test::UpdateFixture {
 protected:
  // A scripted server that answers as the update server does for the
  // releases in the releases folder (the query as for ork).
  void ServeReleases(test::ScriptedHttpServer& server) {
    // The query answer is computed once by the update server code for ork and stored as a fixed
    // reply, so the scripted server gives it whatever query string arrives.
    QUrlQuery query;
    query.addQueryItem("product", "ork");
    server.Answer("/update/",
                  {200, tools::AnswerUpdateRequest(releases(), "/update/", query).body});
    // Every file under the releases folder is served at its path relative to that folder, with the
    // body the update server would send.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(releases())) {
      if (!entry.is_regular_file()) continue;
      const std::string path = "/" + entry.path().lexically_relative(releases()).string();
      server.Answer(
          path,
          {200,
           tools::AnswerUpdateRequest(releases(), QString::fromStdString(path), QUrlQuery()).body});
    }
  }

  // Nothing staged means no _finish_ marker, a staging area that matches a default FolderFiles,
  // and no message posted to the main program.
  void ExpectNothingStaged() {
    EXPECT_FALSE(Exists(u"temp\\_finish_"));
    EXPECT_EQ(test::StagedFiles(hostFolder()), test::FolderFiles());
    EXPECT_TRUE(updatePhone_.Posts().empty());
  }
};

TEST_F(UpdateCheckTest, StagesANewerSignedReleaseAndTellsTheMainProgram) {
  MakeRelease(NewRelease());
  test::ReleaseServer server(releases());
  // Gives the check a main-program window to post the ready message to.
  updatePhone_.window = MainProgramWindow{1, u"\\Program Files\\Orvane\\Orvane.exe"};
  const test::FolderFiles installed = test::InstalledFiles(hostFolder());

  const auto outcomes = Check(server.root());
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].result, ProductResult::Staged) << outcomes[0].reason;
  // The staged list comes in this order and uses backslash separators.
  EXPECT_EQ(outcomes[0].staged,
            (std::vector<std::u16string>{u"86.dat", u"skins\\Aurora.cfg", u"skins\\New.cfg"}));
  EXPECT_EQ(Read(u"temp\\86.dat"), "the area database, version 2");
  EXPECT_EQ(Read(u"temp\\skins\\Aurora.cfg"), "[Kestrum Skin SP]\r\nName=Aurora 2\r\n");
  EXPECT_EQ(Read(u"temp\\skins\\New.cfg"), "[Kestrum Skin SP]\r\nName=New\r\n");
  EXPECT_TRUE(Exists(u"temp\\_finish_"));
  EXPECT_TRUE(Exists(u"temp\\_manifests_\\ork.manifest"));
  // Exactly one ready message is posted after staging.
  EXPECT_EQ(updatePhone_.Posts(), std::vector<uint32_t>{kUpdateReadyMessage});
  // Staging leaves the installed program alone; the log has nothing to say.
  EXPECT_EQ(test::InstalledFiles(hostFolder()), installed);
  EXPECT_EQ(UpdateLog(), "");
  EXPECT_TRUE(pauses_.empty());

  // The server saw the query, the manifest and each file once.
  const std::vector<std::string> log = server.Log();
  ASSERT_EQ(log.size(), 6u);
  // Only the first, second and fourth log entries are pinned: the query with its parameters, the
  // manifest, and the first file.
  EXPECT_NE(log[0].find("GET /update/ 200"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("product=ork device=none dtype=2 osversion=5.2"), std::string::npos)
      << log[0];
  EXPECT_NE(log[1].find("GET /ork/manifest 200"), std::string::npos) << log[1];
  EXPECT_NE(log[3].find("GET /ork/86.dat 200"), std::string::npos) << log[3];
}

TEST_F(UpdateCheckTest, TakesOnlyWhatIsMissingOrOlderHere) {
  Release release = NewRelease();
  release.date = "2000-01-01 00:00:00";  // older than everything installed
  MakeRelease(release);
  test::ReleaseServer server(releases());
  auto outcomes = Check(server.root());
  // Even an old release stages a file that does not exist here.
  EXPECT_EQ(outcomes[0].result, ProductResult::Staged);
  // Only the skin that is not installed yet.
  EXPECT_EQ(outcomes[0].staged, std::vector<std::u16string>{u"skins\\New.cfg"});

  // Everything there and as new: nothing to do, and no marker.
  Put(u"skins\\New.cfg", "a skin of the user's");
  outcomes = Check(server.root());
  EXPECT_EQ(outcomes[0].result, ProductResult::UpToDate);
  ExpectNothingStaged();
  // The server's log keeps the first check's entries; this check adds only its query.
  EXPECT_EQ(server.Log().size(), 5u);  // a query alone this time
}

TEST_F(UpdateCheckTest, AReplyOfTheFolderLineAloneStagesNothing) {
  test::ScriptedHttpServer server;
  // Twelve bytes: the folder line in the two-byte form Utf16Body makes, and no file lines after
  // it.
  server.Answer("/update/", {200, QByteArray("o\0r\0k\0/\0\r\0\n\0", 12)});
  const auto outcomes = Check(server.root());
  EXPECT_EQ(outcomes[0].result, ProductResult::UpToDate);
  ExpectNothingStaged();
  // With no files listed, the check stops after the query.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckTest, EachProductInTurnWithTheMarkerAfterEach) {
  MakeRelease(NewRelease());
  Release skins;
  skins.product = "skins";
  skins.files = {{"skins/Slate.cfg", "[Kestrum Skin SP]\r\nName=Slate\r\n"},
                 {"skins/a b.cfg", "spaced"},
                 {"skins/\u76ae\u80a4.cfg", "named in Chinese"}};
  MakeRelease(skins);
  test::ReleaseServer server(releases());
  // An empty program path still gets both ready messages.
  updatePhone_.window = MainProgramWindow{1, u""};
  // Products are checked in the order given, one outcome each.
  const auto outcomes = Check(server.root(), {u"ork", u"skins"});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].result, ProductResult::Staged);
  EXPECT_EQ(outcomes[1].result, ProductResult::Staged) << outcomes[1].reason;
  EXPECT_EQ(Read(u"temp\\skins\\a b.cfg"), "spaced");
  EXPECT_EQ(Read(u"temp\\skins\\\u76ae\u80a4.cfg"), "named in Chinese");
  EXPECT_EQ(updatePhone_.Posts(),
            (std::vector<uint32_t>{kUpdateReadyMessage, kUpdateReadyMessage}));
  // A name with a space or characters above U+00FE travels encoded.
  std::string paths;
  for (const std::string& line : server.Log()) paths += line + "\n";
  // The product folder comes first, so the skins release's skins/ path appears twice; the
  // non-ASCII name is sent as its UTF-8 bytes, three per character.
  EXPECT_NE(paths.find("GET /skins/skins/a%20b.cfg 200"), std::string::npos) << paths;
  EXPECT_NE(paths.find("GET /skins/skins/%E7%9A%AE%E8%82%A4.cfg 200"), std::string::npos) << paths;
}

TEST_F(UpdateCheckTest, TheDeviceIdentifierComesFromTheCellularLine) {
  // A phone whose cellular line is its second line device.
  class Line : public TelephonySession {
   public:
    // Two line devices; only device 1 is named as the cellular line.
    uint32_t DeviceCount() const override { return 2; }
    std::optional<uint32_t> NegotiateApiVersion(uint32_t, uint32_t low, uint32_t) override {
      return low;
    }
    LineHandle OpenLine(uint32_t device, uint32_t, uint32_t, uint32_t) override {
      // Handles are device + 7, so opening device 1 yields 8, the only handle GetGeneralInfo
      // answers; asking about the modem's handle gets an error instead.
      return device + 7;
    }
    int32_t CloseLine(LineHandle) override { return 0; }
    std::optional<std::u16string> LineName(uint32_t device) override {
      return device == 1 ? u"Cellular Line" : u"Modem";
    }
    int32_t GetGeneralInfo(LineHandle line, LineGeneralInfo* info) override {
      if (line != 8) return kLineErrInvalidLineHandle;
      // Worked: dashes become zeros, giving 350209900017614801, and its first 15 digits,
      // 350209900017614, are what the query carries.
      info->serialNumber = u"35-209900-176148-1\r\n";
      return 0;
    }
    bool GetCallInfo(CallHandle, CallInfo*) override { return false; }
    int32_t SetCallPrivilege(CallHandle, uint32_t) override { return 0; }
    int32_t Answer(CallHandle) override { return 0; }
    int32_t Drop(CallHandle) override { return 0; }
    int32_t Deallocate(CallHandle) override { return 0; }
    int32_t GetEquipmentState(LineHandle, EquipmentState*) override { return 0; }
    int32_t SetEquipmentState(LineHandle, EquipmentState) override { return 0; }
    int32_t Register(LineHandle, RegisterMode, std::u16string_view, OperatorFormat) override {
      return 0;
    }
  };
  class OneLine : public Telephony {
   public:
    std::unique_ptr<TelephonySession> Initialize(std::u16string_view app, LineCallback*) override {
      // The check opens its telephony session under this application name.
      EXPECT_EQ(app, u"ImeiApp");
      return std::make_unique<Line>();
    }
  } telephony;
  // The fake lives on this test's stack and outlasts the Check call.
  platform_.telephony = &telephony;
  MakeRelease(NewRelease());
  test::ReleaseServer server(releases());
  Check(server.root());
  ASSERT_FALSE(server.Log().empty());
  // The server read the IMEI back (dashes as zeros, at most 15 digits).
  EXPECT_NE(server.Log()[0].find("device=350209900017614 "), std::string::npos) << server.Log()[0];
}

// --- Hostile and broken servers: the installed program stays as it was.

struct HostileCase {
  const char* what;
  // Changes the release before it is made, or the scripted answers after.
  std::function<void(test::UpdateFixture::Release&)> release;
  std::function<void(test::ScriptedHttpServer&, test::ScriptedHttpServer& other,
                     const std::filesystem::path& releases)>
      serve;
  // What update.log says.
  const char* log;
  ProductResult result;
  // How long the check waits for a server that has stopped answering.
  int32_t timeoutMs = 2000;
};

// Test names and failures show the case by its description.
void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.what;
}

class HostileServerTest : public UpdateCheckTest,
                          public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileServerTest, LeavesTheInstalledProgramAsItWas) {
  const HostileCase& c = GetParam();
  Release release = NewRelease();
  if (c.release) c.release(release);
  MakeRelease(release);
  // other holds the same answers as server, so the redirection case points at sound content on
  // another port.
  test::ScriptedHttpServer server, other;
  ServeReleases(server);
  ServeReleases(other);
  if (c.serve) c.serve(server, other, releases());
  updatePhone_.window = MainProgramWindow{1, u"\\Program Files\\Orvane\\Orvane.exe"};
  // The installed version is set to 2, so the 1.9 case is older.
  ASSERT_TRUE(SetInstalledVersion(*platform_.registry, u"ork", "2"));
  const test::FolderFiles installed = test::InstalledFiles(hostFolder());

  // Silent cases set 300 ms here; the others keep the 2000 ms default.
  timeoutMs_ = c.timeoutMs;
  const auto outcomes = Check(server.root());
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].result, c.result) << outcomes[0].reason;
  ExpectNothingStaged();
  EXPECT_EQ(test::InstalledFiles(hostFolder()), installed);
  // The expected text is matched as a substring anywhere in update.log.
  EXPECT_NE(UpdateLog().find(c.log), std::string::npos) << UpdateLog();
  // Nothing was written outside the program folder either.
  EXPECT_FALSE(files().FileExists(u"\\Program Files\\evil.txt"));
  EXPECT_FALSE(files().FileExists(u"\\evil.txt"));
  if (c.result == ProductResult::Failed) {
    // Three attempts with a pause between (and one after each failed download).
    EXPECT_GE(pauses_.size(), 2u);
    // Every recorded pause must be the 3000 ms one.
    for (const int32_t pause : pauses_) EXPECT_EQ(pause, 3000);
  } else {
    const std::string log = UpdateLog();
    // A refusal leaves exactly one line in the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

// Passes the text's two-byte code units through as raw bytes in host order, two bytes per
// character.
QByteArray Utf16Body(std::u16string_view text) {
  return QByteArray(reinterpret_cast<const char*>(text.data()),
                    static_cast<qsizetype>(text.size() * 2));
}

// The update server's real reply for another product, which the other-product case serves in place
// of ork's.
QByteArray Reply(const std::filesystem::path& releases, const char* product) {
  QUrlQuery query;
  query.addQueryItem("product", product);
  return tools::AnswerUpdateRequest(releases, "/update/", query).body;
}

// Each case changes one thing; the rest of the answers stay those of the real release.
const HostileCase kHostileCases[] = {
    {"a 404 page for the query", nullptr,
     [](auto& s, auto&, auto&) {
       // This case expects three Open Fail lines, one per attempt.
       s.Answer("/update/", {404, "<html>gone</html>"});
     },
     "InternetOpenUrl Open Fail\nInternetOpenUrl Open Fail\nInternetOpenUrl Open Fail\n",
     ProductResult::Failed},
    {"a 500 page for the query", nullptr,
     [](auto& s, auto&, auto&) {
       s.Answer("/update/", {500, "<html>broken</html>"});
     },
     "InternetOpenUrl Open Fail\n", ProductResult::Failed},
    {"a 500 page for a file", nullptr,
     [](auto& s, auto&, auto&) {
       s.Answer("/ork/86.dat", {500, "the area database, version 2"});
     },
     "URLDownloadToFileEX Fail:http://127.0.0.1:", ProductResult::Failed},
    {"a truncated download", nullptr,
     [](auto& s, auto&, auto&) {
       // The headers promise 28 bytes, and 14 arrive before the close.
       s.Answer("/ork/86.dat",
                {200, "the area database, version 2", ScriptedAnswer::Kind::CutShort});
     },
     "/ork/86.dat\n", ProductResult::Failed},
    {"a reply over 30,720 bytes", nullptr,
     [](auto& s, auto&, auto&) {
       // Starts at 12 bytes and adds 20-byte lines while the size is at most 30,720: after 1,535
       // lines it is 30,712, so one more makes 30,732, just over the limit.
       QByteArray reply("o\0r\0k\0/\0\r\0\n\0", 12);
       while (reply.size() <= 30'720)
         reply += QByteArray("8\0006\0.\0d\0a\0t\0|\0002\0\r\0\n\0", 20);
       s.Answer("/update/", {200, reply});
     },
     "InternetOpenUrl Open Fail\n", ProductResult::Failed},
    {"a server that stops answering", nullptr,
     [](auto& s, auto&, auto&) {
       // The request is read but never answered, so the check must give up on its own timeout.
       s.Answer("/update/", {200, "", ScriptedAnswer::Kind::Silent});
     },
     "InternetOpenUrl Open Fail\n", ProductResult::Failed, 300},
    {"a server that stops answering in a download", nullptr,
     [](auto& s, auto&, auto&) {
       s.Answer("/ork/skins/New.cfg", {200, "", ScriptedAnswer::Kind::Silent});
     },
     "URLDownloadToFileEX Fail:", ProductResult::Failed, 300},
    {"a redirection to another port", nullptr,
     [](auto& s, auto& other, auto&) {
       // A 302 whose Location points at the other server on another port; the check fails rather
       // than following it.
       s.Answer("/update/", {302, "", ScriptedAnswer::Kind::Whole,
                             QByteArray("http://127.0.0.1:") + QByteArray::number(other.port()) +
                                 "/update/?product=ork"});
     },
     "InternetOpenUrl Open Fail\n", ProductResult::Failed},
    {"a file whose hash differs", nullptr,
     [](auto& s, auto&, auto&) {
       // Same length as the real file but different content, so only the hash comparison can tell
       // them apart.
       s.Answer("/ork/86.dat", {200, "the area database, version X"});
     },
     "Refused ork: 86.dat: its SHA-256 differs from the manifest's\n", ProductResult::Refused},
    {"a file larger than the manifest says", nullptr,
     [](auto& s, auto&, auto&) {
       // Starts with the real content and runs longer, past the manifest's size.
       s.Answer("/ork/86.dat", {200, "the area database, version 2 and more"});
     },
     "Refused ork: 86.dat: larger than the manifest's", ProductResult::Refused},
    {"a manifest with a bad signature", nullptr,
     [](auto& s, auto&, auto&) {
       // 64 bytes, the length of an Ed25519 signature, yet not one that verifies.
       s.Answer("/ork/manifest.sig", {200, QByteArray(64, 'x')});
     },
     "Refused ork: the manifest's signature does not verify\n", ProductResult::Refused},
    {"a manifest signed by another key", nullptr,
     [](auto& s, auto&, auto&) {
       // A sound manifest of an evil file, signed by someone else.
       const auto stranger = *GenerateEd25519KeyPair();
       // A freshly generated key pair that is not the publisher's signs a well-formed manifest.
       // Its one file entry has size 4 and the SHA-256 of "evil", matching the served file, so
       // only the key is wrong.
       const std::string evil = "evil";
       const Sha256Digest hash =
           Sha256({reinterpret_cast<const uint8_t*>(evil.data()), evil.size()});
       const std::string text =
           "Orvane update manifest 1\nproduct ork\nversion 9\nexpires 2030-01-01T00:00:00Z\n"
           "file 4 " +
           ToHex(hash.data(), hash.size()) + " 86.dat\n";
       const auto signature = Ed25519Sign(
           stranger.privateKey, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
       s.Answer("/ork/manifest", {200, QByteArray::fromStdString(text)});
       s.Answer("/ork/manifest.sig",
                {200, QByteArray(reinterpret_cast<const char*>(signature.data()), 64)});
       s.Answer("/ork/86.dat", {200, "evil"});
     },
     "Refused ork: the manifest's signature does not verify\n", ProductResult::Refused},
    {"an expired manifest", [](auto& r) { r.expires = "2026-03-01T00:00:00Z"; }, nullptr,
     "Refused ork: the manifest expired at 2026-03-01T00:00:00Z\n", ProductResult::Refused},
    {"an older version", [](auto& r) { r.version = "1.9"; }, nullptr,
     "Refused ork: the manifest's version 1.9 is older than the installed 2\n",
     ProductResult::Refused},
    {"the manifest of another product", [](auto& r) { r.product = "skins"; },
     [](auto& s, auto&, auto& releases) {
       // The skins release, signed by the publisher, answered for ork.
       s.Answer("/update/", {200, Reply(releases, "skins")});
     },
     "Refused ork: the manifest is for the product skins, not ork\n", ProductResult::Refused},
    {"a ..\\ name", nullptr,
     [](auto& s, auto&, auto&) {
       s.Answer("/update/", {200, Utf16Body(u"ork/\r\n..\\evil.txt|2030-01-01 00:00:00\r\n")});
       // The escaping path is served too, so the refusal comes from the name itself and not from a
       // missing file.
       s.Answer("/ork/../evil.txt", {200, "evil"});
     },
     "Refused ork: the server names the file \"..\\evil.txt\": a part that leads out of its "
     "folder\n",
     ProductResult::Refused},
    {"a file the manifest does not list", nullptr,
     [](auto& s, auto&, auto&) {
       // Lists evil.exe next to 86.dat; the manifest has no entry for it, and the file is served
       // anyway.
       s.Answer("/update/",
                {200, Utf16Body(u"ork/\r\n86.dat|2030-01-01\r\nevil.exe|2030-01-01\r\n")});
       s.Answer("/ork/evil.exe", {200, "evil"});
     },
     "Refused ork: the manifest does not list evil.exe\n", ProductResult::Refused},
};

INSTANTIATE_TEST_SUITE_P(Hostile, HostileServerTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.what)) {
                             if (IsAsciiLetter(c) || IsAsciiDigit(c)) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace orvane
