/*
 * Reads D4L and BMP pictures from files and draws them on the panel, or reports their size.
 * Drawing goes through gui_DrawFile, which opens the file, hands it to the format's own routine
 * and closes it again. That routine checks the header, loads the palette onto the stack, seeks to
 * the pixels and then streams them. Header, palette and pixels pass one after another through the
 * shared buffer, so each stage must have finished with it before the next begins.
 */
#include "governor-builds/dornet/gui/GuiPictureFiles.h"

#include <cstring>

namespace {

enum {
    GUI_D4L_HEADER_BYTES = 32,
    GUI_D4L_SIZE_BYTES = 12,
    GUI_D4L_LATEST_VERSION = 1,
    GUI_BMP_FILE_HEADER_BYTES = 14,
    GUI_BMP_INFO_BYTES = 40,
    // The 54 bytes must fit in the shared buffer, as gui_BmpDrawOpen reads the header there in one
    // go.
    GUI_BMP_HEADER_BYTES = GUI_BMP_FILE_HEADER_BYTES + GUI_BMP_INFO_BYTES,
    GUI_BMP_PALETTE_ENTRY_BYTES = 4,
    GUI_BMP_RGB = 0,
    GUI_BMP_RLE8 = 1
};

const char gui_d4lSignature[] = "D4DBMP";

// Serves elements from the shared buffer and refills it when less than one element is left. The
// unread tail moves to the front first, so an element split between two reads is joined: with 2
// bytes left of a 4-byte element, the read fills in behind those 2.
bool gui_FetchFromFile(GuiElementSource* source, uint32_t* element)
{
    uint8_t* buffer = gui_SharedBuffer();
    size_t left = source->length - source->at;
    if (left < source->elementBytes) {
        std::memmove(buffer, buffer + source->at, left);
        const size_t got = Gui_FileOps()->read(source->file, buffer + left, GUI_FILE_CHUNK - left);
        source->at = 0;
        // A count larger than was asked for is taken as a failed read and adds nothing, which
        // keeps length within the buffer.
        source->length = left + (got > GUI_FILE_CHUNK - left ? 0 : got);
        left = source->length;
        if (left < source->elementBytes)
            return false;
    }
    return gui_FetchFromMemory(source, element);
}

// For sources with one-byte elements; a wider element would lose its upper bytes.
bool gui_NextByte(GuiElementSource* source, uint8_t* byte)
{
    uint32_t element = 0;
    if (!source->fetch(source, &element))
        return false;
    *byte = uint8_t(element);
    return true;
}

bool gui_SkipBytes(GuiElementSource* source, uint32_t count)
{
    uint8_t byte = 0;
    for (; count > 0; --count)
        if (!gui_NextByte(source, &byte))
            return false;
    return true;
}

struct GuiD4lHeader {
    uint16_t width, height;
    uint32_t format;
    uint32_t pixelOffset, paletteOffset, paletteBytes;
};

// Needs all 32 header bytes. The signature is compared without its terminating zero, then comes an
// 'L' and a version of 0 or 1.
bool gui_D4lParse(const uint8_t* bytes, GuiD4lHeader* header)
{
    if (std::memcmp(bytes, gui_d4lSignature, sizeof gui_d4lSignature - 1) != 0 || bytes[6] != 'L' ||
        bytes[7] > GUI_D4L_LATEST_VERSION)
        return false;
    header->width = uint16_t(gui_Le16(bytes + 8));
    header->height = uint16_t(gui_Le16(bytes + 10));
    // Version 0 stores the format in 16 bits, version 1 in 32.
    header->format = bytes[7] == GUI_D4L_LATEST_VERSION ? gui_Le32(bytes + 12) : gui_Le16(bytes + 12);
    header->pixelOffset = gui_Le32(bytes + 16);
    header->paletteOffset = gui_Le32(bytes + 24);
    header->paletteBytes = gui_Le32(bytes + 28);
    return true;
}

// The header of a file, or false when it cannot be opened or read.
bool gui_ReadHeader(const char* name, size_t count, uint8_t* into)
{
    const GuiFileOps* ops = Gui_FileOps();
    void* file = ops->open(name, "rb");
    if (!file)
        return false;
    // The result is kept so that the file is closed whether or not the read succeeded.
    const bool read = gui_ReadExactly(file, into, count);
    ops->close(file);
    return read;
}

bool gui_D4lSize(const char* name, GuiD4lHeader* header)
{
    // A local array rather than the shared buffer, so asking for a size does not disturb what that
    // buffer holds.
    uint8_t bytes[GUI_D4L_HEADER_BYTES];
    return name && gui_ReadHeader(name, sizeof bytes, bytes) && gui_D4lParse(bytes, header);
}

// A side of exactly 1024 passes. With this limit the pixel and row-bit products further on stay
// well within 32 bits.
bool gui_TooLarge(uint32_t width, uint32_t height)
{
    return width > GUI_OUTSIDE_PICTURE_MAX_SIDE || height > GUI_OUTSIDE_PICTURE_MAX_SIDE;
}

void gui_D4lDrawOpen(void* file, uint16_t x, uint16_t y, bool greyed)
{
    const GuiFileOps* ops = Gui_FileOps();
    uint8_t* buffer = gui_SharedBuffer();
    GuiD4lHeader header;
    if (!gui_ReadExactly(file, buffer, GUI_D4L_HEADER_BYTES) || !gui_D4lParse(buffer, &header) ||
        gui_TooLarge(header.width, header.height))
        return;
    uint16_t palette[GUI_PALETTE_MAX_ENTRIES];
    size_t entries = 0;
    if (header.paletteOffset && header.paletteBytes) {
        // Palette entries are 16-bit colours, used as stored. More than the table holds are left
        // unread.
        entries = header.paletteBytes / 2;
        if (entries > GUI_PALETTE_MAX_ENTRIES)
            entries = GUI_PALETTE_MAX_ENTRIES;
        if (ops->seek(file, long(header.paletteOffset), GUI_FILE_SEEK_START) != 0)
            return;
        // The palette arrives in buffer-sized pieces of GUI_FILE_CHUNK / 2 entries, each copied
        // out before the next read overwrites it.
        for (size_t at = 0; at < entries; at += GUI_FILE_CHUNK / 2) {
            const size_t now = entries - at < GUI_FILE_CHUNK / 2 ? entries - at : GUI_FILE_CHUNK / 2;
            if (!gui_ReadExactly(file, buffer, now * 2))
                return;
            for (size_t entry = 0; entry < now; ++entry)
                palette[at + entry] = uint16_t(gui_Le16(buffer + 2 * entry));
        }
    }
    // Tested after the palette, so a file whose palette cannot be read draws nothing at all, not
    // even the placeholder.
    if (!gui_EncodingSupported(header.format)) {
        gui_DrawPlaceholder(x, y, header.width, header.height, true);
        return;
    }
    // The header and palette reads have moved the file position, so the pixels need a seek of
    // their own.
    if (ops->seek(file, long(header.pixelOffset), GUI_FILE_SEEK_START) != 0)
        return;
    GuiElementSource source;
    gui_FileSourceStart(&source, file, gui_ElementBytes(header.format));
    GuiDecoder decoder;
    // Without entries the palette is null, and indexed pixels are then read as 3-3-2 colours.
    gui_DecoderStart(&decoder, &source, header.format, entries ? palette : nullptr, entries, greyed);
    gui_DecodeInto(&decoder, x, y, header.width, header.height);
}

struct GuiBmpHeader {
    uint32_t width, height;
    uint32_t pixelOffset, infoBytes;
    uint16_t planes, bits;
    uint32_t compression, coloursUsed;
};

// The size of a signed 32-bit number: 0xFFFFFFF0 (-16) gives 16. Negating in 64 bits keeps the
// lowest value, -2147483648, from overflowing.
uint32_t gui_Magnitude(uint32_t value)
{
    const int64_t signedValue = int32_t(value);
    return uint32_t(signedValue < 0 ? -signedValue : signedValue);
}

// Needs the first 54 bytes of the file: the 14-byte file header and the 40-byte info header, whose
// fields therefore start at offset 14. It checks just the signature; gui_BmpDrawOpen judges the
// rest.
bool gui_BmpParse(const uint8_t* bytes, GuiBmpHeader* header)
{
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    header->pixelOffset = gui_Le32(bytes + 10);
    header->infoBytes = gui_Le32(bytes + 14);
    header->width = gui_Magnitude(gui_Le32(bytes + 18));
    header->height = gui_Magnitude(gui_Le32(bytes + 22));
    header->planes = uint16_t(gui_Le16(bytes + 26));
    header->bits = uint16_t(gui_Le16(bytes + 28));
    header->compression = gui_Le32(bytes + 30);
    header->coloursUsed = gui_Le32(bytes + 46);
    return true;
}

bool gui_BmpSize(const char* name, GuiBmpHeader* header)
{
    uint8_t bytes[GUI_BMP_HEADER_BYTES];
    return name && gui_ReadHeader(name, sizeof bytes, bytes) && gui_BmpParse(bytes, header);
}

// A stated colour count goes before the one implied by the depth, such as 16 for 4 bits. Depths
// above 8 imply none. The cap matches the callers' fixed table.
size_t gui_BmpPaletteEntries(const GuiBmpHeader& header)
{
    size_t entries = 0;
    if (header.coloursUsed)
        entries = header.coloursUsed;
    else if (header.compression == GUI_BMP_RLE8)
        entries = 256;
    else if (header.bits == 1 || header.bits == 4 || header.bits == 8)
        entries = size_t(1) << header.bits;
    return entries > GUI_PALETTE_MAX_ENTRIES ? GUI_PALETTE_MAX_ENTRIES : entries;
}

// Fills the caller's table, which must have room for the given entries. A picture without a
// palette succeeds with nothing read.
bool gui_BmpReadPalette(void* file, const GuiBmpHeader& header, bool greyed, uint16_t* palette, size_t entries)
{
    if (entries == 0)
        return true;
    // The palette follows the info header, which may be longer than 40 bytes, so its stated length
    // is used.
    if (Gui_FileOps()->seek(file, long(GUI_BMP_FILE_HEADER_BYTES + header.infoBytes), GUI_FILE_SEEK_START) != 0)
        return false;
    uint8_t* buffer = gui_SharedBuffer();
    const size_t perRead = GUI_FILE_CHUNK / GUI_BMP_PALETTE_ENTRY_BYTES;
    for (size_t at = 0; at < entries; at += perRead) {
        const size_t now = entries - at < perRead ? entries - at : perRead;
        if (!gui_ReadExactly(file, buffer, now * GUI_BMP_PALETTE_ENTRY_BYTES))
            return false;
        for (size_t entry = 0; entry < now; ++entry) {
            const uint8_t* bgr = buffer + entry * GUI_BMP_PALETTE_ENTRY_BYTES;
            uint32_t blue = bgr[0], green = bgr[1], red = bgr[2];
            // Greying is done here once per entry, so indexed pixels need no further work: pure
            // red (255, 0, 0) becomes 85 in all three.
            if (greyed)
                red = green = blue = (red + green + blue) / 3;
            // The fourth byte of the entry is skipped.
            palette[at + entry] = uint16_t(gui_Rgb24(red << 16 | green << 8 | blue));
        }
    }
    return true;
}

// What is needed to read pixels one at a time. For depths below 8, byte holds the current packed
// byte and bitsLeft how many of its bits are still unread.
struct GuiBmpRow {
    GuiElementSource* source;
    const uint16_t* palette;
    size_t entries;
    uint16_t bits;
    bool greyed;
    uint8_t byte;
    unsigned bitsLeft;
};

GuiColor gui_BmpIndexed(const GuiBmpRow& row, uint32_t index)
{
    return index < row.entries ? GuiColor(row.palette[index]) : GuiColor(GUI_BLACK);
}

// Reads one pixel of any supported depth, or returns false when the file ends. Packed pixels come
// from the high end of the byte: at 4 bits, 0xA5 gives index 10 and then 5.
bool gui_BmpPixel(GuiBmpRow& row, GuiColor* colour)
{
    uint8_t bytes[4] = {};
    if (row.bits < 8) {
        if (row.bitsLeft == 0) {
            if (!gui_NextByte(row.source, &row.byte))
                return false;
            row.bitsLeft = 8;
        }
        row.bitsLeft -= row.bits;
        *colour = gui_BmpIndexed(row, (row.byte >> row.bitsLeft) & ((1u << row.bits) - 1));
        return true;
    }
    for (unsigned at = 0; at < row.bits / 8u; ++at)
        if (!gui_NextByte(row.source, &bytes[at]))
            return false;
    GuiColor result = GUI_BLACK;
    if (row.bits == 8) {
        *colour = gui_BmpIndexed(row, bytes[0]);
        return true;
    }
    if (row.bits == 16) {
        const uint32_t value = gui_Le16(bytes);
        const uint32_t red = (value >> 10) & 0x1F, green = (value >> 5) & 0x1F, blue = value & 0x1F;
        // Green is widened from 5 to 6 bits by repeating its top bit at the bottom, so 31 becomes
        // 63 and 0 stays 0.
        result = red << 11 | (green << 1 | green >> 4) << 5 | blue;
    } else {
        // The bytes are stored blue, green, red. At 32 bits the fourth is read to stay in step but
        // has no effect.
        result = gui_Rgb24(uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0]);
    }
    *colour = row.greyed ? Gui_GreyColor(result) : result;
    return true;
}

