/*
 * Holds the code-to-text lists of the array settings and answers which unit lengths are shown in.
 * The entries stand in display order and carry their own codes, so a code is not an index: "Analog
 * Aux" is third but has code 6.
 */
#include "governor-builds/dornet/panel/MenuOptions.h"

#include "governor-builds/dornet/panel/DisplayManager.h"

const std::vector<MenuOption> InputOptions = {{"None", 0}, {"Analog", 1}, {"Analog Aux", 6},
                                              {"AES L", 2}, {"AES R", 3},  {"Dante", 4}};
const std::vector<MenuOption> VoicingOptions = {{"None", 0}, {"White", 1}, {"Grey", 2}, {"Blue", 3}, {"Sapphire", 4}};
const std::vector<MenuOption> EarHeightOptions = {{"Floor", 0}, {"Seated", 1}, {"Standing", 2}};

namespace {

const double menuOptions_metresPerFoot = 0.3048;

} // namespace

const char* MenuOption_Text(const std::vector<MenuOption>& options, int code)
{
    const char* text = "";
    for (const MenuOption& option : options) {
        if (option.value == code)
            text = option.text;
    }
    return text;
}

DisplaySettings& MenuOption_DisplaySettings(void)
{
    // Before the panel has made its display settings, the files are read
    // through one of their own.
    static DisplaySettings early;
    // Asked on each call, so callers move to the panel's object as soon as it exists.
    DisplaySettings* settings = UI_GetDisplaySettings();
    return settings ? *settings : early;
}

bool IsUnitsImperial(void)
{
    return MenuOption_DisplaySettings().ReadUnitsImperial() != 0;
}

float MetresToFeet(float metres)
{
    // Divides in double and narrows at the end: 3.048 metres give 10 feet.
    return float(double(metres) / menuOptions_metresPerFoot);
}
