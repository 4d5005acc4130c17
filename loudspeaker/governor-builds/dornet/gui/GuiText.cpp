#include "governor-builds/dornet/gui/GuiFont.h"

#include <cstddef>

namespace {

const GuiFontEntry* gui_fontTable = Gui_PanelFonts;

const uint8_t gui_cutMarkCharacter = '.';
const int gui_cutMarkLength = 3;

struct GuiGlyph {
    const uint8_t* bits;
    uint8_t width;
};

// The glyph of one character; a character the font lacks is looked up once
// more as the font's default character.
bool gui_FindGlyph(const GuiFont* font, uint8_t character, GuiGlyph* glyph)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (character < GUI_FIRST_PRINTABLE)
            return false;
        bool found = false;
        unsigned index = 0;
        const unsigned linear = uint8_t(character - font->firstChar);
        if (!(font->flags & GUI_FONT_INDEXED)) {
            index = linear;
            found = index < font->charCount;
        } else if (font->indexTable && (font->flags & GUI_FONT_SEARCHED)) {
            for (index = 0; index < font->charCount && font->indexTable[index] != character; ++index) {}
            found = index < font->charCount;
        } else if (font->indexTable && linear < font->charCount) {
            index = font->indexTable[linear];
            found = index < font->charCount;
        }
        const bool proportional = (font->flags & GUI_FONT_PROPORTIONAL) != 0;
        if (found && font->glyphData && (!proportional || (font->offsetTable && font->widthTable))) {
            glyph->width = proportional ? font->widthTable[index] : font->width;
            glyph->bits = font->glyphData + (proportional ? font->offsetTable[index] : index * font->glyphBytes);
            return true;
        }
        if (character == font->defaultChar)
            return false;
        character = font->defaultChar;
    }
    return false;
}

bool gui_Usable(const GuiFontEntry* entry)
{
    return entry && entry->font && entry->xScale != 0 && entry->yScale != 0;
}

uint8_t gui_GlyphAdvance(const GuiFontEntry* entry, const GuiGlyph& glyph)
{
    return uint8_t(entry->charSpacing + glyph.width * entry->xScale);
}

uint8_t gui_EntryCharWidth(const GuiFontEntry* entry, uint8_t character)
{
    GuiGlyph glyph;
    if (!entry || !entry->font || !gui_FindGlyph(entry->font, character, &glyph))
        return 0;
    return gui_GlyphAdvance(entry, glyph);
}

uint16_t gui_CellHeight(const GuiFontEntry* entry)
{
    return uint16_t(entry->lineSpacing + entry->font->height * entry->yScale);
}

// The position of a glyph row's first bit in its bit data; the columns
// follow it bit by bit in both packings.
unsigned gui_GlyphRowStart(const GuiFont* font, const GuiGlyph& glyph, unsigned row)
{
    if (font->packing & GUI_PACK_STREAM)
        return row * glyph.width;
    const unsigned bytesPerRow = (unsigned(glyph.width) - 1) / 8 + 1;
    return row * bytesPerRow * 8;
}

bool gui_GlyphBitAt(const GuiGlyph& glyph, unsigned number, bool lsbFirst)
{
    const unsigned bit = number % 8;
    return (glyph.bits[number / 8] >> (lsbFirst ? bit : 7 - bit)) & 1;
}

// An unscaled glyph whose rows follow each other without padding is one
// stream of bits over its whole cell: taken 32 bits at a time into a word,
// so that each pixel is a shift and a choice without a branch.
void gui_SendGlyphStream(const uint8_t* bits, unsigned total, GuiColor fore, GuiColor back,
                         void (*send)(GuiColor))
{
    const GuiColor differ = fore ^ back;
    for (unsigned left = total; left > 0;) {
        const unsigned count = left < 32 ? left : 32;
        const unsigned bytes = (count + 7) / 8;
        uint32_t word = 0;
        for (unsigned byte = 0; byte < bytes; ++byte)
            word |= uint32_t(bits[byte]) << (24 - 8 * byte);
        bits += bytes;
        for (unsigned bit = 0; bit < count; ++bit, word <<= 1)
            send(back ^ (differ & (0u - (word >> 31))));
        left -= count;
    }
}

