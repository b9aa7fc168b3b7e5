#pragma once

#include <string>

// The lines printed on a usage error: the program's forms, one a line.
std::string BatchUsage();

// The whole `--help` text: the forms, the options and every command of
// AllCommands() with its path argument and its parameters (limits or choice
// words, and the default), written from the declarations themselves.
std::string BatchHelp();
