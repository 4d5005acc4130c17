/*
 * Tests how parameter definitions get from a zipped package in the library's folder into a
 * device's specifics, and what happens to the values afterwards. A test writes its package first
 * and then calls loadParameterDefinitions(), which fills the group ids, the counts and two maps:
 * the target values and the values currently reported by the device. Both maps are keyed by group
 * id and then by 1-based parameter id, and parameterMutex guards them. The later tests change the
 * maps through offsets, resets, design values and cloning. Two stores outlive a single specifics
 * object: the definition library, which the fixture clears, and a table of defaults per product.
 */
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "definitions/tests/PackageFixture.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/tests/DanteNoticeRecorder.h"
#include "devices/dante/tests/dictionary/DictionaryTestSupport.h"
#include "devices/dante/tests/names/NamesTestSupport.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QMutexLocker>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace zok;
using namespace zok::dictionarytest;

namespace {

using TargetParameterMap = ZOKDeviceParameterInterface::TargetParameterMap;

// A governor loudspeaker of a product named by the test.
using DictionaryProduct = namestest::NamedProduct;

// Its model id "NAMETEST" packed, as the offset file's section headers name it.
const char* const dictSection = "[4E414D4554455354]";

// Builds one Param element from its arguments in the order name, format, default, minimum,
// maximum. The values stay text, so the loader has to convert them by format: "19000" with format
// float becomes a float parameter, "3" with format int an integer one.
QString param(const char* name, const char* format, const char* value, const char* min, const char* max)
{
    return QStringLiteral("<Param name='%1' format='%2' default='%3' min='%4' max='%5'/>")
        .arg(name, format, value, min, max);
}

// Global: mute (1). Snapshot: on (1), off (2), half (3), level (4), freq (5), gain (6),
// steps (7); one meter in the channel.
QString dictionaryXml(const QString& extraSegment = {}, const char* freqDefault = "19000")
{
    // A parameter's id is its position in its segment counted from 1, so the order of these
    // concatenations is part of what the tests check. Putting a new parameter before freq would
    // move it from 5 to 6 and break the lookups by position below; append new ones at the end.
    const QString global = param("mute", "bool", "false", "false", "true");
    const QString snapshot = param("on", "bool", "true", "false", "true") + param("off", "bool", "false", "false", "true")
                             + param("half", "bool", "true", "false", "true") + param("level", "int", "3", "0", "10")
                             + param("freq", "float", freqDefault, "20", "20000")
                             + param("gain", "float", "0", "0", "0") + param("steps", "int", "2", "0", "4")
                             + "<Channel name='out' instances='1'><Meter name='level' format='float'/></Channel>";
    // The extra segment goes inside the same Device, after Snapshot, so it leaves the ids of the
    // two standard segments as they are.
    return "<LoudspeakerDefinitions><Device type='speaker'><Segment name='Global'>" + global
           + "</Segment><Segment name='Snapshot'>" + snapshot + "</Segment>" + extraSegment
           + "</Device></LoudspeakerDefinitions>";
}

// Clearing on both sides of a test keeps packages left behind by an earlier test out of this one
// and this one's packages out of the next. It does not empty the table of product defaults, which
// is why product names must not be reused between tests.
class YubParameterDictionary : public ::testing::Test
{
protected:
    void SetUp() override { clearLibrary(); }
    void TearDown() override { clearLibrary(); }

    // The product default table lives for the process, so every test names its own product.
    static QString uniqueProduct()
    {
        static std::atomic<int> next{0};
        return QStringLiteral("DICT-%1").arg(next++);
    }

    // A product of its own with the standard dictionary and no offsets, loaded.
    static std::unique_ptr<DictionaryProduct> loadedProduct()
    {
        // The package has to be in the folder before the load looks for it. The load's result is
        // not checked here, because gtest's ASSERT macros need a function returning void; callers
        // assert groupIdsKnown instead.
        const QString product = uniqueProduct();
        writeProduct(product, dictionaryXml());
        auto specifics = std::make_unique<DictionaryProduct>(product);
        specifics->loadParameterDefinitions(product);
        return specifics;
    }

