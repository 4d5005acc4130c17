/*
 * Chooses the operating mode, profile and throw of a DMV speaker together, and sets its cardioid
 * option. A request for a profile or an array length becomes an OptionTest on the throw options.
 * findModeForProfile tries the modes with it through findProfileAndThrow, and
 * applyModeProfileThrow writes the resulting ModeChoice to the settings and the device parameters.
 * The pointers in a ModeChoice refer to the product's definition data and own nothing, so a choice
 * is used at once and not kept.
 */
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok {

namespace {

// Cardioid option values and the device's cardioid index for each.
constexpr int oneToOneVoicing = 1;
constexpr int oneToOneIndex = 1;
constexpr int twoToOneVoicing = 2;
constexpr int twoToOneIndex = 4;
constexpr int noCardioidIndex = 0;

const char* const cardioidPrefix = "Cardioid";

// The match is exact, case included, and the first of two equal names wins. A null mode, a missing
// group and an unknown name all give null.
const Modifier* optionNamed(const OperatingMode* mode, const QString& type, const QString& name)
{
    const ModifierGroup* options = mode ? mode->findModifier(type) : nullptr;
    if (!options)
        return nullptr;
    for (const Modifier& option : options->options)
        if (option.name == name)
            return &option;
    return nullptr;
}

Speaker::OptionTest acceptingCount(int count)
{
    return [count](const Modifier& option) { return Speaker::optionAccepts(option, count); };
}

} // namespace

bool Speaker::optionAccepts(const Modifier& option, int count)
{
    // With a minimum of 4, a maximum of 8 takes counts 4 to 8, and a maximum of -1 takes 4 and up.
    return option.range.minimum <= count && (option.range.maximum < 0 || count <= option.range.maximum);
}

int Speaker::cardioidIndexForVoicing(int voicing)
{
    if (voicing == oneToOneVoicing)
        return oneToOneIndex;
    if (voicing == twoToOneVoicing)
        return twoToOneIndex;
    return noCardioidIndex;
}

bool Speaker::findProfileAndThrow(const OperatingMode& mode, const QString& profile, const OptionTest& test,
                                  ModeChoice& choice) const
{
    const Modifier* profileOption = optionNamed(&mode, profileType, profile);
    if (!profileOption)
        return false;
    // A mode without a throw group passes with a null throwOption, but a group in which no option
    // passes the test rules the mode out. choice is written only on success, so a failed try
    // leaves the caller's value alone.
    const ModifierGroup* throws = mode.findModifier(throwType);
    const Modifier* throwOption = nullptr;
    if (throws) {
        for (const Modifier& option : throws->options) {
            if (test(option)) {
                throwOption = &option;
                break;
            }
        }
        if (!throwOption)
            return false;
    }
    choice = {&mode, profileOption, throwOption};
    return true;
}

bool Speaker::findModeForProfile(const OperatingMode* mode, const QString& profile, const OptionTest& test,
                                 ModeChoice& choice) const
{
    // The given mode goes first, so the speaker keeps its mode if that mode can serve the request.
    // The rest follow in the product's order.
    if (mode && findProfileAndThrow(*mode, profile, test, choice))
        return true;
    const ZokDefinitionFile* product = definition();
    if (!product || !product->acousticData)
        return false;
    for (const OperatingMode& candidate : product->acousticData->operatingModes)
        if (&candidate != mode && findProfileAndThrow(candidate, profile, test, choice))
            return true;
    return false;
}

bool Speaker::applyModeProfileThrow(const ModeChoice& choice, bool propagate)
{
    bool changed = false;
    // The settings go in before the mode, so setOperatingMode already finds the new profile and
    // throw in the list.
    if (choice.profile && choice.profile->name != settingText(profileType)) {
        setSetting(profileType, choice.profile->name);
        changed = true;
    }
    if (choice.throwOption && choice.throwOption->name != settingText(throwType)) {
        setSetting(throwType, choice.throwOption->name);
        changed = true;
    }
    bool modeSet = false;
    if (choice.mode && choice.mode->name != operatingMode_) {
        // The call stands on the left of the "or" so that it runs even when changed is already
        // true.
        changed = setOperatingMode(choice.mode->name, propagate) || changed;
        modeSet = true;
    }
    setSpeakerParameter(ProfileParameter, intParameter(choice.profile ? choice.profile->value.toInt() : 0));
    setSpeakerParameter(ThrowParameter, intParameter(choice.throwOption ? choice.throwOption->value.toInt() : 0));
    if (changed && !modeSet)
        notifyChanged(false, true);
    return changed;
}

bool Speaker::setProfile(const QString& name, bool propagate)
{
    if (!isDmv())
        return false;
    if (const Modifier* current = currentModifierOption(profileType); current && current->name == name)
        return true;
    if (const Modifier* offered = optionNamed(operatingModeDefinition(), profileType, name)) {
        ModeChoice choice;
        choice.profile = offered;
        return applyModeProfileThrow(choice, propagate);
    }
    const Modifier* currentThrow = currentModifierOption(throwType);
    // The lower limit of the current throw option stands in for the array length: an option for 4
    // to 8 makes the search ask for one that accepts 4. With throw switched off the count is 1.
    const int count = currentThrow && isThrowEnabled() ? currentThrow->range.minimum : 1;
    ModeChoice choice;
    return findModeForProfile(nullptr, name, acceptingCount(count), choice) && applyModeProfileThrow(choice, propagate);
}

bool Speaker::fitThrowToArrayLength(int count, bool propagate)
{
    if (!isDmvL())
        return false;
    const int boxes = isThrowEnabled() ? count : 1;
    if (const Modifier* current = currentModifierOption(throwType); current && optionAccepts(*current, boxes))
        return true;
    ModeChoice choice;
    return findModeForProfile(operatingModeDefinition(), settingText(profileType), acceptingCount(boxes), choice)
        && applyModeProfileThrow(choice, propagate);
}

void Speaker::selectProfileWithFirstThrow(const QString& name)
{
    ModeChoice choice;
    if (findModeForProfile(operatingModeDefinition(), name, acceptingCount(1), choice))
        applyModeProfileThrow(choice, false);
}

bool Speaker::setCardioid(const QString& name)
{
    const Modifier* option = optionNamed(operatingModeDefinition(), cardioidType, name);
    if (!option)
        return false;
    bool changed = false;
    if (settingText(cardioidType) != name) {
        setSetting(cardioidType, name);
        changed = true;
    }
    const int voicing = option->value.toInt();
    // Both parameters are set even if the setting text already matches, which brings a differing
    // device value back in line. An option value of 2 gives voicing 2 and cardioid index 4; a
    // value other than 1 or 2 gives index 0.
    changed = setSpeakerParameter(VoicingParameter, intParameter(voicing)) || changed;
    changed = setSpeakerParameter(CardioidIndexParameter, intParameter(cardioidIndexForVoicing(voicing))) || changed;
    if (changed)
        notifyChanged(false, true);
    return true;
}

QStringList Speaker::cardioidOptions(const Speaker* speaker, bool stripPrefix)
{
    QStringList names;
    const OperatingMode* mode = speaker ? speaker->operatingModeDefinition() : nullptr;
    const ModifierGroup* options = mode ? mode->findModifier(cardioidType) : nullptr;
    if (!options)
        return names;
    const QString prefix = QLatin1String(cardioidPrefix);
    for (const Modifier& option : options->options) {
        // "Cardioid A" becomes "A". setCardioid compares full option names, so a shortened entry
        // will not do as its argument.
        if (stripPrefix && option.name.startsWith(prefix))
            names << option.name.mid(prefix.size()).trimmed();
        else
            names << option.name;
    }
    return names;
}

} // namespace zok
