#pragma once

#include <cstddef>
#include <cstdint>

// The front-panel input devices: the keys device (the encoder's push switch
// and the three contacts) and the encoder device, each delivering the
// target's 16-byte input records, whatever the host's own layout.

enum {
    UI_INPUT_RECORD_BYTES = 16,
    UI_INPUT_READ_BYTES = 1024,
    UI_EV_KEY = 1,
    UI_EV_REL = 2,
    UI_REL_X = 0,
    UI_KEY_ENTER = 28,
    UI_KEY_F1 = 59,
    UI_KEY_F2 = 60,
    UI_KEY_F3 = 61
};

extern const char UI_KEYS_DEVICE[];
extern const char UI_ENCODER_DEVICE[];

// One record: two 32-bit time words, 16-bit type and code and a signed
// 32-bit value, little-endian as the panel's processor lays them out.
struct UiInputRecord {
    uint32_t seconds;
    uint32_t microseconds;
    uint16_t type;
    uint16_t code;
    int32_t value;
};
UiInputRecord UI_ParseInputRecord(const uint8_t bytes[UI_INPUT_RECORD_BYTES]);

struct EncoderSwitchRecord {
    uint32_t pressTime;
    uint32_t clicks;
    bool pending;
    bool down;
};

// A debounced set of contacts and the handler its settled mask goes to.
struct ContactGroup {
    uint32_t time;
    uint32_t mask;
    int state;
    void (*callback)(uint32_t mask);
};
enum ContactGroupState { CONTACT_IDLE, CONTACT_SETTLING, CONTACT_REPORTED, CONTACT_CHANGED_IN_LOCKOUT };

const EncoderSwitchRecord* UI_SwitchRecord(void);
const ContactGroup* UI_OverrideGroup(void);
const ContactGroup* UI_PresetGroup(void);

// Streams in place of the two devices (-1 for none), as a reader of other
// streams than the device files sets them; the old ones are closed.
void UI_UseInputDescriptors(int keys, int encoder);
// The override contact's handler: whether any of its group is active.
void UI_ContactCallbackOverride(uint32_t mask);
