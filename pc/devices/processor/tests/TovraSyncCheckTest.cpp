/*
 * Checks how a TovraParamMap is compared with the values read from a device, held in an
 * OnlineDeviceState. Entries are matched to parameters by id within each level: device, inputs,
 * outputs. The quiet form returns whether everything matches and marks entries with pullAlways or
 * pullOnce; checkSync picks between it and a verbose form that also logs, depending on two
 * settings. A table of rows covers the comparison rules, the SyncCheck fixture covers levels and
 * logging, and the last test covers the text of a message.
 */
#include "core/WorkspaceSettings.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraSyncCheck.h"
#include "devices/processor/tests/ScriptedOnlineDevice.h"
#include "network/services/NetworkLogWindow.h"

#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace zok::testing {
namespace {

using Value = PParam::ParamValue;
using Entry = OnDevState::ParmVec::Entry;
using Mode = OnDevState::ParmVec::Mode;

PParam numberParam(const QString& name, int id, const Value& value)
{
    // The constructor takes unsigned limits, so a float value gets a range of its own kind below,
    // which also admits negative values such as -3.5.
    PParam parameter(name, id, 0u, 0u, 1000u);
    parameter.setRecord(PParam::ValueRecord, value);
    if (value.kind() == Value::Float) {
        parameter.setRecord(PParam::MinimumRecord, Value::real(-1000.0f));
        parameter.setRecord(PParam::MaximumRecord, Value::real(1000.0f));
    }
    return parameter;
}

PParam floatParam(const QString& name, int id, float value)
{
    return numberParam(name, id, Value::real(value));
}

PParam enumParam(const QString& name, int id, uint32_t index)
{
    return numberParam(name, id, Value::enumeration(index));
}

PParam bytesParam(const QString& name, int id, const QByteArray& bytes)
{
    return PParam(name, id, bytes, 0u, 64u);
}

PParam sourceTypeParam(int id, uint32_t local)
{
    return enumParam(QStringLiteral("Inp1PhysicalInputSourceType"), id, local);
}

// The name can be replaced so that a row can spell it in another case.
PParam falloverParam(int id, uint32_t local, const QString& name = QStringLiteral("Inp1PhysicalInputAutoFallover"))
{
    return enumParam(name, id, local);
}

// Appends one byte at a time because a QByteArray made from a plain C string would end at the
// first zero, and several rows depend on zeros.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// The settings that choose the verbose form, for the life of the object.
class SyncLogging
{
public:
    SyncLogging(bool internal, int logging)
    {
        settings->setValue("internal", internal);
        settings->setValue("logging", logging);
    }
    // Removes both keys instead of putting earlier values back. Two objects alive together
    // therefore don't stack: the newer one's values hold, and they are gone once it ends.
    ~SyncLogging()
    {
        settings->remove("internal");
        settings->remove("logging");
    }

private:
    // Borrowed from the workspace settings. The member is initialised before the constructor body
    // runs, which already writes through it.
    QSettings* settings = WorkspaceSettings::instance()->settings;
};

// Takes the lines out of the window, so a second call returns just what was logged since. Failures
// and warnings alike are expected to have the Normal kind.
QStringList texts(NetworkLogWindow& window)
{
    QStringList lines;
    for (const NetworkLogWindow::Line& line : window.takeLines()) {
        EXPECT_EQ(line.kind, NetworkLogWindow::Normal);
        lines << line.text;
    }
    return lines;
}

// A map of one input and two outputs whose parameters a test lays out, and a state
// with the same levels.
class SyncCheck : public ::testing::Test
{
protected:
    SyncCheck()
    {
        map.appendInput(std::make_unique<TovraChanMap>(&map, 2, TovraParamMap::InputKind));
        // The index goes above the low eight bits and the kind below: output 1 gets 256 |
        // OutputKind.
        for (int i = 0; i < 2; ++i)
            map.appendOutput(std::make_unique<TovraChanMap>(&map, 2, i << 8 | TovraParamMap::OutputKind));
        // Has to agree with the channels appended above, since values and channels are paired by
        // index.
        state.setChannelCounts(1, 2);
    }

