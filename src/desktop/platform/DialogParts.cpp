#include "desktop/platform/DialogParts.h"

#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>

QLabel* MakeDialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

void SetLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    QLabel* label = MakeDialogLabel(parent, name, text, left, top, 19);
    QFont font = label->font();
    font.setFamilies({QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC")});
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: navy"));
    label->adjustSize();
    return label;
}

SpinEdit* MakeSpinEdit(QWidget* parent, const char* name, int left, int top, int width, int height, int minimum,
                       int maximum, int value)
{
    auto* edit = new SpinEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, height);
    edit->SetLimits(minimum, maximum);
    edit->SetValue(value);
    edit->WidenToShowValues();
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 75, 25);
    return button;
}

RadioGroup* MakeRadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                           const QRect& geometry, int itemIndex)
{
    auto* group = new RadioGroup(caption, items, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    group->SetItemIndex(itemIndex);
    return group;
}

void RememberItem(RadioGroup* group, const QString& key, const QStringList& words)
{
    const qsizetype saved = words.indexOf(QSettings().value(key).toString());
    if (saved >= 0 && saved < group->Count())
        group->SetItemIndex(static_cast<int>(saved));
    QObject::connect(group, &RadioGroup::Clicked, group, [group, key, words] {
        const int index = group->ItemIndex();
        if (index >= 0 && index < words.size())
            QSettings().setValue(key, words[index]);
    });
}

QStringList DistanceWords() { return {QStringLiteral("corner"), QStringLiteral("centred")}; }
