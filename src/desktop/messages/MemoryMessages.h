#pragma once

#include "engine/commands/Command.h"

#include <QString>

// The workbench's wording, in the interface's language, of a command that
// could not get the memory it needs ("内存不足（…）：命令没有执行…").
QString OutOfMemoryMessage(const MemoryShortage& shortage);
// The same for what a window could not get: "内存不足（…）".
QString OutOfMemoryText(const MemoryShortage& shortage);
// The notice, given once, that the undo history keeps fewer steps for lack
// of memory.
QString UndoShortageMessage();
