// The contacts view on a live phone at both screen sizes, walked by the
// phone's keys and driven by control id and menu command as orvane-phone
// drives it: the keypad search on the Latin, Russian and pinyin keypads,
// the menu's state, photos and ring tones through the file browser, the
// number chooser, SIM entries, categories, the pickers; with screenshots.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QListView>

#include "base/text.h"
#include "callerid/contact_photos.h"
#include "device/screen/control_inspector.h"
#include "firewall/rule_store.h"
#include "resources/string_table.h"
#include "tests/support/contact_fixtures.h"
#include "tests/ui/dialog_driver.h"
#include "ui/contact_list_view.h"
#include "ui/contacts_view.h"
#include "ui/file_browser.h"
#include "ui/keypad_bar.h"
#include "ui/number_chooser.h"
#include "ui/number_dialogs.h"
#include "ui/screen_menus.h"

namespace orvane {
namespace {

using device::ControlState;
using Field = ContactNumberField;

// A small picture file of one colour.
std::vector<uint8_t> PictureBytes(QColor colour, const char* format) {
  // A 40 by 40 image filled with one colour is encoded into an in-memory buffer in the given
  // format, and its bytes are returned for writing to the phone's files.
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {bytes.begin(), bytes.end()};
}

class ContactsScreensTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  // Members are built in declaration order: the phone for the screen size, its platform, settings
  // from that platform, the rule store on the phone's files, then the contact cache, which needs
  // the settings' program folder and the rules.
  ContactsScreensTest()
      : phone_(GetParam()),
        platform_(test::ScreenPlatform(phone_)),
        settings_(platform_),
        rules_(phone_.device().files()),
        cache_(platform_, settings_.programFolder(), &rules_) {
    // Russian texts are expected below, such as the category item and the refusal message, so the
    // language is set before any view loads strings.
    SetLanguage(Language::Russian);
    test::InstallPinyinTable(phone_.device());
    // The rule store reads contacts through the cache.
    rules_.SetDirectory(&cache_);
    // Four contacts with numbers are saved, their ids kept to check picked results, ring entries
    // and opened cards.
    zeng_ = test::SaveContact(
        phone_.device(),
        test::Person(u"曾小贤", {{Field::Mobile, u"13912345678"}, {Field::Work, u"01088881234"}}));
    zhang_ = test::SaveContact(phone_.device(),
                               test::Person(u"张三", {{Field::Mobile, u"13800138000"}}));
    anna_ = test::SaveContact(phone_.device(),
                              test::Person(u"Anna Li", {{Field::Home, u"0571 8888 1234"}}));
    ivan_ = test::SaveContact(phone_.device(),
                              test::Person(u"Иван Петров", {{Field::Mobile, u"+79161234567"}}));
    // A photo in My Documents and two ring tones in Rings are the files the browser is walked to.
    FileSystem& files = phone_.device().files();
    EXPECT_TRUE(CreateDirectories(files, u"\\My Documents\\Rings"));
    Put(u"\\My Documents\\anna.jpg", PictureBytes(QColor(200, 30, 160), "JPG"));
    Put(u"\\My Documents\\Rings\\bell.wav", std::vector<uint8_t>(64, 1));
    Put(u"\\My Documents\\Rings\\chime.wav", std::vector<uint8_t>(64, 2));
    // The file browser starts at the root, so each browse begins from there.
    BrowserFolder() = u"\\";
  }

