#include "io/DecoderMessages.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace {

// More than any decoder says about one file; a crafted file may make libtiff
// repeat a warning for every field.
constexpr std::size_t MaxHeldBytes = 64 * 1024;

thread_local DecoderMessages* current = nullptr;

// One decode at a time may take standard error over.
std::mutex errorTaken;

QtMessageHandler previousHandler = nullptr;

void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A fatal message ends the program: it must be seen.
    if (type == QtFatalMsg || !DecoderMessages::Collect(context.category, message.toStdString()))
        previousHandler(type, context, message);
}

void InstallHandlerOnce()
{
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(HandleQtMessage);
        return true;
    }();
    (void)installed;
}

} // namespace

DecoderMessages::DecoderMessages()
{
    InstallHandlerOnce();
    outer_ = current;
    if (outer_ != nullptr)
        return; // an outer decode on this thread already holds everything back
    errorLock_ = std::unique_lock<std::mutex>(errorTaken);
    owner_ = std::this_thread::get_id();
    const cookie_io_functions_t functions{nullptr, &DecoderMessages::WriteError, nullptr, nullptr};
    errorStream_ = fopencookie(this, "w", functions);
    if (errorStream_ != nullptr) {
        std::setvbuf(errorStream_, nullptr, _IONBF, 0);
        // The C library lets its standard streams be assigned; libpng and
        // libtiff write to whatever stderr is when they speak.
        previousError_ = stderr;
        stderr = errorStream_;
    }
    current = this;
}

DecoderMessages::~DecoderMessages()
{
    if (outer_ != nullptr)
        return;
    current = nullptr;
    if (errorStream_ != nullptr) {
        stderr = previousError_;
        std::fclose(errorStream_);
    }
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

ssize_t DecoderMessages::WriteError(void* cookie, const char* bytes, std::size_t size)
{
    auto* self = static_cast<DecoderMessages*>(cookie);
    if (std::this_thread::get_id() != self->owner_)
        return static_cast<ssize_t>(std::fwrite(bytes, 1, size, self->previousError_));
    self->errorText_.append(bytes, std::min(size, MaxHeldBytes - std::min(MaxHeldBytes, self->errorText_.size())));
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
