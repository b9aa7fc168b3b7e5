#include "qtio/DecoderMessages.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// More than any decoder says about one file; a crafted file may make libtiff
// repeat a warning for every field.
constexpr std::size_t MaxHeldBytes = 64 * 1024;

// The decode this thread runs, if any. Only the thread holding errorTaken
// sets it, so a thread that finds its own is the one standard error is held for.
thread_local DecoderMessages* current = nullptr;

std::mutex errorTaken;

// The stream stderr points to while a decode holds it. It is made once and
// never closed: another thread may still be writing through it when the
// decode ends, and then its lines go on to the real standard error.
struct ErrorStream {
    FILE* real = nullptr;
    FILE* held = nullptr;
};

ErrorStream& TheErrorStream()
{
    static ErrorStream stream = [] {
        const cookie_io_functions_t functions{nullptr, &DecoderMessages::WriteError, nullptr, nullptr};
        ErrorStream made{stderr, fopencookie(nullptr, "w", functions)};
        if (made.held != nullptr)
            std::setvbuf(made.held, nullptr, _IONBF, 0);
        return made;
    }();
    return stream;
}

// Qt's handler before ours, which gets every message not held back. Another
// thread may speak between our handler's installation and this being set.
std::atomic<QtMessageHandler> previousHandler{nullptr};

void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A fatal message ends the program: it must be seen.
    if (type != QtFatalMsg && DecoderMessages::Collect(context.category, message.toStdString()))
        return;
    QtMessageHandler previous = nullptr;
    while ((previous = previousHandler.load(std::memory_order_acquire)) == nullptr)
        std::this_thread::yield();
    previous(type, context, message);
}

void InstallHandlerOnce()
{
    static const bool installed = [] {
        previousHandler.store(qInstallMessageHandler(HandleQtMessage), std::memory_order_release);
        return true;
    }();
    (void)installed;
}

} // namespace

DecoderMessages::DecoderMessages()
{
    InstallHandlerOnce();
    if (current != nullptr)
        return; // an outer decode on this thread already holds everything back
    errorLock_ = std::unique_lock<std::mutex>(errorTaken);
    const ErrorStream& stream = TheErrorStream();
    // The C library lets its standard streams be assigned; libpng and
    // libtiff write to whatever stderr is when they speak.
    if (stream.held != nullptr)
        stderr = stream.held;
    current = this;
}

DecoderMessages::~DecoderMessages()
{
    if (current != this)
        return;
    stderr = TheErrorStream().real;
    current = nullptr;
}

bool DecoderMessages::Collect(const char* category, std::string text)
{
    DecoderMessages* self = current;
    if (self == nullptr)
        return false;
    if (self->qtMessages_.size() < 256)
        self->qtMessages_.push_back({category ? category : "", std::move(text)});
    return true;
}

ssize_t DecoderMessages::WriteError(void*, const char* bytes, std::size_t size)
{
    DecoderMessages* self = current;
    if (self == nullptr)
        return static_cast<ssize_t>(std::fwrite(bytes, 1, size, TheErrorStream().real));
    std::string& text = self->errorText_;
    text.append(bytes, std::min(size, MaxHeldBytes - std::min(MaxHeldBytes, text.size())));
    return static_cast<ssize_t>(size);
}

std::vector<std::string> DecoderMessages::ErrorLines() const
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < errorText_.size()) {
        std::size_t end = errorText_.find('\n', start);
        if (end == std::string::npos)
            end = errorText_.size();
        if (end > start)
            lines.push_back(errorText_.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
