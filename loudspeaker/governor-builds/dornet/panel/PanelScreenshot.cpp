/*
 * Saves the panel's picture as a BMP named after the local time, creating the folder when it is
 * absent; the outcome is only printed, so a caller gets no result.
 */
#include "governor-builds/dornet/panel/Panel.h"

#include "governor-builds/dornet/gui/GuiBitmap.h"
#include "platform/PlatClock.h"
#include "platform/PlatRoot.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace {

const char uishot_folder[] = "/home/user/DornetGovernorApp/Screenshots";
// The name goes down to whole seconds, so two pictures within one second get the same name.
const char uishot_pattern[] = "/home/user/DornetGovernorApp/Screenshots/%Y-%m-%d_%H.%M.%S.bmp";
const unsigned uishot_folderMode = 0755;
enum { UISHOT_NAME_BYTES = 128 };

} // namespace

void UI_WriteScreenshot(void)
{
    struct timeval now;
    PLAT_ClockNow(&now);
    const time_t seconds = now.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    // Something else of the folder's name makes the write below fail.
    struct stat info;
    if (PLAT_Stat(uishot_folder, &info) != 0)
        PLAT_Mkdir(uishot_folder, uishot_folderMode);
    char name[UISHOT_NAME_BYTES];
    // A result of 0 means the name did not fit, which leaves the buffer's contents unspecified.
    if (std::strftime(name, sizeof name, uishot_pattern, &local) == 0)
        return;
    std::printf("Saving BMP: %s\n", name);
    char path[PLAT_PATH_MAX];
    const bool saved = PLAT_Path(name, path, sizeof path) && Gui_SaveScreenshot(path);
    std::puts(saved ? "Success" : "Failure");
}