    // Turns a short name into the full one, so "FREQ" looks up ePID_SNAPSHOT_FREQ and gives 5 in
    // the standard dictionary. A name that is not found fails the test but lets it run on with the
    // id the lookup left, so later expectations may fail as a consequence.
    static int snapshotId(const DanteDeviceSpecificsYub& specifics, const char* name)
    {
        int id = 0;
        EXPECT_TRUE(specifics.parameterId(DanteDeviceSpecificsYub::SnapshotKind, QString("ePID_SNAPSHOT_") + name, id))
            << name;
        return id;
    }
};

// Compares the state before and after a load: unknown groups and ids answer 0 at first, then the
// ids, counts and maps follow from the dictionary's text.
TEST_F(YubParameterDictionary, LoadingSetsGroupsCountsAndBothMapsFromTheDefaults)
{
    const QString product = uniqueProduct();
    writeProduct(product, dictionaryXml());
    DictionaryProduct specifics(product);
    EXPECT_EQ(specifics.groupIdOfKind(DanteDeviceSpecificsYub::GlobalKind), 0);
    // Starts at -1 so that the 0 expected below shows that a failed lookup writes to its output
    // and does not leave it untouched.
    int id = -1;
    EXPECT_FALSE(specifics.parameterId(DanteDeviceSpecificsYub::GlobalKind, "ePID_GLOBAL_MUTE", id));
    EXPECT_EQ(id, 0);

    // No product is passed, so the name given at construction has to lead to the package.
    specifics.loadParameterDefinitions();
    ASSERT_TRUE(specifics.groupIdsKnown);
    ASSERT_TRUE(specifics.parameterDictionary());
    EXPECT_EQ(specifics.groupIdOfKind(DanteDeviceSpecificsYub::GlobalKind), 2);
    EXPECT_EQ(specifics.groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind), 3);
    EXPECT_EQ(specifics.groupIdOfKind(DanteDeviceSpecificsYub::MetersKind), 1);
    // 7 is none of the kinds used here, and an unknown kind gives 0 even once the groups are
    // known.
    EXPECT_EQ(specifics.groupIdOfKind(7), 0);
    EXPECT_EQ(specifics.globalCount, 1);
    EXPECT_EQ(specifics.snapshotCount, 7);
    EXPECT_EQ(specifics.meterCount, 1);
    EXPECT_TRUE(specifics.parameterId(DanteDeviceSpecificsYub::GlobalKind, "ePID_GLOBAL_MUTE", id));
    EXPECT_EQ(id, 1);
    // The meter's name is put together from the segment, the channel with its instance number, and
    // the meter: Snapshot, out with instance 1, level. Meters count from 1 on their own, so this
    // id does not clash with parameter 1 of Snapshot.
    EXPECT_TRUE(specifics.parameterId(DanteDeviceSpecificsYub::MetersKind, "eMID_SNAPSHOT_OUT1_LEVEL", id));
    EXPECT_EQ(id, 1);