// The rest of a window whose file ended early.
void gui_Pad(uint32_t pixels)
{
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    for (; pixels > 0; --pixels)
        driver->sendPixel(GUI_BLACK);
}

bool gui_BmpBitsSupported(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void gui_BmpDrawRows(GuiBmpRow& row, const GuiBmpHeader& header, uint16_t x, uint16_t y)
{
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    // Rows are whole 32-bit words, however narrow.
    const uint32_t usedBytes = (header.width * header.bits + 7) / 8;
    // Ten pixels at 24 bits use 30 bytes and are stored in 32, so 2 are skipped after the row.
    const uint32_t stride = (header.width * header.bits + 31) / 32 * 4;
    for (uint32_t stored = 0; stored < header.height; ++stored) {
        // The first stored row is the bottom one of the picture, so each row gets a window of its
        // own, working upwards.
        const uint16_t rowY = uint16_t(y + header.height - 1 - stored);
        driver->setWindow(x, rowY, uint16_t(x + header.width - 1), rowY, GUI_WINDOW_WRITE);
        // Drops the unused bits of the last byte, because every row begins on a new one.
        row.bitsLeft = 0;
        GuiColor colour = GUI_BLACK;
        for (uint32_t column = 0; column < header.width; ++column) {
            if (!gui_BmpPixel(row, &colour)) {
                // The row's window is already open and still expects these pixels. Rows above it
                // have no window yet and keep what the panel showed.
                gui_Pad(header.width - column);
                return;
            }
            driver->sendPixel(colour);
        }
        if (!gui_SkipBytes(row.source, stride - usedBytes))
            return;
    }
}

// Pixels of one index, or of indices read one by one (literal), the part
// inside the row only.
bool gui_BmpRun(GuiBmpRow& row, const GuiBmpHeader& header, uint16_t x, uint16_t y, uint32_t column,
                uint32_t line, uint32_t count, bool literal, uint8_t index)
{
    // Tested before the subtraction, which would wrap for a column beyond the width.
    const bool inside = column < header.width && line < header.height;
    // At column 95 of a row 100 wide, a run of 10 shows 5 pixels.
    const uint32_t shown = inside ? (count < header.width - column ? count : header.width - column) : 0;
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    if (shown) {
        const uint16_t rowY = uint16_t(y + header.height - 1 - line);
        driver->setWindow(uint16_t(x + column), rowY, uint16_t(x + column + shown - 1), rowY, GUI_WINDOW_WRITE);
    }
    // Goes through the whole count, not just the shown part, so that a clipped literal run still
    // uses up all its indices and the next code is read from the right place.
    for (uint32_t at = 0; at < count; ++at) {
        if (literal && !gui_NextByte(row.source, &index)) {
            // Fills what is left of the window; nothing is owed when the shown part was already
            // complete.
            gui_Pad(at < shown ? shown - at : 0);
            return false;
        }
        if (at < shown)
            driver->sendPixel(gui_BmpIndexed(row, index));
    }
    return true;
}

// Reads byte pairs. A count above 0 repeats the value; after a count of 0 the value is a command:
// 0 ends the line, 1 ends the picture, 2 moves by two further bytes, and 3 or more announces that
// many literal indices. Pixels that are passed over are not sent, so the panel keeps what it
// showed there.
void gui_BmpDrawRunLength(GuiBmpRow& row, const GuiBmpHeader& header, uint16_t x, uint16_t y)
{
    uint32_t column = 0, line = 0;
    uint8_t count = 0, value = 0;
    while (line < header.height && gui_NextByte(row.source, &count) && gui_NextByte(row.source, &value)) {
        if (count > 0) {
            // The result can be ignored, since a repeated index reads nothing from the file and
            // cannot fail.
            gui_BmpRun(row, header, x, y, column, line, count, false, value);
            // Moves on by the full count even where the run was clipped; a run does not continue
            // on the next line.
            column += count;
        } else if (value == 0) {
            column = 0;
            ++line;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            uint8_t right = 0, up = 0;
            if (!gui_NextByte(row.source, &right) || !gui_NextByte(row.source, &up))
                return;
            column += right;
            line += up;
        } else {
            if (!gui_BmpRun(row, header, x, y, column, line, value, true, 0))
                return;
            column += value;
            // Literal runs are padded to an even number of bytes: 3 indices are followed by one
            // filler byte.
            if ((value & 1) && !gui_SkipBytes(row.source, 1))
                return;
        }
    }
}

// Draws nothing when the header fails its checks, the depth is unsupported, or the palette cannot
// be read. The size limit comes before the placeholder too, so its narrowing to 16 bits loses
// nothing.
void gui_BmpDrawOpen(void* file, uint16_t x, uint16_t y, bool greyed)
{
    uint8_t* buffer = gui_SharedBuffer();
    GuiBmpHeader header;
    if (!gui_ReadExactly(file, buffer, GUI_BMP_HEADER_BYTES) || !gui_BmpParse(buffer, &header) ||
        header.planes != 1 || header.infoBytes < GUI_BMP_INFO_BYTES || header.width == 0 || header.height == 0 ||
        gui_TooLarge(header.width, header.height))
        return;
    if (header.compression != GUI_BMP_RGB && header.compression != GUI_BMP_RLE8) {
        gui_DrawPlaceholder(x, y, uint16_t(header.width), uint16_t(header.height), false);
        return;
    }
    if (!gui_BmpBitsSupported(header.bits) || (header.compression == GUI_BMP_RLE8 && header.bits != 8))
        return;
    uint16_t palette[GUI_PALETTE_MAX_ENTRIES];
    const size_t entries = gui_BmpPaletteEntries(header);
    // Comes before the seek to the pixels, as both use the same file position and the same buffer.
    if (!gui_BmpReadPalette(file, header, greyed, palette, entries))
        return;
    if (Gui_FileOps()->seek(file, long(header.pixelOffset), GUI_FILE_SEEK_START) != 0)
        return;
    GuiElementSource source;
    // One-byte elements, as gui_NextByte requires; wider pixels are put together in gui_BmpPixel.
    gui_FileSourceStart(&source, file, 1);
    GuiBmpRow row = {&source, palette, entries, header.bits, greyed, 0, 0};
    if (header.compression == GUI_BMP_RGB)
        gui_BmpDrawRows(row, header, x, y);
    else
        gui_BmpDrawRunLength(row, header, x, y);
}

// The source is a file name; a null one, or a file that does not open, draws nothing. The draw
// routine may return at any point and must leave the file open, because it is closed here.
void gui_DrawFile(const void* source, uint16_t x, uint16_t y, bool greyed,
                  void (*draw)(void* file, uint16_t x, uint16_t y, bool greyed))
{
    const GuiFileOps* ops = Gui_FileOps();
    void* file = source ? ops->open(static_cast<const char*>(source), "rb") : nullptr;
    if (!file)
        return;
    draw(file, x, y, greyed);
    ops->close(file);
}

} // namespace

