/*
 * Builds the warning window's fixed layout once, sets its texts through Retranslate at
 * construction and again on every language change, and lets ShowWarning bring the same window to
 * the front each time; its button only closes the window, so it can be shown again later.
 */
#include "desktop/dialogs/WarningBox.h"

#include "engine/commands/Command.h"
#include "desktop/platform/WindowPlacement.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

WarningBox::WarningBox(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("Warning");
    resize(336, 100);
    PlaceWhenShown(*this);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    QFont large = font();
    large.setPixelSize(19);
    Label1->setFont(large);
    Label1->move(88, 24);

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(136, 64, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &WarningBox::Button1Click);
    // Retranslate sets the texts of Label1 and Button1, so it can only run after both are made.
    Retranslate();
}

void WarningBox::Retranslate()
{
    // The commands' own text, which dipwb-batch reports as it is.
    static constexpr std::string_view text = QT_TRANSLATE_NOOP("WarningBox", "请先进行频域变换！");
    // The build fails if this text drifts from the commands' GateWarningText, so the window and
    // the commands say the same words.
    static_assert(text == GateWarningText);
    setWindowTitle(tr("Warning"));
    Label1->setText(tr(text.data()));
    Label1->adjustSize();
    // Keeps the label at least 162 x 24 even where the translated text is shorter.
    Label1->resize(std::max(162, Label1->width()), std::max(24, Label1->height()));
    Button1->setText(tr("确定"));
}

void WarningBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void WarningBox::ShowWarning()
{
    show();
    raise();
    activateWindow();
}

void WarningBox::Button1Click() { close(); }
