/*
 * Sorts a picture into a kind, uses the kind as index into a table of draw, width and height
 * functions, and decodes in-memory images itself. Both in-memory layouts are first read into one
 * common header, so a single step starts the decoder for them. A byte buffer of known length
 * bypasses the table and enters that same step with its real length as the limit. The aligned
 * drawing builds on the rest: it measures the picture, fills the space left around it and draws it
 * last.
 */
#include "governor-builds/dornet/gui/GuiBitmap.h"

#include "governor-builds/dornet/gui/GuiFont.h"
#include "governor-builds/dornet/gui/GuiPictureDecode.h"
#include "governor-builds/dornet/gui/GuiPictureFiles.h"

#include <cstdint>
#include <cstring>

namespace {

const char gui_imageTag[4] = {'R', 'T', 'E', 'P'};

// The form both layouts are reduced to. The data pointer is borrowed from the image, so the image
// must outlive the drawing.
struct GuiImageHeader {
    uint16_t width;
    uint16_t height;
    uint32_t format;
    const uint8_t* data;
};

GuiImageHeader gui_PlainHeader(const uint8_t* bytes)
{
    // Bit 15 of the format word read little-endian marks a little-endian
    // header; the high byte of that word is the sixth byte.
    const bool little = bytes[5] & 0x80;
    // Bytes 10 00 08 00 14 80 (hex) have the mark in the sixth byte, so they read as width 16,
    // height 8 and format 0x8014. The mark stays in the format, outside the encoding mask. In a
    // big-endian header that byte is the low half of the format, whose bit 7 must therefore be
    // clear.
    auto value = [bytes, little](int at) -> uint16_t {
        return little ? uint16_t(bytes[at] | bytes[at + 1] << 8) : uint16_t(bytes[at] << 8 | bytes[at + 1]);
    };
    return GuiImageHeader{value(0), value(2), value(4), bytes + GUI_PLAIN_HEADER_BYTES};
}

GuiImageHeader gui_ImageHeader(const void* image)
{
    // A plain image has no tag, so its first four bytes, its width and height, are what is
    // compared here. Only the low 16 bits of a tagged format are kept, the width a plain format
    // has.
    if (std::memcmp(image, gui_imageTag, sizeof gui_imageTag) == 0) {
        const GuiTaggedImage* tagged = static_cast<const GuiTaggedImage*>(image);
        return GuiImageHeader{tagged->width, tagged->height, tagged->format & 0xFFFF, tagged->data};
    }
    return gui_PlainHeader(static_cast<const uint8_t*>(image));
}

void gui_DrawImage(uint16_t x, uint16_t y, const GuiImageHeader& header, size_t length, const uint16_t* palette,
                   size_t paletteEntries, bool greyed)
{
    // An encoding the decoder cannot read still takes up its place on the panel, as a placeholder
    // of the picture's size.
    if (!gui_EncodingSupported(header.format)) {
        gui_DrawPlaceholder(x, y, header.width, header.height, true);
        return;
    }
    GuiElementSource source = {gui_FetchFromMemory, gui_ElementBytes(header.format), header.data, length, 0,
                               nullptr};
    GuiDecoder decoder;
    gui_DecoderStart(&decoder, &source, header.format, palette, paletteEntries, greyed);
    gui_DecodeInto(&decoder, x, y, header.width, header.height);
}

void gui_MemoryDraw(uint16_t x, uint16_t y, const void* source, bool greyed)
{
    // SIZE_MAX for both limits means that neither the pixel data nor the palette is bounded here:
    // the image must hold all the data its header promises.
    const GuiBitmap* bitmap = static_cast<const GuiBitmap*>(source);
    // Images compiled into the program carry no length of their own.
    gui_DrawImage(x, y, gui_ImageHeader(bitmap->image), SIZE_MAX, bitmap->palette, SIZE_MAX, greyed);
}

uint16_t gui_MemoryWidth(const void* source)
{
    return gui_ImageHeader(static_cast<const GuiBitmap*>(source)->image).width;
}

uint16_t gui_MemoryHeight(const void* source)
{
    return gui_ImageHeader(static_cast<const GuiBitmap*>(source)->image).height;
}

// The extension after the last dot, compared without regard to case.
bool gui_HasExtension(const char* name, const char* extension)
{
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    const char* at = dot + 1;
    // Only the name's letters are raised to capitals, so the extension must be passed in capitals.
    // Both strings must end together: "a.bm" and "a.bmpx" both fail against "BMP".
    for (; *at && *extension; ++at, ++extension) {
        const char upper = *at >= 'a' && *at <= 'z' ? char(*at - 'a' + 'A') : *at;
        if (upper != *extension)
            return false;
    }
    return *at == '\0' && *extension == '\0';
}

// Gives each table row the source it expects: the bitmap itself for an in-memory image, the file
// name for a picture file.
const void* gui_Source(const GuiBitmap* bitmap)
{
    return bitmap->image ? static_cast<const void*>(bitmap) : static_cast<const void*>(bitmap->fileName);
}

} // namespace

// Indexed by the GUI_PICTURE_ values, so the rows must keep their order. The first row has no
// functions, and callers must rule out GUI_PICTURE_NONE before using it.
const GuiPictureFormat Gui_PictureFormats[GUI_PICTURE_KINDS] = {
    {nullptr, nullptr, nullptr},
    {gui_MemoryDraw, gui_MemoryWidth, gui_MemoryHeight},
    {gui_D4lDraw, gui_D4lWidth, gui_D4lHeight},
    {gui_BmpDraw, gui_BmpWidth, gui_BmpHeight},
};

