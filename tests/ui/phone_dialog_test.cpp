// The dialog layer on a live phone: a table of controls built into Qt
// widgets, walked by the phone's keys and driven by control id, with the
// length check that refuses what a stored value cannot hold.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "device/screen/control_inspector.h"
#include "resources/string_table.h"
#include "tests/ui/dialog_driver.h"
#include "ui/phone_dialog.h"

namespace orvane {
namespace {

using device::ControlState;

// Three entries, so Right on the drop-down can move from entry 0 to entry 1.
constexpr uint32_t kEntries[] = {40440, 40441, 40443};
// Rows are id, kind, label string and stored setting name. The edit's last value, 8, is its length
// limit, and the refusal text must name it. The two radios share the HangupMode name with suffixes
// 0 and 1 and act as one group: ticking one clears the other.
constexpr ControlSpec kControls[] = {
    {1007, ControlKind::Check, 40112, u"StartHide"},
    {1166, ControlKind::Edit, 40113, u"RandomRing", 0, BrowseKind::None, 0, {}, 8},
    {1153, ControlKind::Number, 40114, u"StartMin"},
    {1010, ControlKind::DropDown, 40120, u"PhoneAlert", 0, BrowseKind::None, 0, kEntries},
    {11658, ControlKind::Radio, 40575, u"HangupMode 0"},
    {11659, ControlKind::Radio, 40576, u"HangupMode 1"},
};
// The controls appear in this table's order, as the listing test expects.
constexpr DialogTemplate kSample{999, 40021, kControls};

class SampleDialog : public PhoneDialog {
 public:
  using PhoneDialog::PhoneDialog;
  // Ids reported through Changed, in order.
  std::vector<uint16_t> changed;
  bool stored = false;

 protected:
  // Start values the tests expect: "ring" in the edit and the first radio ticked.
  void Load() override {
    SetText(1166, u"ring");
    SetChecked(11658, true);
  }
  // Records each control the dialog reports as changed.
  void Changed(uint16_t id) override { changed.push_back(id); }
  void Store() override { stored = true; }
};

class PhoneDialogTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  PhoneDialogTest() : phone_(GetParam()), platform_(test::ScreenPlatform(phone_)) {}

