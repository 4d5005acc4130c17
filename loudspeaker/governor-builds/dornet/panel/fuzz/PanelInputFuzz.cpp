// The keys and encoder devices' bytes as any stream may bring them, into the
// input reader with a manager of its own. Each chunk starts with two bytes:
// the device (low bit) with the chunk's length, and the milliseconds that pass
// before the read. Whatever comes, the switch record and the contact groups
// stay in their ranges.

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/PanelInput.h"
#include "governor-builds/dornet/panel/PanelScreens.h"
#include "governor-builds/dornet/panel/StatusIcons.h"
#include "governor/MainLoop.h"

#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

enum { HEADER_BYTES = 2, LONGEST_INPUT = 8192 };

ScreenManager* manager()
{
    alignas(ScreenManager) static unsigned char storage[sizeof(ScreenManager)];
    static ScreenManager* made = nullptr;
    if (!made) {
        UI_StatusIconsInit();
        made = new (storage) ScreenManager();
    }
    return made;
}

void check(void)
{
    const ContactGroup* groups[] = {UI_OverrideGroup(), UI_PresetGroup()};
    const uint32_t masks[] = {0x1, 0x3};
    for (int i = 0; i < 2; ++i) {
        if (groups[i]->state < CONTACT_IDLE || groups[i]->state > CONTACT_CHANGED_IN_LOCKOUT)
            std::abort();
        if (groups[i]->mask & ~masks[i])
            std::abort();
    }
    const EncoderSwitchRecord* record = UI_SwitchRecord();
    if (record->down && !record->pending)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > LONGEST_INPUT)
        return 0;
    int keys[2], encoder[2];
    if (pipe2(keys, O_NONBLOCK) != 0)
        return 0;
    if (pipe2(encoder, O_NONBLOCK) != 0) {
        close(keys[0]);
        close(keys[1]);
        return 0;
    }
    ScreenManager* screens = manager();
    UI_UseInputDescriptors(keys[0], encoder[0]);
    size_t at = 0;
    while (at + HEADER_BYTES <= size) {
        const int device = data[at] & 1 ? encoder[1] : keys[1];
        size_t length = data[at] >> 1;
        const int elapsed = data[at + 1];
        at += HEADER_BYTES;
        if (length > size - at)
            length = size - at;
        if (length && write(device, data + at, length) < 0)
            std::abort();
        at += length;
        MAIN_TickAdvance(elapsed);
        UI_ReadInputEvents(screens, elapsed & 1);
        check();
    }
    UI_ReadInputEvents(screens, 1);
    check();
    UI_UseInputDescriptors(-1, -1);
    close(keys[1]);
    close(encoder[1]);
    return 0;
}
