#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON text as it goes: values in order, objects and arrays opened and
// closed, the commas put in by the writer. Numbers are written so that they
// read back to the same double; a number that is no finite value is null.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The key of the next member of the open object.
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view text);
    JsonWriter& Number(double value);
    JsonWriter& Integer(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // JSON text made elsewhere, taken as the next value.
    JsonWriter& Raw(std::string_view json);

    // Shorthands for a member of the open object.
    JsonWriter& Member(std::string_view key, std::string_view text) { return Key(key).String(text); }
    JsonWriter& Member(std::string_view key, const char* text) { return Key(key).String(text); }
    JsonWriter& Member(std::string_view key, const std::string& text) { return Key(key).String(text); }
    JsonWriter& Member(std::string_view key, bool value) { return Key(key).Bool(value); }
    JsonWriter& Member(std::string_view key, int value) { return Key(key).Integer(value); }
    JsonWriter& Member(std::string_view key, long long value) { return Key(key).Integer(value); }
    JsonWriter& Member(std::string_view key, double value) { return Key(key).Number(value); }

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    void BeforeValue();

    std::string text_;
    // Per open object or array: whether it holds a value yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

// A value of a flat JSON object, as the page passes parameters and options:
// a number, a text or true/false.
struct JsonScalar {
    enum class Kind { Number, Text, Bool, Null };
    Kind kind = Kind::Null;
    double number = 0.0;
    std::string text;
    bool truth = false;
};

// Reads a JSON object whose values are numbers, texts, true, false or null
// (no nested objects or arrays): the members by name, or nothing when the
// text is not such an object (why in `error`).
std::optional<std::map<std::string, JsonScalar>> ParseFlatObject(std::string_view json, std::string* error = nullptr);
