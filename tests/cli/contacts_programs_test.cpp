// The contact commands of orvane-phone as a user runs them, and changes
// reaching other processes of the same phone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "device/device.h"
#include "platform/contact_store.h"
#include "tests/support/notification_recorder.h"
#include "tests/support/programs_fixture.h"

namespace orvane {
namespace {

using ContactProgramsTest = test::ProgramsFixture;
using test::kTestVCard;

// Each step runs the command-line programs as separate processes on one device folder, so every
// expectation reads back what an earlier run stored. The listing prints each field of a contact on
// its own indented line, with the label padded to a fixed column.
TEST_F(ContactProgramsTest, ContactsAndSimEntriesAreAddedAndDeleted) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const auto added = Phone({"contacts", "add", "Bob", "--mobile", "123", "--car", "456", "--title",
                            "Boss", "--categories", "Work"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(added.out, "added contact 1\n");
  EXPECT_TRUE(Has(Phone({"contacts", "list"}).out,
                  "1  Bob\n    mobile      123\n    car         456\n"
                  "    title       Boss\n    categories  Work\n"));
  // "sim add" takes the next free index, 1 on an empty SIM, while "sim set" puts the entry at the
  // index given. orvanectl then lists SIM entries among the contacts under a negative id, marked
  // SIM.
  ASSERT_EQ(Phone({"sim", "add", "A", "111"}).exitCode, 0);
  ASSERT_EQ(Phone({"sim", "set", "9", "B", "999"}).exitCode, 0);
  EXPECT_EQ(Phone({"sim", "list"}).out, "1  A  111\n9  B  999\n");
  EXPECT_TRUE(Has(Ctl({"contacts", "list"}).out, "-11  B  B  SIM  mobile 999\n"));

  // An empty contact store lists as empty output, with no header or "none" line. Deleting SIM
  // entry 9 leaves entry 1 in place.
  EXPECT_EQ(Phone({"contacts", "delete", "1"}).out, "deleted contact 1\n");
  EXPECT_EQ(Phone({"sim", "delete", "9"}).out, "deleted SIM entry 9\n");
  EXPECT_EQ(Phone({"contacts", "list"}).out, "");
  EXPECT_EQ(Phone({"sim", "list"}).out, "1  A  111\n");

  // Exit code 1 means the command was understood but failed, and 2 means a usage error, as the
  // rows pair them. The message only has to appear somewhere in stderr.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } errors[] = {
      {{"contacts", "delete", "1"}, 1, "no contact 1"},
      {{"contacts", "delete", "x"}, 1, "bad contact identifier"},
      {{"contacts", "import", "/no/such/file.vcf"}, 1, "cannot read"},
      {{"contacts", "add", "X", "--fax", "1"}, 2, "usage"},
      {{"contacts", "add", "X", "--mobile"}, 2, "usage"},
      {{"contacts", "add", "--help"}, 2, "usage"},
      {{"contacts", "add", "--mobile", "123"}, 2, "usage"},
      {{"contacts", "add", "X", "--photo", "/no/such.jpg"}, 1, "cannot read the photo"},
      {{"contacts"}, 2, "usage"},
      {{"sim", "delete", "9"}, 1, "no entry"},
      {{"sim", "set", "251", "X", "1"}, 1, "bad index"},
      {{"sim", "add", std::string(300, 'x'), "1"}, 1, "at most 256"},
      {{"sim"}, 2, "usage"},
  };
  // The cases run on the device left by the steps above, where contact 1 and SIM entry 9 are
  // already deleted, so deleting them again must fail as missing.
  for (const Case& c : errors) {
    const auto r = Phone(c.args);
    // The first and last arguments are enough to tell the cases apart in a failure message.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args.back();
    EXPECT_TRUE(Has(r.err, c.message)) << r.err;
  }
}

// Cards are numbered from 1 in file order. Card 2 holds only VERSION and is skipped. Card 3 never
// closes and gives its photo as a link, yet it still counts among the 2 imported, alongside card
// 1, with a warning for each fault.
TEST_F(ContactProgramsTest, ImportWarningsNameTheCardsLeftOut) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const std::filesystem::path file = dir_.path() / "broken.vcf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "BEGIN:VCARD\nFN:Ok\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n"
           "BEGIN:VCARD\nFN:No end\nPHOTO;VALUE=uri:http://example.org/a.jpg\n";
  }
  const auto r = Phone({"contacts", "import", file.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "imported 2 contacts\n");
  EXPECT_TRUE(Has(r.err, "warning: card 2: no name and no number")) << r.err;
  EXPECT_TRUE(Has(r.err, "warning: card 3: photo given as a link")) << r.err;
  EXPECT_TRUE(Has(r.err, "warning: card 3: no END:VCARD")) << r.err;
}

// Search keys are keypad digits for the spelled reading of a name. For example, 9364 is ZENG typed
// on a phone keypad (Z=9, E=3, N=6, G=4). The bracketed part of the output is the typed prefix,
// and the rest is the remaining syllables.
TEST_F(ContactProgramsTest, NamesAreSearchedAsTheyAreRead) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const std::filesystem::path file = dir_.path() / "names.vcf";
  // The third card escapes its comma as vCard text requires, and the list must show the name
  // unescaped.
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCARD\nFN:曾小贤\nTEL;CELL:13900000001\nEND:VCARD\n"
         "BEGIN:VCARD\nFN:单田芳\nTEL;CELL:13900000002\nEND:VCARD\n"
         "BEGIN:VCARD\nFN:Smith\\, John\nTEL:13900000003\nEND:VCARD\n";
  const auto imported = Phone({"contacts", "import", file.string()});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_TRUE(Has(Phone({"contacts", "list"}).out, "  Smith, John\n"));
  const auto zeng = Ctl({"contacts", "search", "--full", "9364"});
  EXPECT_EQ(zeng.out, "曾小贤  ZENG XIAO XIAN  [9364]94269426  mobile 13900000001\n") << zeng.err;
  const auto shan = Ctl({"contacts", "search", "--full", "7426"});
  EXPECT_EQ(shan.out, "单田芳  SHAN TIAN FANG  [7426]84263264  mobile 13900000002\n") << shan.err;
  // CENG, the character's everyday reading, finds the name too.
  EXPECT_EQ(Ctl({"contacts", "search", "--full", "2364"}).out,
            "曾小贤  CENG XIAO XIAN  [2364]94269426  mobile 13900000001\n");
}

