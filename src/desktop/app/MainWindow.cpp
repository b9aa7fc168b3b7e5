/*
 * The main window: two picture boxes show the store's source and result, and buttons laid out from
 * the engine's table and a menu bar start commands. Helper windows (compare, spectrum, magnifier,
 * history, explanation, guide) are made on first use. Every command goes through RunRecorded,
 * which runs it in the undo history, works out whether the lower box shows a spectrum, follows the
 * source's name for the title and records the command in the session file. FollowStore then
 * updates buttons, menus and windows. Parameter dialogs go through RunDialog, which previews while
 * the dialog is open and performs the command only when it is confirmed.
 */
#include "desktop/app/MainWindow.h"

#include "desktop/app/DialogPreview.h"
#include "desktop/dialogs/ParameterDialog.h"
#include "engine/views/FrequencyView.h"

#include "desktop/messages/CommandMessages.h"
#include "desktop/platform/FileDialogs.h"
#include "desktop/messages/FileMessages.h"
#include "desktop/messages/MemoryMessages.h"
#include "desktop/windows/HistoryWindow.h"
#include "desktop/windows/CompareWindow.h"
#include "desktop/windows/OperationGuideWindow.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/help/OperationGuide.h"
#include "engine/io/BmpCodec.h"
#include "desktop/windows/ExplanationWindow.h"
#include "desktop/app/Language.h"
#include "qtio/PictureLoader.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/WarningBox.h"
#include "engine/commands/CommandWording.h"
#include "engine/commands/Commands.h"
#include "engine/commands/MainButtons.h"
#include "engine/commands/Script.h"
#include "desktop/dialogs/FrequencyPseudoColourDialog.h"
#include "desktop/dialogs/ConvolutionDialog.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/windows/HistogramWindow.h"
#include "desktop/dialogs/GradientDialog.h"
#include "desktop/dialogs/LaplacianDialog.h"
#include "desktop/dialogs/ResizeDialog.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/platform/PictureBox.h"
#include "desktop/platform/SpinEdit.h"
#include "desktop/platform/WindowPlacement.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/dialogs/NonlinearMapDialog.h"
#include "desktop/windows/MagnifierWindow.h"
#include "desktop/windows/FrequencyViewWindow.h"
#include "desktop/windows/MaskEditorPanel.h"
#include "desktop/windows/GridWindow.h"
#include "engine/core/BigArray.h"
#include "engine/core/TransformBlock.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <thread>

namespace {

// A modeless window of the menus: shown, or raised when it is already.
void BringForward(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// After this long without a command, the memory kept ahead of need goes back.
constexpr int IdleReleaseMs = 10000;

// The client area the boxes and the buttons are laid out in.
constexpr int ClientWidth = MainClientWidth;
constexpr int ClientHeight = MainClientHeight;

} // namespace

// store_ is made in the initialiser because the boxes and store callbacks below use it from the
// start.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), store_(std::make_unique<PictureStore>())
{
    setObjectName("Form1");
    setWindowTitle(tr("Form1"));
    // Commands read and write files only through these context functions; OpenReduced swaps
    // loadPicture for a single call.
    context_.loadPicture = LoadPictureFile;
    context_.writePng = SavePngFile;
    context_.writeJpeg = SaveJpegFile;
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    AskToReduce = [this](const QString& question) {
        QMessageBox box(QMessageBox::Question, tr("图像太大"), question, QMessageBox::Cancel, this);
        box.setObjectName("ReduceQuestion");
        QPushButton* reduce = box.addButton(tr("缩小后打开"), QMessageBox::AcceptRole);
        reduce->setObjectName("ReduceButton");
        box.setDefaultButton(reduce);
        box.exec();
        // True only when the reduce button was clicked; Cancel or closing the box gives false.
        return box.clickedButton() == reduce;
    };
    ChooseOpenPath = [this] {
        return RunFileDialog(this,
                             {.title = tr("打开bmp图像"), .folder = FileFolder::Pictures, .filters = OpenFilters()});
    };
    ChooseScriptPath = [this] {
        return RunFileDialog(this, {.title = tr("运行脚本"),
                                    .folder = FileFolder::Scripts,
                                    .filters = {tr("脚本 (*.dipwb *.txt)"), tr("所有文件 (*)")}});
    };
    ChooseSavePath = [this] {
        return RunFileDialog(this, {.title = tr("保存处理后图像"),
                                    .folder = FileFolder::Pictures,
                                    .filters = SaveFilters(),
                                    .save = true,
                                    .suffixes = SaveSuffixes(),
                                    .rememberedSuffixKey = QStringLiteral("dialogs/pictureSaveSuffix")});
    };

    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    // The client area has a fixed size, and every button is placed in it by absolute geometry from
    // the engine's table.
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Image1 = new PictureBox(client);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 201, 201);
    Image2 = new PictureBox(client);
    Image2->setObjectName("Image2");
    Image2->setGeometry(0, 200, 201, 201);
    Image1->SetPicture(store_->SourcePicture());
    Image2->SetPicture(store_->ResultPicture());
    // The store calls this whenever its source changes, which keeps the upper box and any compare
    // window in step.
    store_->OnSourceChanged = [this] {
        Image1->SetPicture(store_->SourcePicture());
        if (compare_)
            compare_->SourceChanged();
    };
    store_->OnResultPublished = [this] {
        ++publishes_;
        // fftRunning_ is true only while RunRecorded runs fft, so a publish during any other
        // command marks the result as not a spectrum.
        resultIsSpectrum_ = fftRunning_;
        ShowResult();
        if (compare_)
            compare_->ResultChanged();
    };
    Image1->ToolTipText = [this](QPoint pixel) { return UpperToolTip(pixel); };
    Image2->ToolTipText = [this](QPoint pixel) { return LowerToolTip(pixel); };
    connect(Image1, &PictureBox::PixelHovered, this, [this](QPoint pixel) {
        if (magnifier_ && magnifier_->isVisible())
            magnifier_->ShowAround(MagnifierPane::Box::Upper, pixel);
    });
    connect(Image2, &PictureBox::PixelHovered, this, [this](QPoint pixel) {
        if (magnifier_ && magnifier_->isVisible())
            magnifier_->ShowAround(MagnifierPane::Box::Lower, pixel);
    });
    // Shift and a drag on either box: the line profile of that picture.
    connect(Image1, &PictureBox::LineDragged, this, [this](QPoint from, QPoint to) {
        // CompareView makes the compare window on first use, so a drag works before the window was
        // ever opened.
        CompareView()->ShowProfile({from.x(), from.y()}, {to.x(), to.y()}, MeasuredPicture::Source);
    });
    connect(Image2, &PictureBox::LineDragged, this, [this](QPoint from, QPoint to) {
        CompareView()->ShowProfile({from.x(), from.y()}, {to.x(), to.y()}, MeasuredPicture::Result);
    });
    connect(Image2, &PictureBox::PixelPressed, this, [this](QPoint pixel, Qt::KeyboardModifiers modifiers) {
        if (!(modifiers & Qt::ControlModifier))
            return;
        // The pixel the box's tip reads: while the box shows an FFT centred,
        // the entry the display puts there.
        const TransformBlock block = TransformBlockOf(store_->Width(), store_->Height());
        // A pixel maps to another entry only inside the transform block and only while the centred
        // display is shown; elsewhere the pixel is used as it is.
        if (displayShown_ && pixel.x() < block.w && pixel.y() < block.h) {
            // With centring on and an 8×8 block, pixel (0, 0) becomes entry (4, 4).
            const Entry entry = EntryOfViewPixel(pixel.x(), pixel.y(), block.w, block.h, true);
            pixel = QPoint(entry.u, entry.v);
        }
        ExplainResultPixel(pixel);
    });

