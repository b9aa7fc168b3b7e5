#pragma once

#include "engine/core/PictureStore.h"

#include <array>
#include <string>
#include <string_view>

// The 26 command buttons of the main window (Form1), as every shell lays
// them out: where each sits in the 382 x 404 client area, its place in the
// tab order, its caption, and what it does: run a command (whose declaration
// gives its tip in both languages) or open a window (with a tip of its own).
// The captions and the windows' tips are the Chinese source texts of the
// translation file (context "MainWindow"), which holds their English.
struct MainButton {
    std::string_view name; // the Qt object name
    int left = 0;
    int top = 0;
    int width = 75;
    int height = 25;
    int tabIndex = 0;
    std::string_view caption;
    // The command the button runs (after its dialog, if it has one), or "".
    std::string_view command;
    // A window button's tip; a command button's is its command's description.
    std::string_view tip;
};

inline constexpr int MainClientWidth = 382;
inline constexpr int MainClientHeight = 404;

const std::array<MainButton, 26>& MainButtons();
const MainButton* FindMainButton(std::string_view name);
// The context of the captions and tips in the translation file.
inline constexpr std::string_view MainButtonsContext = "MainWindow";

// Whether a button can be pressed with the store as it is: every one can,
// but the processed histogram only once the picture has been equalised.
bool MainButtonEnabled(const MainButton& button, const PictureStore& store);
