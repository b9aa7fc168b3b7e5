#pragma once

#include <QDialog>

class QLabel;

// The About window: the program's title and version and two credit lines.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
};
