#pragma once

#include "engine/commands/CommandMessage.h"
#include "engine/explain/Explanation.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class ExplanationSteps;
class PictureStore;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class UndoHistory;

// "How this pixel was computed": the engine's explanation of one value of the
// current result, laid out: the command's line, the pixel and its channel,
// the formula, then every step with its numbers (the neighbourhood and the
// kernel drawn as small grids), ending in the stored value. Modeless, one for
// the main window; it follows the store, explaining the same pixel of each
// new result once the command's events are done (a hidden window catches up
// when it is shown again).
class ExplanationWindow : public QWidget {
    Q_OBJECT
public:
    ExplanationWindow(PictureStore& store, const UndoHistory& history, QWidget* parent = nullptr);

    // Explains pixel (x, y) of the result (for the frequency filter and
    // pseudo-colour, entry (u, v) of the kept spectrum) now.
    void ExplainPixel(QPoint pixel);
    // After every command, undo, redo and command of a script.
    void FollowStore();
    // Explains the pixel again from the store as it is now.
    void Refresh();

    std::optional<QPoint> Pixel() const { return pixel_; }
    // The channel explained: 0 red, 1 green, 2 blue (red where the pictures are gray).
    int Channel() const;
    void SetChannel(int channel);
    // Whether the channel can be chosen: the source or the result has colour.
    bool ChannelChoice() const { return colour_; }
    const std::optional<Explanation>& Shown() const { return explanation_; }
    // The panel as text, as "复制为文本" copies it, in the interface's language.
    QString Text() const;

    // Whether the lower box shows a dialog's preview rather than a result of
    // the history; the main window tells.
    std::function<bool()> PreviewShown;

    QLabel* CommandLabel;
    QLabel* PointLabel;
    QLabel* ChannelCaption;
    std::array<QRadioButton*, 3> ChannelButtons{};
    QLabel* FormulaLabel;
    QScrollArea* StepsArea;
    ExplanationSteps* Steps;
    QLabel* NoteLabel;
    QPushButton* CopyButton;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Status { NoPixel, Explained, Refused, Previewing, OutOfMemory };

    void Retranslate();
    // Lays the explanation (or why there is none) out in the interface's language.
    void ShowOutcome();
    QString RefusalText() const;
    void CopyText();

    PictureStore& store_;
    const UndoHistory& history_;
    QTimer* refreshTimer_;
    std::optional<QPoint> pixel_;
    int channel_ = 0;
    bool stale_ = false;
    // The pictures changed since the channel choice was decided.
    bool coloursStale_ = true;
    bool colour_ = true;
    Status status_ = Status::NoPixel;
    std::optional<Explanation> explanation_;
    CommandMessage refusal_;
};
