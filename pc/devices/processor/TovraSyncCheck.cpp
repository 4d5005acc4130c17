/*
 * Checks whether the values read from a device agree with the program's parameters, and marks the
 * entries that differ through their pull flags. checkSync picks a quiet or a logging run, and both
 * go through the device level first and then the inputs and outputs. The comparing is done once,
 * in checkLevel, which hands each verdict to a visitor that sets flags and, in the logging run,
 * writes lines. A failed entry does not end a run, so one pass marks all the differences it finds.
 */
#include "devices/processor/TovraSyncCheck.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraValues.h"
#include "devices/tarix/OnlineDevice.h"
#include "network/services/NetworkLogWindow.h"

#include <algorithm>
#include <map>

namespace zok {

namespace {

using Entry = OnDevState::ParmVec::Entry;
using Params = std::map<int, PParam>;

// Special rules are chosen by how a parameter's name ends, ignoring case, and by its kind; a name
// that fits but has another kind gets the plain comparison.
const QString oemBlobSuffix = QStringLiteral("OEMDataBlob");
const QString firDataSuffix = QStringLiteral("FirData");
const QString sourceTypeSuffix = QStringLiteral("PhysicalInputSourceType");
const QString falloverSuffix = QStringLiteral("PhysicalInputAutoFallover");

// checkLevelVerbose finds the fail words in its prefix and swaps them for the warning words, so a
// prefix has to be built with this same constant.
const QString failWords = QStringLiteral("SYNC FAIL");
const QString warnWords = QStringLiteral("Sync Warn");

// Fallover settings: a source among the three physical ones, or any of them.
constexpr uint32_t firstSource = 1;
constexpr uint32_t lastSource = 3;
constexpr uint32_t anySource = 4;

bool endsWith(const PParam& parameter, const QString& suffix)
{
    return parameter.name().endsWith(suffix, Qt::CaseInsensitive);
}

bool isBytes(const PParam& parameter)
{
    return parameter.kind() == PParam::ParamValue::Bytes;
}

bool isDeviceBytes(const QVariant& value)
{
    return value.userType() == QMetaType::QByteArray;
}

// The parameter's own comparison, for a device value the parameter's kind can hold.
bool plainMatches(const PParam& parameter, const QVariant& device)
{
    // fitsKind accepts whatever Qt can convert to bytes, text included, so a byte parameter also
    // needs the device value to be a real byte array.
    if (!tovra::fitsKind(parameter, device) || (isBytes(parameter) && !isDeviceBytes(device)))
        return false;
    return parameter.equals(device);
}

// Whether a fallover setting makes a different source type harmless: it falls over to
// any source, or to one of the two the program's source type is not.
bool falloverTolerates(uint32_t fallover, uint32_t source)
{
    // With source type 1, a fallover of 2, 3 or 4 tolerates the difference; a fallover of 1 or 0
    // does not. A source type outside 1 to 3 is tolerated only with fallover 4.
    if (fallover == anySource)
        return true;
    const auto physical = [](uint32_t value) { return value >= firstSource && value <= lastSource; };
    return physical(fallover) && physical(source) && fallover != source;
}

// What the check made of one entry.
struct Verdict
{
    bool matches = true;
    // The source-type difference the fallover entry made harmless.
    bool tolerated = false;
};

enum class Level { Device, Channel };

// Compares every entry the check takes part in with its parameter of the level and
// hands each verdict to the visitor, in entry order; whether all matched. A tolerated
// source type gets its pullOnce flag here.
template <typename Visit>
bool checkLevel(const Params& params, OnDevState::ParmVec& values, Level level, Visit visit)
{
    // Remembers the source-type entry until its fallover entry comes, so the source type must
    // stand earlier in the list. The pointer stays good because the loop does not add or remove
    // entries.
    Entry* sourceEntry = nullptr;
    const PParam* sourceParam = nullptr;
    bool allMatch = true;
    for (Entry& entry : values.entries) {
        // Entries owned by one side, or without a value from the device, are passed over: they get
        // no verdict and keep their flags.
        if (entry.mode == OnDevState::ParmVec::ProcessorOwned || entry.mode == OnDevState::ParmVec::DeviceOwned ||
            !entry.value.isValid())
            continue;
        const PParam* parameter = tovra::findParam(params, entry.id);
        if (!parameter)
            continue;
        Verdict verdict;
        if (level == Level::Device) {
            verdict.matches = isBytes(*parameter) && endsWith(*parameter, oemBlobSuffix)
                                  ? oemBlobMatches(*parameter, entry)
                                  : plainMatches(*parameter, entry.value);
        } else if (isBytes(*parameter) && endsWith(*parameter, firDataSuffix)) {
            verdict.matches = firDataMatches(*parameter, entry);
        } else if (parameter->isEnum() && endsWith(*parameter, sourceTypeSuffix)) {
            // Judged with the fallover entry that follows it.
            sourceEntry = &entry;
            sourceParam = parameter;
        } else if (parameter->isEnum() && endsWith(*parameter, falloverSuffix)) {
            // The fallover setting must agree first, and a fallover with no source type before it
            // counts as a mismatch. Only then is the source type compared, and a difference passes
            // if the program's own fallover and source values allow it.
            verdict.matches = sourceEntry && plainMatches(*parameter, entry.value);
            if (verdict.matches && !plainMatches(*sourceParam, sourceEntry->value)) {
                verdict.tolerated =
                    falloverTolerates(parameter->value().toUInt(), sourceParam->value().toUInt());
                verdict.matches = verdict.tolerated;
                if (verdict.tolerated)
                    sourceEntry->pullOnce = true;
            }
        } else {
            verdict.matches = plainMatches(*parameter, entry.value);
        }
        // Matching entries are visited too, since the quiet run also has to clear flags.
        visit(entry, *parameter, verdict);
        allMatch = allMatch && verdict.matches;
    }
    return allMatch;
}

// Sets pullAlways for each entry judged, so a mismatch from an earlier run is cleared once the
// entry matches again.
bool checkLevelQuiet(const Params& params, OnDevState::ParmVec& values, Level level)
{
    return checkLevel(params, values, level,
                      [](Entry& entry, const PParam&, const Verdict& verdict) { entry.pullAlways = !verdict.matches; });
}

// Lines of differences after the prefix; a tolerated one after the prefix's warning form.
bool checkLevelVerbose(const Params& params, OnDevState::ParmVec& values, Level level, const QString& prefix)
{
    QString warnPrefix = prefix;
    warnPrefix.replace(failWords, warnWords);
    return checkLevel(params, values, level, [&](Entry& entry, const PParam& parameter, const Verdict& verdict) {
        // A tolerated entry also counts as matching, so it logs its warning and then leaves at the
        // next test without being flagged.
        if (verdict.tolerated)
            NetworkLogWindow::log(warnPrefix + formatSyncMessage(parameter, entry.value), NetworkLogWindow::Normal);
        if (verdict.matches)
            return;
        // Only ever set here; unlike the quiet run, a match leaves the flag as it was.
        entry.pullAlways = true;
        NetworkLogWindow::log(prefix + formatSyncMessage(parameter, entry.value), NetworkLogWindow::Normal);
    });
}

// The bytes 0x01 and 0xab give "[2] 01 ab", and an empty block gives just "[0]".
QString bytesText(const QByteArray& bytes)
{
    QString text = QStringLiteral("[%1]").arg(bytes.size());
    if (!bytes.isEmpty())
        text += QLatin1Char(' ') + QString::fromLatin1(bytes.toHex(' '));
    return text;
}

} // namespace

QString formatSyncMessage(const PParam& parameter, const QVariant& device)
{
    // The question marks remain only if the kind is none of those in the switch.
    QString local = QStringLiteral("?");
    QString remote = local;
    switch (parameter.kind()) {
    case PParam::ParamValue::Float:
        local = parameter.valueText();
        remote = QString::number(double(device.toFloat()), 'g', 6);
        break;
    case PParam::ParamValue::Bool:
        local = parameter.valueText();
        remote = device.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case PParam::ParamValue::Integer:
    case PParam::ParamValue::Enumeration:
        local = parameter.valueText();
        remote = QString::number(device.toUInt());
        break;
    case PParam::ParamValue::String:
        local = parameter.valueText();
        remote = device.toString();
        break;
    case PParam::ParamValue::Bytes:
        local = bytesText(parameter.bytes());
        remote = bytesText(device.toByteArray());
        break;
    }
    // The two values go in together through the two-argument form, so a text value that happens to
    // contain "%4" is not filled in a second time.
    return QStringLiteral("%1 (param %2)  local=%3  device=%4")
        .arg(parameter.name())
        .arg(parameter.id())
        .arg(local, remote);
}

// A program blob of 01 02 matches a device blob of 01 02 ff but not one of 01 alone. An empty
// program blob matches any byte block.
bool oemBlobMatches(const PParam& parameter, const Entry& entry)
{
    if (!isDeviceBytes(entry.value))
        return false;
    return entry.value.toByteArray().startsWith(parameter.bytes());
}

// Works the same whichever side is longer: 01 02 matches 01 02 00 00 but not 01 02 00 05. If one
// side is empty, the other must be all zeros.
bool firDataMatches(const PParam& parameter, const Entry& entry)
{
    if (!isDeviceBytes(entry.value))
        return false;
    const QByteArray device = entry.value.toByteArray();
    const QByteArray local = parameter.bytes();
    const int common = std::min(device.size(), local.size());
    if (device.left(common) != local.left(common))
        return false;
    const QByteArray& longer = device.size() > local.size() ? device : local;
    return std::all_of(longer.begin() + common, longer.end(), [](char byte) { return byte == 0; });
}

bool TovraChanMap::checkChannelSyncQuiet(OnDevState::ParmVec& values) const
{
    return checkLevelQuiet(params_, values, Level::Channel);
}

bool TovraChanMap::checkChannelSync(const QString& prefix, OnDevState::ParmVec& values) const
{
    return checkLevelVerbose(params_, values, Level::Channel, prefix);
}

// Runs the given check on inputs and then outputs, pairing them by position and stopping at the
// shorter list, so channels that only one side has do not affect the result.
template <typename CheckChannel>
bool TovraParamMap::checkChannels(OnlineDeviceState& state, CheckChannel check) const
{
    bool allMatch = true;
    const size_t inputs = std::min(inputs_.size(), state.inputValues().size());
    // The check stands before the && so that it runs even after an earlier channel has failed; the
    // other way round, later channels would keep stale flags. Names count from 1, so index 0 is
    // "Inp1".
    for (size_t i = 0; i < inputs; ++i)
        allMatch = check(*inputs_[i], state.inputValues()[i], QStringLiteral("Inp%1").arg(i + 1)) && allMatch;
    const size_t outputs = std::min(outputs_.size(), state.outputValues().size());
    for (size_t i = 0; i < outputs; ++i)
        allMatch = check(*outputs_[i], state.outputValues()[i], QStringLiteral("Out%1").arg(i + 1)) && allMatch;
    return allMatch;
}

// Internal mode or a logging level above 1 gives the logging run. For a device named Rack, a
// difference on the third output starts with "Rack : SYNC FAIL on Out3 ". The pass line is also
// written when there were only tolerated differences.
bool TovraParamMap::checkSync(OnlineDeviceState& state) const
{
    if (!isInternalMode() && loggingLevel() <= 1)
        return checkSyncQuiet(state);
    const QString prefix = device() ? device()->deviceName() : QString();
    const QString failPrefix = prefix + QStringLiteral(" : ") + failWords + QStringLiteral(" on ");
    bool allMatch = checkLevelVerbose(params_, state.deviceValues(), Level::Device, failPrefix + QStringLiteral("Device "));
    allMatch = checkChannels(state,
                             [&](const TovraChanMap& channel, OnDevState::ParmVec& values, const QString& name) {
                                 return channel.checkChannelSync(failPrefix + name + QLatin1Char(' '), values);
                             }) &&
               allMatch;
    if (allMatch)
        NetworkLogWindow::log(prefix + QStringLiteral(" : SYNC Check PASS"), NetworkLogWindow::Normal);
    return allMatch;
}

bool TovraParamMap::checkSyncQuiet(OnlineDeviceState& state) const
{
    // Both results are taken before they are combined, so a mismatch at the device level does not
    // skip the channels.
    const bool deviceMatches = checkLevelQuiet(params_, state.deviceValues(), Level::Device);
    const bool channelsMatch = checkChannels(
        state, [](const TovraChanMap& channel, OnDevState::ParmVec& values, const QString&) {
            return channel.checkChannelSyncQuiet(values);
        });
    return deviceMatches && channelsMatch;
}

} // namespace zok
