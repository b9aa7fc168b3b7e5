/*
 * Writes JSON text piece by piece, and reads back one flat object. JsonWriter appends to text_ as
 * calls arrive and keeps in filled_ one entry per open object or array, saying whether it holds a
 * value yet. BeforeValue reads that entry to decide on a comma, and afterKey_ keeps the comma away
 * from the value that follows a key. The writer checks no nesting, so callers must match each
 * Begin with its End and give a Key before each member. FlatObjectReader walks a string_view with
 * one cursor, and ParseFlatObject wraps it.
 */
#include "web/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// An object is itself a value of whatever holds it, so BeforeValue runs first; its own entry then
// starts empty.
JsonWriter& JsonWriter::BeginObject()
{
    BeforeValue();
    text_ += '{';
    filled_.push_back(false);
    return *this;
}

// Closing writes no comma and pops the innermost entry without checking that it belongs to an
// object.
JsonWriter& JsonWriter::EndObject()
{
    text_ += '}';
    filled_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    text_ += '[';
    filled_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    text_ += ']';
    filled_.pop_back();
    return *this;
}

// The key goes through String, so the key is what takes the comma; afterKey_ then spares the
// member's value one.
JsonWriter& JsonWriter::Key(std::string_view key)
{
    String(key);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

// Traced for {"a":1,"b":2}: key a finds its entry empty, writes no comma and marks it; value 1
// follows a key and only clears afterKey_; key b finds the entry marked and writes a comma. With
// nothing open, no comma is ever written.
void JsonWriter::BeforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!filled_.empty()) {
        if (filled_.back())
            text_ += ',';
        filled_.back() = true;
    }
}

JsonWriter& JsonWriter::String(std::string_view text)
{
    BeforeValue();
    text_ += '"';
    // Bytes from 0x80 up are copied as they are, so UTF-8 text passes through unchanged.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': text_ += "\\\""; break;
        case '\\': text_ += "\\\\"; break;
        case '\n': text_ += "\\n"; break;
        case '\r': text_ += "\\r"; break;
        case '\t': text_ += "\\t"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                text_ += escaped;
            } else {
                text_ += c;
            }
        }
    }
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Number(double value)
{
    // NaN and the infinities have no JSON form and are written as null.
    if (!std::isfinite(value))
        return Null();
    BeforeValue();
    char number[32];
    // 17 significant digits are enough for any double to read back as the same value: 0.1 is
    // written 0.10000000000000001, and a float widened to double keeps its exact value.
    std::snprintf(number, sizeof number, "%.17g", value);
    text_ += number;
    return *this;
}

JsonWriter& JsonWriter::Integer(long long value)
{
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    text_ += "null";
    return *this;
}

// The text is inserted as it is; it must be one complete JSON value, as StateJson gives.
JsonWriter& JsonWriter::Raw(std::string_view json)
{
    BeforeValue();
    text_ += json;
    return *this;
}

namespace {

// The cursor at_ only moves forward and is never reset, so each reader serves one Read.
class FlatObjectReader {
public:
    explicit FlatObjectReader(std::string_view json) : json_(json) {}

