/*
 * Adapts the engine's memory-shortage wordings to Qt: each call reads the current interface
 * language, so text made after a language switch comes out in the new language.
 */
#include "desktop/messages/MemoryMessages.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "engine/commands/CommandWording.h"

QString OutOfMemoryMessage(const MemoryShortage& shortage)
{
    return QString::fromStdString(::OutOfMemoryMessage(shortage, InterfaceLanguage()));
}

QString OutOfMemoryText(const MemoryShortage& shortage)
{
    return QString::fromStdString(::OutOfMemoryText(shortage, InterfaceLanguage()));
}

QString UndoShortageMessage() { return QString::fromStdString(::UndoShortageMessage(InterfaceLanguage())); }