    const TargetParameterMap local = specifics.targetParameters();
    // Group 1, the meters, is missing on purpose: meters are measured, so they have no target
    // value.
    EXPECT_EQ(local.keys(), QList<int>({2, 3}));
    EXPECT_EQ(local.value(3).keys(), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    const Param freq = local.value(3).value(snapshotId(specifics, "FREQ"));
    EXPECT_EQ(freq.value().kind(), ParamValue::FloatTag);
    EXPECT_EQ(freq.toFloat(), 19000.0f);
    EXPECT_EQ(freq.minimumAsFloat(), 20.0f);
    EXPECT_EQ(freq.maximumAsFloat(), 20000.0f);
    EXPECT_EQ(local.value(3).value(snapshotId(specifics, "LEVEL")).value().kind(), ParamValue::IntTag);
    EXPECT_EQ(local.value(2).value(1).value().kind(), ParamValue::BoolTag);
    {
        // currentParameters is read directly, so the test must take the lock itself;
        // targetParameters() takes it on its own and is therefore called before this block.
        QMutexLocker lock(&specifics.parameterMutex);
        EXPECT_EQ(specifics.currentParameters.value(3).keys(), local.value(3).keys());
    }

    // The instances loading listed for the comparison report, by 1-based position.
    const LoudspeakerParameterFile& dictionary = *specifics.parameterDictionary();
    // Segment names are lower case here, unlike in the XML, so "Snapshot" finds nothing. Positions
    // run from 1 to 7, and both 0 and 8 give null. This one is asserted because the next line
    // dereferences it.
    ASSERT_TRUE(dictionary.parameterAt("snapshot", 5));
    EXPECT_EQ(dictionary.parameterAt("snapshot", 5)->id, "ePID_SNAPSHOT_FREQ");
    EXPECT_EQ(dictionary.parameterAt("global", 1)->id, "ePID_GLOBAL_MUTE");
    EXPECT_FALSE(dictionary.parameterAt("snapshot", 0));
    EXPECT_FALSE(dictionary.parameterAt("snapshot", 8));
    EXPECT_FALSE(dictionary.parameterAt("Snapshot", 1));
}

// Three ways to have no usable dictionary: a segment other than Global and Snapshot, a package
// without network data, and no package at all. Each must leave the object as if it had never been
// loaded, with no half-filled counts or maps.
TEST_F(YubParameterDictionary, ProductsWithoutUsableDictionaryStayUnloaded)
{
    const QString extra = uniqueProduct();
    // The standard segments are complete here, so the additional Settings segment alone makes the
    // load refuse the whole dictionary.
    writeProduct(extra, dictionaryXml("<Segment name='Settings'>" + param("x", "float", "0", "0", "1") + "</Segment>"));
    const QString bare = uniqueProduct();
    const QString bareXml = zok::testing::definitionXml("<ident>" + bare + "</ident>" + zok::testing::boxGeometry());
    zipkit::testing::writeFile(QDir(dataFolder()).filePath(bare + ".zokdf").toStdString(),
                               zipkit::testing::buildZip({{"definition.xml", bareXml.toStdString()}}));

    for (const QString& product : {extra, bare, QStringLiteral("no such product")}) {
        SCOPED_TRACE(product.toStdString());
        DictionaryProduct specifics(product);
        EXPECT_FALSE(specifics.loadParameterDefinitions(product));
        EXPECT_FALSE(specifics.groupIdsKnown);
        EXPECT_FALSE(specifics.parameterDictionary());
        EXPECT_EQ(specifics.snapshotCount + specifics.globalCount + specifics.meterCount, 0);
        EXPECT_EQ(specifics.groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind), 0);
        int id = -1;
        EXPECT_FALSE(specifics.parameterId(DanteDeviceSpecificsYub::SnapshotKind, "ePID_SNAPSHOT_FREQ", id));
        EXPECT_TRUE(specifics.targetParameters().isEmpty());
        // Declared after specifics, so it is destroyed first and unlocks the mutex before the
        // object holding that mutex goes away.
        QMutexLocker lock(&specifics.parameterMutex);
        EXPECT_TRUE(specifics.currentParameters.isEmpty());
    }
}

