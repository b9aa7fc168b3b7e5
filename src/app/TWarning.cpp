/*
 * A separate top-level window, made so by Qt::Window though it has a parent, telling the user that
 * a command needs its forward transform first; its one button closes it.
 */
#include "app/TWarning.h"

#include "commands/Command.h"
#include "platform/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>

TWarning::TWarning(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("Warning");
    setWindowTitle(tr("Warning"));
    resize(336, 100);
    move(315, 264);
    KeepOnScreenWhenShown(*this);

    // GateWarningText is a literal, so its data() ends in a null as tr needs.
    Label1 = new QLabel(tr(GateWarningText.data()), this);
    Label1->setObjectName("Label1");
    QFont large = font();
    large.setPixelSize(19);
    Label1->setFont(large);
    Label1->move(88, 24);
    Label1->adjustSize();
    Label1->resize(std::max(162, Label1->width()), std::max(24, Label1->height()));

    Button1 = new QPushButton(tr("确定"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(136, 64, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TWarning::Button1Click);
}

// raise and activateWindow bring an already open warning to the front again.
void TWarning::ShowWarning()
{
    show();
    raise();
    activateWindow();
}

void TWarning::Button1Click() { close(); }
