#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons in one column. ItemIndex is the 0-based
// number of the checked item. Clicked fires after the user has checked an
// item (ItemIndex is already the new one); setting ItemIndex from code does
// not fire it.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const;
    // The caption and the items' texts, as many as there are items; the
    // items are laid out again for the caption's room.
    void SetTexts(const QString& caption, const QStringList& items = {});

signals:
    void Clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutItems();

    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};