// One offset file that holds every rule: lines outside this model's first section
// are not applied, malformed lines are skipped one by one, and the value change follows
// the parameter's type and limits.
TEST_F(YubParameterDictionary, OffsetFileAppliesTheFirstMatchingSectionByType)
{
    const QString product = uniqueProduct();
    // The skipped lines carry values that would show if they were applied: LEVEL 4 or 5 from the
    // foreign sections would give 7 or 8 in place of 3, and GAIN 5 ahead of the sections would
    // give 2.5 in place of -2.5. The header without a closing bracket opens no section for this
    // model. Line ends are mixed, so a carriage return must not spoil a header or a number. Both
    // %1 places receive the same header, which makes the last section a repeat.
    const QString offsets = QString("# corrections\n"
                                    "ePID_SNAPSHOT_GAIN 5\n"
                                    "[1234]\r\n"
                                    "ePID_SNAPSHOT_LEVEL 4\n"
                                    "[4449435400000000\n"
                                    "ePID_SNAPSHOT_LEVEL 5\n"
                                    "\n"
                                    "%1\r\n"
                                    "  # a comment inside the section\n"
                                    "ePID_SNAPSHOT_ON   -1\r\n"
                                    "ePID_SNAPSHOT_OFF 1\n"
                                    "ePID_SNAPSHOT_HALF 0.5\n"
                                    "ePID_SNAPSHOT_LEVEL -0.9 trailing\n"
                                    "ePID_SNAPSHOT_LEVEL -0.9\n"
                                    "ePID_SNAPSHOT_FREQ 5000\n"
                                    "ePID_SNAPSHOT_STEPS -5\n"
                                    "ePID_SNAPSHOT_GAIN -2.5\n"
                                    "ePID_SNAPSHOT_GAIN 1e999\n"
                                    "ePID_SNAPSHOT_GAIN nan\n"
                                    "ePID_SNAPSHOT_GAIN 1.5dB\n"
                                    "ePID_SNAPSHOT_UNKNOWN 1\n"
                                    "%1\n"
                                    "ePID_SNAPSHOT_FREQ -10000\n")
                                .arg(dictSection);
    writeProduct(product, dictionaryXml(), offsets);
    DictionaryProduct specifics(product);
    ASSERT_TRUE(specifics.loadParameterDefinitions(product));

    // Booleans and integers are compared as floats too, so one table serves all types. LEVEL tells
    // truncation from rounding: -0.9 truncated leaves 3, rounded it would give 2. FREQ reaches
    // 19000 + 5000 = 24000 and is cut to 20000; applying the repeated section as well would lower
    // it to 10000.
    const struct
    {
        const char* name;
        float expected;
    } cases[] = {
        {"ON", 0.0f},        // true - 1
        {"OFF", 1.0f},       // false + 1
        {"HALF", 1.0f},      // the offset truncates to 0
        {"LEVEL", 3.0f},     // -0.9 truncates to 0; the three-field line and other sections are skipped
        {"FREQ", 20000.0f},  // clamped at the maximum; the second section is never read
        {"STEPS", 0.0f},     // 2 - 5 stops at the minimum
        {"GAIN", -2.5f},     // equal limits do not clamp; offsets that are no finite number add 0;
                             // the line before any section belongs to no model
    };
    const TargetParameterMap local = specifics.targetParameters();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(local.value(3).value(snapshotId(specifics, c.name)).toFloat(), c.expected);
    }
    // The current map starts with the corrected values too, not with the plain defaults of the
    // dictionary.
    QMutexLocker lock(&specifics.parameterMutex);
    EXPECT_EQ(specifics.currentParameters.value(3).value(snapshotId(specifics, "FREQ")).toFloat(), 20000.0f);
}

// The argument decides whether the offsets are added to the defaults: 19000 without them, 19000 -
// 1000 = 18000 with them. Loading gives the same result as a reset with offsets.
TEST_F(YubParameterDictionary, ResetRestoresDefaultsWithOrWithoutOffsets)
{
    const QString product = uniqueProduct();
    writeProduct(product, dictionaryXml(), QString("%1\nePID_SNAPSHOT_FREQ -1000\n").arg(dictSection));
    DictionaryProduct specifics(product);
    ASSERT_TRUE(specifics.loadParameterDefinitions(product));
    const int freq = snapshotId(specifics, "FREQ");
    EXPECT_EQ(specifics.targetParameters().value(3).value(freq).toFloat(), 18000.0f);

    specifics.resetTargetParameters(false);
    EXPECT_EQ(specifics.targetParameters().value(3).value(freq).toFloat(), 19000.0f);
    specifics.resetTargetParameters(true);
    EXPECT_EQ(specifics.targetParameters().value(3).value(freq).toFloat(), 18000.0f);
}

// Defaults are stored per product by the first load and reused by later ones, while a repeated
// load on the same object keeps what the device has reported.
TEST_F(YubParameterDictionary, SecondSpecificsOfAProductReuseItsDefaultsAndReloadKeepsTheCurrentMap)
{
    const QString product = uniqueProduct();
    writeProduct(product, dictionaryXml({}, "1000"));
    DictionaryProduct first(product);
    ASSERT_TRUE(first.loadParameterDefinitions(product));
    const int freq = snapshotId(first, "FREQ");

    // The device reported a value; loading again must not undo it.
    {
        QMutexLocker lock(&first.parameterMutex);
        first.currentParameters[3][freq].setFloat(440.0f);
    }
    EXPECT_TRUE(first.loadParameterDefinitions(product));
    {
        QMutexLocker lock(&first.parameterMutex);
        EXPECT_EQ(first.currentParameters.value(3).value(freq).toFloat(), 440.0f);
    }

    // A package of that product with other defaults, loaded after the table was filled.
    clearLibrary();
    // Only the default differs from the first package, so freq keeps its id and can be used for
    // both objects. The 1000 expected below can come only from the stored table, since the file
    // now says 2000.
    writeProduct(product, dictionaryXml({}, "2000"));
    DictionaryProduct second(product);
    ASSERT_TRUE(second.loadParameterDefinitions(product));
    EXPECT_EQ(second.targetParameters().value(3).value(freq).toFloat(), 1000.0f);
    EXPECT_EQ(first.parameterDictionary()->parameterAt("snapshot", freq)->defaultValue, "1000")
        << "the first specifics keep their definition alive across the reload";
}

