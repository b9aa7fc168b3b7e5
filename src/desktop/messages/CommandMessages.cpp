/*
 * Wraps the engine's command wordings for Qt, reading the interface's current language at each
 * call and returning the text as a QString.
 */
#include "desktop/messages/CommandMessages.h"

#include "desktop/messages/InterfaceLanguage.h"
#include "engine/commands/CommandWording.h"

QString CommandMessageText(const CommandMessage& message)
{
    return QString::fromStdString(::CommandMessageText(message, InterfaceLanguage()));
}

QString OutcomeText(const CommandOutcome& outcome)
{
    return QString::fromStdString(::OutcomeText(outcome, InterfaceLanguage()));
}