// One unscaled glyph row of up to 32 bits, taken into a word first so that
// each pixel is a shift and a choice without a branch; false when the row
// is wider and the caller must walk it bit by bit.
bool gui_SendRowBits(const uint8_t* bits, unsigned start, unsigned width, bool lsbFirst, GuiColor fore,
                     GuiColor back, void (*send)(GuiColor))
{
    const unsigned offset = start % 8;
    const unsigned bytes = (offset + width + 7) / 8;
    if (bytes > 4)
        return false;
    const uint8_t* at = bits + start / 8;
    uint32_t word = 0;
    for (unsigned byte = 0; byte < bytes; ++byte)
        word |= lsbFirst ? uint32_t(at[byte]) << (8 * byte) : uint32_t(at[byte]) << (24 - 8 * byte);
    const GuiColor differ = fore ^ back;
    if (lsbFirst) {
        word >>= offset;
        for (unsigned column = 0; column < width; ++column, word >>= 1)
            send(back ^ (differ & (0u - (word & 1))));
    } else {
        word <<= offset;
        for (unsigned column = 0; column < width; ++column, word <<= 1)
            send(back ^ (differ & (0u - (word >> 31))));
    }
    return true;
}

// The characters of a text: those after the offset (which stops at the
// end) up to its zero, at most the print length and never past the limit.
struct GuiChars {
    const uint8_t* start;
    uint32_t count;
};

GuiChars gui_Chars(const char* text, size_t limit, uint32_t offset, uint32_t printLength)
{
    GuiChars chars = {nullptr, 0};
    if (!text)
        return chars;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t at = 0;
    for (uint32_t skipped = 0; skipped < offset && at < limit && bytes[at] != 0; ++skipped)
        ++at;
    chars.start = bytes + at;
    while (chars.count < printLength && at + chars.count < limit && chars.start[chars.count] != 0)
        ++chars.count;
    return chars;
}

uint16_t gui_CharsWidth(const GuiFontEntry* entry, const GuiChars& chars)
{
    uint16_t width = 0;
    for (uint32_t at = 0; at < chars.count; ++at)
        width = uint16_t(width + gui_EntryCharWidth(entry, chars.start[at]));
    return width;
}

size_t gui_BufferLimit(const GuiText* text)
{
    return text->bufferSize;
}

// A strip runs left to right and top to bottom; one of a rectangle that
// wraps past 65535 comes out reversed and is left out rather than sorted
// into a fill across the whole coordinate range.
void gui_Strip(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, GuiColor colour)
{
    if (x1 < x2 && y1 < y2)
        Gui_FillRect(x1, y1, x2, y2, colour);
}

// One found glyph's cell at the run's point, for a usable entry.
uint8_t gui_DrawGlyph(const GuiGlyph& glyph, const GuiTextRun* run)
{
    const GuiFontEntry* entry = run->font;
    const GuiFont* font = entry->font;
    const uint16_t advance = uint16_t(entry->charSpacing + glyph.width * entry->xScale);
    const uint16_t rows = gui_CellHeight(entry);
    if (advance == 0 || rows == 0)
        return uint8_t(advance);
    const GuiColor back = (run->fontProperties & GUI_TEXT_TRANSPARENT) ? GUI_TRANSPARENT_BACK : run->background;
    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    driver->setWindow(run->x, run->y, uint16_t(run->x + advance - 1), uint16_t(run->y + rows - 1),
                      GUI_WINDOW_WRITE);
    void (*send)(GuiColor) = driver->sendPixel;
    for (uint32_t pixel = 0; pixel < uint32_t(entry->lineSpacing) * advance; ++pixel)
        send(back);
    const bool drawable = !(font->packing & GUI_PACK_UNSUPPORTED);
    const bool lsbFirst = font->packing & GUI_PACK_LSB_FIRST;
    const GuiColor fore = run->foreground;
    const unsigned width = glyph.width;
    if (drawable && !lsbFirst && (font->packing & GUI_PACK_STREAM) && entry->xScale == 1 && entry->yScale == 1 &&
        entry->charSpacing == 0) {
        gui_SendGlyphStream(glyph.bits, font->height * width, fore, back, send);
        return uint8_t(advance);
    }
    for (unsigned row = 0; row < font->height; ++row) {
        const unsigned start = gui_GlyphRowStart(font, glyph, row);
        for (unsigned repeat = 0; repeat < entry->yScale; ++repeat) {
            for (unsigned space = 0; space < entry->charSpacing; ++space)
                send(back);
            if (entry->xScale == 1 && drawable &&
                gui_SendRowBits(glyph.bits, start, width, lsbFirst, fore, back, send))
                continue;
            for (unsigned column = 0; column < glyph.width; ++column) {
                const GuiColor colour = drawable && gui_GlyphBitAt(glyph, start + column, lsbFirst) ? fore : back;
                for (unsigned across = 0; across < entry->xScale; ++across)
                    send(colour);
            }
        }
    }
    return uint8_t(advance);
}

