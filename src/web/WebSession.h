#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/ParameterForms.h"
#include "engine/commands/Script.h"
#include "engine/commands/SessionRecord.h"
#include "engine/commands/UndoHistory.h"
#include "engine/core/PictureStore.h"
#include "engine/histogram/Histogram.h"
#include "engine/views/CompareView.h"
#include "engine/views/GridListing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

class LivePreview;

// What the web page's worker talks to: one picture store, one undo history
// and one session record, as the desktop's main window keeps them, driven
// by the calls the page makes (src/web/API.md describes each). Every
// command runs through the engine as the desktop runs it, so the pictures,
// values and records are the desktop's to the byte; the answers are JSON
// texts and plain bytes, which the bindings hand to JavaScript as they are.
//
// The page gives the session its files by name (the user's picture, as the
// browser read or decoded it); an open of that name, from the page or from a
// script, reads those bytes. Names are made absolute against the session's
// folder, as the desktop records every path absolute.
struct PictureOrigins;
struct FrequencyMaskParams;

class WebSession {
public:
    // `folder`: where relative names lie (empty: the current folder).
    explicit WebSession(std::string folder = {});
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;
    ~WebSession();

    // The built-in start pictures again, the history and the record emptied,
    // the diffuse generator back at its first seed (it is the module's, one
    // for all its sessions); the files given stay. Answers the state.
    std::string Reset();
    std::string State() const;
    // Takes the undo snapshot that fell due after the last command.
    void Idle();
    // Backs the store's memory and builds the transforms' tables on a thread.
    void WarmUp();
    // The command declarations, the dialogs and the buttons as JSON.
    static std::string Declarations();

    // The writers of PNG and JPEG files a command may need (none by default:
    // such a command then fails saying these files cannot be written here).
    void SetWriters(PngWriter png, JpegWriter jpeg);

