#pragma once

#include "engine/commands/CommandMessage.h"
#include "engine/io/FileReason.h"

#include <string_view>

// The names the web page reads a message's kind by: the enumerators' own.
std::string_view KindName(CommandMessage::Kind kind);
std::string_view KindName(FileReason::Kind kind);