// The characters of a line whose width is known (it matters only with a
// maximum width), for a run with a usable entry. Each glyph is looked up
// once, for its advance and its drawing.
void gui_DrawLine(GuiTextRun* run, const GuiChars& chars, uint16_t width)
{
    const GuiFont* font = run->font->font;
    GuiGlyph glyph;
    const uint16_t limit = run->maxWidth;
    if (limit == 0 || width <= limit) {
        for (uint32_t at = 0; at < chars.count; ++at)
            if (gui_FindGlyph(font, chars.start[at], &glyph))
                run->x = uint16_t(run->x + gui_DrawGlyph(glyph, run));
        return;
    }
    // The mark is one character three times over.
    GuiGlyph dot;
    const bool dotFound = gui_FindGlyph(font, gui_cutMarkCharacter, &dot);
    const uint16_t markWidth = dotFound ? uint16_t(gui_cutMarkLength * gui_GlyphAdvance(run->font, dot)) : 0;
    // A width too narrow for the cut mark shows nothing rather than a mark
    // that spills past it.
    if (limit < markWidth)
        return;
    const uint16_t start = run->x;
    int room = int(limit) - int(markWidth);
    for (uint32_t at = 0; at < chars.count; ++at) {
        const bool found = gui_FindGlyph(font, chars.start[at], &glyph);
        room -= found ? gui_GlyphAdvance(run->font, glyph) : 0;
        if (room < 1)
            break;
        if (found)
            run->x = uint16_t(run->x + gui_DrawGlyph(glyph, run));
    }
    for (int mark = 0; dotFound && mark < gui_cutMarkLength; ++mark)
        run->x = uint16_t(run->x + gui_DrawGlyph(dot, run));
    if (!(run->fontProperties & GUI_TEXT_TRANSPARENT))
        Gui_FillBox(run->x, run->y, uint16_t(start + limit - 1), uint16_t(run->y + gui_CellHeight(run->font) - 1),
                    run->background);
}

} // namespace

const GuiFontEntry* Gui_FontTable(void)
{
    return gui_fontTable;
}

void Gui_SetFontTable(const GuiFontEntry* table)
{
    gui_fontTable = table ? table : Gui_PanelFonts;
}

const GuiFontEntry* Gui_FindFont(uint8_t id)
{
    for (const GuiFontEntry* entry = gui_fontTable; entry->font; ++entry)
        if (entry->id == id)
            return entry;
    return nullptr;
}

uint8_t Gui_FontHeight(uint8_t id)
{
    const GuiFontEntry* entry = Gui_FindFont(id);
    return entry ? uint8_t(gui_CellHeight(entry)) : 0;
}

uint8_t Gui_CharWidth(uint8_t id, uint8_t character)
{
    return gui_EntryCharWidth(Gui_FindFont(id), character);
}

uint8_t Gui_DrawChar(uint8_t character, GuiTextRun* run)
{
    GuiGlyph glyph;
    if (!run || !gui_Usable(run->font) || !gui_FindGlyph(run->font->font, character, &glyph))
        return 0;
    return gui_DrawGlyph(glyph, run);
}

