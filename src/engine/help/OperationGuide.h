#pragma once

#include "engine/core/TextLanguage.h"

#include <string>
#include <string_view>
#include <vector>

// The operation guide: a page for what each button of the main window does,
// in Chinese and English, read from the page files the build embeds, so the
// desktop, the web page and any other shell show the same texts.
struct GuidePage {
    // The page's name: the command it explains (fft, linear, ...) or the
    // window (histograms, transform-data, pixel-data, ...).
    std::string id;
    // The main window's buttons (their object names) that lead to the page.
    std::vector<std::string> buttons;
    // The canonical script lines the page's "run" button runs on the built-in
    // picture, one command a line; none where opening that picture is the show.
    std::vector<std::string> script;
    // A window button pressed after the script (the histogram, the listings),
    // or "".
    std::string then;
    BilingualText title;
    // Plain text, one formula or rule a line.
    BilingualText formula;
    // What to look for in the result, as a teacher would point it out.
    BilingualText look;

    // The script lines joined, one command a line, ending in a line break.
    std::string ScriptText() const;
};

// Every page, in the order of the list the guide shows (the button table's
// two columns, top to bottom).
const std::vector<GuidePage>& GuidePages();
const GuidePage* FindGuidePage(std::string_view id);
// The page of a main-window button, or null.
const GuidePage* GuidePageOfButton(std::string_view button);
// The page of a script command (its dialog's F1), or null.
const GuidePage* GuidePageOfCommand(std::string_view command);
