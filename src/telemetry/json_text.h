// Building the JSON objects the telemetry publishes: one flat or nested
// object per message, written in one pass. The station's texts are 8-bit; a
// text goes into the UTF-8 payload as it stands when it is valid UTF-8, else
// byte by byte as Latin-1 (the rule the windows use for the same texts).
#pragma once

#include <string>
#include <string_view>

namespace tqv {

// The text as UTF-8: unchanged when valid, else every byte read as Latin-1.
std::string utf8_of_8bit(std::string_view text);

// A JSON string literal (with quotes) of an 8-bit text.
std::string json_string(std::string_view text);

// Writes one JSON object; members are added in order, nested objects and
// arrays by begin/end. The caller keeps the nesting balanced.
class JsonWriter {
public:
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(long long number);
    JsonWriter& value(int number) { return value(static_cast<long long>(number)); }
    JsonWriter& value(double number);
    JsonWriter& value(bool flag);
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();

    template <class T>
    JsonWriter& member(std::string_view name, const T& v)
    {
        key(name);
        return value(v);
    }

    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool first_ = true;
    bool after_key_ = false;
};

}  // namespace tqv
