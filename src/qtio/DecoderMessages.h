#pragma once

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

// Holds back what the picture decoders say while this thread decodes: Qt's
// messages (the JPEG reader's and libpng's warnings come through them) and
// the lines libpng and libtiff write to standard error themselves. The loader
// turns them into the reason of its refusal, so the user reads that alone;
// what other threads write meanwhile passes through as it would.
class DecoderMessages {
public:
    DecoderMessages();
    ~DecoderMessages();
    DecoderMessages(const DecoderMessages&) = delete;
    DecoderMessages& operator=(const DecoderMessages&) = delete;

    struct QtMessage {
        std::string category;
        std::string text;
    };
    const std::vector<QtMessage>& QtMessages() const { return qtMessages_; }
    // The lines written to standard error, in order, without their line ends.
    std::vector<std::string> ErrorLines() const;

    // Called from Qt's message handler and from the standard-error stream,
    // on the thread that speaks: they hold back only what this thread says.
    static bool Collect(const char* category, std::string text);
    static ssize_t WriteError(void* cookie, const char* bytes, std::size_t size);

private:
    std::vector<QtMessage> qtMessages_;
    std::string errorText_;
    std::unique_lock<std::mutex> errorLock_;
};
