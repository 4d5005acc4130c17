// One equalizer of the design written into one binding's targets, in the names of
// the device's parameter interface and within the limits of the product's
// definition.
#include "network/tests/manager/ParameterManagerFixture.h"

#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "model/EqualizerZone.h"
#include "model/ZoneEqualizer.h"

#include <cmath>

namespace zok::pmtest {
namespace {

// A missing target marks the test failed and names the parameter but does not stop it, because
// ASSERT macros cannot return out of a function that has a result. The number then comes from an
// untouched Param.
float floatOf(const NetworkDanteDevice& binding, const LoudspeakerParameterFile& dictionary, const char* name)
{
    Param value;
    EXPECT_TRUE(targetOf(binding, dictionary, name, value)) << name;
    return value.toFloat();
}

bool boolOf(const NetworkDanteDevice& binding, const LoudspeakerParameterFile& dictionary, const char* name)
{
    Param value;
    EXPECT_TRUE(targetOf(binding, dictionary, name, value)) << name;
    return value.toBool();
}

// False in two cases that it does not tell apart: the dictionary has no such name, or the binding
// holds no target for it. It records no failure, so tests can use it to check for absence.
bool has(const NetworkDanteDevice& binding, const LoudspeakerParameterFile& dictionary, const QString& name)
{
    Param value;
    return targetOf(binding, dictionary, name.toLatin1().constData(), value);
}

class YubEqualizerTargets : public ::testing::Test
{
protected:
    // Without a dictionary no name could be resolved; a fatal failure here keeps the test body
    // from running.
    void SetUp() override { ASSERT_TRUE(dictionary.read(mirtDictionary())); }

