// The English interface: the translation file against the sources, and the
// Language menu switching every window at run time and back.
#include "TestSupport.h"
#include "desktop/messages/CommandMessages.h"
#include "desktop/windows/HistoryWindow.h"
#include "desktop/app/Language.h"
#include "desktop/app/MainWindow.h"
#include "desktop/dialogs/WarningBox.h"
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "desktop/dialogs/FrequencyFilterDialog.h"
#include "desktop/platform/FittedButton.h"
#include "desktop/dialogs/LinearMapDialog.h"
#include "desktop/windows/FrequencyViewWindow.h"
#include "desktop/windows/MagnifierWindow.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// One <message> of a Qt Linguist file.
struct Message {
    // Together with its context, the source text is the key a message is stored under.
    QString source;
    QString translation;
    // The translation element's type attribute; it is empty for a finished translation and names
    // the state otherwise.
    QString type;
    // Separates a message with no translation element from one whose translation is empty.
    bool hasTranslation = false;
};
using MessageKey = std::pair<QString, QString>; // context, source

// Streams a .ts file. Each <name> sets the current context, each <message> start resets the
// message, and each </message> stores it under (context, source). An unreadable file fails the
// test and returns an empty map.
std::map<MessageKey, Message> ReadTranslations(const QString& path)
{
    std::map<MessageKey, Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // readElementText reads on to the element's end tag, so the loop never sees the text
            // events inside name, source or translation.
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                message = Message{};
            else if (xml.name() == QLatin1String("source"))
                message.source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                message.hasTranslation = true;
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                message.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // emplace does not overwrite, so a second message with the same key fails the test and
            // the first one is kept.
            const bool added = messages.emplace(MessageKey{context, message.source}, message).second;
            EXPECT_TRUE(added) << "twice in " << context.toStdString() << ": " << message.source.toStdString();
        }
    }
    // Malformed XML also stops the loop at atEnd, so the error is checked once afterwards.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

bool HasChinese(const QString& text)
{
    // Matches any character of the Han script; the static expression is compiled only once.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Gives the set of %n markers, sorted and without repeats. A source "%1 of %2" and a translation
// "%2: %1" both give "%1 %2", so order may change but no marker may be lost or added.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

std::string Where(const MessageKey& key) { return (key.first + ": " + key.second).toStdString(); }

TEST(Translations, EveryTextHasItsEnglish)
{
    const std::map<MessageKey, Message> messages = ReadTranslations(QStringLiteral(TS_FILE));
    // A file that holds only a handful of messages stops the test here, before the per-message
    // checks.
    ASSERT_GT(messages.size(), 200u);
    for (const auto& [key, message] : messages) {
        EXPECT_TRUE(message.hasTranslation) << Where(key) << " has no translation";
        // unfinished, vanished or obsolete: either way not a finished translation of a used text
        EXPECT_EQ(message.type.toStdString(), "") << Where(key);
        EXPECT_FALSE(message.translation.trimmed().isEmpty()) << Where(key) << " is translated as nothing";
        EXPECT_EQ(Placeholders(message.translation).join(" ").toStdString(),
                  Placeholders(message.source).join(" ").toStdString())
            << Where(key) << " -> " << message.translation.toStdString();
        // The language menu's title names both languages; nothing else stays Chinese.
        if (key.second != QStringLiteral("语言 / Language")) {
            EXPECT_FALSE(HasChinese(message.translation)) << Where(key) << " -> " << message.translation.toStdString();
        }
    }
}

// lupdate over the sources into a copy of the file finds the same texts as
// the file holds: a new text would come in unfinished, a text no longer in
// the sources would be dropped.
TEST(Translations, TheFileHoldsExactlyTheTextsOfTheSources)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("dipwb_en.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TS_FILE), copy));
    // lupdate must be able to rewrite the copy, so the owner is given write permission whatever
    // permissions the committed file had.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // The options macro is split on spaces with empty parts dropped, so extra spaces in it add no
    // empty arguments.
    QStringList arguments = QStringLiteral(LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The "@" argument makes lupdate read the list of source paths from that file.
    arguments << QStringLiteral("-silent") << QStringLiteral("@" TRANSLATED_SOURCES_LIST) << QStringLiteral("-ts")
              << copy;
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE_EXECUTABLE), arguments);
    // lupdate is given up to 120 seconds; a hang or a failed start stops the test with the
    // process's error.
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const std::map<MessageKey, Message> committed = ReadTranslations(QStringLiteral(TS_FILE));
    const std::map<MessageKey, Message> updated = ReadTranslations(copy);
    ASSERT_FALSE(updated.empty());
    // The keys are checked both ways: a text found by lupdate but not committed, and a committed
    // text that lupdate no longer finds.
    for (const auto& [key, message] : updated)
        EXPECT_TRUE(committed.count(key)) << "a text of the sources is missing from the translation (run the "
                                             "update_translations target and translate it): "
                                          << Where(key);
    for (const auto& [key, message] : committed)
        EXPECT_TRUE(updated.count(key)) << "the translation holds a text the sources no longer have: " << Where(key);
}

