/*
 * Saves the panel's contents as an uncompressed 24-bit BMP. The header and then the pixels, read
 * back through the display driver, are assembled in the shared buffer and written out in pieces. A
 * short write closes the file and returns 0, leaving the partial file behind.
 */
#include "governor-builds/dornet/gui/GuiBitmap.h"

#include "governor-builds/dornet/gui/GuiPictureDecode.h"

namespace {

enum {
    GUI_SHOT_HEADER_BYTES = 54,
    GUI_SHOT_PORTRAIT_WIDTH = 128,
    GUI_SHOT_PORTRAIT_HEIGHT = 160,
    GUI_SHOT_PIXEL_BYTES = 3,
    GUI_SHOT_PIXELS_PER_METRE = 2835,
    // The buffer goes out once it holds more than this: 21 whole pixels.
    GUI_SHOT_FLUSH_ABOVE = 61
};

// Stores the lowest byte first, as BMP fields require: 2835 (0x0B13) in 4 bytes becomes 13 0B 00
// 00.
void gui_Put(uint8_t* at, uint32_t value, int bytes)
{
    for (int byte = 0; byte < bytes; ++byte)
        at[byte] = uint8_t(value >> (8 * byte));
}

bool gui_Write(const GuiFileOps* ops, void* file, const uint8_t* bytes, size_t count)
{
    return ops->write(file, bytes, count) == count;
}

} // namespace

uint8_t Gui_SaveScreenshot(const char* fileName)
{
    const bool landscape = Gui_GetOrientation() >= 2;
    const uint32_t width = landscape ? GUI_SHOT_PORTRAIT_HEIGHT : GUI_SHOT_PORTRAIT_WIDTH;
    const uint32_t height = landscape ? GUI_SHOT_PORTRAIT_WIDTH : GUI_SHOT_PORTRAIT_HEIGHT;
    // Rows are 384 or 480 bytes, both multiples of 4, so the format's row padding is never needed.
    // The total is 61440 either way.
    const uint32_t pixelBytes = width * height * GUI_SHOT_PIXEL_BYTES;
    const GuiFileOps* ops = Gui_FileOps();
    void* file = fileName ? ops->open(fileName, "wb") : nullptr;
    if (!file)
        return 0;

    uint8_t* buffer = gui_SharedBuffer();
    gui_Put(buffer, 'B' | 'M' << 8, 2);
    gui_Put(buffer + 2, GUI_SHOT_HEADER_BYTES + pixelBytes, 4);
    gui_Put(buffer + 6, 0, 4);
    gui_Put(buffer + 10, GUI_SHOT_HEADER_BYTES, 4);
    gui_Put(buffer + 14, GUI_SHOT_HEADER_BYTES - 14, 4);
    gui_Put(buffer + 18, width, 4);
    // A positive height means the rows are stored bottom up, which is why the loop below starts at
    // the last row.
    gui_Put(buffer + 22, height, 4);
    gui_Put(buffer + 26, 1, 2);
    gui_Put(buffer + 28, 8 * GUI_SHOT_PIXEL_BYTES, 2);
    gui_Put(buffer + 30, 0, 4);
    gui_Put(buffer + 34, pixelBytes, 4);
    gui_Put(buffer + 38, GUI_SHOT_PIXELS_PER_METRE, 4);
    gui_Put(buffer + 42, GUI_SHOT_PIXELS_PER_METRE, 4);
    gui_Put(buffer + 46, 0, 4);
    gui_Put(buffer + 50, 0, 4);
    if (!gui_Write(ops, file, buffer, GUI_SHOT_HEADER_BYTES)) {
        ops->close(file);
        return 0;
    }

    const GuiDisplayDriver* driver = Gui_DisplayDriver();
    size_t filled = 0;
    for (uint32_t row = height; row-- > 0;) {
        // A window one row high makes the successive reads run along that row.
        driver->setWindow(0, uint16_t(row), uint16_t(width - 1), uint16_t(row), GUI_WINDOW_READ);
        for (uint32_t column = 0; column < width; ++column) {
            // The low byte of the pixel value comes first, where BMP expects blue.
            gui_Put(buffer + filled, driver->readPixel(), GUI_SHOT_PIXEL_BYTES);
            filled += GUI_SHOT_PIXEL_BYTES;
            // 60 bytes stay in the buffer; 63 go out.
            if (filled > GUI_SHOT_FLUSH_ABOVE) {
                if (!gui_Write(ops, file, buffer, filled)) {
                    ops->close(file);
                    return 0;
                }
                filled = 0;
            }
        }
    }
    // 20480 pixels in groups of 21 leave 5, so the last 15 bytes are written here.
    const bool written = filled == 0 || gui_Write(ops, file, buffer, filled);
    ops->close(file);
    return written ? 1 : 0;
}
