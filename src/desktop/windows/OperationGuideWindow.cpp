/*
 * Lists the engine's guide pages and shows the chosen one as HTML, with its run script written
 * out, for the main window to run. Each list item carries only its page id under Qt::UserRole.
 * Every lookup goes back through FindGuidePage with that id, so the items hold no page data of
 * their own. Selecting a row redraws the page. Pressing the run button emits RunRequested with the
 * id. A language change rewrites the item titles and redraws the page.
 */
#include "desktop/windows/OperationGuideWindow.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "desktop/platform/WindowPlacement.h"
#include "engine/commands/MainButtons.h"
#include "engine/help/OperationGuide.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The wording is picked for InterfaceLanguage() at each call, so after a language change the same
// page gives the new wording.
QString Text(const BilingualText& text) { return QString::fromStdString(text.In(InterfaceLanguage())); }

// A section of plain text lines, kept as the page file breaks them and
// wrapped where the window is narrower.
QString Preformatted(const QString& text)
{
    // The text is escaped before it is wrapped, so a `<` or `&` in a formula shows as itself and
    // not as markup.
    return QStringLiteral("<p style=\"white-space: pre-wrap;\">%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

OperationGuideWindow::OperationGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("OperationGuide");
    PlaceWhenShown(*this);
    Pages = new QListWidget(this);
    Pages->setObjectName("Pages");
    Page = new QTextBrowser(this);
    Page->setObjectName("Page");
    // A clicked link only emits a signal; it does not replace the page that is shown.
    Page->setOpenLinks(false);
    RunButton = new QPushButton(this);
    RunButton->setObjectName("RunButton");
    auto* splitter = new QSplitter(this);
    splitter->addWidget(Pages);
    splitter->addWidget(Page);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RunButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(820, 580);
    // Items get only their id here; their visible titles come from the Retranslate call below,
    // which must run after this loop.
    for (const GuidePage& page : GuidePages()) {
        auto* item = new QListWidgetItem(Pages);
        item->setData(Qt::UserRole, QString::fromStdString(page.id));
    }
    // This is connected before setCurrentRow(0), so selecting the first row draws it; until then
    // no row is current and ShowCurrent clears the page.
    connect(Pages, &QListWidget::currentRowChanged, this, &OperationGuideWindow::ShowCurrent);
    connect(RunButton, &QPushButton::clicked, this, [this] {
        if (const GuidePage* page = CurrentPage())
            emit RunRequested(QString::fromStdString(page->id));
    });
    Retranslate();
    Pages->setCurrentRow(0);
}

void OperationGuideWindow::ShowPage(const QString& id)
{
    // Setting the row emits currentRowChanged, which redraws the page; an id with no item leaves
    // the selection as it was.
    for (int row = 0; row < Pages->count(); ++row)
        if (Pages->item(row)->data(Qt::UserRole).toString() == id)
            Pages->setCurrentRow(row);
}

const GuidePage* OperationGuideWindow::CurrentPage() const
{
    const QListWidgetItem* item = Pages->currentItem();
    // Null when no row is current or the id names no guide page.
    return item ? FindGuidePage(item->data(Qt::UserRole).toString().toStdString()) : nullptr;
}

void OperationGuideWindow::SetRunnable(bool runnable, const QString& why)
{
    RunButton->setEnabled(runnable);
    // The tip is cleared once the button is enabled, so an old reason does not linger.
    RunButton->setToolTip(runnable ? QString() : why);
}

void OperationGuideWindow::Retranslate()
{
    setWindowTitle(tr("操作说明"));
    RunButton->setText(tr("在内置图片上运行"));
    for (int row = 0; row < Pages->count(); ++row) {
        QListWidgetItem* item = Pages->item(row);
        if (const GuidePage* page = FindGuidePage(item->data(Qt::UserRole).toString().toStdString()))
            item->setText(Text(page->title));
    }
    // The page body is redrawn because its headings and script lines also go through tr.
    ShowCurrent();
}

void OperationGuideWindow::ShowCurrent()
{
    const GuidePage* page = CurrentPage();
    if (!page) {
        Page->clear();
        return;
    }
    QString html = QStringLiteral("<h2>%1</h2>").arg(Text(page->title).toHtmlEscaped());
    html += QStringLiteral("<h3>%1</h3>").arg(tr("公式").toHtmlEscaped()) + Preformatted(Text(page->formula));
    html += QStringLiteral("<h3>%1</h3><p>%2</p>").arg(tr("看什么").toHtmlEscaped(), Text(page->look).toHtmlEscaped());
    html += QStringLiteral("<h3>%1</h3>").arg(tr("运行按钮的脚本").toHtmlEscaped());
    QString script = tr("打开内置起始图像");
    for (const std::string& line : page->script)
        script += QLatin1Char('\n') + QString::fromStdString(line);
    // The caption is translated in the main buttons' context, so the script names the button as
    // the main window shows it.
    if (const MainButton* then = FindMainButton(page->then))
        script += QLatin1Char('\n') +
                  tr("然后按下“%1”").arg(QCoreApplication::translate(MainButtonsContext.data(), then->caption.data()));
    html += QStringLiteral("<p style=\"white-space: pre-wrap; font-family: monospace;\">%1</p>")
                .arg(script.toHtmlEscaped());
    Page->setHtml(html);
}

void OperationGuideWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
