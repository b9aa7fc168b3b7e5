/*
 * Checks the ParameterDialog base through a small subclass with one edit box and two buttons
 * passed to SetButtons. Each test shows the dialog modally through RunWith and acts from a
 * zero-delay timer that fires inside the dialog's own event loop. It then reads what Run returned
 * and what Accepted holds. The tests cover which button closed the dialog, that closing or Escape
 * after a confirmed run counts as cancel, how Enter and keypad Enter depend on focus, and that
 * values survive between showings.
 */
#include "desktop/dialogs/ParameterDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TestDialog : public ParameterDialog {
public:
    TestDialog()
    {
        Edit = new QLineEdit(this);
        Button1 = new QPushButton("确定", this);
        Button2 = new QPushButton("取消", this);
        Button1->move(0, 40);
        Button2->move(100, 40);
        // The first button is the confirming one and the second the cancelling one: clicking
        // Button1 makes Run return true and sets Accepted to 1.
        SetButtons(Button1, Button2);
    }
    QLineEdit* Edit;
    QPushButton* Button1;
    QPushButton* Button2;
};

// Shows the dialog modally and lets `user` act while it is open.
bool RunWith(TestDialog& dialog, const std::function<void()>& user)
{
    // A zero-delay timer fires only once exec inside Run has started its loop, so the user's
    // action reaches a dialog that is already shown; called directly before Run, it would act on a
    // hidden dialog.
    QTimer::singleShot(0, &dialog, [&] {
        if (!dialog.isVisible())
            ADD_FAILURE() << "the dialog is not shown";
        user();
        // Whatever the user did, never leave a test hanging in exec().
        QTimer::singleShot(2000, &dialog, [&] {
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                // done(0) ends exec with the rejected result, so the test fails instead of
                // blocking the suite.
                dialog.done(0);
            }
        });
    });
    return dialog.Run();
}

TEST(ParameterDialog, ButtonsRecordWhichClosedTheDialog)
{
    TestDialog dialog;
    EXPECT_EQ(dialog.Accepted, 0);
    EXPECT_TRUE(RunWith(dialog, [&] { dialog.Button1->click(); }));
    EXPECT_EQ(dialog.Accepted, 1);
    EXPECT_FALSE(dialog.isVisible());
    // The same object runs again, and the new close resets Accepted to 0: it records only the
    // latest showing.
    EXPECT_FALSE(RunWith(dialog, [&] { dialog.Button2->click(); }));
    EXPECT_EQ(dialog.Accepted, 0);
}

TEST(ParameterDialog, ClosingOrEscapeAfterAConfirmedRunCountsAsCancel)
{
    TestDialog dialog;
    ASSERT_TRUE(RunWith(dialog, [&] { dialog.Button1->click(); }));
    // Accepted was 1 from the run before, and the window's close must not leave that value
    // standing.
    EXPECT_FALSE(RunWith(dialog, [&] { dialog.close(); })) << "the window's close button";
    ASSERT_TRUE(RunWith(dialog, [&] { dialog.Button1->click(); }));
    EXPECT_FALSE(RunWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }));
    EXPECT_EQ(dialog.Accepted, 0);
}

TEST(ParameterDialog, ClosedBeforeAnyClickRunsNothing)
{
    TestDialog dialog;
    EXPECT_FALSE(RunWith(dialog, [&] { dialog.close(); }));
}

TEST(ParameterDialog, EnterConfirmsUnlessTheCancelButtonHasTheFocus)
{
    TestDialog dialog;
    // Button1 being the default button is what lets Return in the edit box confirm.
    EXPECT_TRUE(dialog.Button1->isDefault());
    EXPECT_TRUE(RunWith(dialog, [&] {
        dialog.Edit->setFocus();
        QTest::keyClick(dialog.Edit, Qt::Key_Return);
    })) << "Enter in an edit box confirms";
    EXPECT_FALSE(RunWith(dialog, [&] {
        dialog.Button2->setFocus();
        QTest::keyClick(dialog.Button2, Qt::Key_Return);
    })) << "Enter on the focused cancel button cancels";
    EXPECT_TRUE(RunWith(dialog, [&] {
        dialog.Edit->setFocus();
        QTest::keyClick(dialog.Edit, Qt::Key_Enter);
    })) << "the keypad's Enter too";
    // The text is set while the dialog is hidden and must survive a cancelled showing.
    dialog.Edit->setText("kept");
    EXPECT_FALSE(RunWith(dialog, [&] { dialog.Button2->click(); }));
    EXPECT_EQ(dialog.Edit->text(), "kept") << "the dialog keeps its values between showings";
}

} // namespace
