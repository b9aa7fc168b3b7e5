// The web session as JavaScript sees it: the embind class `Session` that the
// page's worker creates and calls (src/web/API.md). Texts go both ways as
// strings, JSON answers as JSON text; bytes come in as any array of bytes and
// go out as a Uint8Array (or Int32Array) copied out of the module's memory,
// so that they stay valid after later calls grow it.
#include "web/GuideJson.h"
#include "web/WebSession.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <sys/stat.h>

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

using emscripten::val;

namespace {

// Copies the elements of any JavaScript array-like of numbers into a new vector, each converted to
// a byte.
std::vector<std::uint8_t> BytesOf(const val& array)
{
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// T must match the named array's element type, for example std::int32_t for Int32Array. The view
// points into values, so the copy has to be made before values goes away.
template <class T> val CopiedArray(const char* type, const std::vector<T>& values)
{
    // A typed array made from a view of the module's memory copies it.
    return val::global(type).new_(emscripten::typed_memory_view(values.size(), values.data()));
}

val Bytes(const std::vector<std::uint8_t>& bytes) { return CopiedArray("Uint8Array", bytes); }

// A call the page got wrong (a box, a command or a control that does not
// exist) throws a JavaScript Error with the reason, not a bare number.
template <class Work> auto Rethrown(Work work)
{
    // The return type is that of work. error.what() becomes the Error message.
    try {
        return work();
    } catch (const std::exception& error) {
        // throw_ does not return, so no value is needed after the catch. Exceptions not derived
        // from std::exception pass through unchanged.
        val::global("Error").new_(std::string(error.what())).throw_();
    }
}

// Declared only; the two specialisations below pick the non-const or const form from the type of
// the member pointer.
template <auto Method> struct Guarded;
template <class R, class... A, R (WebSession::*Method)(A...)> struct Guarded<Method> {
    // The wrapper takes the method's own parameter types, so embind sees the same JavaScript
    // signature as for the bare method.
    static R Call(WebSession& session, A... args)
    {
        return Rethrown([&] { return (session.*Method)(std::forward<A>(args)...); });
    }
};
template <class R, class... A, R (WebSession::*Method)(A...) const> struct Guarded<Method> {
    static R Call(const WebSession& session, A... args)
    {
        return Rethrown([&] { return (session.*Method)(std::forward<A>(args)...); });
    }
};
// A plain function pointer whose first parameter is the session, which is the form embind binds as
// a method.
template <auto Method> constexpr auto Guard = &Guarded<Method>::Call;

} // namespace

// Runs once when the module loads, before the page can create a Session.
EMSCRIPTEN_BINDINGS(dip_workbench_session)
{
    // Emscripten's own umask starts at 0777, which would make every file the
    // page saves into the module's memory unreadable to the download that
    // follows: files are made as under a usual umask.
    ::umask(022);
    using emscripten::optional_override;
    // The JavaScript name is "Session"; instances are built with no arguments.
    emscripten::class_<WebSession>("Session")
        .constructor<>()
        .function("reset", Guard<&WebSession::Reset>)
        .function("state", Guard<&WebSession::State>)
        .function("idle", Guard<&WebSession::Idle>)
        .function("warmUp", Guard<&WebSession::WarmUp>)
        .class_function("declarations", &WebSession::Declarations)
        .function("declarations", optional_override([](WebSession&) { return WebSession::Declarations(); }))
        .function("guide", optional_override([](WebSession&) { return GuideJson(); }))
        .function("provideBmp", optional_override([](WebSession& session, const std::string& name, const val& bytes) {
                      // The bytes are copied into a vector before the session sees them, so the
                      // JavaScript array may change afterwards.
                      return Rethrown([&] { return session.ProvideBmp(name, BytesOf(bytes)); });
                  }))
        .function("provideRgba", optional_override([](WebSession& session, const std::string& name, int width,
                                                      int height, const val& rgba) {
                      return Rethrown([&] { return session.ProvideRgba(name, width, height, BytesOf(rgba)); });
                  }))
        .function("forgetFile", Guard<&WebSession::ForgetFile>)
        .function("openBmp", optional_override([](WebSession& session, const std::string& name, const val& bytes,
                                                  const std::string& fit) {
                      return Rethrown([&] { return session.OpenBmp(name, BytesOf(bytes), fit); });
                  }))
        .function("openRgba", optional_override([](WebSession& session, const std::string& name, int width, int height,
                                                   const val& rgba, const std::string& fit) {
                      return Rethrown([&] { return session.OpenRgba(name, width, height, BytesOf(rgba), fit); });
                  }))
        .function("open", Guard<&WebSession::Open>)
        .function("save", Guard<&WebSession::Save>)
        .function("resultBmp", optional_override([](const WebSession& session) {
                      // An empty result becomes JavaScript null, not an empty array.
                      const auto bytes = session.ResultBmp();
                      return bytes ? Bytes(*bytes) : val::null();
                  }))
        .function("readFile", optional_override([](WebSession& session, const std::string& name) {
                      const auto bytes = session.ReadFile(name);
                      return bytes ? Bytes(*bytes) : val::null();
                  }))
        .function("runCommand", Guard<&WebSession::RunCommand>)
        .function("run", Guard<&WebSession::Run>)
        .function("undo", Guard<&WebSession::Undo>)
        .function("redo", Guard<&WebSession::Redo>)
        .function("jumpTo", Guard<&WebSession::JumpTo>)
        .function("runScript", optional_override([](WebSession& session, const std::string& text,
                                                    const std::string& name, const val& onProgress) {
                      // The callback returns false to cancel; anything else goes on.
                      return Rethrown([&] {
                          // The callback is held by reference and used only while RunScript runs.
                          // A missing (undefined or null) callback never cancels, and only a
                          // returned false stops the script.
                          return session.RunScript(text, name, [&onProgress](const std::string& progress) {
                              return onProgress.isUndefined() || onProgress.isNull() || !onProgress(progress).isFalse();
                          });
                      });
                  }))
        .function("beginScript", Guard<&WebSession::BeginScript>)
        .function("stepScript", Guard<&WebSession::StepScript>)
        .function("cancelScript", Guard<&WebSession::CancelScript>)
        .function("picture", optional_override([](const WebSession& session, const std::string& box) {
                      // Bytes copies the picture out, so the returned array stays valid after
                      // later calls.
                      return Rethrown([&] { return Bytes(session.Picture(box)); });
                  }))
        .function("channelValues", optional_override([](const WebSession& session, const std::string& box) {
                      // Copied as an Int32Array, so each channel value keeps its full signed
                      // range.
                      return Rethrown([&] { return CopiedArray("Int32Array", session.ChannelValues(box)); });
                  }))
        .function("pixelReadout", Guard<&WebSession::PixelReadout>)
        .function("magnifier", Guard<&WebSession::Magnifier>)
        .function("spectrumView", Guard<&WebSession::SpectrumView>)
        .function("spectrumViewPicture", optional_override([](WebSession& session, const std::string& options) {
                      return Rethrown([&] { return Bytes(session.SpectrumViewPicture(options)); });
                  }))
        .function("spectrumReadout", Guard<&WebSession::SpectrumReadout>)
        .function("transferView", Guard<&WebSession::TransferView>)
        .function("transferPicture",
                  optional_override([](WebSession& session, const std::string& command, const std::string& params) {
                      return Rethrown([&] { return Bytes(session.TransferPicture(command, params)); });
                  }))
        .function("histogram", Guard<&WebSession::Histogram>)
        .function("histograms", Guard<&WebSession::Histograms>)
        .function("fillGrids", Guard<&WebSession::FillGrids>)
        .function("gridCells", Guard<&WebSession::GridCells>)
        .function("dialog", Guard<&WebSession::Dialog>)
        .function("dialogType", Guard<&WebSession::DialogType>)
        .function("dialogStep", Guard<&WebSession::DialogStep>)
        .function("dialogChoose", Guard<&WebSession::DialogChoose>)
        .function("dialogConfirm", Guard<&WebSession::DialogConfirm>)
        .function("previewBegin", Guard<&WebSession::PreviewBegin>)
        .function("previewLook", Guard<&WebSession::PreviewLook>)
        .function("previewCancel", Guard<&WebSession::PreviewCancel>)
        .function("previewCommit", Guard<&WebSession::PreviewCommit>)
        .function("previewLookLine", Guard<&WebSession::PreviewLookLine>)
        .function("previewCommitLine", Guard<&WebSession::PreviewCommitLine>)
        .function("checkLine", Guard<&WebSession::CheckLine>)
        .function("convolutionPresets", optional_override([](const WebSession&) {
                      // A static preset list; the session argument is unused.
                      return Rethrown([] { return WebSession::ConvolutionPresetsJson(); });
                  }))
        .function("mappingCurve", Guard<&WebSession::MappingCurveJson>)
        .function("spectrumAids", Guard<&WebSession::SpectrumAidsJson>)
        .function("spectrumZoneMap", optional_override([](WebSession& session, const std::string& command, int width,
                                                          int height, bool centred) {
                      return Rethrown([&] { return Bytes(session.SpectrumZoneMap(command, width, height, centred)); });
                  }))
        .function("centredLogResult", optional_override([](const WebSession& session) {
                      return Rethrown([&] { return Bytes(session.CentredLogResult()); });
                  }))
        .function("compareView", Guard<&WebSession::CompareView>)
        .function("compareDifference", optional_override([](const WebSession& session) {
                      return Rethrown([&] {
                          // Returned as a plain JavaScript object with width, height, largest and
                          // a Uint8Array of the RGBA pixels.
                          const WebSession::CompareDifferenceAnswer difference = session.CompareDifference();
                          val answer = val::object();
                          answer.set("width", difference.width);
                          answer.set("height", difference.height);
                          answer.set("largest", difference.largest);
                          answer.set("pixels", Bytes(difference.rgba));
                          return answer;
                      });
                  }))
        .function("compareReadout", Guard<&WebSession::CompareReadout>)
        .function("explain", Guard<&WebSession::Explain>)
        .function("lineProfile", Guard<&WebSession::LineProfileJson>)
        .function("regionStatistics", Guard<&WebSession::RegionStatisticsJson>)
        .function("pictureDistance", Guard<&WebSession::PictureDistanceJson>)
        .function("provideNotchDemo", Guard<&WebSession::ProvideNotchDemo>)
        .function("openNotchDemo", Guard<&WebSession::OpenNotchDemo>)
        .function("maskShapes", Guard<&WebSession::MaskShapesJson>)
        .function("maskMap", optional_override([](WebSession& session, const std::string& line, int width, int height,
                                                  bool centred) {
                      // Like the other picture answers, the map comes back as a copied Uint8Array.
                      return Rethrown([&] { return Bytes(session.MaskMap(line, width, height, centred)); });
                  }));
}
