#pragma once

#include "engine/core/TextLanguage.h"

// The language the interface speaks now, in which the messages are worded.
// The language switch sets it before the windows set their texts again.
TextLanguage InterfaceLanguage();
void SetInterfaceLanguage(TextLanguage language);
