/*
 * Reads the operation guide once from the files the build embeds. index.txt lists each page as
 * "[id]" followed by key lines, and each id names two page files, id.zh.md and id.en.md, whose
 * title and "## formula" and "## look" sections fill the bilingual texts. GuidePages keeps the
 * result in a function-local static that is built on the first call. Every lookup scans that
 * vector and returns a pointer into it. A missing file or a stray index line throws
 * std::logic_error.
 */
#include "engine/help/OperationGuide.h"

#include "engine/help/GuideFiles.h"

#include <stdexcept>

namespace {

std::string_view Trimmed(std::string_view text)
{
    // A text made only of spaces, tabs, CRs and line feeds trims to an empty view.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Splits on '\n' and keeps any '\r'. A final line break adds no empty last line: "a\nb\n" gives
// {"a", "b"}, while "a\n\nb" gives {"a", "", "b"}.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Splits on single spaces only, so runs of spaces collapse and a tab stays inside its word; " a
// b" gives {"a", "b"}.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
        const auto end = text.find(' ', at);
        words.emplace_back(text.substr(at, end - at));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return words;
}

std::string_view FileText(std::string_view name)
{
    for (const GuideFile& file : GuideFiles())
        if (file.name == name)
            return file.text;
    // The build embeds every file the index names; a missing one is a build fault.
    throw std::logic_error("the operation guide has no file " + std::string(name));
}

// A page file: "# title", then "## formula" and "## look", each section's
// text up to the next. The section words stay in English in both languages.
struct PageText {
    std::string title;
    std::string formula;
    std::string look;
};

PageText ReadPage(std::string_view text)
{
    PageText page;
    // Points at the field being collected, or is null outside "formula" and "look", so the text of
    // any other section is dropped until the next heading.
    std::string* section = nullptr;
    std::string body;
    auto close = [&] {
        if (section)
            *section = std::string(Trimmed(body));
        body.clear();
    };
    for (std::string_view line : Lines(text)) {
        // Strips the CR of CRLF files so that headings and bodies compare and trim alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with("## ")) {
            close();
            const std::string_view name = Trimmed(line.substr(3));
            section = name == "formula" ? &page.formula : name == "look" ? &page.look : nullptr;
        } else if (line.starts_with("# ") && page.title.empty()) {
            page.title = std::string(Trimmed(line.substr(2)));
        } else if (section) {
            body.append(line).push_back('\n');
        }
    }
    // The last section has no heading after it, so it is stored here.
    close();
    return page;
}

// index.txt: a "[id]" line per page, then "buttons = ...", any number of
// "script = ..." lines and an optional "then = ..." line.
std::vector<GuidePage> ReadGuide()
{
    std::vector<GuidePage> pages;
    for (std::string_view line : Lines(FileText("index.txt"))) {
        line = Trimmed(line);
        // Lines starting with '#' are index comments.
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            // A "[id]" line opens a new page, and the key lines that follow apply to it.
            pages.emplace_back().id = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (pages.empty() || equals == std::string_view::npos)
            throw std::logic_error("the operation guide's index has a stray line: " + std::string(line));
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        GuidePage& page = pages.back();
        // Unknown keys are ignored. A repeated "buttons" or "then" line replaces the earlier
        // value, while "script" lines add up in order.
        if (key == "buttons")
            page.buttons = Words(value);
        else if (key == "script")
            page.script.emplace_back(value);
        else if (key == "then")
            page.then = std::string(value);
    }
    for (GuidePage& page : pages) {
        // Both language files must exist for every page, or FileText throws.
        const PageText zh = ReadPage(FileText(page.id + ".zh.md"));
        const PageText en = ReadPage(FileText(page.id + ".en.md"));
        page.title = {zh.title, en.title};
        page.formula = {zh.formula, en.formula};
        page.look = {zh.look, en.look};
    }
    return pages;
}

} // namespace

std::string GuidePage::ScriptText() const
{
    std::string text;
    for (const std::string& line : script)
        text.append(line).push_back('\n');
    return text;
}

const std::vector<GuidePage>& GuidePages()
{
    // Built on the first call. If ReadGuide throws, the static is left uninitialised and the next
    // call tries again.
    static const std::vector<GuidePage> pages = ReadGuide();
    return pages;
}

const GuidePage* FindGuidePage(std::string_view id)
{
    for (const GuidePage& page : GuidePages())
        if (page.id == id)
            return &page;
    return nullptr;
}

const GuidePage* GuidePageOfButton(std::string_view button)
{
    for (const GuidePage& page : GuidePages())
        for (const std::string& name : page.buttons)
            if (name == button)
                return &page;
    return nullptr;
}

const GuidePage* GuidePageOfCommand(std::string_view command)
{
    // The pages of the commands are named after them.
    return FindGuidePage(command);
}