  void Put(std::u16string_view path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileAtomically(phone_.device().files(), path, bytes.data(), bytes.size()));
  }
  ContactsViewContext Context() {
    // Contacts are loaded again each time, so a view sees what was saved after the fixture was
    // built.
    cache_.LoadContacts(true, true);
    return {platform_, &settings_, &cache_, &rules_, nullptr};
  }
  QWidget* Surface(WindowHandle window) { return phone_.manager().Widget(window); }
  ControlState Control(WindowHandle window, uint32_t id) {
    // Looks the control up among the surface's inspected controls; an unknown id fails the test
    // and yields an empty state.
    for (const ControlState& c : device::InspectControls(Surface(window))) {
      if (c.id == id) return c;
    }
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  std::vector<std::u16string> Rows(const ContactsView& view) {
    return Control(view.window(), kContactListControl).rows;
  }
  WindowHandle Foreground() { return phone_.app().Foreground(); }
  // The foreground dialog, once it is one of that title.
  bool Showing(uint32_t title) {
    const WindowHandle top = Foreground();
    // True only when a window is in front and its text is the string of that id.
    return top != kNoWindow && phone_.app().Text(top) == LoadString(title);
  }
  // The items of the open menu by command: greyed or not.
  std::map<uint32_t, bool> MenuGreyed() {
    std::map<uint32_t, bool> out;
    for (const auto& tracked : phone_.shell().popups().TrackedItems()) {
      // Items without a command are skipped; the map answers by command whether the item is
      // greyed.
      if (tracked.item.command) out[tracked.item.command] = tracked.item.grayed;
    }
    return out;
  }
  bool MenuOpen() { return phone_.shell().popups().Tracking(); }
  void Choose(uint32_t command) {
    std::string error;
    // A refused choice fails the test with the reason the popup gave.
    EXPECT_TRUE(phone_.shell().popups().Choose(command, &error)) << error;
  }
  void Shot(const std::string& name) {
    // Screenshots carry the size name, so the two sizes do not overwrite each other.
    test::SaveScreen(phone_, name + "_" + test::SizeName(GetParam()) + ".png");
  }
  void TypeKeys(std::string_view keys) {
    // '#' becomes the pound key; every other character is pressed as its own code.
    for (const char key : keys) phone_.Press(static_cast<uint8_t>(key == '#' ? wm::kVkPound : key));
  }

  // phone_ is declared first because every member after it is built from it.
  test::LivePhone phone_;
  Platform platform_;
  AppSettings settings_;
  RuleStore rules_;
  ContactCache cache_;
  // Ids of the contacts saved by the constructor.
  int32_t zeng_ = 0;
  int32_t zhang_ = 0;
  int32_t anna_ = 0;
  int32_t ivan_ = 0;
};

TEST_P(ContactsScreensTest, TheKeypadFindsNamesByPinyinLatinAndRussianLetters) {
  // Whole spellings, so 9364 is ZENG.
  settings_.FirstLetter = 0;  // whole spellings
  ContactsView view(Context(), ContactsTabFlags(settings_));
  // The script's steps act on the view while Run below shows it; a When step acts once its
  // condition is true.
  test::Script(
      phone_.manager(),
      {test::When([&] { return !view.model().indexing(); },
                  [&] {
                    // All four contacts show before any key, with the list focused.
                    EXPECT_EQ(Rows(view).size(), 4u);
                    EXPECT_TRUE(Control(view.window(), kContactListControl).focused);
                    Shot("contacts");
                    TypeKeys("9364");
                  }),
       [&] {
         EXPECT_EQ(Rows(view), std::vector<std::u16string>{u"曾小贤"});
         EXPECT_EQ(Control(view.window(), kKeypadTextControl).text, u"9364");
         Shot("contacts_search");
         phone_.Press(wm::kVkBack);  // takes the last key back
       },
       test::When([&] { return view.model().searchText() == u"936"; },
                  [&] {
                    // The keypad text follows the search, now one key shorter.
                    EXPECT_EQ(Control(view.window(), kKeypadTextControl).text, u"936");
                    // The keypad's C clears the search.
                    EXPECT_EQ(
                        device::PressControl(Surface(view.window()), kKeypadFirstKeyControl + 10),
                        "");
                    EXPECT_EQ(Rows(view).size(), 4u);
                    TypeKeys("4225");  // И В А Н on the Russian keypad
                  }),
       [&] {
         EXPECT_EQ(Rows(view), std::vector<std::u16string>{u"Иван Петров"});
         EXPECT_EQ(device::PressControl(Surface(view.window()), kKeypadFirstKeyControl + 10), "");
         // A N N A, typed on the keypad's own keys.
         for (const int key : {1, 5, 5, 1}) {
           EXPECT_EQ(device::PressControl(Surface(view.window()), kKeypadFirstKeyControl + key),
                     "");
         }
       },
       [&] {
         EXPECT_EQ(Rows(view), std::vector<std::u16string>{u"Anna Li"});
         // The list keeps focus after the on-screen keys are used.
         EXPECT_TRUE(Control(view.window(), kContactListControl).focused);
         // Four presses of Back empty the search, the fifth closes the view.
         for (int i = 0; i < 4; ++i) phone_.Press(wm::kVkBack);
       },
       test::When([&] { return view.model().searchText().empty(); },
                  [&] {
                    EXPECT_EQ(Rows(view).size(), 4u);
                    phone_.Press(wm::kVkBack);
                  })});
  // Closed by Back, Run returns 2, and the search mode setting is left as it was.
  EXPECT_EQ(view.Run(kNoWindow), 2);
  EXPECT_EQ(settings_.FirstLetter, 0u);
}

TEST_P(ContactsScreensTest, TheChooserListsEveryNumberAndDialsFromPicturesAndTalk) {
  // With no IP number set, the dialled numbers below are the contact's numbers as stored.
  settings_.IPNumber.clear();
  ContactsView view(Context(), ContactsTabFlags(settings_));
  // Reads the numbers of the phone's call requests afresh on every use, so back() is the latest
  // one asked for.
  const auto dialled = [&] {
    std::vector<std::u16string> numbers;
    for (const auto& r : phone_.device().device().store().CallRequests()) {
      numbers.push_back(r.number);
    }
    return numbers;
  };
  test::Script(
      phone_.manager(),
      {test::When([&] { return !view.model().indexing(); },
                  [&] {
                    // Selecting 曾小贤 and pressing Return opens the number chooser, titled by string
                    // 42301.
                    EXPECT_EQ(
                        device::ChooseEntry(Surface(view.window()), kContactListControl, u"曾小贤"),
                        "");
                    phone_.Press(wm::kVkReturn);
                  }),
       test::When(
           [&] { return Showing(42301); },
           [&] {
             const ControlState rows = Control(Foreground(), kChooserListControl);
             // Mobile first, then work.
             EXPECT_EQ(rows.rows, (std::vector<std::u16string>{u"13912345678", u"01088881234"}));
             EXPECT_EQ(rows.current, 0);
             EXPECT_EQ(Control(Foreground(), kChooserHeaderControl).text, u"曾小贤");
             Shot("chooser");
             // Talk dials the chooser's current row, the mobile number.
             phone_.Press(wm::kVkTalk);
           }),
       test::When([&] { return dialled().size() == 1; },
                  [&] {
                    EXPECT_EQ(dialled().back(), u"13912345678");
                    // Down moves to the work number, and Return opens that number's menu instead
                    // of dialling.
                    phone_.Press(wm::kVkDown);
                    phone_.Press(wm::kVkReturn);  // the number's menu
                  }),
       test::When([&] { return MenuOpen(); },
                  [&] {
                    const auto greyed = MenuGreyed();
                    EXPECT_FALSE(greyed.at(kCmdDial));
                    EXPECT_TRUE(greyed.at(kCmdComposeWithSibling));  // no sibling program
                    // Choosing Dial calls the selected work number, the second request.
                    Choose(kCmdDial);
                  }),
       test::When([&] { return dialled().size() == 2; },
                  [&] {
                    EXPECT_EQ(dialled().back(), u"01088881234");
                    // A tap on the dial picture of the first row.
                    const QWidget* list =
                        device::FindControl(Surface(Foreground()), kChooserListControl);
                    const auto* view = static_cast<const QListView*>(list);
                    // The tap point is 4 pixels inside the first row's top left, mapped from the
                    // list's viewport to the dialog surface and then offset by the window's
                    // position for Tap.
                    const QRect first = view->visualRect(view->model()->index(0, 0));
                    const QPoint at = view->viewport()->mapTo(Surface(Foreground()),
                                                              first.topLeft() + QPoint(4, 4));
                    const Rect window = phone_.app().WindowRect(Foreground());
                    phone_.manager().Tap({window.left + at.x(), window.top + at.y()});
                  }),
       test::When([&] { return dialled().size() == 3; },
                  [&] {
                    // The tap dials the first row's number again.
                    EXPECT_EQ(dialled().back(), u"13912345678");
                    phone_.Press(wm::kVkSoft1);  // the chooser closes
                  }),
       test::When([&] { return Showing(42300); }, [&] { phone_.Press(wm::kVkSoft1); })});
  // Closed by the first soft key, Run returns 1, and the result names the contact whose numbers
  // were dialled.
  EXPECT_EQ(view.Run(kNoWindow), 1);
  EXPECT_EQ(view.result(), (std::vector<PickedEntry>{{zeng_, true, u"曾小贤"}}));
}

TEST_P(ContactsScreensTest, TheMenuGreysRowCommandsWithoutARowAndFollowsTheRow) {
  ContactsView view(Context(), ContactsTabFlags(settings_));
  test::Script(
      phone_.manager(),
      {test::When([&] { return !view.model().indexing(); },
                  [&] {
                    TypeKeys("#");  // no name has digits: no row
                    // The second soft key opens the menu.
                    phone_.Press(wm::kVkSoft2);
                  }),
       test::When([&] { return MenuOpen(); },
                  [&] {
                    const auto greyed = MenuGreyed();
                    // With no row, every row command is greyed.
                    for (const uint32_t command :
                         {kCmdSetPhoto, kCmdRemovePhoto, kCmdAssignRing, kCmdRemoveRing,
                          kCmdPlayRing, kCmdDial, kCmdComposeSms}) {
                      EXPECT_TRUE(greyed.at(command)) << command;
                    }
                    EXPECT_FALSE(greyed.contains(kCmdCheckAll));  // no check boxes
                    phone_.shell().popups().Dismiss();
                  }),
       test::When([&] { return !MenuOpen(); }, [&] { phone_.Press(wm::kVkBack); }),
       test::When([&] { return view.model().searchText().empty(); },
                  [&] { phone_.Press(wm::kVkSoft2); }),
       test::When([&] { return MenuOpen(); },
                  [&] {
                    // Back took the # away, so a row is selected again and the row commands are
                    // enabled.
                    const auto greyed = MenuGreyed();
                    for (const uint32_t command :
                         {kCmdSetPhoto, kCmdAssignRing, kCmdDial, kCmdComposeSms}) {
                      EXPECT_FALSE(greyed.at(command)) << command;
                    }
                    // No photo and no ring tone yet.
                    for (const uint32_t command : {kCmdRemovePhoto, kCmdRemoveRing, kCmdPlayRing}) {
                      EXPECT_TRUE(greyed.at(command)) << command;
                    }
                    Shot("contacts_menu");
                    phone_.shell().popups().Dismiss();
                  }),
       test::When([&] { return !MenuOpen(); }, [&] { phone_.Press(wm::kVkSoft1); })});
  EXPECT_EQ(view.Run(kNoWindow), 1);
}

TEST_P(ContactsScreensTest, APhotoAndARingToneChosenInTheBrowserGoToThePhotoFolderAndTheRules) {
  // Photos on, so the list can show the new photo at once.
  settings_.ShowPhoto = 1;
  ContactsView view(Context(), ContactsTabFlags(settings_));
  // The photo is expected as a .jpg under the base name ContactPhotoBase gives for Anna Li in the
  // settings' photo folder.
  const std::u16string photo = *ContactPhotoBase(settings_.PhotoFolder(), u"Anna Li") + u".jpg";
  // Two steps: open the menu with the second soft key, then choose command once the menu is up.
  // The inner lambdas copy command, since they run after browse has returned.
  const auto browse = [&](uint32_t command) {
    return std::deque<test::DialogStep>{
        [&, command] { phone_.Press(wm::kVkSoft2); },
        test::When([&] { return MenuOpen(); }, [&, command] { Choose(command); }),
    };
  };
  // One step per browser entry, each waiting for the browser titled by string 40120, then choosing
  // the entry and pressing Return; entry is copied for the same reason as command.
  const auto pick = [&](std::vector<std::u16string> path) {
    std::deque<test::DialogStep> steps;
    for (const std::u16string& entry : path) {
      steps.push_back(test::When(
          [&] { return Showing(40120); },
          [&, entry] {
            EXPECT_EQ(device::ChooseEntry(Surface(Foreground()), kBrowserList, entry), "");
            phone_.Press(wm::kVkReturn);
          }));
    }
    return steps;
  };
  // Anna Li is selected first; the steps then set her photo, assign a ring tone twice and remove
  // both.
  std::deque<test::DialogStep> steps = {test::When(
      [&] { return !view.model().indexing(); },
      [&] {
        EXPECT_EQ(device::ChooseEntry(Surface(view.window()), kContactListControl, u"Anna Li"), "");
      })};
  for (auto s : browse(kCmdSetPhoto)) steps.push_back(std::move(s));
  for (auto s : pick({u"My Documents", u"anna.jpg"})) steps.push_back(std::move(s));
  // Waits for the list to be in front again and the photo file to exist, which shows the chosen
  // picture was written to the photo folder.
  steps.push_back(test::When(
      [&] { return Showing(42300) && phone_.device().files().FileExists(photo); },
      [&] {
        // The row shows it at once (photos are on).
        EXPECT_FALSE(view.list()->listener().photo(*view.list()->SelectedEntry(), 26).isNull());
        Shot("contacts_photo");
      }));
  for (auto s : browse(kCmdAssignRing)) steps.push_back(std::move(s));
  for (auto s : pick({u"Rings", u"bell.wav"})) steps.push_back(std::move(s));
  steps.push_back(test::When([&] { return Showing(42300) && view.ruleStoreChanged(); },
                             [&] {
                               // One ring entry, keyed by Anna's id, holding the tone's full path.
                               ASSERT_EQ(rules_.ringMap().size(), 1u);
                               EXPECT_EQ(rules_.ringMap().at(anna_)->sound,
                                         u"\\My Documents\\Rings\\bell.wav");
                             }));
  // Assigned twice: one entry, the new tone.
  for (auto s : browse(kCmdAssignRing)) steps.push_back(std::move(s));
  // Only chime.wav is chosen, so the browser must open this time in Rings, where the last tone was
  // found.
  for (auto s : pick({u"chime.wav"})) steps.push_back(std::move(s));
  steps.push_back(test::When(
      [&] {
        // The condition holds only once the map has one entry and it names chime.wav, so the
        // second tone replaced the first.
        return Showing(42300) && rules_.ringMap().size() == 1 &&
               rules_.ringMap().begin()->second->sound == u"\\My Documents\\Rings\\chime.wav";
      },
      [&] { phone_.Press(wm::kVkSoft2); }));
  steps.push_back(test::When([&] { return MenuOpen(); },
                             [&] {
                               const auto greyed = MenuGreyed();
                               // With a photo and a tone both present, removing and playing are
                               // enabled.
                               EXPECT_FALSE(greyed.at(kCmdRemovePhoto));
                               EXPECT_FALSE(greyed.at(kCmdRemoveRing));
                               EXPECT_FALSE(greyed.at(kCmdPlayRing));
                               Choose(kCmdRemovePhoto);
                             }));
  // Removing the photo deletes its file.
  steps.push_back(test::When([&] { return !phone_.device().files().FileExists(photo); },
                             [&] { phone_.Press(wm::kVkSoft2); }));
  steps.push_back(test::When([&] { return MenuOpen(); }, [&] { Choose(kCmdRemoveRing); }));
  // Removing the ring tone empties the map.
  steps.push_back(
      test::When([&] { return rules_.ringMap().empty(); }, [&] { phone_.Press(wm::kVkSoft1); }));
  test::Script(phone_.manager(), std::move(steps));
  EXPECT_EQ(view.Run(kNoWindow), 1);
  // The view reports the rule store changed even though the ring entry it added was removed again.
  EXPECT_TRUE(view.ruleStoreChanged());
}

TEST_P(ContactsScreensTest, SimEntriesAreEditedAndDeletedOnTheSimAndContactsOpenTheirCard) {
  // A SIM entry in slot 1; the list shows it under its prefixed name, and the edit dialog below
  // shows the name without the prefix.
  test::PutSimEntry(phone_.device(), 1, u"SIM#Петя", u"13800000001");
  settings_.ShowSIM = 1;
  std::vector<int32_t> cards;
  // Opening a phone contact calls the card handler, which records the contact's id and reports the
  // card as closed.
  phone_.device().device().contacts().SetCardHandler([&](const ContactItem& item) {
    cards.push_back(item.oid);
    return device::DeviceContactStore::CardOutcome::Closed;
  });
  ContactsView view(Context(), ContactsTabFlags(settings_));
  std::u16string refusal;
  const auto menu = [&](uint32_t command) {
    return std::deque<test::DialogStep>{
        [&] { phone_.Press(wm::kVkSoft2); },
        test::When([&] { return MenuOpen(); }, [&, command] { Choose(command); })};
  };
  std::deque<test::DialogStep> steps = {test::When(
      [&] { return !view.model().indexing(); },
      [&] {
        // Five rows: the four saved contacts and the SIM entry.
        EXPECT_EQ(Rows(view).size(), 5u);
        EXPECT_EQ(device::ChooseEntry(Surface(view.window()), kContactListControl, u"SIM#Петя"),
                  "");
      })};
  for (auto s : menu(kCmdOpenContact)) steps.push_back(std::move(s));
  // Opening the SIM entry shows an edit dialog titled by string 42302 instead of a contact card.
  steps.push_back(
      test::When([&] { return Showing(42302); },
                 [&] {
                   EXPECT_EQ(Control(Foreground(), kNameField).text, u"Петя");
                   EXPECT_EQ(Control(Foreground(), kNumberField).text, u"13800000001");
                   Shot("sim_entry");
                   // An empty name is refused: the first soft key brings up a message box.
                   EXPECT_EQ(device::SetControlText(Surface(Foreground()), kNameField, u""), "");
                   phone_.Press(wm::kVkSoft1);
                 }));
  // The box is answered OK and its text kept in refusal.
  steps.push_back(test::AnswerBox(phone_, kAnswerOk, &refusal));
  steps.push_back(test::When(
      [&] { return Showing(42302) && phone_.shell().messageBoxes().Open().empty(); },
      [&] {
        // The refusal is string 40446, and the dialog stays open for a corrected name.
        EXPECT_EQ(refusal, LoadString(40446));
        EXPECT_EQ(device::SetControlText(Surface(Foreground()), kNameField, u"Пётр"), "");
        phone_.Press(wm::kVkSoft1);
      }));
  // Saving returns to the list, and the new name is written to SIM slot 1.
  steps.push_back(test::When([&] { return Showing(42300); },
                             [&] {
                               EXPECT_NE(std::find(Rows(view).begin(), Rows(view).end(), u"Пётр"),
                                         Rows(view).end());
                               auto sim = phone_.device().device().sim().Open();
                               ASSERT_TRUE(sim);
                               EXPECT_EQ(sim->Read(kSimPhoneBookStorage, 1)->text, u"Пётр");
                             }));
  for (auto s : menu(kCmdDeleteContact)) steps.push_back(std::move(s));
  // Deleting the SIM entry leaves four rows and an empty slot 1.
  steps.push_back(test::When(
      [&] { return Rows(view).size() == 4; },
      [&] {
        auto sim = phone_.device().device().sim().Open();
        EXPECT_FALSE(sim->Read(kSimPhoneBookStorage, 1));
        EXPECT_EQ(device::ChooseEntry(Surface(view.window()), kContactListControl, u"张三"), "");
      }));
  for (auto s : menu(kCmdOpenContact)) steps.push_back(std::move(s));
  // Opening 张三, a phone contact, hands its id to the card handler rather than to an edit dialog.
  steps.push_back(test::When([&] { return !cards.empty(); },
                             [&] {
                               EXPECT_EQ(cards, std::vector<int32_t>{zhang_});
                               phone_.Press(wm::kVkSoft1);
                             }));
  test::Script(phone_.manager(), std::move(steps));
  EXPECT_EQ(view.Run(kNoWindow), 1);
}

TEST_P(ContactsScreensTest, CategoriesSimEntriesPhotosAndTheSearchModeAreSwitchedFromTheMenu) {
  {
    // Categories are set in the device store before the view is built: Family for Anna Li, Work
    // and Family for 张三; the session ends with this block.
    auto session = phone_.device().device().contacts().Logon();
    auto anna = session->Find(OidRestriction(anna_));
    anna->categories = u"Family";
    ASSERT_TRUE(session->Save(*anna));
    auto zhang = session->Find(OidRestriction(zhang_));
    zhang->categories = u"Work, Family";
    ASSERT_TRUE(session->Save(*zhang));
  }
  // A SIM entry in slot 2, hidden at first because ShowSIM is 0; photos are off and the search
  // uses first letters.
  test::PutSimEntry(phone_.device(), 2, u"Tom", u"13800000002");
  settings_.ShowSIM = 0;
  settings_.ShowPhoto = 0;
  settings_.FirstLetter = 1;
  ContactsView view(Context(), ContactsTabFlags(settings_));
  const auto menu = [&](uint32_t command) {
    return std::deque<test::DialogStep>{
        [&] { phone_.Press(wm::kVkSoft2); },
        test::When([&] { return MenuOpen(); }, [&, command] { Choose(command); })};
  };
  int rowHeight = 0;
  std::deque<test::DialogStep> steps = {
      test::When([&] { return !view.model().indexing(); },
                 [&] {
                   // Four rows without the SIM entry; the row height without photos is kept to
                   // compare later.
                   EXPECT_EQ(Rows(view).size(), 4u);
                   rowHeight = view.list()->sizeHintForRow(0);
                   phone_.Press(wm::kVkSoft2);
                 }),
      test::When([&] { return MenuOpen(); },
                 [&] {
                   std::vector<std::u16string> categories;
                   for (const auto& t : phone_.shell().popups().TrackedItems()) {
                     // Only category items are gathered, the commands from kCmdAllCategories to
                     // kCmdLastCategory, and the all item must start checked.
                     if (t.item.command >= kCmdAllCategories &&
                         t.item.command <= kCmdLastCategory) {
                       categories.push_back(t.item.text);
                       if (t.item.command == kCmdAllCategories) {
                         EXPECT_TRUE(t.item.checked);
                       }
                     }
                   }
                   // The all item's Russian text comes first, then each category once though
                   // Family is on two contacts.
                   EXPECT_EQ(categories, (std::vector<std::u16string>{u"Все", u"Family", u"Work"}));
                   Choose(kCmdFirstCategory);  // Family
                 })};
  // The Family category keeps Anna Li and 张三.
  steps.push_back(
      test::When([&] { return Rows(view).size() == 2; },
                 [&] {
                   EXPECT_EQ(Rows(view), (std::vector<std::u16string>{u"Anna Li", u"张三"}));
                 }));
  for (auto s : menu(kCmdAllCategories)) steps.push_back(std::move(s));
  steps.push_back(test::When([&] { return Rows(view).size() == 4; }, [] {}));
  // Show SIM brings Tom in, five rows.
  for (auto s : menu(kCmdShowSim)) steps.push_back(std::move(s));
  steps.push_back(test::When([&] { return Rows(view).size() == 5; },
                             [&] {
                               EXPECT_EQ(settings_.ShowSIM, 0u);  // the list's own copy changed
                               // 9 in first-letter mode, so the search mode switch below has a
                               // search to clear.
                               TypeKeys("9");
                             }));
  for (auto s : menu(kCmdSearchMode)) steps.push_back(std::move(s));
  // Switching the search mode writes FirstLetter 0 to the settings, empties the keypad text and
  // shows all five rows.
  steps.push_back(test::When([&] { return settings_.FirstLetter == 0; },
                             [&] {
                               EXPECT_EQ(Control(view.window(), kKeypadTextControl).text, u"");
                               EXPECT_EQ(Rows(view).size(), 5u);
                             }));
  for (auto s : menu(kCmdShowPhotos)) steps.push_back(std::move(s));
  steps.push_back(test::When([&] { return settings_.ShowPhoto == 1; },
                             [&] {
                               // Photos make rows taller: 28 at 240 pixels wide, 56 at 480.
                               EXPECT_GT(view.list()->sizeHintForRow(0), rowHeight);
                               EXPECT_EQ(view.list()->sizeHintForRow(0),
                                         28 * (GetParam().width / 240));
                               Shot("contacts_photos");
                               phone_.Press(wm::kVkSoft1);
                             }));
  test::Script(phone_.manager(), std::move(steps));
  EXPECT_EQ(view.Run(kNoWindow), 1);
}

TEST_P(ContactsScreensTest, PickersOfferANewContactRowOrCheckBoxes) {
  // The save-to-contacts picker puts the new-contact row, string 40498, above the four contacts.
  ContactsView save(Context(), SaveToContactsPickerFlags(settings_));
  test::Script(phone_.manager(), {test::When([&] { return !save.model().indexing(); },
                                             [&] {
                                               const auto rows = Rows(save);
                                               ASSERT_EQ(rows.size(), 5u);
                                               EXPECT_EQ(rows.front(), LoadString(40498));
                                               Shot("picker_new_contact");
                                               TypeKeys("9");  // the new-contact row stays first
                                             }),
                                  [&] {
                                    EXPECT_EQ(Rows(save).front(), LoadString(40498));
                                    phone_.Press(wm::kVkReturn);  // chooses it: OK
                                  }});
  EXPECT_EQ(save.Run(kNoWindow), 1);
  // Choosing the new-contact row gives one result with id 0, no contact and no name.
  EXPECT_EQ(save.result(), (std::vector<PickedEntry>{{0, false, u""}}));

  ListFilter members;
  members.excluded = {zhang_};
  // 张三 is excluded as a member already, so three rows are offered with check boxes.
  ContactsView group(Context(), GroupMembersPickerFlags(settings_), members);
  test::Script(phone_.manager(), {test::When([&] { return !group.model().indexing(); },
                                             [&] {
                                               EXPECT_EQ(Rows(group).size(),
                                                         3u);  // Zhang is a member already
                                               phone_.Press(wm::kVkReturn);  // ticks the first
                                               phone_.Press(wm::kVkDown);
                                               phone_.Press(wm::kVkDown);
                                               // Return on the third row ticks it too, so two rows
                                               // are checked.
                                               phone_.Press(wm::kVkReturn);
                                             }),
                                  [&] {
                                    Shot("picker_group");
                                    phone_.Press(wm::kVkSoft1);
                                  }});
  EXPECT_EQ(group.Run(kNoWindow), 1);
  // Two ticked rows give two results, the first one a contact.
  ASSERT_EQ(group.result().size(), 2u);
  EXPECT_TRUE(group.result()[0].contact);
}

// Each test runs at 240 by 320 and 480 by 640, named by SizeName.
INSTANTIATE_TEST_SUITE_P(Sizes, ContactsScreensTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
