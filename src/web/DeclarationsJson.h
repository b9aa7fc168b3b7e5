#pragma once

#include <string>

// Everything the web page builds its controls from, as JSON, made from the
// engine's own declarations so that nothing is written a second time: every
// command (its name, descriptions, gate, flag, what it writes, its history
// move, its parameters with their limits, defaults and choice words), the
// parameter dialogs (their controls, starting limits and values, and which of
// them couple), and the main window's buttons.
std::string DeclarationsJson();