  QWidget* Surface(const PhoneDialog& dialog) { return phone_.manager().Widget(dialog.window()); }
  // The first inspected control with the id. A missing one fails the test and returns an empty
  // state.
  ControlState State(const PhoneDialog& dialog, uint32_t id) {
    for (const ControlState& c : device::InspectControls(Surface(dialog))) {
      if (c.id == id) return c;
    }
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  // Id of the focused control, or 0 when none has focus.
  uint32_t Focused(const PhoneDialog& dialog) {
    for (const ControlState& c : device::InspectControls(Surface(dialog))) {
      if (c.focused) return c.id;
    }
    return 0;
  }

  test::LivePhone phone_;
  Platform platform_;
};

TEST_P(PhoneDialogTest, KeysAloneWalkTickTypeChooseAndAccept) {
  SampleDialog dialog(platform_, kSample);
  auto& m = phone_.manager();
  std::vector<uint32_t> focusWalk;
  // The script is queued before Run, which blocks until the dialog closes; the steps then run
  // inside Run's loop.
  test::Script(
      m,
      {[&] { focusWalk.push_back(Focused(dialog)); },
       [&] { phone_.Press(wm::kVkReturn); },  // ticks the box
       [&] { phone_.Press(wm::kVkDown); },
       [&] {
         focusWalk.push_back(Focused(dialog));
         phone_.Press('7');  // typed at the end of "ring"
       },
       [&] { phone_.Press(wm::kVkBack); },  // deletes the 7
       [&] { phone_.Press(wm::kVkBack); },  // and the g
       [&] { phone_.Press(wm::kVkDown); },
       [&] {
         phone_.Press('4');
         phone_.Press('2');
       },
       [&] { phone_.Press(wm::kVkDown); }, [&] { phone_.Press(wm::kVkRight); },  // the next entry
       [&] { phone_.Press(wm::kVkDown); }, [&] { phone_.Press(wm::kVkDown); },
       [&] { phone_.Press(wm::kVkReturn); },  // the second radio button
       [&] { phone_.Press(wm::kVkDown); },    // wraps to the first control
       [&] {
         focusWalk.push_back(Focused(dialog));
         EXPECT_TRUE(State(dialog, 1007).checked);
         EXPECT_EQ(State(dialog, 1166).text, u"rin");
         EXPECT_EQ(State(dialog, 1153).text, u"42");
         EXPECT_EQ(State(dialog, 1010).current, 1);
         EXPECT_FALSE(State(dialog, 11658).checked);
         EXPECT_TRUE(State(dialog, 11659).checked);
         test::SaveScreen(phone_, "dialog_layer_" + test::SizeName(GetParam()) + ".png");
         phone_.Press(wm::kVkSoft1);  // OK
       }});
  // OK closes the dialog with 1 and calls Store.
  EXPECT_EQ(dialog.Run(kNoWindow), 1);
  EXPECT_TRUE(dialog.stored);
  // Focus starts on the first control and comes back to it after wrapping from the last.
  EXPECT_EQ(focusWalk, (std::vector<uint32_t>{1007, 1166, 1007}));
  EXPECT_EQ(dialog.Text(1166), u"rin");
  // Moving the drop-down to another entry is reported as a change of 1010.
  EXPECT_NE(std::find(dialog.changed.begin(), dialog.changed.end(), 1010), dialog.changed.end());
}

TEST_P(PhoneDialogTest, BackInAnEmptyFieldCancels) {
  SampleDialog dialog(platform_, kSample);
  test::Script(phone_.manager(), {[&] { phone_.Press(wm::kVkDown); },
                                  [&] {
                                    // Four Backs clear "ring"; the field is empty and the dialog
                                    // is still open.
                                    for (int i = 0; i < 4; ++i) phone_.Press(wm::kVkBack);
                                  },
                                  [&] {
                                    EXPECT_EQ(dialog.Text(1166), u"");
                                    EXPECT_NE(dialog.window(), kNoWindow);
                                    phone_.Press(wm::kVkBack);
                                  }});
  // The fifth Back, in the empty field, closes the dialog with 0 without calling Store.
  EXPECT_EQ(dialog.Run(kNoWindow), 0);
  EXPECT_FALSE(dialog.stored);
}

TEST_P(PhoneDialogTest, ControlsAreListedAndDrivenById) {
  SampleDialog dialog(platform_, kSample);
  auto& m = phone_.manager();
  std::u16string refusal;
  test::Script(m, {[&] {
                     const auto controls = device::InspectControls(Surface(dialog));
                     ASSERT_EQ(controls.size(), 6u);
                     // The inspector names kinds "check", "edit", "combo" and "radio"; the number
                     // field is not checked here.
                     EXPECT_EQ(controls[0].kind, "check");
                     EXPECT_EQ(controls[0].label, LoadString(40112));
                     EXPECT_EQ(controls[1].kind, "edit");
                     EXPECT_EQ(controls[1].text, u"ring");
                     EXPECT_EQ(controls[3].kind, "combo");
                     EXPECT_EQ(controls[3].rows.size(), 3u);
                     EXPECT_EQ(controls[4].kind, "radio");
                     QWidget* s = Surface(dialog);
                     EXPECT_EQ(device::CheckControl(s, 1007, true), "");
                     // An empty string means the action was accepted; any text is the refusal.
                     EXPECT_EQ(device::SetControlText(s, 1153, u"12"), "");
                     EXPECT_NE(device::SetControlText(s, 1153, u"x1"), "");  // digits only
                     // An entry can be chosen by its text or by its index as digits; index 7 is
                     // out of range and refused.
                     EXPECT_EQ(device::ChooseEntry(s, 1010, std::u16string(LoadString(40443))), "");
                     EXPECT_EQ(State(dialog, 1010).current, 2);
                     EXPECT_EQ(device::ChooseEntry(s, 1010, u"0"), "");
                     EXPECT_EQ(State(dialog, 1010).current, 0);
                     EXPECT_NE(device::ChooseEntry(s, 1010, u"7"), "");
                     EXPECT_NE(device::PressControl(s, 1153), "");  // an edit is no button
                     EXPECT_NE(device::CheckControl(s, 4242, true), "");
                     // A disabled control refuses to be ticked by id.
                     dialog.Enable(1007, false);
                     EXPECT_NE(device::CheckControl(s, 1007, false), "");
                     // Too long for the stored value: refused with a message, not cut.
                     EXPECT_EQ(device::SetControlText(s, 1166, u"a much longer name"), "");
                     // OK runs the length check: the text over 8 characters stops the dialog from
                     // closing and opens a message box.
                     phone_.Press(wm::kVkSoft1);
                   },
                   test::AnswerBox(phone_, kAnswerOk, &refusal),
                   // The box gone, the refused control has the focus.
                   test::When([&] { return Focused(dialog) == 1166u; },
                              [&] {
                                EXPECT_NE(refusal.find(u"8"), std::u16string::npos);
                                EXPECT_EQ(Focused(dialog), 1166u);
                                EXPECT_EQ(dialog.Text(1166), u"a much longer name");
                                // A value within the limit is accepted, and the next OK closes the
                                // dialog with 1.
                                EXPECT_EQ(device::SetControlText(Surface(dialog), 1166, u"short"),
                                          "");
                                phone_.Press(wm::kVkSoft1);
                              })});
  EXPECT_EQ(dialog.Run(kNoWindow), 1);
  EXPECT_TRUE(dialog.stored);
  EXPECT_EQ(dialog.Text(1153), u"12");
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneDialogTest,
                         ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) { return test::SizeName(info.param); });

}  // namespace
}  // namespace orvane