    BuildButtons();
    BuildMenu();
    // Buttons and menu entries are created without text; Retranslate gives all of them their
    // words.
    Retranslate();
    // Every command of the run goes to the session file from here on.
    record_.Start(DefaultSessionFolder(), std::time(nullptr), DIPWB_VERSION);
    // The history needs the store, and RunRecorded uses it for every command, so it must exist
    // before any press.
    undo_ = std::make_unique<UndoHistory>(*store_);
    // Snapshots are taken once the result is on the screen.
    undo_->DeferCapture = true;
    // The state before the first command, once the warm-up has backed the arrays.
    QTimer::singleShot(1500, this, [this] { undo_->CaptureDue(); });
    // RunRecorded restarts this timer after each command, so it fires only after IdleReleaseMs
    // with no command at all.
    idleRelease_ = new QTimer(this);
    idleRelease_->setSingleShot(true);
    idleRelease_->setInterval(IdleReleaseMs);
    connect(idleRelease_, &QTimer::timeout, this, [this] {
        // The history gives back its spare snapshot memory first, then the heap's idle memory is
        // released.
        undo_->ReleaseIdleMemory();
        ReleaseIdleHeapMemory();
    });

    Warning = new WarningBox(this);
    Form2 = new AboutDialog(this);
    Form3 = new LinearMapDialog(this);
    Form4 = new NonlinearMapDialog(this);
    Form6 = new GradientDialog(this);
    Form7 = new LaplacianDialog(this);
    Form8 = new HistogramWindow(this);
    Form9 = new GridWindow(this);
    chicunbianhuan = new ResizeDialog(this);
    Form11 = new FrequencyPseudoColourDialog(this);
    Form12 = new FrequencyFilterDialog(this);
    convolutionDialog = new ConvolutionDialog(this);
    // Pairs each parameter dialog with the id of its guide page.
    const std::pair<ParameterDialog*, const char*> guided[] = {
        {Form3, "linear"},           {Form4, "nonlinear"},       {Form6, "gradient"},
        {Form7, "laplacian"},        {chicunbianhuan, "resize"}, {Form11, "frequency-pseudo-colour"},
        {Form12, "frequency-filter"}};
    for (const auto& [dialog, page] : guided) {
        // The shortcut belongs to the dialog, so F1 works while that dialog has focus, even though
        // it runs modally.
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
        help->setObjectName("GuideShortcut");
        connect(help, &QShortcut::activated, this,
                [this, dialog, page] { ShowGuideFromDialog(*dialog, QString::fromLatin1(page)); });
    }