// Where maps overlap the earlier argument wins: freq is 100 from eq and not 200, level is 7 from
// velmaric and not 9, and gain is -6 because input alone names it.
TEST_F(YubParameterDictionary, DesignValuesMergeEqOverVelmaricOverInputWithOneNotice)
{
    const std::unique_ptr<DictionaryProduct> loaded = loadedProduct();
    DictionaryProduct& specifics = *loaded;
    ASSERT_TRUE(specifics.groupIdsKnown);
    const int freq = snapshotId(specifics, "FREQ");
    const int level = snapshotId(specifics, "LEVEL");
    const int gain = snapshotId(specifics, "GAIN");
    // Created after the load, so that it counts only what applying the design announces.
    recordtest::DanteNoticeRecorder notices(specifics);

    // The arguments are value, default, minimum and maximum, in that order. The lambda copies this
    // range and changes the value alone.
    const Param freqRange(1000.0f, 20.0f, 20.0f, 20000.0f);
    const auto freqValue = [&](float value) {
        Param p(freqRange);
        p.setFloat(value);
        return p;
    };
    const TargetParameterMap eq{{3, {{freq, freqValue(100.0f)}}}};
    const TargetParameterMap velmaric{{3, {{freq, freqValue(200.0f)}, {level, Param(7u, 3u, 0u, 10u)}}},
                                      {1, {{1, Param(1.0f, 0.0f, 0.0f, 0.0f)}}}};
    const TargetParameterMap input{{3, {{level, Param(9u, 3u, 0u, 10u)}, {gain, Param(-6.0f, 0.0f, -10.0f, 10.0f)}}}};
    specifics.applyDesignParameters(false, eq, velmaric, input, "net 1", 2);

    const TargetParameterMap local = specifics.targetParameters();
    EXPECT_EQ(local.value(3).value(freq).toFloat(), 100.0f);
    EXPECT_EQ(local.value(3).value(level).toInt(), 7);
    EXPECT_EQ(local.value(3).value(gain).toFloat(), -6.0f);
    EXPECT_EQ(local.value(3).value(gain).minimumAsFloat(), -10.0f) << "the design's limits are taken";
    EXPECT_FALSE(local.contains(1)) << "meter values are never design values";
    EXPECT_EQ(notices.count(node::BaseNode::Notice::Changed, &specifics), 1);

    // Values equal to the defaults change nothing, so nothing is announced.
    const TargetParameterMap defaults{{3, {{level, Param(3u, 3u, 0u, 10u)}}}};
    // This call also takes freq from 100 back to 19000, and still the count stays at 1: what
    // counts for the notice is whether the design differs from the defaults, not whether it
    // differs from the previous call.
    specifics.applyDesignParameters(false, defaults, {}, {}, {}, -1);
    EXPECT_EQ(notices.count(node::BaseNode::Notice::Changed, &specifics), 1);
    EXPECT_EQ(specifics.targetParameters().value(3).value(freq).toFloat(), 19000.0f) << "each call starts from a reset";
}

