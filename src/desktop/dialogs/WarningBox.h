#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The modeless window that asks for the forward transform first. There is
// one, kept for the whole run; showing it again brings it to the front.
class WarningBox : public QWidget {
    Q_OBJECT
public:
    explicit WarningBox(QWidget* parent = nullptr);

    void ShowWarning();

    QLabel* Label1;
    QPushButton* Button1;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    void Button1Click();
};