int Gui_PictureKind(const GuiBitmap* bitmap)
{
    if (!bitmap)
        return GUI_PICTURE_NONE;
    // The image is tested first because the palette and the file name share storage: the name is
    // valid only when the image is null.
    if (bitmap->image)
        return GUI_PICTURE_MEMORY;
    if (!bitmap->fileName)
        return GUI_PICTURE_NONE;
    if (gui_HasExtension(bitmap->fileName, "D4L"))
        return GUI_PICTURE_D4L;
    if (gui_HasExtension(bitmap->fileName, "BMP"))
        return GUI_PICTURE_BMP;
    return GUI_PICTURE_NONE;
}

void Gui_DrawBitmap(uint16_t x, uint16_t y, const GuiBitmap* bitmap, bool greyed)
{
    const int kind = Gui_PictureKind(bitmap);
    if (kind != GUI_PICTURE_NONE)
        Gui_PictureFormats[kind].draw(x, y, gui_Source(bitmap), greyed);
}

uint16_t Gui_BitmapWidth(const GuiBitmap* bitmap)
{
    const int kind = Gui_PictureKind(bitmap);
    return kind == GUI_PICTURE_NONE ? 0 : Gui_PictureFormats[kind].width(gui_Source(bitmap));
}

uint16_t Gui_BitmapHeight(const GuiBitmap* bitmap)
{
    const int kind = Gui_PictureKind(bitmap);
    return kind == GUI_PICTURE_NONE ? 0 : Gui_PictureFormats[kind].height(gui_Source(bitmap));
}

void Gui_DrawImageBytes(uint16_t x, uint16_t y, const uint8_t* bytes, size_t length, const uint16_t* palette,
                        size_t paletteEntries, bool greyed)
{
    // This check also keeps the subtraction of the header size below from wrapping. The tagged
    // layout is not accepted here, since its data pointer would then come out of the buffer.
    if (!bytes || length < GUI_PLAIN_HEADER_BYTES)
        return;
    const GuiImageHeader header = gui_PlainHeader(bytes);
    if (header.width > GUI_OUTSIDE_PICTURE_MAX_SIDE || header.height > GUI_OUTSIDE_PICTURE_MAX_SIDE)
        return;
    gui_DrawImage(x, y, header, length - GUI_PLAIN_HEADER_BYTES, palette, paletteEntries, greyed);
}

void Gui_DrawBitmapRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, const GuiBitmap* bitmap,
                        uint8_t alignment, GuiColor background, bool greyed)
{
    const uint16_t pictureWidth = Gui_BitmapWidth(bitmap);
    const uint16_t pictureHeight = Gui_BitmapHeight(bitmap);
    // A zero side takes the picture's own size, which leaves no free space in that direction.
    if (width == 0)
        width = pictureWidth;
    if (height == 0)
        height = pictureHeight;
    // An empty or unreadable picture shows its rectangle's background.
    if (pictureWidth > width || pictureHeight > height || pictureWidth == 0 || pictureHeight == 0) {
        // A picture too large for the rectangle in either direction is not clipped: it is left out
        // and only the background is drawn.
        Gui_FillAt(x, y, width, height, background);
        return;
    }
    const uint8_t horizontal = alignment & GUI_ALIGN_HORIZONTAL;
    const uint8_t vertical = alignment & GUI_ALIGN_VERTICAL;
    // Left and top are the defaults for any other alignment. With x 10, width 100 and a picture 40
    // wide, the picture starts at 10, at 70 for right or at 40 for centre.
    uint16_t px = x, py = y;
    if (horizontal == GUI_ALIGN_RIGHT)
        px = uint16_t(x + width - pictureWidth);
    else if (horizontal == GUI_ALIGN_HCENTRE)
        px = uint16_t(x + (width - pictureWidth) / 2);
    if (vertical == GUI_ALIGN_BOTTOM)
        py = uint16_t(y + height - pictureHeight);
    else if (vertical == GUI_ALIGN_VCENTRE)
        py = uint16_t(y + (height - pictureHeight) / 2);
    const uint16_t lastColumn = uint16_t(px + pictureWidth - 1), lastRow = uint16_t(py + pictureHeight - 1);
    const uint16_t right = uint16_t(x + width - 1), bottom = uint16_t(y + height - 1);
    // The side bands run the full height of the rectangle, while those above and below span only
    // the picture's columns. Each band includes the picture's nearest edge column or row.
    if (pictureWidth < width) {
        if (horizontal == GUI_ALIGN_RIGHT || horizontal == GUI_ALIGN_HCENTRE)
            Gui_FillBox(x, y, px, bottom, background);
        if (horizontal != GUI_ALIGN_RIGHT)
            Gui_FillBox(lastColumn, y, right, bottom, background);
    }
    if (pictureHeight < height) {
        if (vertical == GUI_ALIGN_BOTTOM || vertical == GUI_ALIGN_VCENTRE)
            Gui_FillBox(px, y, lastColumn, py, background);
        if (vertical != GUI_ALIGN_BOTTOM)
            Gui_FillBox(px, lastRow, lastColumn, bottom, background);
    }
    // Drawn after the bands, because they have painted over the picture's edge columns and rows.
    Gui_DrawBitmap(px, py, bitmap, greyed);
}