    // Files, by name.
    std::string ProvideBmp(const std::string& name, std::vector<std::uint8_t> bytes);
    std::string ProvideRgba(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba);
    void ForgetFile(const std::string& name);
    std::string OpenBmp(const std::string& name, std::vector<std::uint8_t> bytes, const std::string& fit);
    std::string OpenRgba(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba,
                         const std::string& fit);
    std::string Open(const std::string& name, const std::string& fit);
    std::string Save(const std::string& name);
    // The lower box's picture as the 24-bit bitmap save writes, for a
    // download; nothing when the box is empty. No command: nothing recorded.
    std::optional<std::vector<std::uint8_t>> ResultBmp() const;
    // The bytes of a file a command wrote (or one given), or nothing.
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& name) const;

    // Commands.
    std::string RunCommand(const std::string& name, const std::string& paramsJson, const std::string& path);
    std::string Run(const std::string& line);
    std::string Undo();
    std::string Redo();
    std::string JumpTo(int position);

    // Scripts: as a whole with a progress callback that returns false to
    // cancel, or driven a command at a time.
    std::string RunScript(const std::string& text, const std::string& name,
                          const std::function<bool(const std::string& progressJson)>& onProgress);
    std::string BeginScript(const std::string& text, const std::string& name);
    std::string StepScript();
    std::string CancelScript();

    // Pictures and values.
    std::vector<std::uint8_t> Picture(const std::string& box) const;
    std::vector<std::int32_t> ChannelValues(const std::string& box) const;
    std::string PixelReadout(const std::string& box, int x, int y) const;
    std::string Magnifier(const std::string& box, int x, int y, int columns, int rows) const;

    // Views.
    std::string SpectrumView(const std::string& optionsJson);
    std::vector<std::uint8_t> SpectrumViewPicture(const std::string& optionsJson);
    std::string SpectrumReadout(const std::string& optionsJson, int x, int y);
    std::string TransferView(const std::string& command, const std::string& paramsJson);
    std::vector<std::uint8_t> TransferPicture(const std::string& command, const std::string& paramsJson);
    std::string Histogram(const std::string& which);
    std::string Histograms() const;
    std::string FillGrids(const std::string& kind);
    std::string GridCells(const std::string& page, int channel, int r0, int r1, int c0, int c1) const;

    // The parameter dialogs.
    std::string Dialog(const std::string& command);
    std::string DialogType(const std::string& command, const std::string& control, const std::string& text);
    std::string DialogStep(const std::string& command, const std::string& control, int steps);
    std::string DialogChoose(const std::string& command, const std::string& control, int index);
    std::string DialogConfirm(const std::string& command);

    // The live preview of a dialog while it is open (WebSessionPreview.cpp):
    // each look shows the command for the dialog's values from the state
    // before the first; cancel puts that state back exactly; commit runs the
    // dialog's command as dialogConfirm does, one step and one line.
    std::string PreviewBegin(const std::string& command);
    std::string PreviewLook(const std::string& command);
    std::string PreviewCancel();
    std::string PreviewCommit(const std::string& command);
    // The same for a dialog the page builds itself (a kernel grid, a mask's
    // shapes): the look and the commit take the script line it would run.
    std::string PreviewLookLine(const std::string& line);
    std::string PreviewCommitLine(const std::string& line);
    // Whether a line reads and checks as a script's line, and its canonical
    // wording (what running it records), without running it.
    std::string CheckLine(const std::string& line);
    // The convolution dialog's ready-made kernels and the frame rules' names,
    // as the engine words them.
    static std::string ConvolutionPresetsJson();
    // g = f(x) of a point map's dialog for its values, and what the spectrum
    // view draws over the spectrum while a frequency dialog is open: the
    // distance circles placed for a width x height view at `scale` screen
    // pixels an entry, and the pseudo-colour's zone of each view pixel.
    std::string MappingCurveJson(const std::string& command);
    std::string SpectrumAidsJson(const std::string& command, int width, int height, bool centred, double scale);
    std::vector<std::uint8_t> SpectrumZoneMap(const std::string& command, int width, int height, bool centred);
    // The lower box's FFT centred and log-scaled: a display only.
    std::vector<std::uint8_t> CentredLogResult() const;
    // The compare view and the explanation of a result's pixel
    // (WebSessionCompare.cpp): the panes' captions, link and histograms; the
    // difference picture with its scale; the pixel under the cursor in every
    // pane (thirdWidth < 0: the third pane is the difference, 0: none, else
    // the spectrum picture's size); one value's explanation in "zh" or "en".
    struct CompareDifferenceAnswer {
        int width = 0;
        int height = 0;
        int largest = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::string CompareView() const;
    CompareDifferenceAnswer CompareDifference() const;
    std::string CompareReadout(const std::string& pane, int x, int y, int thirdWidth, int thirdHeight) const;
    std::string Explain(int x, int y, int channel, const std::string& language);
    // Measurements of the pictures as shown (WebSessionMeasure.cpp), `of`
    // "source" or "result": a line's profile, a rectangle's or ellipse's
    // statistics, the result's distance from the source; each with the CSV
    // text the batch runner's export writes for it.
    std::string LineProfileJson(const std::string& of, int x0, int y0, int x1, int y1) const;
    std::string RegionStatisticsJson(const std::string& of, const std::string& shape, int x, int y, int width,
                                     int height) const;
    std::string PictureDistanceJson() const;
    // The notch lab (WebSessionMask.cpp): the demo picture with periodic
    // interference kept as the file NotchDemoFileName (for a shared link's
    // replay), or opened from it, one open step; the shapes of a
    // frequency-mask line in their canonical words (a JSON array); and how
    // much of each entry of a width x height spectrum view the line's mask
    // keeps, 0..255 a view pixel, rows top to bottom.
    static constexpr const char* NotchDemoFileName = "notch-demo.bmp";
    std::string ProvideNotchDemo();
    std::string OpenNotchDemo();
    std::string MaskShapesJson(const std::string& line);
    std::vector<std::uint8_t> MaskMap(const std::string& line, int width, int height, bool centred);

    // For tests: the store as the commands left it.
    const PictureStore& Store() const { return *store_; }
    const SessionRecord& Record() const { return *record_; }

private:
    struct GivenFile {
        // Bytes to decode as a bitmap, or a picture the browser decoded.
        std::variant<std::vector<std::uint8_t>, Bitmap> content;
    };
    struct ScriptRun;

    void Start();
    std::string Absolute(const std::string& name) const;
    Result<Bitmap> LoadPicture(const std::string& path, OpenFit fit) const;
    // Runs, records and follows a command as the desktop's main window does.
    CommandOutcome RunRecorded(const Invocation& invocation);
    // A run answer for a command that ran.
    std::string Answer(const Invocation& invocation, const CommandOutcome& outcome);
    std::string ErrorAnswer(const std::string& kind, const std::string& zh, const std::string& en,
                            const std::string& batch = {});
    std::string MessageAnswer(const CommandMessage& message);
    std::string LookAnswer(const CommandOutcome& outcome);
    std::string RunAnswered(Invocation invocation);
    // One script line as Run reads it, or the answer that refuses it.
    std::variant<Invocation, std::string> ParseOneLine(const std::string& line);
    FrequencyMaskParams MaskParamsOf(const std::string& line);
    const Bitmap& MeasuredBitmap(const std::string& of) const;
    std::string SourceName();
    std::string CurrentName() const;
    void FollowSourceName(const Invocation& invocation, const CommandOutcome& outcome, int levelsBefore,
                          const std::string& nameBefore);
    std::string StateJson() const;
    std::string ScriptAnswer(bool done);
    std::string ScriptStep();
    ParameterForm* FormFor(const std::string& command);
    ParameterForm& DialogForm(const std::string& command);
    void EndPreview();
    PaneLink ResultLink() const;
    // Where the boxes' pictures came from; a look shown counts as its command's result.
    PictureOrigins Origins() const;
    std::string DialogJson(const ParameterForm& form) const;

    std::string folder_;
    std::unique_ptr<PictureStore> store_;
    std::unique_ptr<UndoHistory> undo_;
    std::unique_ptr<SessionRecord> record_;
    CommandContext context_;
    std::map<std::string, GivenFile> files_;
    // As the main window follows the store: whether the lower box shows the
    // spectrum of the last fft, and the file name after each step kept.
    bool resultIsSpectrum_ = false;
    bool fftRunning_ = false;
    std::vector<std::string> namesAfterStep_;
    std::string nameBeforeSteps_;
    // Said once when the undo history had to let steps go for lack of memory.
    std::optional<std::string> undoNotice_;
    // The histogram window's charts: every fill, the oldest first.
    std::vector<HistogramFractions> originalFills_;
    std::vector<HistogramFractions> processedFills_;
    // The grid window's two pages, red, green and blue.
    std::array<ListingGrid, 3> upperGrids_{ListingGrid(0), ListingGrid(1), ListingGrid(2)};
    std::array<ListingGrid, 3> lowerGrids_{ListingGrid(0), ListingGrid(1), ListingGrid(2)};
    // The parameter dialogs, kept between showings.
    std::map<std::string, std::unique_ptr<ParameterForm>> forms_;
    std::unique_ptr<ScriptRun> script_;
    // After the history it runs on, so that it is taken back before the history goes.
    std::unique_ptr<LivePreview> preview_;
    std::string previewCommand_;
    // Whether the lower box showed a spectrum before the first look.
    bool previewFromSpectrum_ = false;
};
