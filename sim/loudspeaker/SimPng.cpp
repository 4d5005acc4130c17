/*
 * Turns a panel frame or an uncompressed 24-bit BMP into a PNG. SimPictureToPng() reads the whole
 * file and picks a decoder by its leading bytes; both decoders check sizes before touching pixels
 * and append RGB bytes from the top row down. SimWritePng() takes that form, compresses it with
 * zlib and wraps it in chunks. Reasons for failure travel back through the error pointer.
 */
#include "sim/loudspeaker/SimLcdPanel.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace sim {

namespace {

const unsigned char simPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const size_t simFrameHeader = 12;
const size_t simBmpHeader = 54;
// Keeps a damaged header from asking for a huge buffer: the largest picture is 4096 x 4096 x 3
// bytes, or 48 MiB.
const int simPictureMax = 4096;

// Most significant byte first, the order PNG uses for its numbers.
void simPut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void simChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    simPut32(out, uint32_t(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    simPut32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Reads least significant byte first: 34 12 gives 0x1234. There is no bounds check here, so
// callers compare the file size first.
uint32_t simLittle(const std::vector<uint8_t>& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int byte = width - 1; byte >= 0; --byte)
        value = value << 8 | bytes[at + size_t(byte)];
    return value;
}

// Always returns false, so a caller can record the reason and leave in one statement. A null error
// pointer drops the reason.
bool simFail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool simFrameToRgb(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint8_t>* rgb,
                   std::string* error)
{
    if (bytes.size() < simFrameHeader)
        return simFail(error, "frame file too short");
    *width = int(simLittle(bytes, 4, 2));
    *height = int(simLittle(bytes, 6, 2));
    // A zero in this byte makes every pixel black, whatever the pixel data holds.
    const bool on = bytes[9] != 0;
    // The exact size match also guarantees that the loop below finds two bytes for every pixel.
    if (*width <= 0 || *height <= 0 || *width > simPictureMax || *height > simPictureMax
        || bytes.size() != simFrameHeader + size_t(*width) * size_t(*height) * 2)
        return simFail(error, "frame file size does not match its picture");
    for (size_t at = simFrameHeader; at < bytes.size(); at += 2) {
        const uint32_t pixel = on ? simLittle(bytes, at, 2) : 0;
        // Spreads 5 bits over 8 by repeating the top bits below: 31 * 33 >> 2 = 255 and 16 * 33 >>
        // 2 = 132. Green has 6 bits, so 63 * 65 >> 4 = 255. A plain shift would leave white at
        // 248.
        rgb->push_back(uint8_t((((pixel >> 11) & 0x1F) * 33) >> 2));
        rgb->push_back(uint8_t((((pixel >> 5) & 0x3F) * 65) >> 4));
        rgb->push_back(uint8_t(((pixel & 0x1F) * 33) >> 2));
    }
    return true;
}

bool simBmpToRgb(const std::vector<uint8_t>& bytes, int* width, int* height, std::vector<uint8_t>* rgb,
                 std::string* error)
{
    if (bytes.size() < simBmpHeader)
        return simFail(error, "BMP file too short");
    const uint32_t offset = simLittle(bytes, 10, 4);
    const int32_t w = int32_t(simLittle(bytes, 18, 4));
    const int32_t h = int32_t(simLittle(bytes, 22, 4));
    if (simLittle(bytes, 28, 2) != 24 || simLittle(bytes, 30, 4) != 0)
        return simFail(error, "not an uncompressed 24-bit BMP");
    const int32_t rows = h < 0 ? -h : h;
    if (w <= 0 || rows <= 0 || w > simPictureMax || rows > simPictureMax)
        return simFail(error, "BMP picture size out of range");
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    // Bytes after the last row are allowed; missing ones are not.
    if (offset < simBmpHeader || bytes.size() < offset + stride * size_t(rows))
        return simFail(error, "BMP pixels end early");
    *width = w;
    *height = rows;
    for (int32_t y = 0; y < rows; ++y) {
        // Rows are stored from the bottom unless the height is negative.
        const size_t row = offset + stride * size_t(h < 0 ? y : rows - 1 - y);
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = row + size_t(x) * 3;
            // BMP stores blue, green, red, so the three are taken in reverse.
            rgb->push_back(bytes[at + 2]);
            rgb->push_back(bytes[at + 1]);
            rgb->push_back(bytes[at]);
        }
    }
    return true;
}

} // namespace

bool SimWritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // The buffer must hold exactly three bytes per pixel, since the row copies below rely on it.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return false;
    std::vector<uint8_t> raw;
    raw.reserve(rgb.size() + size_t(height));
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type; 0 means the bytes are stored as they are.
        raw.push_back(0);
        const auto row = rgb.begin() + std::ptrdiff_t(size_t(y) * size_t(width) * 3);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(width) * 3);
    }
    // Goes in as the room available, here the worst case for this input, and comes out of
    // compress2 as the length used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<uint8_t> header;
    simPut32(header, uint32_t(width));
    simPut32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    std::vector<uint8_t> png(simPngSignature, simPngSignature + sizeof simPngSignature);
    simChunk(png, "IHDR", header);
    simChunk(png, "IDAT", packed);
    simChunk(png, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}

bool SimPictureToPng(const std::string& from, const std::string& png, std::string* error)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return simFail(error, "cannot read " + from);
    // The stream buffer iterators keep whitespace bytes, which formatted reading would skip. The
    // extra parentheses stop the line from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool read = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "SLCD", 4) == 0)
        read = simFrameToRgb(bytes, &width, &height, &rgb, error);
    else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        read = simBmpToRgb(bytes, &width, &height, &rgb, error);
    else
        return simFail(error, from + " is neither a panel frame nor a BMP");
    // The decoder has already filled in the reason.
    if (!read)
        return false;
    if (!SimWritePng(png, width, height, rgb))
        return simFail(error, "cannot write " + png);
    return true;
}

} // namespace sim
