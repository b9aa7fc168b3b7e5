/*
 * Extends QTableView with a painted corner cell, column sizing to sample texts, and copying of the
 * selection as tab-separated text. The corner is the view's own corner button, found by findChild
 * and filtered so its paint events draw a header section carrying cornerText_. SelectedText builds
 * the copied text, and both Ctrl+C in keyPressEvent and the context menu's action reach the
 * clipboard through CopySelection.
 */
#include "desktop/platform/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <climits>

namespace {
constexpr int DefaultColumnWidth = 64;
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(8);
    // Header sections are not highlighted to follow the selection.
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // The corner is the grid's cell (0, 0): paint its text over the button Qt puts there.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

void StringGrid::SetCornerText(const QString& text)
{
    cornerText_ = text;
    if (auto* corner = findChild<QAbstractButton*>())
        corner->update();
}

void StringGrid::FitColumnsTo(const QStringList& texts)
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The cell's text margins on both sides and the grid line.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    horizontalHeader()->setDefaultSectionSize(std::max(DefaultColumnWidth, widest + margin));
    // The fixed column lists the row numbers; the last is the widest.
    const QString lastRow = QString::number(model() ? model()->rowCount(rootIndex()) : 0);
    const QFontMetrics headerMetrics(verticalHeader()->font());
    verticalHeader()->setMinimumWidth(
        std::max(headerMetrics.horizontalAdvance(lastRow), headerMetrics.horizontalAdvance(cornerText_)) + margin + 4);
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    if (corner && event->type() == QEvent::Paint) {
        QPainter painter(corner);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = cornerText_;
        option.textAlignment = Qt::AlignCenter;
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        // Returning true suppresses the button's own painting under the header just drawn.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

QString StringGrid::SelectedText() const
{
    if (!model() || !selectionModel())
        return {};
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return {};
    // The selection may be several ranges; their bounding box is gathered here. Cells (1, 1) and
    // (3, 2) give rows 1 to 3 and columns 1 to 2: six fields on three lines, four of them empty.
    int top = INT_MAX;
    int left = INT_MAX;
    int bottom = -1;
    int right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            // Tabs go only between fields, and every row, the last included, ends with a newline.
            if (column > left)
                text += QLatin1Char('\t');
            const QModelIndex index = model()->index(row, column, rootIndex());
            if (selection.contains(index))
                text += model()->data(index).toString();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void StringGrid::CopySelection() const
{
    const QString text = SelectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QMenu* StringGrid::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* copy = menu->addAction(tr("复制"));
    copy->setShortcut(QKeySequence::Copy);
    // The enabled state is fixed when the menu is built; the shortcut is shown in the menu, while
    // Ctrl+C itself is handled in keyPressEvent.
    copy->setEnabled(selectionModel() && selectionModel()->hasSelection());
    connect(copy, &QAction::triggered, this, &StringGrid::CopySelection);
    return menu;
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    menu->exec(event->globalPos());
    // exec blocks until the menu closes, so the menu can be deleted at once.
    delete menu;
}
