/*
 * Builds picture files in memory as strings, so that a test can state each header field and then
 * spoil it. guiPut writes one little-endian number at a byte offset; guiD4l and guiBmp use it to
 * lay out header, palette and pixels, and callers use it to overwrite fields afterwards.
 * guiWriteTemp and guiReadFile carry such strings to disk and back.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Picture files built byte by byte for the tests and the fuzz corpus.
inline void guiPut(std::string& bytes, size_t at, uint32_t value, int count)
{
    // Grows the string with zero bytes when the field lies past its end, so gaps between fields
    // read as zero.
    if (bytes.size() < at + size_t(count))
        bytes.resize(at + size_t(count), '\0');
    for (int byte = 0; byte < count; ++byte)
        bytes[at + size_t(byte)] = char(value >> (8 * byte));
}

// A D4L file: header, then the palette (16-bit entries), then the pixels.
inline std::string guiD4l(uint8_t version, uint16_t width, uint16_t height, uint32_t format,
                          const std::vector<uint16_t>& palette, const std::string& pixels)
{
    std::string file = "D4DBMPL";
    file += char(version);
    guiPut(file, 8, width, 2);
    guiPut(file, 10, height, 2);
    guiPut(file, 12, format, 4);
    const uint32_t paletteAt = 32;
    const uint32_t pixelsAt = paletteAt + uint32_t(palette.size() * 2);
    guiPut(file, 16, pixelsAt, 4);
    // An empty palette is stored as offset 0; its zero length at 28 still brings the header to the
    // full 32 bytes, where pixelsAt then points.
    guiPut(file, 24, palette.empty() ? 0 : paletteAt, 4);
    guiPut(file, 28, uint32_t(palette.size() * 2), 4);
    for (size_t entry = 0; entry < palette.size(); ++entry)
        guiPut(file, paletteAt + 2 * entry, palette[entry], 2);
    return file + pixels;
}

// A BMP file with a 40-byte information header, a palette of blue, green,
// red entries and the pixel bytes as given.
inline std::string guiBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                          const std::vector<uint32_t>& palette, const std::string& pixels)
{
    std::string file = "BM";
    file.resize(54, '\0');
    const uint32_t pixelsAt = 54 + uint32_t(palette.size() * 4);
    guiPut(file, 2, pixelsAt + uint32_t(pixels.size()), 4);
    guiPut(file, 10, pixelsAt, 4);
    guiPut(file, 14, 40, 4);
    guiPut(file, 18, uint32_t(width), 4);
    // A negative height keeps its two's complement bits through the cast.
    guiPut(file, 22, uint32_t(height), 4);
    guiPut(file, 26, 1, 2);
    guiPut(file, 28, bits, 2);
    guiPut(file, 30, compression, 4);
    guiPut(file, 46, uint32_t(palette.size()), 4);
    for (size_t entry = 0; entry < palette.size(); ++entry)
        guiPut(file, 54 + 4 * entry, palette[entry], 4);
    return file + pixels;
}

inline std::string guiWriteTemp(const std::string& name, const std::string& bytes)
{
    const std::string path = testing::TempDir() + name;
    // The stream is a temporary, so the file is closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string guiReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