    LoudspeakerParameterFile dictionary;
    DanteDeviceSpecificsMIRT mirt;
    NetworkDanteDevice binding{nullptr};
    Equalizer equalizer{nullptr};
};

TEST_F(YubEqualizerTargets, AnEqualizerSwitchedOffBypassesTheInputYetItsBandsAreWritten)
{
    equalizer.setGain(-6.0f);
    equalizer.setDelay(2.5f);
    equalizer.setInvert(true);
    equalizer.setMuted(true);
    // Indices in the design start at 0 and the device's names at 1, so band 0 is read back below
    // as PEQ1_BAND1.
    equalizer.setPEQGain(0, 4.0f);
    equalizer.setPEQFreq(0, 250.0f);
    struct Case
    {
        bool on;
        bool bypass;
        float gain;
        float delay;
        bool polarity;
    };
    // The on case runs first on the same binding, so the off case also shows that targets already
    // written are replaced: gain goes from -6 back to 0, delay from 2.5 to 0 and polarity from
    // true to false.
    for (const Case& c : {Case{true, false, -6.0f, 2.5f, true}, Case{false, true, 0.0f, 0.0f, false}}) {
        SCOPED_TRACE(c.on ? "on" : "off");
        equalizer.setEnabled(c.on);
        ParameterManager::arrayEqualizerTargets(&binding, &mirt, &equalizer, dictionary);
        EXPECT_EQ(boolOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS"), c.bypass);
        EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_GAIN"), c.gain);
        EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_DELAY_TIME"), c.delay);
        EXPECT_EQ(boolOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_POLARITY"), c.polarity);
        // Muting is not part of the bypass: the input's mute stays set in both cases, and the
        // device's global mute stays clear.
        EXPECT_TRUE(boolOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_MUTE"));
        EXPECT_FALSE(boolOf(binding, dictionary, "ePID_GLOBAL_MUTE"));
        EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_GAIN"), 4.0f);
        EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ"), 250.0f);
    }
}

TEST_F(YubEqualizerTargets, ValuesStayWithinTheDefinitionsLimitsAndBandsTheDeviceLacksAreLeftOut)
{
    // The design allows a Q of 40; the device's definition stops at 10.
    equalizer.setPEQQ(0, 40.0f);
    // The design's pair 3 and 1 must come out as 4, which is hi_shelf in mirtDictionary. The
    // numbers are translated and not passed through: 3 in that list is lo_shelf.
    equalizer.setPEQType(1, 3u, 1u);
    ParameterManager::arrayEqualizerTargets(&binding, &mirt, &equalizer, dictionary);
    EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_Q"), 10.0f);
    // A high shelf by the definition's "eq" list.
    Param type;
    ASSERT_TRUE(targetOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND2_TYPE", type));
    EXPECT_EQ(type.toInt(), 4);
    // Ten bands in the design, two in the device.
    EXPECT_FALSE(has(binding, dictionary, QStringLiteral("ePID_SNAPSHOT_INPUT1_PEQ1_BAND3_GAIN")));
}

TEST_F(YubEqualizerTargets, FiltersFollowTheirBandsCrossoverKindAndSwitch)
{
    eq_data::FilterT highPass;
    // The lookup fills highPass with the key that the setters below take. Without a match they
    // would have nothing to address, hence the fatal check.
    ASSERT_TRUE(equalizer.findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &highPass));
    // Kind 3: a 24 dB Butterworth slope.
    equalizer.setFilterSubtype(highPass, 3u);
    equalizer.setFilterFreq(highPass, 80.0f);
    ParameterManager::arrayEqualizerTargets(&binding, &mirt, &equalizer, dictionary);
    EXPECT_TRUE(boolOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_HPF_ENABLE"));
    Param slope;
    ASSERT_TRUE(targetOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_HPF_SLOPE", slope));
    // 2 is slope_24 in the dictionary's slope list, so the design's kind 3 is translated too;
    // taken over as it is, it would mean slope_48.
    EXPECT_EQ(slope.toInt(), 2);
    EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_HPF_FREQ"), 80.0f);

    // A band the design switched off is left out of its response, and so of the device's.
    equalizer.setFilterEnabled(highPass, false);
    // Written again over the same binding: the enable target that was true above has to turn
    // false. Removing it would not do, since boolOf expects the target to exist.
    ParameterManager::arrayEqualizerTargets(&binding, &mirt, &equalizer, dictionary);
    EXPECT_FALSE(boolOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_HPF_ENABLE"));
}

using DemoLoskEqualizerTargets = SettingsFixture;

TEST_F(DemoLoskEqualizerTargets, NamesTheDemoProductLacksAreSkipped)
{
    // The library is a singleton, so it is emptied before the demo packages go in and again at the
    // end; products left in it could be seen by the next test.
    dictionarytest::clearLibrary();
    ASSERT_NO_FATAL_FAILURE(dictionarytest::writeDemoPackages());
    const ZokDefinitionFile* losk = DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk"));
    ASSERT_TRUE(losk && losk->networkData);
    // A reference into the library's own definition, so the library must not be cleared before the
    // last lookup is done.
    const LoudspeakerParameterFile& dictionary = losk->networkData->loudspeakerParameters;
    DanteDeviceSpecificsLosk device;
    NetworkDanteDevice binding(nullptr);
    Equalizer equalizer(nullptr);
    equalizer.setGain(-3.0f);
    equalizer.setInvert(true);
    ParameterManager::arrayEqualizerTargets(&binding, &device, &equalizer, dictionary);
    EXPECT_FLOAT_EQ(floatOf(binding, dictionary, "ePID_SNAPSHOT_INPUT1_GAIN"), -3.0f);
    // Asks the dictionary directly instead of going through has(), which would also be false for a
    // name that exists but got no target.
    for (const char* lacking : {"ePID_SNAPSHOT_INPUT1_POLARITY", "ePID_SNAPSHOT_INPUT1_PEQ1_BYPASS",
                                "ePID_SNAPSHOT_INPUT1_MUTE"}) {
        int group = 0;
        int id = 0;
        EXPECT_FALSE(ZOKDeviceParameterInterface::parseParameterName(dictionary, QLatin1String(lacking), &group, &id))
            << lacking;
    }
    // Every target is a parameter of the dictionary: nothing was made up for the rest.
    int targets = 0;
    // Targets are nested by group and then id, so the inner sizes are added up: 1 global mute, 1
    // gain, 1 delay, 2 filter frequencies and 3 band values make 8.
    for (const auto& group : binding.targetParameters())
        targets += group.size();
    EXPECT_EQ(targets, 8) << "global mute, gain, delay, both filters' frequencies, the band's gain, frequency and Q";
    dictionarytest::clearLibrary();
}

// A steerable module of a Mirt's outputs in an array, with one cell record per
// output, and its array's zone equalizer.
class ZoneEqualizerTargets : public testing::RiggingFixture
{
protected:
    // The product has to be complete and installed before the array is asked for an item of it by
    // name. That item in turn supplies the binding that the tests write to.
    void SetUp() override
    {
        RiggingFixture::SetUp();
        ZokDefinitionFile product = RiggingFixture::product(QStringLiteral("MIRTZONE"), 30.0);
        makeSpeaker(product, false);
        product.acousticData->steerable = true;
        product.hangModes.append(hangMode(QStringLiteral("hang"), false, 0));
        product.networkData = std::make_unique<NetworkData>();
        ASSERT_TRUE(product.networkData->loudspeakerParameters.read(mirtDictionary()));
        install(product);
        document.addArray(array);
        ASSERT_TRUE(array->addItemForProduct(QStringLiteral("MIRTZONE"), -1, false, false));
        zones = array->zoneEqualizer();
        ASSERT_TRUE(zones);
        item = array->items().front();
        binding = item->networkDevice();
        ASSERT_TRUE(binding);
        // The local product ends with this function, so the tests look names up in a copy of its
        // dictionary.
        dictionaryCopy = product.networkData->loudspeakerParameters;

        // Band 1's zone on the floor from 5 m to 20 m in front of cells 5 m up.
        EqualizerZone* zone = zones->zoneForBand(0);
        ASSERT_TRUE(zone);
        zone->setStart(5000.0f, true);
        zone->setEnd(20000.0f, true);
        zone->setStartZ(0.0f, true);
        zone->setEndZ(0.0f, true);
        // Angles from the cells down to the zone's two edges: atan2(-5000, 5000) is about -0.785
        // rad and atan2(-5000, 20000) about -0.245. Their mean, about -0.515, is the middle of the
        // zone. The array's tilt is taken off because a cell's aim is given relative to the array.
        const double toStart = std::atan2(zone->startZ() - cellHeight, zone->start());
        const double toEnd = std::atan2(zone->endZ() - cellHeight, zone->end());
        inZoneAim = (toStart + toEnd) / 2.0 - double(array->tiltAngle());
        zones->setPEQGain(0, 6.0f);
        zones->setPEQEnabled(0, true);
    }

    // Every output aims into the zone but the one given.
    void aimCells(int outside)
    {
        std::vector<CellInfo> cells;
        // One record for each of the 22 outputs in mirtDictionary. The tag counts from 0, so the
        // record tagged 5 belongs to OUTPUT6.
        for (int output = 0; output < 22; ++output) {
            CellInfo cell;
            cell.tagName = output;
            cell.position = Point3D(0.0f, 0.0f, float(cellHeight));
            // The zone reaches about 0.27 rad to either side of its middle, so 1.2 rad more is far
            // outside. With outside at -1 no output matches and all of them aim in.
            cell.aimAngle = output == outside ? inZoneAim + 1.2 : inZoneAim;
            cells.push_back(cell);
        }
        item->setCellRecords(cells);
    }

    // In millimetres, like the zone's edges.
    static constexpr double cellHeight = 5000.0;
    Model document;
    LineArray* array = new LineArray();
    ZoneEqualizer* zones = nullptr;
    LineArrayItem* item = nullptr;
    NetworkDanteDevice* binding = nullptr;
    LoudspeakerParameterFile dictionaryCopy;
    double inZoneAim = 0.0;
};

TEST_F(ZoneEqualizerTargets, EveryOutputAfterTheLowWaysIsMappedAndNoneBeyondTheLast)
{
    // The dictionary has zone bands for all 22 outputs, so the gap at outputs 1 and 2 comes from
    // the mapping and not from missing names. Band 0 of the design lands in the device's BAND5,
    // the first of its zone bands.
    aimCells(-1);
    DanteDeviceSpecificsMIRT mirt;
    ParameterManager::zoneEqualizerTargets(binding, &mirt, zones, dictionaryCopy);
    // The Mirt's two low outputs carry no zone bands; its 22nd output is its last.
    for (int output = 1; output <= 22; ++output) {
        const QString name = QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_4PEQ_BAND5_GAIN").arg(output);
        EXPECT_EQ(has(*binding, dictionaryCopy, name), output >= 3) << name.toStdString();
    }
    EXPECT_TRUE(boolOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT3_4PEQ_BAND5_ENABLE"));
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT22_4PEQ_BAND5_GAIN"), 6.0f);
}

TEST_F(ZoneEqualizerTargets, AnOutputTheZoneMissesIsSwitchedOffAndKeepsTheDefinitionsValues)
{
    aimCells(5);
    // Modules count from 1 here and outputs from 0, so this halves the gain of OUTPUT8 in the
    // array's one module: 6 times 0.5 is the 3 expected below.
    zones->zoneForBand(0)->setModuleWeight(1, 7, 0.5f);
    DanteDeviceSpecificsMIRT mirt;
    ParameterManager::zoneEqualizerTargets(binding, &mirt, zones, dictionaryCopy);
    // Index 5 is OUTPUT6. Its band is still written, with enable false and the dictionary's
    // defaults of 0, 2000 and 1 for gain, frequency and Q; the helpers would report a failure if
    // these targets were merely left out.
    EXPECT_FALSE(boolOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT6_4PEQ_BAND5_ENABLE"));
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT6_4PEQ_BAND5_GAIN"), 0.0f);
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT6_4PEQ_BAND5_FREQ"), 2000.0f);
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT6_4PEQ_BAND5_Q"), 1.0f);
    // Its neighbours are in the zone; output 7 (index 7) of module 1 takes half the gain.
    EXPECT_TRUE(boolOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT5_4PEQ_BAND5_ENABLE"));
    // 2000 is also the dictionary's default. If the design's frequency were the same, the next
    // check could not tell a mapped value from a default.
    ASSERT_NE(zones->peqFreq(0), 2000.0f);
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT5_4PEQ_BAND5_FREQ"), zones->peqFreq(0));
    EXPECT_FLOAT_EQ(floatOf(*binding, dictionaryCopy, "ePID_SNAPSHOT_OUTPUT8_4PEQ_BAND5_GAIN"), 3.0f);
}

TEST_F(ZoneEqualizerTargets, ADrupModuleHasNoOutputsAfterItsLowWay)
{
    aimCells(-1);
    DanteDeviceSpecificsDrup drup;
    // Cells and dictionary are the same as in the Mirt test that does get targets, so the device
    // specifics alone make the difference. An empty map also rules out bands written as switched
    // off.
    ParameterManager::zoneEqualizerTargets(binding, &drup, zones, dictionaryCopy);
    EXPECT_TRUE(binding->targetParameters().isEmpty());
}

} // namespace
} // namespace zok::pmtest