    setAcceptDrops(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // The height adds the menu bar's size hint; changeEvent recomputes it because translated
    // titles can change that hint.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    KeepOnScreenWhenShown(*this);
    // The big arrays are backed while the window appears, not on the first press.
    StartWarmUp(*store_);
}

MainWindow::~MainWindow()
{
    // The boxes show the store's bitmaps without a copy: stop listening first.
    store_->OnSourceChanged = nullptr;
    store_->OnResultPublished = nullptr;
}

void MainWindow::BuildButtons()
{
    // Each button's member and click handler; where it sits and what it says
    // come from the engine's table of the main window's buttons.
    const std::map<std::string_view, std::pair<QPushButton * MainWindow::*, void (MainWindow::*)()>> handlers{
        {"Bopenbmp", {&MainWindow::Bopenbmp, &MainWindow::BopenbmpClick}},
        {"Bsavebmp", {&MainWindow::Bsavebmp, &MainWindow::BsavebmpClick}},
        {"Bfft", {&MainWindow::Bfft, &MainWindow::BfftClick}},
        {"Bifft", {&MainWindow::Bifft, &MainWindow::BifftClick}},
        {"Bdct", {&MainWindow::Bdct, &MainWindow::BdctClick}},
        {"Bidct", {&MainWindow::Bidct, &MainWindow::BidctClick}},
        {"Bwalh", {&MainWindow::Bwalh, &MainWindow::BwalhClick}},
        {"Biwalh", {&MainWindow::Biwalh, &MainWindow::BiwalhClick}},
        {"Bquse", {&MainWindow::Bquse, &MainWindow::BquseClick}},
        {"Bweisecai", {&MainWindow::Bweisecai, &MainWindow::BweisecaiClick}},
        {"Bpinyuweise", {&MainWindow::Bpinyuweise, &MainWindow::BpinyuweiseClick}},
        {"Bkuosan", {&MainWindow::Bkuosan, &MainWindow::BkuosanClick}},
        {"Bchicun", {&MainWindow::Bchicun, &MainWindow::BchicunClick}},
        {"Button2", {&MainWindow::Button2, &MainWindow::Button2Click}},
        {"Button1", {&MainWindow::Button1, &MainWindow::Button1Click}},
        {"Bhuiduxianxin", {&MainWindow::Bhuiduxianxin, &MainWindow::BhuiduxianxinClick}},
        {"Bhuidufeixian", {&MainWindow::Bhuidufeixian, &MainWindow::BhuidufeixianClick}},
        {"Bzftjunyun", {&MainWindow::Bzftjunyun, &MainWindow::BzftjunyunClick}},
        {"Byuanshizft", {&MainWindow::Byuanshizft, &MainWindow::ByuanshizftClick}},
        {"Bchulizft", {&MainWindow::Bchulizft, &MainWindow::BchulizftClick}},
        {"Brouhua", {&MainWindow::Brouhua, &MainWindow::BrouhuaClick}},
        {"Bruihua", {&MainWindow::Bruihua, &MainWindow::BruihuaClick}},
        {"Bruihua2", {&MainWindow::Bruihua2, &MainWindow::Bruihua2Click}},
        {"Blapu", {&MainWindow::Blapu, &MainWindow::BlapuClick}},
        {"Bfudiao", {&MainWindow::Bfudiao, &MainWindow::BfudiaoClick}},
        {"Bpinlvrouhua", {&MainWindow::Bpinlvrouhua, &MainWindow::BpinlvrouhuaClick}},
    };
    // There is one slot for each entry of the engine's table, filled by tabIndex, so every
    // tabIndex must lie below the table's size.
    std::array<QPushButton*, std::tuple_size_v<std::decay_t<decltype(MainButtons())>>> byTabIndex{};
    for (const MainButton& place : MainButtons()) {
        // at() throws for a name that is not in the map, so every button named in the engine's
        // table needs an entry here.
        const auto& [member, click] = handlers.at(place.name);
        auto* button = new QPushButton(centralWidget());
        button->setObjectName(QString::fromUtf8(place.name.data(), static_cast<qsizetype>(place.name.size())));
        button->setGeometry(place.left, place.top, place.width, place.height);
        // Noted before the press runs, so F1 in its dialog or after it finds the page.
        connect(button, &QPushButton::clicked, this, [this, button] { lastButton_ = button->objectName(); });
        // Qt calls slots in the order they were connected, so lastButton_ is already set when the
        // click handler runs.
        connect(button, &QPushButton::clicked, this, click);
        // Stores the new button in the member the map names, for example Bfft.
        this->*member = button;
        // A button without a command must have its own tip in the table, and the assert checks
        // that one of the two is there.
        const Command* command = place.command.empty() ? nullptr : FindCommand(place.command);
        Q_ASSERT(command || !place.tip.empty());
        buttonCaptions_.append({button, &place, command});
        byTabIndex[static_cast<std::size_t>(place.tabIndex)] = button;
    }
    // Chains the tab order by index: 0 to 1, 1 to 2 and so on.
    for (std::size_t i = 1; i < byTabIndex.size(); ++i)
        setTabOrder(byTabIndex[i - 1], byTabIndex[i]);
    // Sets the initial state of this one button; after each command FollowStore sets every button
    // from the same rule.
    Bchulizft->setEnabled(MainButtonEnabled(*FindMainButton("Bchulizft"), *store_));
}

void MainWindow::BuildMenu()
{
    // The usual order: File, Edit, View, Filter, Language, Help.
    FILE = menuBar()->addMenu(QString());
    FILE->setObjectName("FILE");
    OPENBMP = FILE->addAction(QString(), this, &MainWindow::OPENBMPClick);
    OPENBMP->setObjectName("OPENBMP");
    OPENBMP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    RECENT = FILE->addMenu(QString());
    RECENT->setObjectName("RECENT");
    RECENT->setToolTipsVisible(true);
    // This action is not added to a menu here; RebuildRecentMenu appends it after the file entries
    // each time it runs.
    CLEARRECENT = new QAction(this);
    CLEARRECENT->setObjectName("CLEARRECENT");
    // An empty list empties the stored list and rebuilds the menu with only the disabled clear
    // entry.
    connect(CLEARRECENT, &QAction::triggered, this, [this] { SetRecentFiles({}); });
    SAVEBMP = FILE->addAction(QString(), this, &MainWindow::SAVEBMPClick);
    SAVEBMP->setObjectName("SAVEBMP");
    SAVEBMP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    RUNSCRIPT = FILE->addAction(QString(), this, [this] {
        const QString path = ChooseScriptPath();
        if (!path.isEmpty())
            RunScriptFile(path);
    });
    RUNSCRIPT->setObjectName("RUNSCRIPT");
    BUILTINS = FILE->addMenu(QString());
    BUILTINS->setObjectName("BUILTINS");
    NOTCHDEMO = BUILTINS->addAction(QString(), this, &MainWindow::OpenNotchDemo);
    NOTCHDEMO->setObjectName("NOTCHDEMO");
    N5 = FILE->addSeparator();
    N5->setObjectName("N5");
    EXIT = FILE->addAction(QString(), this, &MainWindow::EXITClick);
    EXIT->setObjectName("EXIT");

    EDIT = menuBar()->addMenu(QString());
    EDIT->setObjectName("EDIT");
    // Undo and redo are commands like the others: they go through Perform, are recorded and update
    // the history's state.
    UNDO = EDIT->addAction(QString(), this, [this] { Perform(commands::Undo()({})); });
    UNDO->setObjectName("UNDO");
    UNDO->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Stays off until FollowStore finds a step to undo; REDO below works the same way.
    UNDO->setEnabled(false);
    REDO = EDIT->addAction(QString(), this, [this] { Perform(commands::Redo()({})); });
    REDO->setObjectName("REDO");
    REDO->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    REDO->setEnabled(false);
    EDIT->addSeparator();
    COPYRESULT = EDIT->addAction(QString(), this, &MainWindow::CopyResult);
    COPYRESULT->setObjectName("COPYRESULT");
    COPYRESULT->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    USERESULT = EDIT->addAction(QString(), this, [this] { Perform(commands::UseResult()({})); });
    USERESULT->setObjectName("USERESULT");
    USERESULT->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    CROPSOURCE = EDIT->addAction(QString(), this, [this] {
        // Does nothing unless a compare window exists and has a selection.
        if (const std::optional<CropParams> rectangle = compare_ ? compare_->CropSelection() : std::nullopt)
            Perform(commands::Crop()(*rectangle));
    });
    CROPSOURCE->setObjectName("CROPSOURCE");
    CROPSOURCE->setEnabled(false);
    HISTORY = EDIT->addAction(QString(), this, &MainWindow::ShowHistory);
    HISTORY->setObjectName("HISTORY");

    VIEW = menuBar()->addMenu(QString());
    VIEW->setObjectName("VIEW");
    SPECTRUMVIEW = VIEW->addAction(QString(), this, &MainWindow::ShowSpectrumView);
    SPECTRUMVIEW->setObjectName("SPECTRUMVIEW");
    MAGNIFIER = VIEW->addAction(QString(), this, &MainWindow::ShowMagnifier);
    MAGNIFIER->setObjectName("MAGNIFIER");
    COMPAREVIEW = VIEW->addAction(QString(), this, &MainWindow::ShowCompareView);
    COMPAREVIEW->setObjectName("COMPAREVIEW");
    COMPAREVIEW->setShortcut(QKeySequence(Qt::Key_F2));
    VIEWHISTORY = VIEW->addAction(QString(), this, &MainWindow::ShowHistory);
    VIEWHISTORY->setObjectName("VIEWHISTORY");
    VIEW->addSeparator();
    SPECTRUMDISPLAY = VIEW->addAction(QString());
    SPECTRUMDISPLAY->setObjectName("SPECTRUMDISPLAY");
    SPECTRUMDISPLAY->setCheckable(true);
    // The choice is kept in the settings and read back on start; toggling it only redraws the
    // lower box and runs no command.
    SPECTRUMDISPLAY->setChecked(QSettings().value(QStringLiteral("view/centredLogSpectrum"), false).toBool());
    connect(SPECTRUMDISPLAY, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QStringLiteral("view/centredLogSpectrum"), on);
        ShowResult();
    });

    FILTER = menuBar()->addMenu(QString());
    FILTER->setObjectName("FILTER");
    CONVOLVE = FILTER->addAction(QString(), this, [this] {
        RunDialog(*convolutionDialog, [this] { return commands::Convolve()(convolutionDialog->params()); });
    });
    CONVOLVE->setObjectName("CONVOLVE");

    // Each language is named in itself, so either interface finds the other.
    LANGUAGE = menuBar()->addMenu(QString());
    LANGUAGE->setObjectName("LANGUAGE");
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    CHINESE = LANGUAGE->addAction(QStringLiteral("中文"), this, [this] { ChooseLanguage(Language::Chinese); });
    CHINESE->setObjectName("CHINESE");
    ENGLISH = LANGUAGE->addAction(QStringLiteral("English"), this, [this] { ChooseLanguage(Language::English); });
    ENGLISH->setObjectName("ENGLISH");
    for (QAction* action : {CHINESE, ENGLISH}) {
        action->setCheckable(true);
        languages->addAction(action);
    }

    HELP = menuBar()->addMenu(QString());
    HELP->setObjectName("HELP");
    // F1 opens the guide page of the last button pressed, or just brings the guide forward when no
    // page matches that button.
    GUIDE = HELP->addAction(QString(), this, [this] {
        const GuidePage* page = GuidePageOfButton(lastButton_.toStdString());
        ShowGuide(page ? QString::fromStdString(page->id) : QString());
    });
    GUIDE->setObjectName("GUIDE");
    GUIDE->setShortcut(QKeySequence(Qt::Key_F1));
    ABOUT = HELP->addAction(QString(), this, &MainWindow::ABOUTClick);
    ABOUT->setObjectName("ABOUT");
    // Fills RECENT from the settings; CLEARRECENT must already exist because the rebuild appends
    // it.
    RebuildRecentMenu();
}

void MainWindow::ChooseLanguage(Language language)
{
    // The choice is saved only when the translation loaded; the LanguageChange event that follows
    // makes changeEvent call Retranslate.
    if (ApplyLanguage(language)) {
        SaveLanguage(language);
        return;
    }
    // The interface stays as it was; the menu shows it.
    (CurrentLanguage() == Language::English ? ENGLISH : CHINESE)->setChecked(true);
    ShowMessage(tr("无法读取英文翻译文件“%1”。").arg(TranslationsFolder() + QStringLiteral("/dipwb_en.qm")));
}

