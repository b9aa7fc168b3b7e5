#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class SessionRecord;

// The history window: the commands of this session with the time each took,
// the current step marked and the undone ones that redo brings back after
// it, greyed; why nothing is recorded if the session file
// cannot be written, and the record saved as a script or copied as text.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(const SessionRecord& record, QWidget* parent = nullptr);

    // Shows the record as it is now.
    void Refresh();

    // The file dialog of "保存为脚本…"; tests replace it.
    std::function<QString()> ChooseSavePath;
    // How a failed save reaches the user; tests replace it.
    std::function<void(const QString&)> ShowMessage;

    QListWidget* Lines;
    QLabel* FileLabel;
    QPushButton* SaveButton;
    QPushButton* CopyButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    void SaveScript();
    void CopyScript();

    const SessionRecord& record_;
};