// Built from single bytes, so neither alignment nor the processor's byte order matters: 34 12
// gives 0x1234.
uint32_t gui_Le16(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

uint32_t gui_Le32(const uint8_t* at)
{
    return gui_Le16(at) | gui_Le16(at + 2) << 16;
}

// Starts with an empty buffer, so the first fetch reads from wherever the file stands. Seek to the
// data before fetching, and keep other users off the shared buffer while the source is in use.
void gui_FileSourceStart(GuiElementSource* source, void* file, unsigned elementBytes)
{
    *source = GuiElementSource{gui_FetchFromFile, elementBytes, gui_SharedBuffer(), 0, 0, file};
}

// A short read counts as failure, though the buffer may by then have been partly overwritten.
bool gui_ReadExactly(void* file, uint8_t* buffer, size_t count)
{
    return Gui_FileOps()->read(file, buffer, count) == count;
}

void gui_D4lDraw(uint16_t x, uint16_t y, const void* source, bool greyed)
{
    gui_DrawFile(source, x, y, greyed, gui_D4lDrawOpen);
}

// Opens and reads the file again on every call; 0 means that the name was null or the header was
// not readable as D4L.
uint16_t gui_D4lWidth(const void* source)
{
    GuiD4lHeader header;
    return gui_D4lSize(static_cast<const char*>(source), &header) ? header.width : 0;
}

uint16_t gui_D4lHeight(const void* source)
{
    GuiD4lHeader header;
    return gui_D4lSize(static_cast<const char*>(source), &header) ? header.height : 0;
}

void gui_BmpDraw(uint16_t x, uint16_t y, const void* source, bool greyed)
{
    gui_DrawFile(source, x, y, greyed, gui_BmpDrawOpen);
}

// Needs just a readable header, so it also gives a width for a picture that is drawn as a
// placeholder.
uint16_t gui_BmpWidth(const void* source)
{
    GuiBmpHeader header;
    return gui_BmpSize(static_cast<const char*>(source), &header) ? uint16_t(header.width) : 0;
}

uint16_t gui_BmpHeight(const void* source)
{
    GuiBmpHeader header;
    return gui_BmpSize(static_cast<const char*>(source), &header) ? uint16_t(header.height) : 0;
}