// Every refused input must exit with 1 and must save nothing, which the final list checks. A pipe,
// /dev/zero and folders check that only regular files are read.
TEST_F(ContactProgramsTest, WhatIsNoVCardIsRefusedClearly) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  const std::filesystem::path text = dir_.path() / "notes.txt";
  std::ofstream(text) << "just some notes\n";
  const std::filesystem::path empty = dir_.path() / "empty.vcf";
  // A card holding only VERSION has neither name nor number, so the file has no contact to import.
  std::ofstream(empty) << "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n";
  const std::filesystem::path pipe = dir_.path() / "pipe.vcf";
  // Opening a FIFO for reading blocks while no writer exists, so the program has to refuse it by
  // type before reading.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::filesystem::path photo = dir_.path() / "photo.jpg";
  std::ofstream(photo) << "not a picture";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"contacts", "import", text.string()}, "holds no vCard"},
      {{"contacts", "import", empty.string()}, "holds no card with a contact"},
      {{"contacts", "import", "/"}, "cannot read /: a folder, not a file"},
      {{"contacts", "import", dir_.path().string()}, "a folder, not a file"},
      {{"contacts", "import", "/dev/zero"}, "not a regular file"},
      {{"contacts", "import", pipe.string()}, "not a regular file"},
      {{"contacts", "import", (dir_.path() / "missing.vcf").string()}, "No such file"},
      {{"contacts", "add", "Anna", "--photo", photo.string()}, "is not a picture"},
      {{"contacts", "add", "Anna", "--photo", "/dev/zero"}, "not a regular file"},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const auto r = Phone(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args[2];
    EXPECT_TRUE(Has(r.err, c.message)) << c.args[2] << ": " << r.err;
    // A program that read the pipe or /dev/zero without end would hang, so a time limit turns that
    // into a failed case instead of a stuck test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << c.args[2];
  }
  EXPECT_EQ(Phone({"contacts", "list"}).out, "");  // nothing was saved
}

// The subscriber lives in the test process, while the changes come from a separate orvane-phone
// process. The notifications therefore have to cross processes to reach the recorder.
TEST_F(ContactProgramsTest, NotificationsReachASubscriberInAnotherProcess) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  std::string error;
  auto phone = device::Device::Open(dir_.path() / "phone", {}, &error);
  ASSERT_TRUE(phone) << error;
  test::NotificationRecorder recorder;
  // 1978 is the value handed in when subscribing, and every notification must carry it back, as
  // the loop below checks.
  auto watched = OpenContactsDatabase(phone->records(), phone->info().Os(), &recorder, 1978);
  ASSERT_TRUE(watched);

  ASSERT_EQ(Phone({"contacts", "import", kTestVCard}).exitCode, 0);
  ASSERT_EQ(Phone({"contacts", "delete", "1"}).exitCode, 0);
  // The test card file creates two records, then the delete removes record 1. That makes three
  // notifications, in this order.
  const auto got = recorder.WaitFor(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].change, RecordChange::Created);
  EXPECT_EQ(got[1].change, RecordChange::Created);
  EXPECT_EQ(got[2].change, RecordChange::Deleted);
  EXPECT_EQ(got[2].record, 1u);
  for (const auto& n : got) EXPECT_EQ(n.parameter, 1978u);
}

// orvane prints the contact count at start and after each change. The count is 1 after adding one
// contact, 3 after importing the two test cards, and 1 after two deletes.
TEST_F(ContactProgramsTest, TheRunningProgramSeesContactChanges) {
  ASSERT_EQ(Phone({"create"}).exitCode, 0);
  ASSERT_EQ(Phone({"contacts", "add", "Anna", "--mobile", "111"}).exitCode, 0);
  test::BackgroundProgram orvane(test::BuiltProgram("app/orvane"), {"--device", device()});
  // The count line comes before the running line, so the waits follow that order.
  ASSERT_TRUE(orvane.WaitForOutput("orvane: 1 contacts\n"));
  ASSERT_TRUE(orvane.WaitForOutput("running on the phone"));
  ASSERT_EQ(Phone({"contacts", "import", kTestVCard}).exitCode, 0);
  EXPECT_TRUE(orvane.WaitForOutput("contacts changed, 3 contacts\n"));
  ASSERT_EQ(Phone({"contacts", "delete", "1"}).exitCode, 0);
  ASSERT_EQ(Phone({"contacts", "delete", "2"}).exitCode, 0);
  EXPECT_TRUE(orvane.WaitForOutput("contacts changed, 1 contacts\n"));
  EXPECT_EQ(orvane.Stop(), 0);
}

}  // namespace
}  // namespace orvane
