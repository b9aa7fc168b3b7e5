#pragma once

#include "engine/commands/Command.h"
#include "engine/core/TextLanguage.h"

#include <string>

// The workbench's wording, in either of its languages, of what a command, the
// script parser or the session record says: the texts its windows show. The
// batch runner prints the English of CommandMessage::Text() instead; command
// and parameter names stay the script's own words in both.
std::string CommandMessageText(const CommandMessage& message, TextLanguage language);
// A command's outcome: its memory shortage, its file error, or its message
// with what caused it.
std::string OutcomeText(const CommandOutcome& outcome, TextLanguage language);

// A command that could not get the memory it needs ("内存不足（…）：命令没有执行…").
std::string OutOfMemoryMessage(const MemoryShortage& shortage, TextLanguage language);
// The same for what a window could not get: "内存不足（…）".
std::string OutOfMemoryText(const MemoryShortage& shortage, TextLanguage language);
// The notice, given once, that the undo history keeps fewer steps for lack of memory.
std::string UndoShortageMessage(TextLanguage language);
// Said once, when the session file stops being written.
std::string SessionFileStoppedMessage(const CommandMessage& problem, TextLanguage language);

// The question asked before a picture larger than the store is reduced to
// fit: its file name, its size and the size it would get.
std::string ReduceQuestion(const std::string& fileName, long long width, long long height, int fittedWidth,
                           int fittedHeight, TextLanguage language);

// What a script run says: a reason at a line of the script shown as `script`,
// a script file too large to read, and where a cancel stopped the run.
std::string ScriptLineMessage(const std::string& script, int line, const std::string& reason, TextLanguage language);
std::string ScriptTooLargeMessage(const std::string& script, long long bytes, TextLanguage language);
std::string ScriptStoppedBeforeFirstMessage(const std::string& script, TextLanguage language);
std::string ScriptStoppedMessage(const std::string& script, int lastLine, std::string_view lastCommand, int ran,
                                 int count, TextLanguage language);
