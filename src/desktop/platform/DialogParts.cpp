/*
 * Builders that create a dialog's labels, headings, spin edits, buttons and radio groups at fixed
 * positions, each with an object name. DialogWiring later finds the spin edits and radio groups by
 * those names, so a parameter form's coupling callbacks can read and set them without holding the
 * widgets. RememberItem stores a radio group's choice in the settings as a word from a list, not
 * as the index itself.
 */
#include "desktop/platform/DialogParts.h"

#include "desktop/platform/RadioGroup.h"
#include "desktop/platform/SpinEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <memory>
#include <vector>

QLabel* MakeDialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int pixelSize)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // A pixelSize of 0 or less leaves the label's inherited font.
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    label->move(left, top);
    // Sizes the label to its text in its final font.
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
    // The heading's font families change after MakeDialogLabel sized the label, so the label is
    // sized again for them.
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
    // Runs after the limits are set, since the widening is measured against them.
    edit->WidenToShowValues();
    return edit;
}

SpinEdit* MakeFormSpinEdit(QWidget* parent, const FormControlSpec& control, int left, int top, int width, int height)
{
    // Copies the name into a std::string so that c_str() gives the null-terminated string
    // MakeSpinEdit takes.
    const std::string name(control.name);
    return MakeSpinEdit(parent, name.c_str(), left, top, width, height, control.minimum, control.maximum,
                        control.value);
}

namespace {
// A dialog's spin edits and radio groups, found by their object names.
class DialogWiring final : public FormWiring {
public:
    explicit DialogWiring(QWidget& dialog) : dialog_(dialog) {}
    SpinValue& Spin(std::string_view name) override
    {
        // Each Spin call adds a handle owned by this wiring, so the returned reference stays valid
        // until the wiring is destroyed.
        handles_.push_back(std::make_unique<Handle>(Child<SpinEdit>(name)));
        return *handles_.back();
    }
    int Index(std::string_view name) const override { return Child<RadioGroup>(name)->ItemIndex(); }

private:
    class Handle final : public SpinValue {
    public:
        explicit Handle(SpinEdit* edit) : edit_(edit) {}
        int Value() const override { return edit_->Value(); }
        void SetValue(int value) override { edit_->SetValue(value); }
        void SetLimits(int minimum, int maximum) override { edit_->SetLimits(minimum, maximum); }

    private:
        SpinEdit* edit_;
    };
    template <class Widget> Widget* Child(std::string_view name) const
    {
        // The name is converted with its explicit length, because a string_view need not end in a
        // null.
        auto* child = dialog_.findChild<Widget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        // A name with no matching child stops debug builds here; in release builds the null
        // pointer is returned.
        Q_ASSERT(child);
        return child;
    }
    QWidget& dialog_;
    std::vector<std::unique_ptr<Handle>> handles_;
};
} // namespace

void CoupleCommitted(QWidget& dialog, const FormSpec& form, std::string_view control)
{
    if (!form.committed)
        return;
    // The wiring lives only for this call, so the coupling must not keep the SpinValue references
    // it is handed.
    DialogWiring wiring(dialog);
    form.committed(wiring, control);
}

void CoupleClicked(QWidget& dialog, const FormSpec& form, std::string_view control)
{
    if (!form.clicked)
        return;
    DialogWiring wiring(dialog);
    form.clicked(wiring, control);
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
    // A missing or unknown saved word gives -1 and leaves the group at its current item, and so
    // does a word whose index lies past the group's items.
    const qsizetype saved = words.indexOf(QSettings().value(key).toString());
    if (saved >= 0 && saved < group->Count())
        group->SetItemIndex(static_cast<int>(saved));
    // The lambda copies key and words because it outlives this call; the group is the connection's
    // context, so the connection ends with it.
    QObject::connect(group, &RadioGroup::Clicked, group, [group, key, words] {
        const int index = group->ItemIndex();
        // An index with no word in the list saves nothing.
        if (index >= 0 && index < words.size())
            QSettings().setValue(key, words[index]);
    });
}

// Index 0 is the corner distance and 1 the centred one, so a group using these words must list its
// items in the same order.
QStringList DistanceWords() { return {QStringLiteral("corner"), QStringLiteral("centred")}; }
