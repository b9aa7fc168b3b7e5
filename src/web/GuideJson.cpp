/*
 * Writes the operation guide's pages as one object holding a pages array. Each page gives its id,
 * button names, script lines and next step as plain strings, and its title, formula and look as
 * {zh, en} pairs through Texts.
 */
#include "web/GuideJson.h"

#include "engine/help/OperationGuide.h"
#include "web/Json.h"

namespace {

// Adds one keyed {zh, en} member to the open page object.
void Texts(JsonWriter& json, std::string_view key, const BilingualText& text)
{
    json.Key(key).BeginObject().Member("zh", text.zh).Member("en", text.en).EndObject();
}

} // namespace

std::string GuideJson()
{
    JsonWriter json;
    json.BeginObject().Key("pages").BeginArray();
    for (const GuidePage& page : GuidePages()) {
        json.BeginObject().Member("id", page.id);
        json.Key("buttons").BeginArray();
        for (const std::string& button : page.buttons)
            json.String(button);
        json.EndArray().Key("script").BeginArray();
        for (const std::string& line : page.script)
            json.String(line);
        json.EndArray().Member("then", page.then);
        Texts(json, "title", page.title);
        Texts(json, "formula", page.formula);
        Texts(json, "look", page.look);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Take();
}
