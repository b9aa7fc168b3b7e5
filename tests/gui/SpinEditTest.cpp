/*
 * Tests SpinEdit and RadioGroup. Limits clamp only when the minimum and maximum differ. Changed
 * fires only when the shown text changes. Committed fires on Return, on Commit or on a step, but
 * never on typing alone. Text that is not an integer reads as the minimum. RadioGroup's Clicked
 * reports only clicks, not selections made from code. Each test builds a fresh widget and counts
 * signals with QSignalSpy.
 */
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(SpinEdit, LimitsApplyOnlyWhenTheyDiffer)
{
    SpinEdit edit;
    EXPECT_EQ(edit.Value(), 0);
    edit.SetValue(-500);
    EXPECT_EQ(edit.Value(), -500) << "no limits at creation";
    edit.SetLimits(3, 3);
    edit.SetValue(9);
    EXPECT_EQ(edit.Value(), 9) << "equal limits limit nothing";
    // Clamping happens when a value is set, not when limits change: 9 stays inside 1..255, 300
    // becomes 255 and -2 becomes 1.
    edit.SetLimits(1, 255);
    EXPECT_EQ(edit.Value(), 9) << "setting limits leaves the value";
    edit.SetValue(300);
    EXPECT_EQ(edit.Value(), 255);
    edit.SetValue(-2);
    EXPECT_EQ(edit.Value(), 1);
}

TEST(SpinEdit, ChangedFiresOnlyWhenTheShownTextChanges)
{
    SpinEdit edit;
    QSignalSpy changed(&edit, &SpinEdit::Changed);
    edit.SetValue(0);
    EXPECT_EQ(changed.count(), 0);
    edit.SetValue(4);
    EXPECT_EQ(changed.count(), 1);
    edit.SetLimits(0, 2);
    EXPECT_EQ(changed.count(), 1) << "limits fire nothing";
    // After SetLimits(0, 2) the text still shows 4 and no signal has fired; setting 7 clamps to 2,
    // which differs from 4.
    edit.SetValue(7); // limited to 2: the text changes
    EXPECT_EQ(changed.count(), 2);
    edit.SetValue(9); // limited to 2 again: same text
    EXPECT_EQ(changed.count(), 2);
    edit.Editor()->setText("1"); // a user's edit
    EXPECT_EQ(changed.count(), 3);
    // One step from 1 gives 2; the second step is clamped at 2, so the text stays the same and
    // only one Changed is added.
    edit.UpButton()->click();
    EXPECT_EQ(edit.Value(), 2);
    edit.UpButton()->click();
    EXPECT_EQ(edit.Value(), 2) << "the arrows respect the limits";
    EXPECT_EQ(changed.count(), 4);
    // The Down key steps like the down arrow, from 2 to 1.
    QTest::keyClick(edit.Editor(), Qt::Key_Down);
    EXPECT_EQ(edit.Value(), 1);
}

TEST(SpinEdit, TypedTextIsCommittedByEnterFocusLossOrAStep)
{
    SpinEdit edit;
    edit.SetLimits(0, 255);
    QSignalSpy committed(&edit, &SpinEdit::Committed);
    edit.SetValue(7);
    EXPECT_EQ(committed.count(), 1) << "a value set from code is committed at once";
    edit.SetValue(7);
    EXPECT_EQ(committed.count(), 1) << "the same text commits nothing";
    // Select-all makes the typed 123 replace the 7; it stays uncommitted until Return.
    edit.Editor()->selectAll();
    QTest::keyClicks(edit.Editor(), "123");
    EXPECT_EQ(committed.count(), 1) << "typing commits nothing";
    QTest::keyClick(edit.Editor(), Qt::Key_Return);
    EXPECT_EQ(committed.count(), 2);
    QTest::keyClick(edit.Editor(), Qt::Key_Return);
    EXPECT_EQ(committed.count(), 2) << "nothing new to commit";
    QTest::keyClicks(edit.Editor(), "9");
    edit.Commit();
    EXPECT_EQ(committed.count(), 3);
    edit.Editor()->selectAll();
    QTest::keyClicks(edit.Editor(), "255");
    // The step cannot go past 255, yet it still emits Committed for the typed text.
    edit.UpButton()->click();
    EXPECT_EQ(edit.Value(), 255);
    EXPECT_EQ(committed.count(), 4) << "a step at the limit still commits the typed text";
}

TEST(SpinEdit, TextThatIsNoIntegerReadsAsTheMinimum)
{
    SpinEdit edit;
    edit.SetLimits(5, 10);
    // Each reads as the lower limit 5: an empty string, a lone sign, letters, a decimal and a
    // number beyond the int range.
    for (const char* text : {"", "-", "abc", "1.5", "99999999999"}) {
        edit.Editor()->setText(text);
        EXPECT_EQ(edit.Value(), 5) << text;
    }
    // Surrounding spaces are accepted.
    edit.Editor()->setText(" 7 ");
    EXPECT_EQ(edit.Value(), 7);
    edit.SetLimits(0, 0);
    edit.Editor()->setText("x");
    EXPECT_EQ(edit.Value(), 0);
    // With the limits at 0 and 0 nothing is clamped, so StepUp at INT_MAX must hold the value
    // rather than wrap it.
    edit.SetValue(2147483647);
    edit.StepUp();
    EXPECT_EQ(edit.Value(), 2147483647) << "no overflow at the top of the range";
}

TEST(RadioGroup, ClickedFiresForTheUsersChoiceOnly)
{
    RadioGroup group("g", {"a", "b", "c"});
    group.resize(100, 90);
    QSignalSpy clicked(&group, &RadioGroup::Clicked);
    // A selection made from code moves the index but emits no Clicked.
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicked.count(), 0);
    group.Item(2)->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicked.count(), 1);
    group.Item(2)->click();
    EXPECT_EQ(clicked.count(), 1) << "the checked item again changes nothing";
}

} // namespace
