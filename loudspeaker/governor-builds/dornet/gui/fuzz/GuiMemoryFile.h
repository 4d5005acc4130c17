#pragma once

#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "governor-builds/dornet/gui/tests/GuiPanelHarness.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// One picture file held in memory behind the framework's file layer, so that
// a fuzz input is the file itself; and the check that drawing it kept every
// window's stream exact and gave the controller nothing it refuses.
struct GuiMemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool open = false;
};

inline GuiMemoryFile& guiMemoryFile()
{
    static GuiMemoryFile file;
    return file;
}

inline void* guiMemoryOpen(const char*, const char* mode)
{
    GuiMemoryFile& file = guiMemoryFile();
    if (file.open || std::strcmp(mode, "rb") != 0)
        std::abort();
    file.open = true;
    file.at = 0;
    return &file;
}
inline void guiMemoryClose(void*)
{
    guiMemoryFile().open = false;
}
inline size_t guiMemoryRead(void*, void* buffer, size_t count)
{
    GuiMemoryFile& file = guiMemoryFile();
    const size_t left = file.at < file.size ? file.size - file.at : 0;
    const size_t now = count < left ? count : left;
    std::memcpy(buffer, file.data + file.at, now);
    file.at += now;
    return now;
}
inline size_t guiMemoryWrite(void*, const void*, size_t)
{
    std::abort();
}
inline int guiMemorySeek(void*, long offset, int origin)
{
    GuiMemoryFile& file = guiMemoryFile();
    const long base = origin == GUI_FILE_SEEK_START ? 0 : long(file.at);
    if (offset + base < 0)
        return -1;
    file.at = size_t(offset + base);
    return 0;
}
inline long guiMemoryTell(void*)
{
    return long(guiMemoryFile().at);
}

inline const GuiFileOps* guiMemoryOps()
{
    static const GuiFileOps ops = {guiMemoryOpen, guiMemoryClose, guiMemoryRead,
                                   guiMemoryWrite, guiMemorySeek, guiMemoryTell};
    return &ops;
}

// Draws the input as a picture file of the given name.
inline void guiFuzzFile(const uint8_t* data, size_t size, const char* name)
{
    static sim::SimLcdPanel panel;
    guiBusAttach(panel);
    guiMemoryFile() = GuiMemoryFile{data, size, 0, false};
    Gui_SetFileOps(guiMemoryOps());
    GuiBitmap bitmap{};
    bitmap.image = nullptr;
    bitmap.fileName = name;
    const uint16_t width = Gui_BitmapWidth(&bitmap);
    const uint16_t height = Gui_BitmapHeight(&bitmap);
    Gui_DrawBitmap(4, 4, &bitmap, size % 2 == 0);
    Gui_DrawBitmapRect(0, 0, 128, 160, &bitmap, uint8_t(size % 16), 0x07E0, false);
    Gui_SetFileOps(nullptr);
    guiBusDetach();
    if (guiMemoryFile().open || guiBus().badStreams != 0 || panel.faults().total() != 0)
        std::abort();
    (void)width;
    (void)height;
}
