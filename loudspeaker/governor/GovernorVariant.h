#pragma once

#include <cstdint>

// What sets the builds of the governor apart by name and version: the
// banner, the home folder and the software-info answer read them. The
// program's main picks its record; everything else is one source.
struct GovernorVariant {
    const char* programName;
    // The build's own folder; its program file has the program's name.
    const char* homeFolder;
    const char* buildDate;
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    // The version word of the parameter XML the build serves.
    uint32_t xmlVersion;
};

extern const GovernorVariant GOVERNOR_VARIANT_LOSK;

// The running program's build; the reference build's until main chooses.
extern const GovernorVariant* governor_variant;

// major << 24 | minor << 16 | build, as the software-info answer gives it.
uint32_t GOVERNOR_ApplicationVersion(const GovernorVariant* variant);