void MainWindow::Retranslate()
{
    // The title holds translated text as well as the source's name, so it is rebuilt with the
    // language.
    UpdateTitle();
    for (const auto& [button, place, command] : buttonCaptions_) {
        // The table's caption is the source text that tr looks up in the loaded translation.
        button->setText(tr(place->caption.data()));
        if (command) {
            // Command buttons take their tips from the engine's own wording in the current
            // language, not from the Qt translation.
            const std::string_view tip =
                CurrentLanguage() == Language::English ? command->Description() : command->DescriptionZh();
            button->setToolTip(QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size())));
        } else {
            button->setToolTip(tr(place->tip.data()));
        }
        // Fitted afresh from the window's font: a long caption's smaller font
        // does not stay behind after a shorter one.
        button->setFont(QFont());
        // Starting from the default font before fitting means each language's caption gets the
        // largest size that fits.
        FitCaptionFont(button);
    }
    FILE->setTitle(tr("文件"));
    OPENBMP->setText(tr("打开bmp图像"));
    RECENT->setTitle(tr("最近打开的文件"));
    CLEARRECENT->setText(tr("清除列表"));
    // The entries are rebuilt so their folders are elided again with the current font's metrics.
    RebuildRecentMenu();
    SAVEBMP->setText(tr("保存处理后图像"));
    RUNSCRIPT->setText(tr("运行脚本…"));
    BUILTINS->setTitle(tr("内置图像"));
    NOTCHDEMO->setText(tr("周期干扰演示图（陷波实验）"));
    EXIT->setText(tr("退出"));
    HELP->setTitle(tr("帮助"));
    GUIDE->setText(tr("操作说明"));
    ABOUT->setText(tr("关于本软件"));
    VIEW->setTitle(tr("视图"));
    SPECTRUMVIEW->setText(tr("频谱视图"));
    MAGNIFIER->setText(tr("放大镜"));
    COMPAREVIEW->setText(tr("对比视图"));
    VIEWHISTORY->setText(tr("历史"));
    SPECTRUMDISPLAY->setText(tr("FFT 结果居中并按对数显示"));
    FILTER->setTitle(tr("滤波"));
    CONVOLVE->setText(tr("自定义卷积…"));
    EDIT->setTitle(tr("编辑"));
    UNDO->setText(tr("撤销"));
    REDO->setText(tr("重做"));
    COPYRESULT->setText(tr("复制结果图像"));
    USERESULT->setText(tr("结果作为原图"));
    CROPSOURCE->setText(tr("裁剪为原图"));
    CROPSOURCE->setToolTip(tr("对比视图中所选的矩形成为新的原图"));
    HISTORY->setText(tr("历史"));
    LANGUAGE->setTitle(tr("语言 / Language"));
    (CurrentLanguage() == Language::English ? ENGLISH : CHINESE)->setChecked(true);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // Menu titles of a different length can change the menu bar's height, so the fixed window
        // size is recomputed.
        setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    }
    QMainWindow::changeEvent(event);
}

QStringList MainWindow::OpenFilters()
{
    QStringList patterns;
    // Adds one pattern per format the installed image readers support; removeDuplicates then keeps
    // each pattern once.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns.removeDuplicates();
    // The kind is read from the content, so every picture kind comes first.
    return {tr("所有图像 (%1)").arg(patterns.join(' ')), tr("Bitmaps (*.bmp)"), tr("所有文件 (*)")};
}

QStringList MainWindow::SaveFilters()
{
    return {tr("BMP 图像 (*.bmp)"), tr("PNG 图像 (*.png)"), tr("JPEG 图像 (*.jpg *.jpeg)")};
}

