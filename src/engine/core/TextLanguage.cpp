#include "engine/core/TextLanguage.h"

std::string WithArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[at + 1] - '1');
            if (index < arguments.size()) {
                text += *(arguments.begin() + index);
                ++at;
                continue;
            }
        }
        text += c;
    }
    return text;
}
