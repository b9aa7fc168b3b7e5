#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;
struct GuidePage;

// The operation guide ("操作说明"): the list of the main window's operations
// and, beside it, the chosen one's page from the engine's guide (its formula,
// what to look for, the script its run button runs on the built-in picture).
// The window only shows; the main window runs the page when asked.
class OperationGuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit OperationGuideWindow(QWidget* parent = nullptr);

    // Selects the page of that id (as GuidePage::id); an unknown id changes nothing.
    void ShowPage(const QString& id);
    // The page shown, or null before any is.
    const GuidePage* CurrentPage() const;
    // Whether the run button can be pressed; `why` says why not, as its tip.
    void SetRunnable(bool runnable, const QString& why = {});

    QListWidget* Pages;
    QTextBrowser* Page;
    QPushButton* RunButton;

signals:
    // The run button was pressed on the page of this id.
    void RunRequested(const QString& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets every text of the window in the current language.
    void Retranslate();
    void ShowCurrent();
};