// Matches SaveFilters entry for entry: bmp, png, jpg.
QStringList MainWindow::SaveSuffixes() { return {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg")}; }

QStringList MainWindow::RecentFiles()
{
    QStringList paths = QSettings().value(QStringLiteral("recentFiles")).toStringList();
    // Whatever the settings hold, empty strings are dropped and the list is cut to MaxRecentFiles
    // entries.
    paths.removeAll(QString());
    return paths.mid(0, MaxRecentFiles);
}

void MainWindow::SetRecentFiles(const QStringList& paths)
{
    QSettings().setValue(QStringLiteral("recentFiles"), paths.mid(0, MaxRecentFiles));
    RebuildRecentMenu();
}

void MainWindow::AddRecentFile(const QString& path)
{
    // Paths are stored absolute, so one file reached by different paths is one entry; removeAll
    // and then prepend move an existing entry to the top.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = RecentFiles();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    SetRecentFiles(paths);
}

void MainWindow::RebuildRecentMenu()
{
    RECENT->clear();
    const QStringList paths = RecentFiles();
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths[i]);
        // "&1 name.bmp  (folder)"; an & in a name is shown, not taken as a mnemonic.
        QString name = file.fileName();
        // The folder is elided in the middle to about forty average characters, which keeps the
        // start and end of long paths visible.
        QString folder = fontMetrics().elidedText(QDir::toNativeSeparators(file.absolutePath()), Qt::ElideMiddle,
                                                  fontMetrics().averageCharWidth() * 40);
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine entries get the mnemonics &1 to &9: index 0 gives "&1", and index 9 gives
        // a plain "10".
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction* action = RECENT->addAction(QStringLiteral("%1 %2  (%3)").arg(number, name, folder));
        action->setToolTip(QDir::toNativeSeparators(paths[i]));
        // Copied for each action, so each lambda keeps its own path after the list goes away.
        const QString path = paths[i];
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    RECENT->addSeparator();
    RECENT->addAction(CLEARRECENT);
    CLEARRECENT->setEnabled(!paths.isEmpty());
    // With no entries the whole submenu is disabled, not only its clear entry.
    RECENT->setEnabled(!paths.isEmpty());
}

void MainWindow::OpenRecentFile(const QString& path)
{
    // A file that has gone is dropped from the list and reported, and no open command runs.
    if (!QFileInfo(path).isFile()) {
        QStringList paths = RecentFiles();
        paths.removeAll(path);
        SetRecentFiles(paths);
        ShowMessage(tr("“%1”已不存在，已从最近打开的文件中移除。").arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenPictureFile(path);
}

void MainWindow::CopyResult()
{
    // The result as saved, whatever display the box shows it in.
    const Bitmap& result = store_->ResultPicture();
    if (result.IsEmpty())
        return;
    // The QImage wraps the bitmap's memory without copying, so copy() gives the clipboard pixels
    // of its own that later changes to the store do not touch.
    QApplication::clipboard()->setImage(QImage(reinterpret_cast<const uchar*>(result.Data()), result.Width(),
                                               result.Height(), result.Width() * 4, QImage::Format_RGB32)
                                            .copy());
}

QString MainWindow::SourceName()
{
    // Before the history exists only the base name is known.
    if (!undo_)
        return nameBeforeSteps_;
    // Steps the history let go of are the oldest: their names go with them.
    const std::size_t kept = static_cast<std::size_t>(undo_->UndoLevels() + undo_->RedoLevels());
    // Example: five names but only three levels kept gives gone = 2, so the name after the second
    // step becomes the base and the first two entries go.
    if (namesAfterStep_.size() > kept) {
        const std::size_t gone = namesAfterStep_.size() - kept;
        nameBeforeSteps_ = namesAfterStep_[gone - 1];
        namesAfterStep_.erase(namesAfterStep_.begin(), namesAfterStep_.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    const int level = undo_->UndoLevels();
    // Undo level 2 reads namesAfterStep_[1]; level 0 reads the base name.
    return level > 0 ? namesAfterStep_[static_cast<std::size_t>(level - 1)] : nameBeforeSteps_;
}

void MainWindow::FollowSourceName(const Invocation& invocation, const CommandOutcome& outcome, int levelsBefore,
                                  const QString& nameBefore)
{
    const Command& command = invocation.command();
    const std::size_t kept = static_cast<std::size_t>(undo_->UndoLevels() + undo_->RedoLevels());
    // Only successful commands that make an undo step add a name; other commands keep the names as
    // they are.
    if (outcome.kind == CommandOutcome::Kind::Ok && MakesUndoStep(command)) {
        QString name = nameBefore;
        // Open names the source after the file, UseResult leaves it without a name, and every
        // other step keeps the name from before.
        if (&command == &commands::Open())
            name = QFileInfo(QString::fromStdString(invocation.Path())).fileName();
        else if (&command == &commands::UseResult())
            name.clear();
        // The steps that could have been redone went; the history may have let
        // go of the oldest ones, which SourceName then drops.
        namesAfterStep_.resize(static_cast<std::size_t>(levelsBefore));
        // With levelsBefore 2 and two redo names, the list is cut to 2 and the new name becomes
        // the third entry.
        namesAfterStep_.push_back(name);
    } else if (namesAfterStep_.size() > kept) {
        // An undo that could not run a step again dropped the steps after it.
        namesAfterStep_.resize(kept);
    }
}

void MainWindow::UpdateTitle()
{
    const QString name = SourceName();
    // An empty name shows only the plain window title.
    setWindowTitle(name.isEmpty() ? tr("Form1") : tr("%1 - %2").arg(tr("Form1"), name));
}

void MainWindow::OpenPictureFile(const QString& path)
{
    const std::string file = path.toStdString();
    // A plain open is tried first, and only a TooLarge failure leads to the question about
    // reducing.
    const CommandOutcome outcome = RunRecorded(commands::Open()({file}));
    if (outcome.fileError && outcome.fileError->reason.kind == FileReason::Kind::TooLarge) {
        const FileReason& reason = outcome.fileError->reason;
        // The TooLarge reason carries the picture's width and height as its first two numbers.
        const long long width = reason.Number(0);
        const long long height = reason.Number(1);
        // A picture that cannot be reduced to fit is refused without a question.
        if (CanReduceToFit(width, height)) {
            const PictureSize fitted = FittedSize(static_cast<int>(width), static_cast<int>(height));
            const QString question =
                QString::fromStdString(ReduceQuestion(QFileInfo(path).fileName().toStdString(), width, height,
                                                      fitted.width, fitted.height, CurrentLanguage()));
            if (AskToReduce(question)) {
                // The reduced open replaces the first try, so the first try's outcome is never
                // reported.
                OpenReduced(file);
                return;
            }
        }
    }
    // Cancelled, or beyond what can be reduced: refused as it always was.
    Report(outcome);
}

void MainWindow::OpenReduced(const std::string& path)
{
    std::optional<Result<Bitmap>> loaded;
    QEventLoop loop;
    // The shrinking load runs on a thread of its own while the local loop keeps the window
    // painting.
    std::thread worker([&] {
        loaded = context_.loadPicture(path, OpenFit::Shrink);
        // The queued call makes the loop quit on the main thread, which owns the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        // Painted while it waits; what the user presses meanwhile comes after.
        QProgressDialog progress(tr("正在缩小图像…"), QString(), 0, 0, this);
        progress.setWindowTitle(tr("打开图像"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(500);
        progress.setValue(0); // starts the clock of its minimum duration
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Joined only after the loop quits, so `loaded` is fully written before the main thread reads
    // it.
    worker.join();
    // The command then runs on the picture already read, as a replay does.
    const PictureLoader plain = context_.loadPicture;
    // The lambda ignores its path and fit and moves the loaded result out, so it serves exactly
    // one call, the Perform below.
    context_.loadPicture = [&loaded](const std::string&, OpenFit) { return std::move(*loaded); };
    Perform(commands::Open()({path, OpenFit::Shrink}));
    // Putting the real loader back means later opens read their files again.
    context_.loadPicture = plain;
}

void MainWindow::SavePictureFile(const QString& path) { Perform(commands::Save()({path.toStdString()})); }

void MainWindow::OpenPicture()
{
    const QString path = ChooseOpenPath();
    if (!path.isEmpty())
        OpenPictureFile(path);
}

void MainWindow::SavePicture()
{
    const QString path = ChooseSavePath();
    if (!path.isEmpty())
        SavePictureFile(path);
}

void MainWindow::Report(const CommandOutcome& outcome)
{
    switch (outcome.kind) {
    case CommandOutcome::Kind::Ok: break;
    // A closed gate shows the window's standing warning box instead of a text message.
    case CommandOutcome::Kind::GateClosed: Warning->ShowWarning(); break;
    // A press that changed nothing says why, as the batch runner does.
    case CommandOutcome::Kind::Unchanged:
    case CommandOutcome::Kind::Failed: ShowMessage(OutcomeText(outcome)); break;
    }
}

bool MainWindow::PassGate(const Command& command)
{
    // Checked before a dialog opens, so a closed gate shows the warning and the dialog never
    // appears.
    if (GateOpen(*store_, command))
        return true;
    Warning->ShowWarning();
    return false;
}

void MainWindow::Perform(const Invocation& invocation) { Report(RunRecorded(invocation)); }

CommandOutcome MainWindow::RunRecorded(const Invocation& invocation)
{
    // Commands are compared by address with the object that commands::Fft() returns.
    fftRunning_ = &invocation.command() == &commands::Fft();
    const QString nameBefore = SourceName();
    // Read before the run because FollowSourceName needs the name and the undo level from before
    // the command.
    const int levelsBefore = undo_->UndoLevels();
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = undo_->Run(invocation, context_);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    fftRunning_ = false;
    const Command& command = invocation.command();
    // For commands whose Move is not None, the spectrum flag is worked out again from the history
    // instead of from what was published.
    if (outcome.IsOk() && command.Move() != HistoryMove::None) {
        // The lower box shows a spectrum when the last step that drew was fft.
        resultIsSpectrum_ = false;
        // StepBack walks from the newest step until it returns null; if no step draws, the flag
        // stays false. For the steps fft then crop, the crop is skipped and fft sets the flag.
        for (int k = 0; const Invocation* step = undo_->StepBack(k); ++k) {
            if (&step->command() == &commands::Open() || &step->command() == &commands::UseResult() ||
                &step->command() == &commands::Crop())
                continue;
            resultIsSpectrum_ = &step->command() == &commands::Fft();
            break;
        }
    }
    FollowSourceName(invocation, outcome, levelsBefore, nameBefore);
    // What ran is recorded; a closed gate, a failure or a press that left the
    // store unchanged did nothing to replay.
    if (outcome.kind == CommandOutcome::Kind::Ok) {
        // Compared with the state after Record, so only the record that first sets Problem shows
        // the message.
        const bool fileWritten = record_.Problem().empty();
        record_.Record(invocation, milliseconds);
        if (history_)
            history_->Refresh();
        // Said once, when the session file stops; the history window keeps saying it.
        if (fileWritten && !record_.Problem().empty())
            ShowMessage(QString::fromStdString(SessionFileStoppedMessage(record_.ProblemReason(), CurrentLanguage())));
        // Deferred until the queued events have run, so the snapshot is taken after the result is
        // on the screen, as DeferCapture requires.
        QTimer::singleShot(0, this, [this] {
            undo_->CaptureDue();
            TellUndoShortage();
            // A snapshot may have let the oldest steps go.
            UpdateTitle();
        });
        // A picture opened by hand, however it came (dialog, drop, the list,
        // the command line), is recent, and its folder the dialogs' next.
        if (&command == &commands::Open() && !runningScript_) {
            AddRecentFile(QString::fromStdString(invocation.Path()));
            RememberFolder(FileFolder::Pictures, QString::fromStdString(invocation.Path()));
        }
    }
    // Also runs for outcomes that are not Ok, which never reach the deferred call above.
    TellUndoShortage();
    // Every command restarts the idle countdown, whatever its outcome.
    idleRelease_->start();
    // Runs last, after recording, so the buttons, menus and windows show the store as this command
    // left it.
    FollowStore();
    return outcome;
}

void MainWindow::RunScriptFile(const QString& path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    auto lineMessage = [&](int line, const QString& reason) {
        return QString::fromStdString(
            ScriptLineMessage(shownPath.toStdString(), line, reason.toStdString(), CurrentLanguage()));
    };
    // At most MaxScriptBytes are read; a larger file fails with FileTooLarge.
    const Result<std::vector<std::uint8_t>> file = ReadWholeFile(path.toStdString(), MaxScriptBytes);
    if (!file.ok()) {
        const FileReason& reason = file.failure().reason;
        // The picture files' limit does not apply: a script has its own.
        ShowMessage(reason.kind == FileReason::Kind::FileTooLarge
                        ? QString::fromStdString(
                              ScriptTooLargeMessage(shownPath.toStdString(), reason.Number(0), CurrentLanguage()))
                        : FileErrorMessage({PictureFileError::Action::Open, path.toStdString(), reason}));
        return;
    }
    const std::vector<std::uint8_t>& bytes = file.value();
    // Validated as a whole first, as the batch runner does: a script error runs nothing.
    const ScriptParseResult script =
        ParseScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!script.ok) {
        ShowMessage(lineMessage(script.errorLine, CommandMessageText(script.reason)));
        return;
    }
    const int count = static_cast<int>(script.commands.size());
    // The range runs from 0 to count, and the dialog appears only once ScriptProgressDelayMs has
    // passed, so a short script shows none.
    QProgressDialog progress(tr("正在运行脚本…"), tr("取消"), 0, count, this);
    progress.setWindowTitle(tr("运行脚本"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ScriptProgressDelayMs);
    // While this is set, opens stay out of the recent list and do not change the dialogs' folder.
    runningScript_ = true;
    // What the commands that changed nothing said, shown once the run ends.
    QStringList notes;
    QString stop;
    for (int i = 0; i < count; ++i) {
        const ScriptCommand& command = script.commands[static_cast<std::size_t>(i)];
        const QString name = QString::fromUtf8(command.invocation.Name().data(),
                                               static_cast<qsizetype>(command.invocation.Name().size()));
        progress.setLabelText(tr("命令 %1 / %2：%3").arg(QString::number(i + 1), QString::number(count), name));
        // Where the dialog takes a press of its button: cancelled between
        // commands, never inside one.
        progress.setValue(i);
        // i counts the commands already run, so cancelling at i = 3 names the third command, index
        // 2, as the last one run.
        if (progress.wasCanceled()) {
            if (i == 0) {
                stop =
                    QString::fromStdString(ScriptStoppedBeforeFirstMessage(shownPath.toStdString(), CurrentLanguage()));
            } else {
                const ScriptCommand& last = script.commands[static_cast<std::size_t>(i - 1)];
                stop = QString::fromStdString(ScriptStoppedMessage(
                    shownPath.toStdString(), last.line, last.invocation.Name(), i, count, CurrentLanguage()));
            }
            break;
        }
        const CommandOutcome outcome = RunRecorded(command.invocation);
        // Every Unchanged outcome adds a note for its own line.
        if (outcome.kind == CommandOutcome::Kind::Unchanged)
            notes << lineMessage(command.line, OutcomeText(outcome));
        if (!outcome.IsOk()) {
            // Closes the dialog, and the failing line's reason becomes the stop message.
            progress.cancel();
            stop = lineMessage(command.line, OutcomeText(outcome));
            break;
        }
    }
    runningScript_ = false;
    if (stop.isEmpty())
        progress.setValue(count);
    if (!stop.isEmpty())
        notes.prepend(stop);
    if (!notes.isEmpty())
        ShowMessage(notes.join('\n'));
}

void MainWindow::TellUndoShortage()
{
    // Shows the message only when the history reports a shortage notice.
    if (undo_->TakeShortageNotice())
        ShowMessage(UndoShortageMessage());
}

FrequencyViewWindow* MainWindow::SpectrumView()
{
    // Made on first use; later calls return the same window.
    if (!spectrumView_) {
        spectrumView_ = new FrequencyViewWindow(*store_, this);
        // The window gets whatever aids a dialog is showing right now.
        spectrumView_->SetAids(aids_);
        // The painted mask is one step, recorded as its command line.
        connect(spectrumView_->MaskPanel, &MaskEditorPanel::ApplyRequested, this,
                [this](const FrequencyMaskParams& params) { Perform(commands::FrequencyMask()(params)); });
    }
    return spectrumView_;
}

MagnifierWindow* MainWindow::Magnifier()
{
    if (!magnifier_)
        magnifier_ = new MagnifierWindow(*store_, this);
    return magnifier_;
}

HistoryWindow* MainWindow::History()
{
    // Made on first use, reading the same session record the commands write to.
    if (!history_)
        history_ = new HistoryWindow(record_, this);
    return history_;
}

CompareWindow* MainWindow::CompareView()
{
    if (!compare_) {
        compare_ = new CompareWindow(*store_, record_, this);
        // Every signal is connected once, when the window is made.
        connect(compare_, &CompareWindow::ResultPixelClicked, this,
                [this](PixelPoint pixel) { ExplainResultPixel(QPoint(pixel.x, pixel.y)); });
        connect(compare_, &CompareWindow::CropRequested, this,
                [this](CropParams rectangle) { Perform(commands::Crop()(rectangle)); });
        // The menu's crop takes the compare view's rectangle, while there is one.
        connect(compare_, &CompareWindow::SelectionChanged, this,
                [this] { CROPSOURCE->setEnabled(compare_->CropSelection().has_value()); });
    }
    return compare_;
}

ExplanationWindow* MainWindow::ExplanationPanel()
{
    if (!explanation_) {
        explanation_ = new ExplanationWindow(*store_, *undo_, this);
        // Lets the explanation window ask whether a dialog's look is on the screen; preview_ is
        // set only while RunDialog runs.
        explanation_->PreviewShown = [this] { return preview_ && preview_->Showing(); };
    }
    return explanation_;
}

void MainWindow::ExplainResultPixel(QPoint pixel)
{
    ExplanationWindow* window = ExplanationPanel();
    window->ExplainPixel(pixel);
    BringForward(*window);
}

void MainWindow::ShowCompareView() { BringForward(*CompareView()); }

OperationGuideWindow* MainWindow::Guide()
{
    if (!guide_) {
        guide_ = new OperationGuideWindow(this);
        connect(guide_, &OperationGuideWindow::RunRequested, this, &MainWindow::RunGuidePage);
    }
    return guide_;
}

void MainWindow::ShowGuide(const QString& pageId)
{
    OperationGuideWindow* guide = Guide();
    if (!pageId.isEmpty())
        guide->ShowPage(pageId);
    BringForward(*guide);
}

void MainWindow::ShowGuideFromDialog(ParameterDialog& dialog, const QString& pageId)
{
    OperationGuideWindow* guide = Guide();
    // Parented to the open dialog so it can be used beside that modal dialog; setParent can move a
    // window, so the place is put back.
    if (guide->parentWidget() != &dialog) {
        const QPoint place = guide->pos();
        guide->setParent(&dialog, Qt::Window);
        guide->move(place);
    }
    // Its run buttons are off while a dialog holds the store.
    guide->SetRunnable(false, tr("请先关闭参数对话框。"));
    ShowGuide(pageId);
}

void MainWindow::TakeGuideBack(ParameterDialog& dialog)
{
    // Does nothing unless the guide was lent to this very dialog.
    if (!guide_ || guide_->parentWidget() != &dialog)
        return;
    // Left open by the user: it stays open where it is.
    const bool open = !guide_->isHidden();
    const QPoint place = guide_->pos();
    // Goes back under the main window at the same place.
    guide_->setParent(this, Qt::Window);
    guide_->move(place);
    guide_->SetRunnable(true);
    // setParent hides a widget, so a guide that was open is shown again.
    if (open)
        guide_->show();
}

void MainWindow::OpenNotchDemo()
{
    // The folder above the session folder's path, made below if it does not exist.
    const QString folder = QFileInfo(QString::fromStdString(DefaultSessionFolder())).path();
    const QString path = QDir(folder).filePath(QStringLiteral("notch-demo.bmp"));
    const std::vector<std::uint8_t> bytes = EncodeBmp24(NotchDemoPicture());
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves no half-written
    // picture; every step's failure reaches the same message.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        ShowMessage(tr("无法写入演示图像的文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    // Opened the way a script opens, so the demo file stays out of the recent list.
    runningScript_ = true;
    const CommandOutcome outcome = RunRecorded(commands::Open()({path.toStdString()}));
    runningScript_ = false;
    Report(outcome);
}

QString MainWindow::BuiltinPictureFile()
{
    // Beside the session records, in the workbench's own data folder.
    const QString folder = QFileInfo(QString::fromStdString(DefaultSessionFolder())).path();
    const QString path = QDir(folder).filePath(QStringLiteral("builtin-start.bmp"));
    // Written again on every call, from the built-in picture.
    const std::vector<std::uint8_t> bytes = EncodeBmp24(BuiltinSourcePicture());
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        ShowMessage(tr("无法写入内置起始图像的文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        // An empty path tells the caller the file could not be written.
        return {};
    }
    return path;
}

void MainWindow::RunGuidePage(const QString& pageId)
{
    const GuidePage* page = FindGuidePage(pageId.toStdString());
    // A dialog open now owns the store until it closes.
    if (!page || preview_)
        return;
    // A page whose script does not parse runs nothing at all, not even the open.
    const ScriptParseResult script = ParseScript(page->ScriptText());
    if (!script.ok)
        return;
    const QString picture = BuiltinPictureFile();
    if (picture.isEmpty())
        return;
    // As a script's opens: the built-in picture's file is no recent file.
    runningScript_ = true;
    CommandOutcome outcome = RunRecorded(commands::Open()({picture.toStdString()}));
    // Stops at the first outcome that is not Ok, and that outcome is the one reported.
    for (std::size_t i = 0; outcome.IsOk() && i < script.commands.size(); ++i)
        outcome = RunRecorded(script.commands[i].invocation);
    runningScript_ = false;
    Report(outcome);
    if (!outcome.IsOk())
        return;
    // page->buttons must not be empty; its first button becomes the one F1 looks up.
    lastButton_ = QString::fromStdString(page->buttons.front());
    // findChild with an empty name would match any button, so an empty `then` presses nothing.
    if (auto* then = findChild<QPushButton*>(QString::fromStdString(page->then)); then && !page->then.empty())
        then->click();
}

void MainWindow::ShowHistory()
{
    HistoryWindow* window = History();
    window->Refresh();
    BringForward(*window);
}

void MainWindow::ShowSpectrumView()
{
    FrequencyViewWindow* window = SpectrumView();
    window->Refresh();
    BringForward(*window);
}

void MainWindow::ShowMagnifier()
{
    MagnifierWindow* window = Magnifier();
    window->Refresh();
    BringForward(*window);
}

void MainWindow::FollowStore(bool spectrumKept)
{
    ShowResult();
    for (const auto& [button, place, command] : buttonCaptions_)
        button->setEnabled(MainButtonEnabled(*place, *store_));
    UNDO->setEnabled(undo_->CanUndo());
    REDO->setEnabled(undo_->CanRedo());
    COPYRESULT->setEnabled(!store_->ResultPicture().IsEmpty());
    UpdateTitle();
    // A look never changes the kept spectrum; the coefficients a view may show are in the values.
    if (spectrumView_ && spectrumView_->isVisible() &&
        !(spectrumKept && spectrumView_->Options().source == ViewSource::Spectrum))
        spectrumView_->Refresh();
    if (magnifier_ && magnifier_->isVisible())
        magnifier_->Refresh();
    // It catches up once the command's events are done, and only while shown.
    if (compare_)
        compare_->FollowStore();
    if (explanation_)
        explanation_->FollowStore();
}

// Used after each look of a dialog's preview.
void MainWindow::FollowLook() { FollowStore(true); }

void MainWindow::ShowResult()
{
    // The centred log display needs the menu option on, a result that is an fft spectrum, FftDone
    // set and a result picture present.
    const bool display = SPECTRUMDISPLAY && SPECTRUMDISPLAY->isChecked() && resultIsSpectrum_ && store_->FftDone != 0 &&
                         !store_->ResultPicture().IsEmpty();
    // Rebuilt only when the display turns on or after a new publish; publishes_ counts
    // OnResultPublished calls, so repeated redraws reuse the display already made.
    if (display && (!displayShown_ || displayMadeAt_ != publishes_)) {
        shownDisplay_ = CentredLogDisplay(*store_);
        displayMadeAt_ = publishes_;
    }
    displayShown_ = display;
    Image2->SetPicture(ShownResult());
}

const Bitmap& MainWindow::ShownResult() const { return displayShown_ ? shownDisplay_ : store_->ResultPicture(); }

void MainWindow::ShowAids(std::optional<SpectrumAids> aids)
{
    aids_ = std::move(aids);
    if (spectrumView_)
        spectrumView_->SetAids(aids_);
}

void MainWindow::RunDialog(ParameterDialog& dialog, const std::function<Invocation()>& invocation,
                           const std::function<SpectrumAids()>& aids)
{
    // The spectrum flag from before the dialog; looks can change it, and it is put back when the
    // dialog ends.
    const bool spectrumShown = resultIsSpectrum_;
    QMetaObject::Connection followAids;
    if (aids) {
        ShowAids(aids());
        // The aids follow each parameter change; the connection is dropped once the dialog is
        // done.
        followAids = connect(&dialog, &ParameterDialog::ParametersChanged, this, [this, aids] { ShowAids(aids()); });
    }
    bool confirmed = false;
    {
        // The preview lives only for the dialog's run, and preview_ points at it meanwhile, which
        // makes RunGuidePage refuse to run.
        DialogPreview preview(dialog, *undo_, context_, invocation, [this, spectrumShown] {
            // Back at the state before the dialog, the box shows what it showed then.
            if (!preview_->Showing())
                resultIsSpectrum_ = spectrumShown;
            if (compare_)
                compare_->SetPreview(preview_->Shown() ? std::optional(*preview_->Shown()) : std::nullopt);
            FollowLook();
        });
        preview_ = &preview;
        // Runs the dialog modally and returns true when it was confirmed.
        confirmed = dialog.Run();
        TakeGuideBack(dialog);
        // The look is taken back before the real command runs, so the command starts from the
        // state before the dialog.
        preview.Cancel();
        preview_ = nullptr;
        resultIsSpectrum_ = spectrumShown;
        if (compare_)
            compare_->SetPreview(std::nullopt);
        // The window needs to follow the restored store only when some look ran.
        if (preview.Looks() > 0)
            FollowStore(true);
    }
    if (aids) {
        disconnect(followAids);
        ShowAids(std::nullopt);
    }
    // The confirmed command is built from the dialog's last parameters and runs as one recorded
    // step.
    if (confirmed)
        Perform(invocation());
}

QString MainWindow::UpperToolTip(QPoint pixel) const
{
    const Bitmap& picture = store_->SourcePicture();
    // Pixels outside the source picture get no tip.
    if (!picture.Contains(pixel.x(), pixel.y()))
        return {};
    const PictureStore& store = *store_;
    return tr("(%1, %2)\n红 %3  绿 %4  蓝 %5")
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(store.SrcPixels(pixel.y(), pixel.x(), 0))
        .arg(store.SrcPixels(pixel.y(), pixel.x(), 1))
        .arg(store.SrcPixels(pixel.y(), pixel.x(), 2));
}

QString MainWindow::LowerToolTip(QPoint pixel) const
{
    const Bitmap& picture = store_->ResultPicture();
    // The pixel must lie inside the result and below MaxSide on each axis.
    if (!picture.Contains(pixel.x(), pixel.y()) || pixel.x() >= MaxSide || pixel.y() >= MaxSide)
        return {};
    const PictureStore& store = *store_;
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    // Inside the transform block of a spectrum, the tip shows the three complex entries instead of
    // the colour.
    if (resultIsSpectrum_ && pixel.x() < block.w && pixel.y() < block.h) {
        // The lower box shows trunc(0.02 |F|) of entry (u, v) = (x, y), or,
        // centred, entry ((x + w/2) mod w, (y + h/2) mod h).
        const Entry e = EntryOfViewPixel(pixel.x(), pixel.y(), block.w, block.h, displayShown_);
        // Without centring the entry is the pixel itself, so u and v repeat x and y.
        QStringList lines{displayShown_ ? tr("(%1, %2)  u = %3, v = %4").arg(pixel.x()).arg(pixel.y()).arg(e.u).arg(e.v)
                                        : tr("(%1, %2)  u = %1, v = %2").arg(pixel.x()).arg(pixel.y())};
        const QStringList names{tr("红"), tr("绿"), tr("蓝")};
        for (int k = 0; k < ChannelCount; ++k) {
            // The entries are stored u-major: index u × h + v, so with a block height of 256,
            // entry (2, 5) is at 517.
            const Complex entry =
                store.SpectrumBuf[static_cast<std::size_t>(k)][static_cast<std::size_t>(e.u) * block.h + e.v];
            // The sign is written apart from the absolute value, so the imaginary part reads "+
            // 3i" or "- 3i".
            lines << tr("%1 %2 %3 %4i")
                         .arg(names[k], QString::number(entry.re, 'g', 8),
                              entry.im < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                              QString::number(std::abs(entry.im), 'g', 8));
        }
        return lines.join('\n');
    }
    return tr("(%1, %2)\n红 %3  绿 %4  蓝 %5")
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(store.DstPixels(pixel.y(), pixel.x(), 0))
        .arg(store.DstPixels(pixel.y(), pixel.x(), 1))
        .arg(store.DstPixels(pixel.y(), pixel.x(), 2));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a drag of exactly one local file is accepted.
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // A drop opens the file like any hand open, so it enters the recent list.
    OpenPictureFile(urls.first().toLocalFile());
}

void MainWindow::BopenbmpClick() { OpenPicture(); }
void MainWindow::OPENBMPClick() { OpenPicture(); }
void MainWindow::BsavebmpClick() { SavePicture(); }
void MainWindow::SAVEBMPClick() { SavePicture(); }
void MainWindow::EXITClick() { close(); }
// The about dialog runs modally.
void MainWindow::ABOUTClick() { Form2->exec(); }

void MainWindow::BfftClick() { Perform(commands::Fft()({})); }
void MainWindow::BifftClick() { Perform(commands::Ifft()({})); }
void MainWindow::BdctClick() { Perform(commands::Dct()({})); }
void MainWindow::BidctClick() { Perform(commands::Idct()({})); }
void MainWindow::BwalhClick() { Perform(commands::Walsh()({})); }
void MainWindow::BiwalhClick() { Perform(commands::Iwalsh()({})); }
void MainWindow::BquseClick() { Perform(commands::Desaturate()({})); }
void MainWindow::BweisecaiClick() { Perform(commands::GrayPseudoColour()({})); }
void MainWindow::BkuosanClick() { Perform(commands::Diffuse()({})); }
void MainWindow::BrouhuaClick() { Perform(commands::Smooth()({})); }
void MainWindow::BruihuaClick() { Perform(commands::Sharpen()({})); }
void MainWindow::BfudiaoClick() { Perform(commands::Emboss()({})); }
void MainWindow::BzftjunyunClick() { Perform(commands::Equalize()({})); }

void MainWindow::ByuanshizftClick()
{
    // Only the original histogram is filled before the window is shown.
    Form8->FillOriginalHistogram(*store_);
    Form8->ShowWindow();
}

void MainWindow::BchulizftClick()
{
    Form8->FillOriginalHistogram(*store_);
    Form8->FillProcessedHistogram(*store_);
    Form8->ShowWindow();
}

// The buttons below open a parameter dialog, with its live preview, and run
// their operation when it is confirmed.
void MainWindow::BhuiduxianxinClick()
{
    RunDialog(*Form3, [this] { return commands::Linear()(Form3->params()); });
}

void MainWindow::BhuidufeixianClick()
{
    RunDialog(*Form4, [this] { return commands::Nonlinear()(Form4->params()); });
}

void MainWindow::BpinyuweiseClick()
{
    // The block is computed before the gate check so the dialog and its aids know the transform's
    // size.
    const TransformBlock block = TransformBlockOf(store_->Width(), store_->Height());
    Form11->SetBlock(block);
    // A closed gate shows the warning and no dialog opens.
    if (PassGate(commands::FrequencyPseudoColour()))
        RunDialog(
            *Form11, [this] { return commands::FrequencyPseudoColour()(Form11->params()); },
            [this, block] { return PseudoColourSpectrumAids(Form11->params(), block.w, block.h); });
}

void MainWindow::BpinlvrouhuaClick()
{
    Form12->SetBlock(TransformBlockOf(store_->Width(), store_->Height()));
    if (PassGate(commands::FrequencyFilter()))
        RunDialog(
            *Form12, [this] { return commands::FrequencyFilter()(Form12->params()); },
            [this] { return FilterSpectrumAids(Form12->params()); });
}

void MainWindow::BchicunClick()
{
    RunDialog(*chicunbianhuan, [this] { return commands::Resize()(chicunbianhuan->params()); });
}

void MainWindow::Bruihua2Click()
{
    RunDialog(*Form6, [this] { return commands::Gradient()(Form6->params()); });
}

void MainWindow::BlapuClick()
{
    RunDialog(*Form7, [this] { return commands::Laplacian()(Form7->params()); });
}

// The grid window lists the numbers and blocks the main window until closed.
void MainWindow::Button2Click()
{
    // The grids are filled from the store before the modal run.
    Form9->FillFrequencyGrids(*store_);
    Form9->exec();
}

void MainWindow::Button1Click()
{
    Form9->FillSpatialGrids(*store_);
    Form9->exec();
}
