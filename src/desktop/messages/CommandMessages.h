#pragma once

#include "engine/commands/Command.h"

#include <QString>

// The workbench's wording of what a command, the script parser or the
// session record says, in the interface's language. Command and parameter
// names stay the script's own words.
QString CommandMessageText(const CommandMessage& message);
// A command's outcome: its file error, or its message (with what caused it).
QString OutcomeText(const CommandOutcome& outcome);
