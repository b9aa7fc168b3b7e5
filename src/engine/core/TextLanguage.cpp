/*
 * Both WithArguments overloads run one template that copies the pattern character by character and
 * puts argument n in place of %n; inserted text goes straight to the output and is never scanned
 * again.
 */
#include "engine/core/TextLanguage.h"

namespace {

template <class Arguments> std::string Substituted(std::string_view pattern, const Arguments& arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[at + 1] - '1');
            // With two arguments, %3 fails this test, and both of its characters are copied as
            // they stand.
            if (index < arguments.size()) {
                text += *(arguments.begin() + static_cast<std::ptrdiff_t>(index));
                ++at;
                continue;
            }
        }
        text += c;
    }
    return text;
}

} // namespace

std::string WithArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    return Substituted(pattern, arguments);
}

std::string WithArguments(std::string_view pattern, const std::vector<std::string>& arguments)
{
    return Substituted(pattern, arguments);
}
