/*
 * Handles the choice of a speaker's operating mode and of the options that mode offers. The
 * product definition holds the modes with their option groups, while the speaker stores only
 * names, so each question about a current option looks the names up again. A mode change stores
 * the new mode first, then replaces selections it does not offer, drops what is left over and
 * notifies. Single settings go through applySetting, which hands DMV profiles, throws and cardioid
 * choices to their own methods. Both can pass a change on to items of the same product in the
 * array, with propagation off so that it is not passed on again.
 */
#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

#include <utility>

namespace zok {

namespace {

const QVector<OperatingMode>* operatingModesOf(const ZokDefinitionFile* product)
{
    return product && product->acousticData ? &product->acousticData->operatingModes : nullptr;
}

const ModifierGroup* optionsOf(const OperatingMode* mode, const QString& type)
{
    return mode ? mode->findModifier(type) : nullptr;
}

// The mode a DMV L speaker starts in: the first whose switch offers a throw for a
// single box.
int singleBoxThrowMode(const QVector<OperatingMode>& modes)
{
    for (int i = 0; i < modes.size(); ++i)
        if (const ModifierGroup* switches = modes.at(i).findModifier(Speaker::switchType))
            for (const Modifier& option : switches->options)
                if (option.name == Speaker::throwType && option.range.minimum == 1)
                    return i;
    // Without a match the first mode is used. The list may be empty, so the caller has to check
    // the position against its size.
    return 0;
}

} // namespace

const OperatingMode* Speaker::operatingModeDefinition() const
{
    const QVector<OperatingMode>* modes = operatingModesOf(definition());
    if (operatingMode_.isEmpty() || !modes)
        return nullptr;
    // The loop runs to the end, so of several modes with the same name the last one counts. The
    // comparison is exact, spaces included.
    const OperatingMode* found = nullptr;
    for (const OperatingMode& mode : *modes)
        if (mode.name == operatingMode_)
            found = &mode;
    return found;
}

// Null means that the stored text is empty or is not offered by the present mode.
// replacementOption and dropSettingsTheModeLacks use this as their test for a selection that no
// longer fits.
const Modifier* Speaker::currentModifierOption(const QString& type) const
{
    const QString current = settingText(type);
    const ModifierGroup* options = optionsOf(operatingModeDefinition(), type);
    if (current.isEmpty() || !options)
        return nullptr;
    for (const Modifier& option : options->options)
        if (option.name == current)
            return &option;
    return nullptr;
}

// An empty result means nothing to replace: either the mode has no options of this type, or the
// present selection is still valid. Otherwise it is the first option's name.
QString Speaker::replacementOption(const QString& type) const
{
    const ModifierGroup* options = optionsOf(operatingModeDefinition(), type);
    if (!options || options->options.isEmpty() || currentModifierOption(type))
        return QString();
    return options->options.first().name;
}

bool Speaker::setOperatingMode(const QString& name, bool propagate)
{
    // A repeated choice ends here, before any notice or propagation. An empty name never does, so
    // it selects the starting mode again.
    if (!operatingMode_.isEmpty() && operatingMode_ == name)
        return true;
    const QVector<OperatingMode>* modes = operatingModesOf(definition());
    if (!modes)
        return false;

    int position = -1;
    QString chosen = name;
    if (name.isEmpty()) {
        position = isDmvL() ? singleBoxThrowMode(*modes) : 0;
    } else {
        // Spaces around the names are ignored on both sides, and the first match wins.
        const QString wanted = name.trimmed();
        for (int i = 0; i < modes->size() && position < 0; ++i)
            if (modes->at(i).name.trimmed() == wanted)
                position = i;
    }
    // A name that is no operating mode is tried as a profile, and that result becomes this
    // method's own. An empty mode list ends here too, as position 0 is then out of range.
    if (position < 0 || position >= modes->size())
        return setProfile(name, propagate);

    const OperatingMode& mode = modes->at(position);
    // Keeps the definition's own spelling, because operatingModeDefinition compares without
    // trimming: a request for "A" that matched "A " must be stored as "A ".
    chosen = mode.name;
    // Must come before the selections below, since replacementOption and currentModifierOption
    // read the options of the stored mode.
    operatingMode_ = chosen;

    const ModifierGroup* switches = mode.findModifier(switchType);
    setSetting(switchType, switches && !switches->options.isEmpty() ? switches->options.first().name : QString());
    const std::pair<const QString*, int> selections[] = {{&profileType, ProfileParameter},
                                                         {&throwType, ThrowParameter}};
    for (const auto& [type, kind] : selections) {
        // A profile or throw that the new mode also offers stays, and its speaker parameter is not
        // written again. Only a replaced one writes its option's value.
        const QString replacement = replacementOption(*type);
        if (replacement.isEmpty())
            continue;
        setSetting(*type, replacement);
        const Modifier* option = currentModifierOption(*type);
        setSpeakerParameter(kind, intParameter(option ? option->value.toInt() : 0));
    }
    if (isSubwoofer()) {
        const QString cardioid = replacementOption(cardioidType);
        if (!cardioid.isEmpty())
            setCardioid(cardioid);
    }
    // Runs after the replacements, so what goes now are selections of types for which the new mode
    // has no options.
    dropSettingsTheModeLacks();
    notifyChanged(false, true);

    LineArray* owner = array();
    if (propagate && owner && owner->lockOp())
        for (LineArrayItem* other : sameProductItems())
            other->speaker()->setOperatingMode(chosen, false);
    return true;
}

// Keeps the switch setting unconditionally and any other setting only if the present mode offers
// its stored option.
void Speaker::dropSettingsTheModeLacks()
{
    QVector<Setting> kept;
    for (const Setting& setting : std::as_const(settings_))
        if (setting.first == switchType || currentModifierOption(setting.first))
            kept.append(setting);
    settings_ = kept;
}

bool Speaker::selectFirstOperatingMode()
{
    const QVector<OperatingMode>* modes = operatingModesOf(definition());
    if (!modes || modes->isEmpty())
        return false;
    return setOperatingMode(modes->first().name, false);
}

bool Speaker::applySetting(const QString& type, const QString& value, bool propagate)
{
    // An empty type stands for the switch.
    const QString key = type.isEmpty() ? switchType : type;
    const QString current = settingText(key);
    // Returning here also skips propagation, so other items are not brought into line when this
    // speaker already has the value.
    if (!current.isEmpty() && current == value)
        return true;

    bool result = false;
    if (isDmv() && type == profileType) {
        result = setProfile(value, true);
    } else if (isDmv() && type == throwType) {
        // Only DMV L speakers take a throw. With throw selection on, a mode is sought that fits
        // the current profile and the named throw, and nothing is applied if none is found. With
        // it off, the requested value plays no part.
        if (!isDmvL()) {
            result = false;
        } else if (isThrowEnabled()) {
            ModeChoice choice;
            const auto named = [&value](const Modifier& option) { return option.name == value; };
            result = findModeForProfile(operatingModeDefinition(), settingText(profileType), named, choice)
                  && applyModeProfileThrow(choice, true);
        } else {
            result = fitThrowToArrayLength(1, true);
        }
    } else if (isDmv() && type == cardioidType) {
        result = setCardioid(value);
    } else {
        const ModifierGroup* options = optionsOf(operatingModeDefinition(), key);
        if (!options || options->options.isEmpty())
            return false;
        const Modifier* option = nullptr;
        for (const Modifier& candidate : options->options) {
            // An empty value takes the first option, while an unknown name leaves option null and
            // the call fails without a change.
            if (value.isEmpty() || candidate.name == value) {
                option = &candidate;
                break;
            }
        }
        if (!option)
            return false;
        setSetting(key, option->name);
        notifyChanged(false, true);
        result = true;
    }
    if (!result)
        return false;

    // Reached only after success, so a refused setting is not passed on. The others receive the
    // requested value and resolve it against their own modes.
    LineArray* owner = array();
    if (propagate && owner && owner->lockSwitch())
        for (LineArrayItem* other : sameProductItems())
            other->speaker()->applySetting(key, value, false);
    return result;
}

// The index counts from 0 in the present mode's option list, and the change stays with this
// speaker.
bool Speaker::selectOptionByIndex(const QString& type, int index)
{
    const ModifierGroup* options = optionsOf(operatingModeDefinition(), type);
    if (!options || index < 0 || index >= options->options.size())
        return false;
    return applySetting(type, options->at(index).name, false);
}

// Copies only selections that are valid in the other speaker's mode, in the fixed order switch,
// profile, throw, cardioid. Results are ignored, so one refused setting does not stop the rest.
void Speaker::copySettingsFrom(const Speaker& other)
{
    for (const QString* type : {&switchType, &profileType, &throwType, &cardioidType})
        if (const Modifier* option = other.currentModifierOption(*type))
            applySetting(*type, option->name, false);
}

} // namespace zok