// Every text a user reads in the windows, with the font and the place of
// its control, one line per control.
QStringList Snapshot(MainWindow& form)
{
    QStringList lines;
    // The main window comes first, then every descendant widget, so the windows owned by the form
    // are snapshotted too.
    QList<QWidget*> widgets{&form};
    widgets += form.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        QString path = widget->objectName();
        // The path is made from object names up to the nearest window, e.g. "Form3/Label1". A
        // window keeps only its own name, because the loop never runs for it.
        for (QWidget* parent = widget->parentWidget(); parent && !widget->isWindow(); parent = parent->parentWidget()) {
            path.prepend(parent->objectName() + "/");
            if (parent->isWindow())
                break;
        }
        // Each line also records the font's pixel size and the geometry. A later comparison then
        // catches a control that moved, resized or changed font, not only one whose text changed.
        const auto add = [&](const QString& what, const QString& text) {
            lines << QStringLiteral("%1 %2: \"%3\" %4 px at (%5, %6; %7 x %8)")
                         .arg(path, what, text)
                         .arg(widget->font().pixelSize())
                         .arg(widget->x())
                         .arg(widget->y())
                         .arg(widget->width())
                         .arg(widget->height());
        };
        if (widget->isWindow())
            add(QStringLiteral("title"), widget->windowTitle());
        if (!widget->toolTip().isEmpty())
            add(QStringLiteral("tip"), widget->toolTip());
        // Each widget gives one kind of text, from the first cast that succeeds; QAbstractButton
        // covers both push buttons and check boxes.
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(QStringLiteral("label"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(QStringLiteral("button"), button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(QStringLiteral("group"), group->title());
        else if (auto* pages = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < pages->count(); ++i)
                add(QStringLiteral("tab"), pages->tabText(i));
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                add(QStringLiteral("item"), box->itemText(i));
        else if (auto* chart = qobject_cast<QChartView*>(widget))
            add(QStringLiteral("chart"), chart->chart()->title());
        else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add(QStringLiteral("menu"), menu->title());
            for (QAction* action : menu->actions())
                add(QStringLiteral("action"), action->text());
        }
    }
    return lines;
}

// Builds one main window per test, with the windows of the View menu already created, so that a
// language switch and a snapshot reach every window.
class LanguageSwitch : public testing::Test {
protected:
    // The application posts LanguageChange to the windows; the event loop
    // delivers it.
    static void Choose(QAction* language)
    {
        language->trigger();
        // Delivers the posted LanguageChange events at once, so the checks that follow see the new
        // texts without an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    LanguageSwitch()
    {
        // The windows of the View menu exist once chosen; here from the start.
        form.SpectrumView();
        form.Magnifier();
        form.History();
        form.Guide();
    }
    // Runs after every test of the fixture, even one stopped by a failed ASSERT.
    ~LanguageSwitch() override { RemoveTranslations(); }

    MainWindow form;
};

TEST_F(LanguageSwitch, TheLanguageMenuComesBeforeHelpWithTwoExclusiveChoices)
{
    const QList<QAction*> top = form.menuBar()->actions();
    ASSERT_GE(top.size(), 2);
    // The language menu must be second to last and Help last in the menu bar.
    EXPECT_EQ(top[top.size() - 2]->menu(), form.LANGUAGE);
    EXPECT_EQ(top.back()->menu(), form.HELP);
    EXPECT_EQ(form.LANGUAGE->title(), "语言 / Language");
    ASSERT_EQ(form.LANGUAGE->actions(), (QList<QAction*>{form.CHINESE, form.ENGLISH}));
    EXPECT_EQ(form.CHINESE->text(), "中文");
    EXPECT_EQ(form.ENGLISH->text(), "English");
    for (QAction* action : {form.CHINESE, form.ENGLISH}) {
        EXPECT_TRUE(action->isCheckable());
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
    }
    // Chinese is the choice checked when the window opens.
    EXPECT_TRUE(form.CHINESE->isChecked());
    EXPECT_FALSE(form.ENGLISH->isChecked());
}

TEST_F(LanguageSwitch, EnglishReachesEveryWindowAndChineseComesBackExactly)
{
    // Taken before any switch, for an exact comparison after switching back.
    const QStringList chinese = Snapshot(form);

    Choose(form.ENGLISH);
    EXPECT_TRUE(form.ENGLISH->isChecked());
    EXPECT_FALSE(form.CHINESE->isChecked());
    EXPECT_EQ(CurrentLanguage(), Language::English);
    // The choice is both applied and saved.
    EXPECT_EQ(SavedLanguage(), Language::English);
    EXPECT_EQ(form.windowTitle(), "DIP Workbench");
    EXPECT_EQ(form.Bopenbmp->text(), "Open BMP");
    EXPECT_EQ(form.Bpinlvrouhua->text(), "Freq. filter");
    EXPECT_EQ(form.FILE->title(), "File");
    EXPECT_EQ(form.Form3->windowTitle(), "Linear transform");
    EXPECT_EQ(form.Form12->windowTitle(), "Frequency filter");
    EXPECT_EQ(form.Warning->Label1->text(), "Run the transform first!");
    EXPECT_EQ(form.History()->windowTitle(), "History");
    // A command button's tip is its command's one line, as --help gives it.
    EXPECT_EQ(form.Bpinlvrouhua->toolTip().toStdString(), FindCommand("frequency-filter")->Description());
    EXPECT_EQ(form.Byuanshizft->toolTip(), "Shows the opened picture's histogram");
    // Nothing Chinese is left but the language menu, which names both.
    const QStringList english = Snapshot(form);
    // Apart from the two bilingual texts of the language menu, any line still holding Han
    // characters fails.
    for (const QString& line : english)
        if (HasChinese(line) && !line.contains(QStringLiteral("语言 / Language")) &&
            !line.contains(QStringLiteral("\"中文\"")))
            ADD_FAILURE() << "not translated: " << line.toStdString();
    // The English captions are longer, so each central button must still fit its caption at a font
    // no smaller than SmallestFittedPixelSize.
    for (QPushButton* button : form.centralWidget()->findChildren<QPushButton*>()) {
        EXPECT_TRUE(CaptionFits(button)) << button->text().toStdString();
        EXPECT_GE(button->font().pixelSize(), SmallestFittedPixelSize) << button->text().toStdString();
    }
    // Qt's own texts (standard buttons, file dialogs) speak it too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    Choose(form.CHINESE);
    EXPECT_TRUE(form.CHINESE->isChecked());
    EXPECT_EQ(SavedLanguage(), Language::Chinese);
    const QStringList back = Snapshot(form);
    // The whole snapshot must match: texts, font sizes and geometry, so the English pass leaves no
    // trace.
    EXPECT_EQ(back, chinese);
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.Bopenbmp->text(), "打开bmp图像");
    EXPECT_EQ(form.Bpinlvrouhua->toolTip().toStdString(), FindCommand("frequency-filter")->DescriptionZh());
    EXPECT_EQ(form.Form12->windowTitle(), "Form12");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
}

// The same failing open, once in each language, shows that a message is worded in the language in
// force when it is raised.
TEST_F(LanguageSwitch, AFileMessageFollowsTheLanguage)
{
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    Choose(form.ENGLISH);
    form.OpenPictureFile(QStringLiteral("/nonexistent/x.bmp"));
    Choose(form.CHINESE);
    form.OpenPictureFile(QStringLiteral("/nonexistent/x.bmp"));
    EXPECT_EQ(messages, (QStringList{"Cannot open \"/nonexistent/x.bmp\": no such file or folder",
                                     "无法打开“/nonexistent/x.bmp”：文件或文件夹不存在"}));
}

// The workbench words the parser's errors from their kind and arguments: in
// English exactly as the batch runner prints them, in Chinese its own way.
TEST_F(LanguageSwitch, ScriptErrorsAreWordedFromTheirKind)
{
    // Each script must fail to parse, each for a different reason.
    const char* scripts[] = {
        "fly",
        "open \"a b.bmp",
        "open",
        "open a.bmp b.bmp",
        "export",
        "export x y",
        "histogram x.csv",
        "linear e=1",
        "linear a=1 a=2",
        "linear a=x",
        "linear a=256",
        "frequency-filter d0=99999999999",
        "linear a=9 b=3",
        "gradient operator=sobel",
    };
    Choose(form.ENGLISH);
    for (const char* text : scripts) {
        const ScriptParseResult script = ParseScript(text);
        ASSERT_FALSE(script.ok) << text;
        // In English, the text built from the reason must equal the error string the parser gives.
        EXPECT_EQ(CommandMessageText(script.reason).toStdString(), script.error) << text;
    }
    QStringList messages;
    form.ShowMessage = [&messages](const QString& text) { messages << text; };
    TemporaryFolder folder;
    const std::string text = "fft\nlinear a=9 b=3\n";
    WriteBytes(folder.File("s.dipwb"), std::vector<std::uint8_t>(text.begin(), text.end()));
    const QString path = QString::fromStdString(folder.File("s.dipwb"));
    // The parse error reaches the user through ShowMessage, once per run, in the language chosen
    // at the time.
    form.RunScriptFile(path);
    Choose(form.CHINESE);
    form.RunScriptFile(path);
    EXPECT_EQ(messages, (QStringList{"Script \"" + path + "\", line 2: linear: a=9 lies above b=3",
                                     "脚本“" + path + "”第 2 行：linear：a=9 大于 b=3"}));
    // After switching back, the same reasons are worded in Chinese.
    EXPECT_EQ(CommandMessageText(ParseScript("gradient operator=sobel").reason),
              "gradient：operator=sobel：operator 只能是 hv 或 roberts");
    EXPECT_EQ(CommandMessageText(ParseScript("export").reason),
              "export：缺少目标（src、dst、spectrum、view、transfer、profile、stats 或 compare）");
}

} // namespace
