#pragma once

#include <cstdint>

// What sets the three builds of the daemon apart. Each program's main picks
// its record; everything else is one source.
struct BridgeVariant {
    const char* programName;
    const char* buildDate;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    // The port-status device and its change event 5.
    bool portStatusWatch;
    // Events 3, 4 and 5 every 10 s from the main loop.
    bool periodicEvents;
    // The name-changed callback and with it event 3 on a new name.
    bool nameChangedCallback;
    // Networks changed keeps both interfaces' addresses and sends event 4;
    // otherwise only the first interface's MAC and the link parameter.
    bool fullNetworks;
    // The link state goes to the governor as group 2, this parameter.
    uint32_t linkParameter;
    // Each link-parameter send is logged.
    bool logLinkParameter;
    // The first periodic link check waits a second after start-up.
    bool firstCheckAfterStart;
    uint32_t hardwareCode;
    uint32_t channelRecords;
    uint32_t meterValues;
    uint32_t diagnosticRows;
    int32_t inputSourceMax;
};

enum {
    BRIDGE_CHANNEL_RECORDS_MAX = 38,
    BRIDGE_METER_VALUES_MAX = 157
};

extern const BridgeVariant BRIDGE_VARIANT_DIVED;
extern const BridgeVariant BRIDGE_VARIANT_DRUP;
extern const BridgeVariant BRIDGE_VARIANT_LOSK;

// The running program's build; dived's until main chooses.
extern const BridgeVariant* bridge_variant;
