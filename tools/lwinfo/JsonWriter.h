// A small streaming JSON writer: objects, arrays, keys, strings, numbers and
// booleans, written with two-space indentation. Used by lwinfo.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(bool flag);
    void value(std::int64_t number);
    void value(double number);                   // not-a-number and infinities become null
    void value(std::span<const float> numbers);  // an array on one line

    // A key and its value.
    template <typename T>
    void field(std::string_view name, const T& v)
    {
        key(name);
        value(v);
    }

    const std::string& text() const { return out_; }

    // The text as a JSON string literal: valid UTF-8 is kept, any other
    // byte is read as Latin-1; quotes, backslashes and controls are escaped.
    static std::string quote(std::string_view text);

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline();

    std::string out_;
    std::vector<bool> hasItems_;  // per open container
    bool afterKey_ = false;
};

}  // namespace tools
