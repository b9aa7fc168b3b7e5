#pragma once

#include <string>

// The operation guide's pages as JSON for the page: {"pages": [{"id",
// "buttons", "script", "then", "title", "formula", "look"}]}, each text as
// {"zh": ..., "en": ...}, in the order the guide lists them.
std::string GuideJson();
