#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Payload words of wire messages, and bytes carried in words high byte first.

// The payload of the message whose header starts at the bytes.
inline std::vector<uint32_t> payloadOf(const uint8_t* message)
{
    uint32_t length = uint32_t(message[2]) << 8 | message[3];
    std::vector<uint32_t> words(length);
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t* at = message + 8 + 4 * i;
        words[i] = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    }
    return words;
}

inline std::vector<uint32_t> payloadOf(const std::vector<uint8_t>& message)
{
    return payloadOf(message.data());
}

// The bytes in words, the last word padded with zero bytes.
inline std::vector<uint32_t> packed(const std::string& bytes)
{
    std::vector<uint32_t> words((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= uint32_t(uint8_t(bytes[i])) << (24 - 8 * (i % 4));
    return words;
}

// The words followed by the text closed by a zero byte.
inline std::vector<uint32_t> withText(std::vector<uint32_t> words, const std::string& text)
{
    std::vector<uint32_t> more = packed(text + '\0');
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The count bytes from word from on.
inline std::string unpacked(const std::vector<uint32_t>& words, size_t from, size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += char(words[from + i / 4] >> (24 - 8 * (i % 4)));
    return bytes;
}

// The text from word first on, up to a zero byte or the words' end.
inline std::string textIn(const std::vector<uint32_t>& words, size_t first)
{
    std::string text = unpacked(words, first, words.size() > first ? 4 * (words.size() - first) : 0);
    return text.substr(0, text.find('\0'));
}