TEST_F(YubParameterDictionary, TargetParametersIsACopyTakenUnderTheMutex)
{
    const std::unique_ptr<DictionaryProduct> loaded = loadedProduct();
    DictionaryProduct& specifics = *loaded;
    ASSERT_TRUE(specifics.groupIdsKnown);
    const int freq = snapshotId(specifics, "FREQ");

    TargetParameterMap copy = specifics.targetParameters();
    // Changes the returned map only; if it shared data with the object, the next line would read
    // 30.
    copy[3][freq].setFloat(30.0f);
    EXPECT_EQ(specifics.targetParameters().value(3).value(freq).toFloat(), 19000.0f);

    // A worker's copy waits for the GUI thread's change to finish.
    std::atomic<bool> copied{false};
    TargetParameterMap seen;
    // Declared outside the locked block so that it can be joined after the unlock. Joining while
    // the lock is held would never return, as the worker is waiting for that same mutex.
    std::thread worker;
    {
        QMutexLocker lock(&specifics.parameterMutex);
        worker = std::thread([&] {
            seen = specifics.targetParameters();
            copied = true;
        });
        // Gives the worker time to reach the mutex. A worker that starts late has not copied
        // either, so a slow machine cannot make the check below fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(copied);
        specifics.localParameters[3][freq].setFloat(25.0f);
    }
    // The join also makes it valid to read seen here, because the worker writes that map without a
    // lock of its own.
    worker.join();
    EXPECT_EQ(seen.value(3).value(freq).toFloat(), 25.0f);
}

TEST_F(YubParameterDictionary, CloneCarriesDictionaryAndBothMaps)
{
    const std::unique_ptr<DictionaryProduct> loaded = loadedProduct();
    DictionaryProduct& specifics = *loaded;
    ASSERT_TRUE(specifics.groupIdsKnown);
    const int freq = snapshotId(specifics, "FREQ");
    {
        // The two maps get different values, 500 and 600, so a clone that mixed them up or filled
        // both from one would be noticed.
        QMutexLocker lock(&specifics.parameterMutex);
        specifics.localParameters[3][freq].setFloat(500.0f);
        specifics.currentParameters[3][freq].setFloat(600.0f);
    }

    std::unique_ptr<DanteDeviceSpecifics> clone(specifics.clone());
    // The cast relies on clone() returning the same type as the object it was called on.
    auto& copy = static_cast<DictionaryProduct&>(*clone);
    // Compares pointers: the clone shares the dictionary, while its maps are copies guarded by its
    // own mutex.
    EXPECT_EQ(copy.parameterDictionary(), specifics.parameterDictionary());
    EXPECT_EQ(copy.snapshotCount, 7);
    EXPECT_EQ(copy.globalCount, 1);
    EXPECT_EQ(snapshotId(copy, "FREQ"), freq);
    EXPECT_EQ(copy.targetParameters().value(3).value(freq).toFloat(), 500.0f);
    QMutexLocker lock(&copy.parameterMutex);
    EXPECT_EQ(copy.currentParameters.value(3).value(freq).toFloat(), 600.0f);
}

// The demo package of the Losk line, as the end-to-end road loads it.
TEST_F(YubParameterDictionary, LoskSpecificsLoadTheDemoPackage)
{
    // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test as
    // well, so nothing is loaded from a folder the script did not fill.
    ASSERT_NO_FATAL_FAILURE(writeDemoPackages());

    DanteDeviceSpecificsLosk losk;
    losk.loadParameterDefinitions();
    ASSERT_TRUE(losk.groupIdsKnown);
    EXPECT_EQ(losk.groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind), 3);
    EXPECT_EQ(losk.groupIdOfKind(DanteDeviceSpecificsYub::GlobalKind), 2);
    EXPECT_EQ(snapshotId(losk, "INPUT1_PEQ1_BAND1_FREQ"), 9);
    EXPECT_EQ(snapshotId(losk, "INPUT1_AUDIOSRC"), 1);

    const TargetParameterMap local = losk.targetParameters();
    // Each counted parameter must have a target value, so a parameter dropped while the map is
    // filled shows up here as a difference in size.
    EXPECT_EQ(local.value(3).size(), losk.snapshotCount);
    EXPECT_EQ(local.value(2).size(), losk.globalCount);
    // 9 is the id found above for the frequency of the first band, and 1 below is the id of the
    // audio source.
    const Param band = local.value(3).value(9);
    EXPECT_EQ(band.toFloat(), 20.0f);
    EXPECT_EQ(band.maximumAsFloat(), 20000.0f);
    EXPECT_EQ(local.value(3).value(1).value().kind(), ParamValue::IntTag);
    EXPECT_EQ(local.value(3).value(1).toInt(), 1);
    EXPECT_EQ(local.value(3).value(snapshotId(losk, "OUTPUT2_DELAY_TIME")).toFloat(), 0.25f)
        << "the Losk section of the offset file applies";
}

} // namespace
