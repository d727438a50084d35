/*
 * Builds indented JSON text in one string as the calls arrive, with a stack holding one flag per
 * open container. Each key and value first passes through beforeValue, which places the comma and
 * line break, or nothing when a key has just been written. Calls must nest properly: every begin
 * needs its matching end, and in an object each key is followed by one value. Strings and keys go
 * through quote, floating-point numbers through formatNumber.
 */
#include "tools/lwinfo/JsonWriter.h"

#include <cmath>
#include <cstdio>

namespace tools {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto lead = std::uint8_t(text[i]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t code = 0;
    // Leads C0 and C1 could only start overlong forms and are left out. For C3 A9 the lead gives
    // 3, and the next byte makes (3 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = std::uint8_t(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates: E0 80 80 decodes to 0,
    // below the minimum 0x800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendEscape(std::string& out, unsigned code)
{
    // Backslash, u, four digits and the end zero take seven bytes; the callers pass one byte's
    // value, so four digits suffice.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

}  // namespace

std::string JsonWriter::quote(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = std::uint8_t(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                appendEscape(out, c);
                // Only the bad byte is passed over, so a valid sequence right after it is still
                // kept.
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                appendEscape(out, c);
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

void JsonWriter::newline()
{
    out_ += '\n';
    out_.append(hasItems_.size() * 2, ' ');
}

void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // The outermost value gets neither comma nor line break.
    if (hasItems_.empty()) return;
    if (hasItems_.back()) out_ += ',';
    hasItems_.back() = true;
    newline();
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    out_ += bracket;
    hasItems_.push_back(false);
}

void JsonWriter::close(char bracket)
{
    // Read before the pop, which needs an open container. An empty one closes on the same line, as
    // {} or []. After the pop, newline indents the bracket to the level of the line that opened
    // it.
    const bool hadItems = hasItems_.back();
    hasItems_.pop_back();
    if (hadItems) newline();
    out_ += bracket;
    if (hasItems_.empty()) out_ += '\n';
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ += quote(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text)
{
    beforeValue();
    out_ += quote(text);
}

// A string literal would convert to bool before string_view, which is why the class also has a
// const char* overload.
void JsonWriter::value(bool flag)
{
    beforeValue();
    out_ += flag ? "true" : "false";
}

void JsonWriter::value(std::int64_t number)
{
    beforeValue();
    out_ += std::to_string(number);
}

namespace {

std::string formatNumber(double number)
{
    // JSON has no spelling for infinities or not-a-number.
    if (!std::isfinite(number)) return "null";
    char text[32];
    // Nine significant digits are enough to get any float back exactly; a double may be rounded.
    std::snprintf(text, sizeof text, "%.9g", number);
    return text;
}

}  // namespace

void JsonWriter::value(double number)
{
    beforeValue();
    out_ += formatNumber(number);
}

void JsonWriter::value(std::span<const float> numbers)
{
    beforeValue();
    out_ += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out_ += ", ";
        out_ += formatNumber(numbers[i]);
    }
    out_ += ']';
}

}  // namespace tools
