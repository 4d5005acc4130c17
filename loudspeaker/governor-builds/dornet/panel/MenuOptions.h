#pragma once

#include <vector>

// The option lists of the Velmaric coverage dialog, which the value texts
// name the array settings by, and the units the lengths are shown in.

struct MenuOption {
    const char* text;
    int value;
};

extern const std::vector<MenuOption> InputOptions;
extern const std::vector<MenuOption> VoicingOptions;
extern const std::vector<MenuOption> EarHeightOptions;

// The text of the last entry whose value is the code; empty when none is.
const char* MenuOption_Text(const std::vector<MenuOption>& options, int code);

class DisplaySettings;
// The panel's display settings, or the files' own reader before the panel
// has made them.
DisplaySettings& MenuOption_DisplaySettings(void);

// Whether lengths are shown in feet, as the display settings hold it.
bool IsUnitsImperial(void);
float MetresToFeet(float metres);