    // Reads the opening brace, then name, colon and scalar for each member, until a closing brace.
    // A name given twice keeps its last value, since each member is assigned into the map.
    std::optional<std::map<std::string, JsonScalar>> Read(std::string& error)
    {
        std::map<std::string, JsonScalar> members;
        SkipBlanks();
        if (!Take('{'))
            return Fail(error, "an object must start with {");
        SkipBlanks();
        if (Take('}'))
            return Finish(error, std::move(members));
        for (;;) {
            SkipBlanks();
            std::optional<std::string> key = ReadString();
            if (!key)
                return Fail(error, "a member's name must be a string");
            SkipBlanks();
            if (!Take(':'))
                return Fail(error, "a member's name must be followed by :");
            SkipBlanks();
            std::optional<JsonScalar> value = ReadScalar();
            if (!value)
                return Fail(error, "the value of \"" + *key + "\" must be a number, a string, true, false or null");
            members[*key] = std::move(*value);
            SkipBlanks();
            if (Take('}'))
                return Finish(error, std::move(members));
            if (!Take(','))
                return Fail(error, "members must be separated by ,");
        }
    }

private:
    static std::nullopt_t Fail(std::string& error, std::string reason)
    {
        error = std::move(reason);
        return std::nullopt;
    }
    // Only blanks may follow the closing brace: {} x is refused.
    std::optional<std::map<std::string, JsonScalar>> Finish(std::string& error,
                                                            std::map<std::string, JsonScalar> members)
    {
        SkipBlanks();
        if (at_ != json_.size())
            return Fail(error, "text after the object");
        return members;
    }
    void SkipBlanks()
    {
        while (at_ < json_.size() &&
               (json_[at_] == ' ' || json_[at_] == '\t' || json_[at_] == '\n' || json_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c)
    {
        if (at_ < json_.size() && json_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word)
    {
        // substr stops at the end of the text, so a word cut short by the end compares unequal and
        // nothing is taken.
        if (json_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    // Encodes a code point in one to four UTF-8 bytes by range: 0x4E2D, below 0x10000, becomes E4
    // B8 AD.
    static void AppendUtf8(std::string& text, unsigned code)
    {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::optional<unsigned> ReadHex4()
    {
        // Fails when fewer than four characters remain; on a bad digit the cursor has already
        // moved past it.
        if (at_ + 4 > json_.size())
            return std::nullopt;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = json_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return code;
    }
    // Undoes the escapes and copies every other character as it is, raw control bytes included.
    // Text that ends before the closing quote gives nothing.
    std::optional<std::string> ReadString()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string text;
        while (at_ < json_.size()) {
            const char c = json_[at_++];
            if (c == '"')
                return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (at_ >= json_.size())
                return std::nullopt;
            const char escaped = json_[at_++];
            switch (escaped) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                std::optional<unsigned> code = ReadHex4();
                if (!code)
                    return std::nullopt;
                // A surrogate pair stands for one character beyond the first plane.
                if (*code >= 0xD800 && *code < 0xDC00 && TakeWord("\\u")) {
                    const std::optional<unsigned> low = ReadHex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000)
                        return std::nullopt;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                AppendUtf8(text, *code);
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // Tries a string, true or false, null, then a number. The value starts as Null, so a null
    // needs nothing more than its word.
    std::optional<JsonScalar> ReadScalar()
    {
        JsonScalar value;
        if (at_ < json_.size() && json_[at_] == '"') {
            std::optional<std::string> text = ReadString();
            if (!text)
                return std::nullopt;
            value.kind = JsonScalar::Kind::Text;
            value.text = std::move(*text);
            return value;
        }
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonScalar::Kind::Bool;
            // The word just taken is the last text before the cursor, so it ends in true exactly
            // when true was read.
            value.truth = json_.substr(0, at_).ends_with("true");
            return value;
        }
        if (TakeWord("null"))
            return value;
        const std::size_t start = at_;
        // Gathers the run of sign, point, exponent and digit characters, then requires strtod to
        // use all of it: 1e3 gives 1000, while 1-2 stops strtod at the minus and is refused. Words
        // such as inf end the run at once and are refused.
        while (at_ < json_.size() && (std::string_view("+-.eE0123456789").find(json_[at_]) != std::string_view::npos))
            ++at_;
        if (start == at_)
            return std::nullopt;
        const std::string number(json_.substr(start, at_ - start));
        char* end = nullptr;
        value.number = std::strtod(number.c_str(), &end);
        if (end != number.c_str() + number.size())
            return std::nullopt;
        value.kind = JsonScalar::Kind::Number;
        return value;
    }

    std::string_view json_;
    std::size_t at_ = 0;
};

} // namespace

// The reason is copied out only on failure and only when the caller gives somewhere to put it.
std::optional<std::map<std::string, JsonScalar>> ParseFlatObject(std::string_view json, std::string* error)
{
    std::string reason;
    auto members = FlatObjectReader(json).Read(reason);
    if (!members && error != nullptr)
        *error = std::move(reason);
    return members;
}
