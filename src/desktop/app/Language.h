#pragma once

#include "engine/core/TextLanguage.h"

#include <QString>

// The languages of the workbench's interface. Chinese is the language of the
// source texts; English comes from the Qt Linguist translation, and for the
// messages from the engine's wording.
using Language = TextLanguage;

// Chinese for a zh_* system locale, English for any other.
Language SystemLanguage();
// The language last chosen in the Language menu, or the system's.
Language SavedLanguage();
void SaveLanguage(Language language);

// Loads the workbench's and Qt's own translations for `language` in place of
// the ones loaded before; every window then gets a LanguageChange event and
// sets its texts again. False (the interface staying Chinese) when the
// workbench's translation file cannot be found or read.
bool ApplyLanguage(Language language);
Language CurrentLanguage();
// Unloads every translation: the source texts, as before the first ApplyLanguage.
void RemoveTranslations();

// The folder the workbench's .qm files are read from: the installed
// <prefix>/share/dipwb/translations beside the executable's bin folder, or
// the build tree's folder when run from there.
QString TranslationsFolder();
