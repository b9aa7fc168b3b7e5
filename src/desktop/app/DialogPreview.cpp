#include "desktop/app/DialogPreview.h"

#include "desktop/dialogs/ParameterDialog.h"

#include <QTimer>

DialogPreview::DialogPreview(ParameterDialog& dialog, UndoHistory& history, const CommandContext& context,
                             std::function<Invocation()> invocation, std::function<void()> shown)
    : dialog_(dialog), preview_(history), context_(context), invocation_(std::move(invocation)),
      shown_(std::move(shown))
{
    // A zero timer runs once the events waiting have been handled: every
    // change that came meanwhile has been read, and the look takes the last.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &DialogPreview::ShowNow);
    connect(&dialog, &ParameterDialog::ParametersChanged, this, &DialogPreview::Schedule);
    connect(&dialog, &ParameterDialog::PreviewSwitched, this, &DialogPreview::Schedule);
    // The result for the parameters the dialog opens with.
    if (dialog.PreviewOn())
        Schedule();
}

DialogPreview::~DialogPreview() = default;

void DialogPreview::Schedule()
{
    if (!timer_->isActive())
        timer_->start();
}

bool DialogPreview::Cancel()
{
    timer_->stop();
    if (!preview_.Showing())
        return false;
    preview_.Cancel();
    return true;
}

void DialogPreview::ShowNow()
{
    timer_->stop();
    if (!dialog_.PreviewOn()) {
        if (Cancel())
            shown_();
        return;
    }
    // A look that cannot be had (no memory for it now) leaves the state
    // before the dialog shown; the next change tries again.
    preview_.Show(invocation_(), context_);
    ++looks_;
    shown_();
}
