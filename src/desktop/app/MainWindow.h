#pragma once

#include "desktop/app/Language.h"
#include "engine/commands/Command.h"
#include "engine/commands/SessionRecord.h"
#include "engine/commands/UndoHistory.h"
#include "engine/core/PictureStore.h"
#include "engine/frequency/SpectrumAids.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PictureBox;
class QAction;
class QMenu;
class QPushButton;
class QTimer;
class FrequencyPseudoColourDialog;
class FrequencyFilterDialog;
class ConvolutionDialog;
class AboutDialog;
class LinearMapDialog;
class NonlinearMapDialog;
class GradientDialog;
class LaplacianDialog;
class HistogramWindow;
class GridWindow;
class ResizeDialog;
class WarningBox;
class FrequencyViewWindow;
class MagnifierWindow;
class HistoryWindow;
class CompareWindow;
class OperationGuideWindow;
class ExplanationWindow;
class ParameterDialog;
class DialogPreview;
struct MainButton;

// The main window: the source picture in Image1, the last result in Image2,
// 26 command buttons and the menu. It owns the picture store for the run.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    PictureStore& Store() { return *store_; }

    PictureBox* Image1;
    PictureBox* Image2;
    QPushButton* Bopenbmp;
    QPushButton* Bruihua;
    QPushButton* Bsavebmp;
    QPushButton* Bfudiao;
    QPushButton* Bkuosan;
    QPushButton* Brouhua;
    QMenu* FILE;
    QMenu* HELP;
    // The operation guide (F1), beside the described about item.
    QAction* GUIDE;
    QAction* ABOUT;
    QMenu* VIEW;
    QAction* SPECTRUMVIEW;
    QAction* MAGNIFIER;
    QAction* COMPAREVIEW;
    QAction* VIEWHISTORY;
    // Shows the lower box's FFT centred and log-scaled (a display only).
    QAction* SPECTRUMDISPLAY = nullptr;
    // The filter menu: operations beside the 26 buttons.
    QMenu* FILTER;
    QAction* CONVOLVE;
    QMenu* EDIT;
    QAction* UNDO;
    QAction* REDO;
    QAction* COPYRESULT;
    QAction* USERESULT;
    QAction* HISTORY;
    QMenu* LANGUAGE;
    QAction* CHINESE;
    QAction* ENGLISH;
    QAction* OPENBMP;
    QMenu* RECENT;
    QAction* CLEARRECENT;
    QAction* SAVEBMP;
    QAction* RUNSCRIPT;
    QAction* N5;
    QAction* EXIT;
    QPushButton* Bfft;
    QPushButton* Bifft;
    QPushButton* Bdct;
    QPushButton* Bidct;
    QPushButton* Bwalh;
    QPushButton* Biwalh;
    QPushButton* Bzftjunyun;
    QPushButton* Bhuiduxianxin;
    QPushButton* Bhuidufeixian;
    QPushButton* Bchicun;
    QPushButton* Bruihua2;
    QPushButton* Blapu;
    QPushButton* Bquse;
    QPushButton* Bweisecai;
    QPushButton* Byuanshizft;
    QPushButton* Bchulizft;
    QPushButton* Bpinyuweise;
    QPushButton* Bpinlvrouhua;
    QPushButton* Button1;
    QPushButton* Button2;

    WarningBox* Warning;
    AboutDialog* Form2;
    LinearMapDialog* Form3;
    NonlinearMapDialog* Form4;
    GradientDialog* Form6;
    LaplacianDialog* Form7;
    HistogramWindow* Form8;
    GridWindow* Form9;
    ResizeDialog* chicunbianhuan;
    FrequencyPseudoColourDialog* Form11;
    FrequencyFilterDialog* Form12;
    ConvolutionDialog* convolutionDialog;

    // The windows of the View menu, made when first chosen.
    FrequencyViewWindow* SpectrumView();
    MagnifierWindow* Magnifier();
    HistoryWindow* History();
    CompareWindow* CompareView();
    // The operation guide's window, made when first asked for.
    OperationGuideWindow* Guide();
    // Shows the guide at the page of that id (as GuidePage::id), or where it
    // was when the id is empty.
    void ShowGuide(const QString& pageId = {});
    // The run button of a guide page: opens the built-in picture (from a file
    // the workbench keeps for it, so the step is an ordinary open) and runs
    // the page's script and its window button, each step through the history
    // and the session record as if pressed.
    void RunGuidePage(const QString& pageId);
    // The file the run button opens the built-in picture from (written afresh
    // each time), or empty after a message when it cannot be written.
    QString BuiltinPictureFile();
    // "计算过程": how a value of the result was computed, made when first asked for.
    ExplanationWindow* ExplanationPanel();
    // Opens the panel (or brings it forward) at pixel (x, y) of the result.
    void ExplainResultPixel(QPoint pixel);
    // The record of this run: every command that changed the store or wrote a file.
    const SessionRecord& Record() const { return record_; }
    // The undo history of the run.
    UndoHistory& Undo() { return *undo_; }
    // The tooltip texts over the two boxes at a picture pixel.
    QString UpperToolTip(QPoint pixel) const;
    QString LowerToolTip(QPoint pixel) const;

    // Opens a picture file as the open command does after its dialog. A
    // picture larger than the store is, if AskToReduce says so, reduced to
    // fit (open fit=shrink, one undo step); otherwise it is refused as before.
    void OpenPictureFile(const QString& path);
    // Saves the lower box's picture as the save command does after its dialog.
    void SavePictureFile(const QString& path);

    // How messages reach the user; tests replace it to read them.
    std::function<void(const QString&)> ShowMessage;
    // Asks whether a picture larger than the store is to be reduced to fit
    // (true) or left unopened (false); tests replace it to answer without a window.
    std::function<bool(const QString& question)> AskToReduce;
    // The file dialogs; tests replace them to answer without a window.
    std::function<QString()> ChooseOpenPath;
    std::function<QString()> ChooseSavePath;
    std::function<QString()> ChooseScriptPath;

    // Runs a script file through the batch runner's parser and commands, each
    // command shown and recorded as its button would; a script error or a
    // failing command stops the run with a message naming the line.
    void RunScriptFile(const QString& path);
    // How long a script runs before its progress dialog shows (tests: at once).
    int ScriptProgressDelayMs = 500;

    // The open dialog's filters: every kind Qt reads first, then bitmaps
    // alone and every file.
    static QStringList OpenFilters();
    // The save dialog's filters, BMP first, and the suffix each one gives.
    static QStringList SaveFilters();
    static QStringList SaveSuffixes();

    // The pictures opened last, the newest first, as the File menu lists them.
    static QStringList RecentFiles();
    // The longest the list grows.
    static constexpr int MaxRecentFiles = 10;
    // Opens a file of the list; a file gone since leaves the list with a message.
    void OpenRecentFile(const QString& path);

    // Copies the lower box's picture to the clipboard, as the store keeps it.
    void CopyResult();

    // The live preview of the parameter dialog open now, or null.
    DialogPreview* Preview() const { return preview_; }
    // What the spectrum view draws over the spectrum for the frequency dialog
    // open now (nothing while none is).
    const std::optional<SpectrumAids>& Aids() const { return aids_; }
    // The picture the lower box shows: the result, or its centred log display.
    const Bitmap& ShownResult() const;

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BopenbmpClick();
    void BsavebmpClick();
    void BfftClick();
    void BifftClick();
    void BdctClick();
    void BidctClick();
    void BwalhClick();
    void BiwalhClick();
    void BquseClick();
    void BweisecaiClick();
    void BpinyuweiseClick();
    void BkuosanClick();
    void BchicunClick();
    void Button2Click();
    void Button1Click();
    void BhuiduxianxinClick();
    void BhuidufeixianClick();
    void BzftjunyunClick();
    void ByuanshizftClick();
    void BchulizftClick();
    void BrouhuaClick();
    void BruihuaClick();
    void Bruihua2Click();
    void BlapuClick();
    void BfudiaoClick();
    void BpinlvrouhuaClick();
    void OPENBMPClick();
    void SAVEBMPClick();
    void EXITClick();
    void ABOUTClick();

    void OpenPicture();
    void SavePicture();
    // Opens a picture reduced to fit, decoding it on a worker thread while a
    // progress dialog keeps the window alive.
    void OpenReduced(const std::string& path);
    // Runs a command; a closed gate shows the Warning window, a failure a message.
    void Perform(const Invocation& invocation);
    // Shows a parameter dialog with its live preview, and runs its command
    // once when it is confirmed; `aids`, for a frequency dialog, gives what
    // the spectrum view draws for its parameters. Cancel leaves the store,
    // the boxes and the windows as they were before the dialog.
    void RunDialog(ParameterDialog& dialog, const std::function<Invocation()>& invocation,
                   const std::function<SpectrumAids()>& aids = {});
    // Brings the windows that follow the result up to a look of the preview:
    // as FollowStore, but the spectrum view, whose kept spectrum a look never
    // changes, only where it shows the coefficients in the values.
    void FollowLook();
    void ShowAids(std::optional<SpectrumAids> aids);
    // Shows the result in the lower box, or its centred log display where the
    // View menu's option asks for it and the box shows an FFT.
    void ShowResult();
    // Runs, records and shows a command; the outcome for the caller to report.
    CommandOutcome RunRecorded(const Invocation& invocation);
    // The flag gate of the frequency-domain buttons, looked at before their
    // dialog opens: true when the command may go on.
    bool PassGate(const Command& command);
    void Report(const CommandOutcome& outcome);
    void BuildButtons();
    void BuildMenu();
    // Sets every text of the window in the current language.
    void Retranslate();
    // The Language menu: switches the interface and remembers the choice.
    void ChooseLanguage(Language language);

    void ShowSpectrumView();
    void ShowHistory();
    void ShowMagnifier();
    void ShowCompareView();
    // F1 in a parameter dialog: the guide at its operation's page, a window of
    // the dialog while it runs (a modal dialog lets no other window be used),
    // its run button off until the dialog closes.
    void ShowGuideFromDialog(ParameterDialog& dialog, const QString& pageId);
    // Gives the guide back to the main window once the dialog has closed.
    void TakeGuideBack(ParameterDialog& dialog);
    // Brings the windows of the View menu, the processed-histogram button,
    // the undo, redo and copy actions and the title up to the store after a
    // command. `spectrumKept`: the kept spectrum has not changed (a look).
    void FollowStore(bool spectrumKept = false);
    // Tells the user, once, that the undo history keeps fewer steps for lack of memory.
    void TellUndoShortage();

    void AddRecentFile(const QString& path);
    void SetRecentFiles(const QStringList& paths);
    void RebuildRecentMenu();
    // The caption, followed by the name of the file the upper box shows.
    void UpdateTitle();
    // The name of the file the upper box shows at the current state of the
    // undo history (empty for the built-in picture or a result taken over).
    QString SourceName();
    // Follows a command that ran: a new step shows its file's name after it.
    void FollowSourceName(const Invocation& invocation, const CommandOutcome& outcome, int levelsBefore,
                          const QString& nameBefore);

    std::unique_ptr<PictureStore> store_;
    std::unique_ptr<UndoHistory> undo_;
    CommandContext context_;
    FrequencyViewWindow* spectrumView_ = nullptr;
    MagnifierWindow* magnifier_ = nullptr;
    HistoryWindow* history_ = nullptr;
    CompareWindow* compare_ = nullptr;
    OperationGuideWindow* guide_ = nullptr;
    // The command button pressed last (its object name): F1's page in the main window.
    QString lastButton_;
    ExplanationWindow* explanation_ = nullptr;
    // Runs once the workbench has been idle a while after a command.
    QTimer* idleRelease_ = nullptr;
    SessionRecord record_;
    // The lower box shows the spectrum of the last fft (not another result).
    bool resultIsSpectrum_ = false;
    // The centred log display of an FFT in the lower box, and the publish it
    // was made for (results published so far).
    Bitmap shownDisplay_;
    bool displayShown_ = false;
    long long publishes_ = 0;
    long long displayMadeAt_ = -1;
    DialogPreview* preview_ = nullptr;
    std::optional<SpectrumAids> aids_;
    bool fftRunning_ = false;
    // A script runs: its opens do not go into the recent files.
    bool runningScript_ = false;
    // The file name after each step the undo history keeps, the oldest first,
    // and the name at the state before the oldest step.
    std::vector<QString> namesAfterStep_;
    QString nameBeforeSteps_;
    // Each command button with its place in the engine's table and the
    // command its tip reads from (none for a button that opens a window).
    struct ButtonTexts {
        QPushButton* button;
        const MainButton* place;
        const Command* command;
    };
    QList<ButtonTexts> buttonCaptions_;
};
