#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/LivePreview.h"

#include <QObject>

#include <functional>

class ParameterDialog;
class QTimer;
class UndoHistory;

// The live preview of a parameter dialog while it is open: with its check box
// "预览" on, the dialog's opening, each committed change of a parameter and
// switching the box on show the command's result for the parameters of the
// moment in the lower box (the engine's LivePreview, from the state before
// the dialog). Looks run between the window's events, from the newest
// parameters: changes that come while a look runs (a slider dragged on)
// replace one another and only the last is shown, none waits in a queue.
// Switching the box off, Cancel and the end of the preview put back the state
// before the dialog.
class DialogPreview : public QObject {
    Q_OBJECT
public:
    // `invocation` gives the command with the dialog's parameters; `shown`
    // runs after each look and after a look was taken back, for the windows
    // that follow the result.
    DialogPreview(ParameterDialog& dialog, UndoHistory& history, const CommandContext& context,
                  std::function<Invocation()> invocation, std::function<void()> shown);
    ~DialogPreview() override;

    // Takes back the look shown, if any; true when there was one.
    bool Cancel();
    // Shows a look for the dialog's parameters now, without waiting for the
    // window's events (or takes the look back when the box is off).
    void ShowNow();
    // How many looks have run.
    int Looks() const { return looks_; }
    bool Showing() const { return preview_.Showing(); }
    // The command of the look shown, or null.
    const Invocation* Shown() const { return preview_.Shown(); }

private:
    void Schedule();

    ParameterDialog& dialog_;
    LivePreview preview_;
    const CommandContext& context_;
    std::function<Invocation()> invocation_;
    std::function<void()> shown_;
    QTimer* timer_;
    int looks_ = 0;
};
