#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The two languages the workbench speaks to a user. Chinese is the language of
// its own texts; English is their translation. A shell words the engine's
// messages in either (the batch runner keeps its own English lines).
enum class TextLanguage { Chinese, English };

// One text in both languages.
struct BilingualText {
    std::string zh;
    std::string en;
    const std::string& In(TextLanguage language) const { return language == TextLanguage::English ? en : zh; }
    bool operator==(const BilingualText&) const = default;
};

// The pattern with %1 .. %9 replaced by the arguments in one pass: a marker
// without an argument stays as it is, and an argument's own "%2" is never
// replaced again (as Qt's arg() with several arguments does).
std::string WithArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments);
// The same with arguments made at run time.
std::string WithArguments(std::string_view pattern, const std::vector<std::string>& arguments);
// The same pattern in the language's wording: `zh` or `en`.
inline std::string Worded(TextLanguage language, std::string_view zh, std::string_view en,
                          std::initializer_list<std::string_view> arguments = {})
{
    return WithArguments(language == TextLanguage::English ? en : zh, arguments);
}
