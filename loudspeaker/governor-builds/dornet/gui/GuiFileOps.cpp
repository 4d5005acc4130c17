/*
 * Gives the framework one replaceable table of file operations and supplies the default table,
 * built on C stdio. Callers fetch the current table through Gui_FileOps and hand the handle from
 * open to the other operations. Each stdio call runs between MAIN_FileLock and MAIN_FileUnlock, so
 * the lock covers single calls and not a seek together with the read after it.
 */
#include "governor-builds/dornet/gui/GuiBitmap.h"

#include "governor/Main.h"

#include <cstdio>
#include <cstring>

namespace {

const char gui_appFolder[] = "/home/user/DornetGovernorApp/";

// A relative name must stay inside the application folder.
bool gui_ClimbsOut(const char* name)
{
    // Only a whole path part counts: "a/../b" is caught, while "a..b" passes because its dots are
    // not bounded by slashes or the ends of the name.
    for (const char* at = name; (at = std::strstr(at, "..")) != nullptr; at += 2) {
        const bool startsPart = at == name || at[-1] == '/';
        const bool endsPart = at[2] == '\0' || at[2] == '/';
        if (startsPart && endsPart)
            return true;
    }
    return false;
}

void* gui_StdOpen(const char* name, const char* mode)
{
    if (!name || !mode || !*name)
        return nullptr;
    char path[GUI_PATH_MAX + 1];
    if (name[0] != '/') {
        if (gui_ClimbsOut(name))
            return nullptr;
        // snprintf returns the length the full path needs, so a result above GUI_PATH_MAX means
        // the path was cut; it is refused rather than opened under a shortened name.
        const int length = std::snprintf(path, sizeof path, "%s%s", gui_appFolder, name);
        if (length < 0 || length > GUI_PATH_MAX)
            return nullptr;
        name = path;
    }
    MAIN_FileLock();
    FILE* file = std::fopen(name, mode);
    MAIN_FileUnlock();
    return file;
}

void gui_StdClose(void* handle)
{
    if (!handle)
        return;
    MAIN_FileLock();
    std::fclose(static_cast<FILE*>(handle));
    MAIN_FileUnlock();
}

size_t gui_StdRead(void* handle, void* buffer, size_t count)
{
    MAIN_FileLock();
    const size_t done = std::fread(buffer, 1, count, static_cast<FILE*>(handle));
    MAIN_FileUnlock();
    return done;
}

size_t gui_StdWrite(void* handle, const void* buffer, size_t count)
{
    MAIN_FileLock();
    const size_t done = std::fwrite(buffer, 1, count, static_cast<FILE*>(handle));
    MAIN_FileUnlock();
    return done;
}

int gui_StdSeek(void* handle, long offset, int origin)
{
    int whence = SEEK_SET;
    if (origin == GUI_FILE_SEEK_CURRENT)
        whence = SEEK_CUR;
    else if (origin != GUI_FILE_SEEK_START)
        return -1;
    MAIN_FileLock();
    const int result = std::fseek(static_cast<FILE*>(handle), offset, whence);
    MAIN_FileUnlock();
    return result;
}

long gui_StdTell(void* handle)
{
    MAIN_FileLock();
    const long position = std::ftell(static_cast<FILE*>(handle));
    MAIN_FileUnlock();
    return position;
}

const GuiFileOps* gui_fileOps = &Gui_StandardFileOps;

} // namespace

const GuiFileOps Gui_StandardFileOps = {gui_StdOpen, gui_StdClose, gui_StdRead,
                                        gui_StdWrite, gui_StdSeek, gui_StdTell};

const GuiFileOps* Gui_FileOps(void)
{
    return gui_fileOps;
}

void Gui_SetFileOps(const GuiFileOps* ops)
{
    // A handle opened through the previous table is not carried over, so it must still be closed
    // through that one.
    gui_fileOps = ops ? ops : &Gui_StandardFileOps;
}

int Gui_StrCompare(const char* a, const char* b)
{
    const int order = std::strcmp(a ? a : "", b ? b : "");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
