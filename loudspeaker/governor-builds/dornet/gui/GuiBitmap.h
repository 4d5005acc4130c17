#pragma once

#include "governor-builds/dornet/gui/GuiDraw.h"

#include <cstddef>
#include <cstdint>

// Pictures: images compiled into the program (tagged or plain layout), the
// framework's D4L picture files and BMP files, all decoded on the fly into
// one driver window; and the screenshot, the panel read back into a 24-bit
// BMP file.

enum : uint32_t {
    GUI_FORMAT_RUN_LENGTH = 0x1,
    GUI_FORMAT_ENCODING_MASK = 0x71E,
    GUI_FORMAT_MONO = 0x70C,
    GUI_FORMAT_INDEXED = 0x004,
    GUI_FORMAT_INDEXED_ALT = 0x006,
    GUI_FORMAT_RGB24 = 0x014,
    // In a plain image: the header is little-endian.
    GUI_FORMAT_LITTLE_ENDIAN = 0x8000
};

enum {
    GUI_PICTURE_NONE = 0,
    GUI_PICTURE_MEMORY = 1,
    GUI_PICTURE_D4L = 2,
    GUI_PICTURE_BMP = 3,
    GUI_PICTURE_KINDS = 4,
    GUI_PLAIN_HEADER_BYTES = 6,
    GUI_FILE_CHUNK = 64,
    // The longest file path the file layer opens.
    GUI_PATH_MAX = 63,
    GUI_FILE_SEEK_START = 1,
    GUI_FILE_SEEK_CURRENT = 2
};

// An image with its size and format before a pointer to the pixel data.
struct GuiTaggedImage {
    char tag[4];
    uint16_t width;
    uint16_t height;
    uint32_t format;
    const uint8_t* data;
};

struct GuiBitmap {
    // A tagged or plain image, or null for a picture file.
    const void* image;
    union {
        const uint16_t* palette;
        const char* fileName;
    };
};

// The file layer under picture files and screenshots; relative names lie in
// the application folder.
struct GuiFileOps {
    void* (*open)(const char* name, const char* mode);
    void (*close)(void* handle);
    size_t (*read)(void* handle, void* buffer, size_t count);
    size_t (*write)(void* handle, const void* buffer, size_t count);
    // Origin GUI_FILE_SEEK_START or GUI_FILE_SEEK_CURRENT; 0 on success.
    int (*seek)(void* handle, long offset, int origin);
    long (*tell)(void* handle);
};

extern const GuiFileOps Gui_StandardFileOps;
const GuiFileOps* Gui_FileOps(void);
// Another file layer (null: the standard one again).
void Gui_SetFileOps(const GuiFileOps* ops);

// One row per picture kind: the source is the GuiBitmap for in-memory
// images and the file name for files.
struct GuiPictureFormat {
    void (*draw)(uint16_t x, uint16_t y, const void* source, bool greyed);
    uint16_t (*width)(const void* source);
    uint16_t (*height)(const void* source);
};
extern const GuiPictureFormat Gui_PictureFormats[GUI_PICTURE_KINDS];

int Gui_PictureKind(const GuiBitmap* bitmap);
void Gui_DrawBitmap(uint16_t x, uint16_t y, const GuiBitmap* bitmap, bool greyed);
uint16_t Gui_BitmapWidth(const GuiBitmap* bitmap);
uint16_t Gui_BitmapHeight(const GuiBitmap* bitmap);
void Gui_DrawBitmapRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, const GuiBitmap* bitmap,
                        uint8_t alignment, GuiColor background, bool greyed);
// A plain image held in a buffer of known length: nothing past it is read.
void Gui_DrawImageBytes(uint16_t x, uint16_t y, const uint8_t* bytes, size_t length, const uint16_t* palette,
                        size_t paletteEntries, bool greyed);

uint8_t Gui_SaveScreenshot(const char* fileName);
int Gui_StrCompare(const char* a, const char* b);