uint16_t Gui_TextWidth(const GuiText* text)
{
    if (!text)
        return 0;
    const GuiChars chars = gui_Chars(text->text, gui_BufferLimit(text), text->printOffset, text->printLength);
    return gui_CharsWidth(Gui_FindFont(text->fontId), chars);
}

void Gui_DrawTextLine(GuiTextRun* run)
{
    if (!run || !gui_Usable(run->font))
        return;
    const GuiChars chars = gui_Chars(run->text, SIZE_MAX, run->printOffset, run->printLength);
    gui_DrawLine(run, chars, run->maxWidth ? gui_CharsWidth(run->font, chars) : 0);
}

void Gui_DrawString(uint16_t x, uint16_t y, const GuiText* text, GuiColor foreground, GuiColor background)
{
    if (!text)
        return;
    const GuiChars chars = gui_Chars(text->text, gui_BufferLimit(text), text->printOffset, text->printLength);
    GuiTextRun run = {x, y, reinterpret_cast<const char*>(chars.start), Gui_FindFont(text->fontId), nullptr,
                      foreground, background, text->props ? text->props->fontProperties : uint8_t(0),
                      chars.count, 0, 0};
    Gui_DrawTextLine(&run);
}

void Gui_DrawTextRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, const GuiText* text,
                      GuiColor foreground, GuiColor background)
{
    const GuiFontEntry* entry = text ? Gui_FindFont(text->fontId) : nullptr;
    if (!gui_Usable(entry))
        return;
    const uint16_t fontHeight = gui_CellHeight(entry);
    if (width == 0 || height == 0 || height < fontHeight)
        return;
    const GuiChars chars = gui_Chars(text->text, gui_BufferLimit(text), text->printOffset, text->printLength);
    const uint16_t textWidth = gui_CharsWidth(entry, chars);
    const uint16_t drawn = textWidth < width ? textWidth : width;
    const uint8_t properties = text->props ? text->props->fontProperties : 0;
    const uint8_t alignment = text->props ? text->props->alignment : 0;
    const uint8_t horizontal = alignment & GUI_ALIGN_HORIZONTAL;
    const uint8_t vertical = alignment & GUI_ALIGN_VERTICAL;

    uint16_t top = y;
    if (vertical == GUI_ALIGN_BOTTOM)
        top = uint16_t(y + height - fontHeight);
    else if (vertical == GUI_ALIGN_VCENTRE)
        top = uint16_t(y + (height - fontHeight) / 2);
    uint16_t left = x;
    if (drawn < width && horizontal == GUI_ALIGN_RIGHT)
        left = uint16_t(x + width - drawn);
    else if (drawn < width && horizontal == GUI_ALIGN_HCENTRE)
        left = uint16_t(x + (width - drawn) / 2);

    if (!(properties & GUI_TEXT_TRANSPARENT)) {
        const uint16_t right = uint16_t(x + width - 1);
        const uint16_t bottom = uint16_t(y + height - 1);
        const uint16_t textRight = uint16_t(left + drawn - 1);
        const bool leftSide = horizontal != GUI_ALIGN_RIGHT;
        const bool rightSide = horizontal == GUI_ALIGN_RIGHT || horizontal == GUI_ALIGN_HCENTRE;
        if (rightSide)
            gui_Strip(x, y, left, bottom, background);
        if (leftSide)
            gui_Strip(textRight, y, right, bottom, background);
        if (height > fontHeight) {
            if (vertical == GUI_ALIGN_BOTTOM || vertical == GUI_ALIGN_VCENTRE)
                gui_Strip(left, y, textRight, top, background);
            if (vertical != GUI_ALIGN_BOTTOM)
                gui_Strip(left, uint16_t(top + fontHeight - 1), textRight, bottom, background);
        }
    }
    GuiTextRun run = {left, top, reinterpret_cast<const char*>(chars.start), entry, nullptr, foreground,
                      background, properties, chars.count, 0, drawn};
    gui_DrawLine(&run, chars, textWidth);
}
