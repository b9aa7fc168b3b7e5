/*
 * Reads the text from web/Json.h back with nlohmann::json. JsonWriter's output must parse to
 * exactly the values written. ParseFlatObject must take an object whose members are all scalars,
 * and refuse anything else with a non-empty error.
 */
#include "web/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(Json, WrittenTextReadsBackToTheSameValues)
{
    JsonWriter json;
    // The string mixes quotes, a backslash, a newline, a tab, the control byte 0x01 and UTF-8
    // Chinese, so escaping must be exact both ways. The NaN member must come back as null. The
    // integer is the smallest 32-bit value.
    json.BeginObject()
        .Member("text", std::string("\"quoted\"\\ \n\t\x01 中文"))
        .Member("third", 1.0 / 3)
        .Member("nothing", std::nan(""))
        .Key("list")
        .BeginArray()
        .Integer(-2147483648LL)
        .Bool(false)
        .BeginObject()
        .EndObject()
        .EndArray()
        .EndObject();
    const nlohmann::json read = nlohmann::json::parse(json.Text());
    EXPECT_EQ(read["text"], "\"quoted\"\\ \n\t\x01 中文");
    // Exact equality on one third means the writer prints enough digits for the double to read
    // back bit for bit.
    EXPECT_EQ(read["third"].get<double>(), 1.0 / 3);
    EXPECT_TRUE(read["nothing"].is_null());
    EXPECT_EQ(read["list"], nlohmann::json::parse(R"([-2147483648, false, {}])"));
}

TEST(Json, FlatObjectsAreReadAndAnythingElseRefused)
{
    const auto read =
        ParseFlatObject(R"( {"a": -1.5e2, "b": "x\u00e9\ud83d\ude00\"", "c": true, "d": false, "e": null} )");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("a").number, -150.0);
    EXPECT_EQ(read->at("b").text, "xé😀\"");
    EXPECT_TRUE(read->at("c").truth);
    EXPECT_FALSE(read->at("d").truth);
    EXPECT_EQ(read->at("d").kind, JsonScalar::Kind::Bool);
    EXPECT_EQ(read->at("e").kind, JsonScalar::Kind::Null);
    EXPECT_TRUE(ParseFlatObject("{}"));
    // Each text breaks one rule: empty input, an array, a cut member, a missing colon, a trailing
    // comma, text after the object, array and object values, a short escape, an open string, an
    // exponent without digits, an unquoted key, a misspelt literal, and a high surrogate followed
    // by a non-surrogate.
    for (const char* refused :
         {"", "[1]", "{\"a\":", "{\"a\" 1}", "{\"a\":1,}", "{\"a\":1} x", "{\"a\":[1]}", "{\"a\":{}}",
          "{\"a\":\"\\u12\"}", "{\"a\":\"open}", "{\"a\":1e}", "{a:1}", "{\"a\":tru}", "{\"a\":\"\\ud83d\\u0041\"}"}) {
        std::string error;
        EXPECT_FALSE(ParseFlatObject(refused, &error)) << refused;
        EXPECT_FALSE(error.empty()) << refused;
    }
}

} // namespace
