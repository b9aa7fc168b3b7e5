// Every button of the main window pressed in random order, each dialog
// confirmed with random settings or cancelled, on the built-in picture and on
// small opened ones, the compare view following every press with one third
// pane or another: no crash, no window left over, one Warning window.
// DIPWB_SEED=<n> replays a run.
#include "TestSupport.h"
#include "engine/io/BmpCodec.h"
#include "desktop/dialogs/ParameterDialog.h"
#include "desktop/app/MainWindow.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/dialogs/WarningBox.h"
#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

#ifdef DIPWB_SANITIZED
// The press count drops from 1000 to 250 when DIPWB_SANITIZED is defined, and Run takes it as its
// loop bound.
constexpr int Presses = 250;
#else
constexpr int Presses = 1000;
#endif

// Soak owns the main window, a temporary folder with two picture files and a zero-interval timer.
// The constructor points the window's message and path callbacks at a counter and at random
// choices. Run presses buttons while the timer answers any modal window that opens. The destructor
// stops the timer before it closes leftover windows.
class Soak {
public:
    explicit Soak(unsigned long seed) : random_(seed)
    {
        // The 37x23 picture has odd sides and the 1x64 picture is one pixel wide; they are the two
        // readable files the open callback can pick.
        WriteBytes(folder_.File("small.bmp"), EncodeBmp24(PatternPicture(37, 23)));
        WriteBytes(folder_.File("thin.bmp"), EncodeBmp24(PatternPicture(1, 64)));
        form_.ShowMessage = [this](const QString&) { ++messages_; };
        form_.ChooseOpenPath = [this] {
            // There are four choices: two files that exist, a name that is never written so its
            // open fails, and an empty string that becomes a null QString.
            const std::string choices[] = {"small.bmp", "thin.bmp", "missing.bmp", ""};
            const std::string& choice = choices[Between(0, 3)];
            return choice.empty() ? QString() : QString::fromStdString(folder_.File(choice));
        };
        form_.ChooseSavePath = [this] {
            // The second path's folder is never created, so a save there fails; the empty choice
            // gives a null QString.
            const std::string choices[] = {"out.bmp", "no/such/out.bmp", ""};
            const std::string& choice = choices[Between(0, 2)];
            return choice.empty() ? QString() : QString::fromStdString(folder_.File(choice));
        };
        form_.show();
        // The compare view is opened once before any press, so every later press also updates it.
        form_.COMPAREVIEW->trigger();
        // Whatever modal window a press opens is answered from here.
        connect_ = QObject::connect(&answer_, &QTimer::timeout, [this] { Answer(); });
        // A zero-interval timer fires whenever an event loop runs, including the nested loop of a
        // modal dialog, so Answer gets to settle each dialog that a click blocks on.
        answer_.start(0);
    }

    void Run(int presses)
    {
        // Only buttons whose top-level window is the main window count; buttons inside child
        // dialogs are left out, and there must be 26.
        QList<QPushButton*> buttons;
        for (QPushButton* button : form_.findChildren<QPushButton*>())
            if (button->window() == &form_)
                buttons << button;
        ASSERT_EQ(buttons.size(), 26);
        // This baseline is taken after the compare view exists, and every press must return to it.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        for (int i = 0; i < presses; ++i) {
            // uniform_int_distribution includes both bounds, so size-1 is the last index.
            QPushButton* button = buttons[Between(0, static_cast<int>(buttons.size()) - 1)];
            const std::string name = button->objectName().toStdString();
            // On about one press in fifty, when 0 is drawn from 0..49, the compare view is first
            // switched to third pane 0, 1 or 2.
            if (Between(0, 49) == 0)
                form_.CompareView()->ShowThird(static_cast<CompareWindow::Third>(Between(0, 2)));
            // A disabled button can still be drawn, but it is not clicked.
            if (button->isEnabled())
                button->click();
            // The compare view catches up.
            QApplication::processEvents();
            ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "press " << i << " of " << name;
            ASSERT_EQ(QApplication::topLevelWidgets().size(), windows) << "press " << i << " of " << name;
            ASSERT_EQ(form_.findChildren<WarningBox*>().size(), 1);
        }
        EXPECT_GT(answered_, 0);
    }

    ~Soak()
    {
        answer_.stop();
        QObject::disconnect(connect_);
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (window != &form_ && window->isVisible())
                window->close();
    }

private:
    // Both bounds are inclusive: Between(0, 3) yields 0, 1, 2 or 3.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void Answer()
    {
        // The timer fires all the time, so most calls find no modal window and return without
        // drawing a random number.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ++answered_;
        if (auto* dialog = qobject_cast<ParameterDialog*>(modal)) {
            for (SpinEdit* edit : dialog->findChildren<SpinEdit*>()) {
                // Each edit is filled with a probability of one in three.
                if (Between(0, 2) != 0)
                    continue;
                // SpinEdit treats equal limits as no limits, so such an edit gets a value from
                // -300 to 1300 and not a range of one value.
                const bool limited = edit->MinValue() != edit->MaxValue();
                const int value = limited ? Between(edit->MinValue(), edit->MaxValue()) : Between(-300, 1300);
                edit->Editor()->setText(QString::number(value));
            }
            // Half of the groups get a random item clicked, and one in four dialogs is cancelled
            // instead of confirmed.
            for (RadioGroup* group : dialog->findChildren<RadioGroup*>())
                if (Between(0, 1) == 0)
                    group->Item(Between(0, group->Count() - 1))->click();
            (Between(0, 3) == 0 ? dialog->CancelButton() : dialog->ConfirmButton())->click();
            return;
        }
        // Any modal window that is not a ParameterDialog is closed without an answer.
        modal->close();
    }

    // random_ is declared first, so it is seeded before folder_ and form_ are built and before the
    // callbacks use it.
    std::mt19937 random_;
    TemporaryFolder folder_;
    MainWindow form_;
    QTimer answer_;
    QMetaObject::Connection connect_;
    // messages_ counts ShowMessage calls but is never checked; only answered_ is.
    int messages_ = 0;
    int answered_ = 0;
};

TEST(GuiSoak, RandomPressesLeaveTheWorkbenchSound)
{
    // Uses seed 1216 unless DIPWB_SEED holds another number, so a failing run can be replayed with
    // the same seed for its presses, dialog answers and file choices.
    Soak soak(EnvironmentNumber("DIPWB_SEED", 1216));
    soak.Run(Presses);
}

} // namespace