    // Adds the parameter to the level and an entry for it with the device's value; the
    // entry lives until the level gets another.
    Entry& add(OnDevState::ParmVec& values, const PParam& parameter, const QVariant& device, int mode = Mode::Ordinary)
    {
        // The level is recognised by its address, so values must be one of the state's own
        // vectors, not a copy. Whatever is not the device, the input or output 0 is taken as
        // output 1.
        if (&values == &state.deviceValues())
            map.insertParam(parameter);
        else if (&values == &state.inputValues()[0])
            map.input(0)->insertParam(parameter);
        else
            map.output(&values == &state.outputValues()[0] ? 0 : 1)->insertParam(parameter);
        // The new entry goes to the end, which is why its value can be set through back().
        state.addEntry(values, parameter.id(), mode);
        values.entries.back().value = device;
        return values.entries.back();
    }

    OnDevState::ParmVec& device() { return state.deviceValues(); }
    OnDevState::ParmVec& input() { return state.inputValues()[0]; }
    OnDevState::ParmVec& output(int i) { return state.outputValues()[size_t(i)]; }

    TovraParamMap map;
    OnlineDeviceState state;
};

// One rule in each row: which entries the quiet check passes and flags.
TEST(SyncCheckRules, OneRuleInEachRow)
{
    // Ten bytes, against which a device blob is compared as far as these reach: sixteen bytes that
    // begin the same pass, while nine of the ten fail.
    const QByteArray blob = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // An invalid QVariant marks an entry that has no device value yet; such an entry passes
    // without a flag.
    const QVariant noValue;
    struct Row
    {
        const char* what;
        // Device level (OEM blob) or input channel.
        bool deviceLevel;
        // The vectors from here on run in parallel: element i of each belongs to entry i.
        std::vector<PParam> parameters;
        std::vector<QVariant> deviceValues;
        std::vector<int> modes;
        bool matches;
        std::vector<bool> pullAlways;
        std::vector<bool> pullOnce;
    };
    const PParam oem = bytesParam("DeviceSettingsOEMDataBlob", 1, blob);
    // FIR data of unequal length matches when the longer side has nothing but zeros beyond the
    // shorter: 1 2 0 0 equals 1 2, but 1 2 0 5 does not. This holds for channels; at the device
    // level the same name is compared byte for byte.
    const PParam fir = bytesParam("Out1FirData", 1, bytes({1, 2, 0, 0}));
    const PParam shortFir = bytesParam("Out1FirData", 1, bytes({1, 2}));
    // A differing source type is not judged by itself but by the fallover entry that follows. With
    // local source 1, device source 2 and fallover 3 on both sides the check passes, and the
    // source gets pullOnce. If the fallover is 0 or equals the local source, the check fails and
    // pullAlways goes to the fallover entry, not to the source.
    const auto source = [](uint32_t local) { return sourceTypeParam(1, local); };
    // Names are compared without case.
    const auto fallover = [](uint32_t local) { return falloverParam(2, local, "inp1physicalinputautofallover"); };
    // The order of entries counts: a fallover with no source type before it fails even when all
    // values are equal. Entries owned by the processor or the device pass whatever they hold. The
    // kinds must agree too, so the number 5 does not match the byte "5", though text matches the
    // same text sent as bytes.
    const std::vector<Row> rows = {
        {"OEM blob with more device bytes", true, {oem}, {blob + bytes({0, 0, 1, 2, 3, 4})}, {0}, true, {false}, {false}},
        {"OEM blob cut short", true, {oem}, {blob.left(9)}, {0}, false, {true}, {false}},
        {"OEM blob of other bytes", true, {oem}, {bytes({9, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, {0}, false, {true}, {false}},
        {"number for an OEM blob", true, {oem}, {QVariant(5)}, {0}, false, {true}, {false}},
        {"text for an OEM blob", true, {oem}, {QVariant(QString::fromLatin1(blob))}, {0}, false, {true}, {false}},
        {"FIR zeros beyond the device's", false, {fir}, {bytes({1, 2})}, {0}, true, {false}, {false}},
        {"FIR device zeros beyond", false, {shortFir}, {bytes({1, 2, 0, 0, 0})}, {0}, true, {false}, {false}},
        {"FIR non-zero beyond", false, {fir}, {bytes({1, 2, 0, 5})}, {0}, false, {true}, {false}},
        {"FIR differs early", false, {fir}, {bytes({1, 3})}, {0}, false, {true}, {false}},
        {"number for FIR data", false, {fir}, {QVariant(1)}, {0}, false, {true}, {false}},
        {"FIR name at the device level", true, {fir}, {bytes({1, 2})}, {0}, false, {true}, {false}},
        {"source and fallover equal", false, {source(1), fallover(3)}, {1u, 3u}, {0, 0}, true, {false, false},
         {false, false}},
        {"fallover to another source", false, {source(1), fallover(3)}, {2u, 3u}, {0, 0}, true, {false, false},
         {true, false}},
        {"fallover to the program's source", false, {source(1), fallover(1)}, {2u, 1u}, {0, 0}, false,
         {false, true}, {false, false}},
        {"fallover to any source", false, {source(2), fallover(4)}, {3u, 4u}, {0, 0}, true, {false, false},
         {true, false}},
        {"fallover off", false, {source(2), fallover(0)}, {3u, 0u}, {0, 0}, false, {false, true}, {false, false}},
        {"fallover differs itself", false, {source(1), fallover(3)}, {1u, 2u}, {0, 0}, false, {false, true},
         {false, false}},
        {"fallover before its source type", false, {fallover(3), sourceTypeParam(3, 1)},
         {3u, 1u}, {0, 0}, false, {true, false}, {false, false}},
        {"fallover without a source type", false, {fallover(3)}, {3u}, {0}, false, {true}, {false}},
        {"processor and device owned", false, {floatParam("Gain", 1, 0.0f), floatParam("Delay", 2, 1.0f)},
         {4.0f, 5.0f}, {Mode::ProcessorOwned, Mode::DeviceOwned}, true, {false, false}, {false, false}},
        {"no device value", false, {floatParam("Gain", 1, 0.0f)}, {noValue}, {0}, true, {false}, {false}},
        {"number differs", false, {floatParam("Gain", 1, 0.0f), floatParam("Delay", 2, 1.0f)}, {0.0f, 2.0f}, {0, 0},
         false, {false, true}, {false, false}},
        {"bytes for a number", false, {floatParam("Gain", 1, 0.0f)}, {QByteArray("abc")}, {0}, false, {true},
         {false}},
        {"number for a blob", false, {bytesParam("Trim", 1, QByteArray("5"))}, {QVariant(5)}, {0}, false, {true},
         {false}},
        {"text as the device's bytes", false, {PParam("Name", 1, QStringLiteral("Left"), 0u, 16u)},
         {QByteArray("Left")}, {0}, true, {false}, {false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own map and state, so no flag or parameter carries over to the next.
        TovraParamMap rowMap;
        rowMap.appendInput(std::make_unique<TovraChanMap>(&rowMap, 2, TovraParamMap::InputKind));
        OnlineDeviceState rowState;
        // Comes before the reference below is taken, as the input's values have to exist by then.
        rowState.setChannelCounts(1, 0);
        OnDevState::ParmVec& values = row.deviceLevel ? rowState.deviceValues() : rowState.inputValues()[0];
        for (size_t i = 0; i < row.parameters.size(); ++i) {
            if (row.deviceLevel)
                rowMap.insertParam(row.parameters[i]);
            else
                rowMap.input(0)->insertParam(row.parameters[i]);
            // Adds the entries in the order of the row, which the fallover rows depend on, so
            // entry i is found at index i.
            rowState.addEntry(values, row.parameters[i].id(), row.modes[i]);
            values.entries[i].value = row.deviceValues[i];
        }
        // Has to run before the flags are read, because the check writes them into the entries of
        // rowState.
        EXPECT_EQ(rowMap.checkSyncQuiet(rowState), row.matches);
        for (size_t i = 0; i < values.entries.size(); ++i) {
            EXPECT_EQ(values.entries[i].pullAlways, row.pullAlways[i]) << "entry " << i;
            EXPECT_EQ(values.entries[i].pullOnce, row.pullOnce[i]) << "entry " << i;
        }
    }
}

// Ids 99 and 98 have no parameter in the map. Their values can't be compared, so they neither fail
// the check nor get a flag.
TEST_F(SyncCheck, AnEntryTheMapLacksIsSkipped)
{
    add(input(), floatParam("Gain", 1, 0.0f), 0.0f);
    state.addEntry(input(), 99, Mode::Ordinary);
    input().entries.back().value = QByteArray("anything");
    state.addEntry(device(), 98, Mode::Ordinary);
    device().entries.back().value = 7;
    EXPECT_TRUE(map.checkSyncQuiet(state));
    EXPECT_FALSE(input().entries.back().pullAlways);
}

// Ids 5 and 6 each exist on one output only. A check against the wrong channel would find neither,
// skip both and pass, so the failure expected here proves the pairing by index.
TEST_F(SyncCheck, EachChannelMeetsTheValuesOfItsIndex)
{
    Entry& differs = add(output(1), floatParam("Gain", 5, 0.0f), 3.0f);
    Entry& same = add(output(0), floatParam("Gain", 6, 3.0f), 3.0f);
    // Set beforehand to show that the quiet check clears the flag on an entry that matches.
    same.pullAlways = true;
    EXPECT_FALSE(map.checkSyncQuiet(state));
    EXPECT_TRUE(differs.pullAlways);
    EXPECT_FALSE(same.pullAlways);

    // A state of fewer outputs leaves the map's others unchecked.
    OnlineDeviceState fewer;
    // One output and no input: output 0 matches with 3, and the difference on output 1 is not
    // reached, so the result is a pass.
    fewer.setChannelCounts(0, 1);
    fewer.addEntry(fewer.outputValues()[0], 6, Mode::Ordinary);
    fewer.outputValues()[0].entries[0].value = 3.0f;
    EXPECT_TRUE(map.checkSyncQuiet(fewer));
}

// A clean pass gives a single line for the whole device, not one for each level or parameter.
TEST_F(SyncCheck, TheVerboseFormLogsPassOnceWhenEverythingMatches)
{
    ScriptedOnlineDevice amp(QStringLiteral("Stage Left"));
    map.setDevice(&amp);
    // The device sends a byte more than the map has, which passes under the rule for the OEM blob.
    add(device(), bytesParam("OEMDataBlob", 1, bytes({1, 2})), bytes({1, 2, 3}));
    add(input(), floatParam("Gain", 2, 1.5f), 1.5f);
    Entry& flagged = add(output(0), floatParam("Gain", 3, 0.0f), 0.0f);
    flagged.pullAlways = true;
    NetworkLogWindow window;
    const SyncLogging logging(true, 0);

    EXPECT_TRUE(map.checkSync(state));
    EXPECT_EQ(texts(window), QStringList{"Stage Left : SYNC Check PASS"});
    // The verbose form sets the flag on a difference but never clears it.
    EXPECT_TRUE(flagged.pullAlways);
    // Called directly, the quiet form ignores the settings: it logs nothing even though the
    // verbose form is switched on.
    EXPECT_TRUE(map.checkSyncQuiet(state));
    EXPECT_FALSE(flagged.pullAlways);
    EXPECT_TRUE(texts(window).isEmpty());
    // The device is a local and the map belongs to the fixture, so the pointer is cleared before
    // the device goes away.
    map.setDevice(nullptr);
}

TEST_F(SyncCheck, TheVerboseFormLogsEachDifferenceAfterItsLevel)
{
    ScriptedOnlineDevice amp(QStringLiteral("Amp7"));
    map.setDevice(&amp);
    add(device(), bytesParam("Label", 1, bytes({1, 2, 3})), bytes({1, 2}));
    add(output(1), floatParam("Out2Gain", 12, -3.5f), 2.25f);
    add(output(1), floatParam("Out2Delay", 13, 1.0f), 1.0f);
    // Added after the outputs, though its line is expected before theirs: the log follows the
    // levels, not the order in which the test added them.
    add(input(), sourceTypeParam(20, 1), 2u);
    add(input(), falloverParam(21, 3), 3u);
    NetworkLogWindow window;

    // Either setting is enough: internal with logging at 0, or logging at 2 without internal.
    // Logging at 1, tried below, is not.
    for (const auto& [internal, logging] : {std::pair(true, 0), std::pair(false, 2)}) {
        SCOPED_TRACE(internal ? "internal" : "logging");
        const SyncLogging settings(internal, logging);
        EXPECT_FALSE(map.checkSync(state));
        // Three lines for three findings. The warning names the fallover, whose values are equal,
        // while the source type that really differs gets no line and is marked with pullOnce
        // instead.
        EXPECT_EQ(texts(window),
                  (QStringList{"Amp7 : SYNC FAIL on Device Label (param 1)  local=[3] 01 02 03  device=[2] 01 02",
                               "Amp7 : Sync Warn on Inp1 Inp1PhysicalInputAutoFallover (param 21)  local=3  device=3",
                               "Amp7 : SYNC FAIL on Out2 Out2Gain (param 12)  local=-3.5  device=2.25"}));
        EXPECT_TRUE(device().entries[0].pullAlways);
        EXPECT_TRUE(output(1).entries[0].pullAlways);
        // The delay is equal on both sides, so the failure of the gain beside it must not flag it.
        EXPECT_FALSE(output(1).entries[1].pullAlways);
        EXPECT_TRUE(input().entries[0].pullOnce);
    }

    // Neither setting: the quiet form, which logs nothing.
    const SyncLogging quiet(false, 1);
    // The result is still a failure; just the logging is gone.
    EXPECT_FALSE(map.checkSync(state));
    EXPECT_TRUE(texts(window).isEmpty());
    map.setDevice(nullptr);

    // Without a device the lines begin with an empty name.
    const SyncLogging verbose(true, 0);
    EXPECT_FALSE(map.checkSync(state));
    EXPECT_TRUE(texts(window).first().startsWith(" : SYNC FAIL on Device Label"));
}

// Calls formatSyncMessage directly, since the form of both values depends on the kind of the
// parameter, not on the type the device value arrives in.
TEST(SyncMessage, EachKindFormsItsValues)
{
    PParam flag;
    flag.setName(QStringLiteral("Mute"));
    flag.setId(4);
    flag.setRecord(PParam::ValueRecord, Value::boolean(true));
    struct Row
    {
        PParam parameter;
        QVariant device;
        const char* expected;
    };
    // Floats have six significant digits, so 12345678 becomes 1.23457e+07. A count is unsigned,
    // which turns a device value of -1 into 4294967295. Bytes show their number in brackets and
    // then two hex digits each, so an empty array is just [0]; for a text parameter the device's
    // bytes are shown as text.
    const std::vector<Row> rows = {
        {floatParam("Gain", 1, 1.0f / 3.0f), 12345678.0f, "Gain (param 1)  local=0.333333  device=1.23457e+07"},
        {flag, 0, "Mute (param 4)  local=1  device=0"},
        {PParam("Count", 7, 12u, 0u, 100u), -1, "Count (param 7)  local=12  device=4294967295"},
        {enumParam("Route", 8, 2), 1, "Route (param 8)  local=2  device=1"},
        {PParam("Name", 9, QStringLiteral("Left"), 0u, 16u), QByteArray("Right"),
         "Name (param 9)  local=Left  device=Right"},
        {bytesParam("Blob", 10, bytes({0x01, 0xab})), QByteArray(), "Blob (param 10)  local=[2] 01 ab  device=[0]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatSyncMessage(row.parameter, row.device), QString::fromLatin1(row.expected));
}

} // namespace
} // namespace zok::testing
