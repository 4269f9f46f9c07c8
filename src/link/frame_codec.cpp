/*
 * Reads fixed-position fields out of a frame. field cuts a slice that counts from 1 and may come
 * out short or empty. hex_value folds that slice into an unsigned number, and the word readers
 * either mask it or read it as a 16-bit two's-complement value. The CR LF helpers split a received
 * text at its first line end.
 */
#include "link/frame_codec.h"

namespace tqv {
namespace {

// Any character outside 0-9, A-F and a-f gives -1, which makes hex_value give up on the whole
// field.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string_view field(std::string_view frame, int position, int length)
{
    // Position 1 is the ":". A position below 1 or a length of 0 or less yields an empty view,
    // which hex_value reads as 0.
    if (position < 1 || length <= 0)
        return {};
    const auto start = static_cast<std::size_t>(position - 1);
    if (start >= frame.size())
        return {};
    // substr clips at the end of the text: position 40 with length 4 on a 41-character text gives
    // one character.
    return frame.substr(start, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::int32_t> hex_value(std::string_view frame, int position, int length)
{
    std::int32_t value = 0;
    for (char c : field(frame, position, length)) {
        const int d = hex_digit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return value;
}

std::optional<Word> hex_word_masked(std::string_view frame, int position, std::uint16_t mask)
{
    const auto v = hex_value(frame, position, 4);
    if (!v)
        return std::nullopt;
    return static_cast<Word>(*v & mask);
}

std::optional<Word> hex_word_signed(std::string_view frame, int position)
{
    const auto v = hex_value(frame, position, 4);
    if (!v)
        return std::nullopt;
    // FFFE is 65534, which is at least 0x8000, so it becomes 65534 - 65536 = -2.
    return static_cast<Word>(*v >= 0x8000 ? *v - 0x10000 : *v);
}

std::string text_field(std::string_view frame, int position, int length)
{
    return std::string(field(frame, position, length));
}

std::string_view line_with_crlf(std::string_view text)
{
    const std::size_t at = text.find("\r\n");
    return at == std::string_view::npos ? text : text.substr(0, at + 2);
}

std::string_view line_without_crlf(std::string_view text)
{
    const std::size_t at = text.find("\r\n");
    return at == std::string_view::npos ? text : text.substr(0, at);
}

}  // namespace tqv
