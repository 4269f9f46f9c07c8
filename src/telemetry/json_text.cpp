/*
 * Turns the station's 8-bit texts into JSON: a text is checked as UTF-8, widened from Latin-1 when
 * the check fails, then quoted and escaped. JsonWriter appends keys and values to one string and
 * inserts the commas itself, tracking only whether the next item is first in its container or
 * follows a key.
 */
#include "telemetry/json_text.h"

#include <cmath>
#include <cstdio>

namespace tqv {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], 0 when invalid.
std::size_t utf8_sequence(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (b < 0x80)
        return 1;
    // A lead byte's top bits give the length; continuation bytes (10xxxxxx) and bytes from 0xF8 up
    // match no branch and return 0.
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Example: C0 80 decodes to 0, below the two-byte minimum 0x80, so it is rejected as overlong.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string utf8_of_8bit(std::string_view text)
{
    // All or nothing: one bad sequence makes every high byte be read as Latin-1, including bytes
    // that formed valid UTF-8 elsewhere in the same text.
    if (valid_utf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            // Latin-1 byte 0xE9 becomes C3 A9: its top two bits go into the lead byte, its low six
            // into the continuation byte.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string json_string(std::string_view text)
{
    const std::string utf8 = utf8_of_8bit(text);
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20 || b == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", b);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::separate()
{
    // A value right after its key takes no comma; the flag is used up by that one value.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_)
        out_ += ',';
    first_ = false;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    separate();
    out_ += json_string(name);
    out_ += ':';
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text)
{
    separate();
    out_ += json_string(text);
    return *this;
}

JsonWriter& JsonWriter::value(long long number)
{
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number)
{
    separate();
    if (!std::isfinite(number)) {
        out_ += "null";  // JSON has no NaN or infinity
        return *this;
    }
    char buf[32];
    // Six significant digits: 3.14159265 gives 3.14159 and 1234567.0 gives 1.23457e+06, both valid
    // JSON numbers.
    std::snprintf(buf, sizeof buf, "%.6g", number);
    out_ += buf;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::begin_object()
{
    separate();
    out_ += '{';
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::end_object()
{
    out_ += '}';
    // The closed container is itself an item, so a sibling after it needs a comma.
    first_ = false;
    return *this;
}

JsonWriter& JsonWriter::begin_array()
{
    separate();
    out_ += '[';
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::end_array()
{
    out_ += ']';
    first_ = false;
    return *this;
}

}  // namespace tqv
