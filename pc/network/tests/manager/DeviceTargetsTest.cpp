// The complete sets a bound loudspeaker is given: the input source chosen from the
// product's option lists, the Kestor line's speaker settings, the equalizers that
// act on a Kestor module on and off the ground-stack plate, and the check for arrays
// that mix two Mirt hardware generations.
#include "network/tests/manager/ParameterManagerFixture.h"

#include "core/StartupTables.h"
#include "definitions/OperatingMode.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

namespace zok::pmtest {
namespace {

const char audioSource[] = "ePID_SNAPSHOT_INPUT1_AUDIOSRC";
const char plate[] = "QK5 GROUND STACK PLATE";

// Governor loudspeakers of products whose input source lists are known: both an
// "audio_mode" and an "inputsource" list, or only the second.
class BothListsProduct : public YubProductClass<BothListsProduct, DanteDeviceSpecificsLosk>
{
public:
    static constexpr const char* Name = "SRCBOTH";
};
class SourceListProduct : public YubProductClass<SourceListProduct, DanteDeviceSpecificsLosk>
{
public:
    static constexpr const char* Name = "SRCLIST";
};

QString sourceDictionary(bool withAudioMode)
{
    // The optional list goes in ahead of inputsource, so it is the first one met when present. The
    // two number their labels differently: audio_mode has analog 1 and auto 0, inputsource has
    // analog 0, dante 1 and auto 2. The number found therefore tells which list was used.
    return QStringLiteral("<LoudspeakerDefinitions><Table name='enum'>%1"
                          "<EnumType type='inputsource'><EnumValue label='analog'>0</EnumValue>"
                          "<EnumValue label='dante'>1</EnumValue><EnumValue label='auto'>2</EnumValue></EnumType>"
                          "</Table><Device type='speaker'><Segment name='Global'>"
                          "<Param name='mute' format='bool' default='false' min='false' max='true'/></Segment>"
                          "<Segment name='Snapshot'><Channel name='input' type='input' instances='1'>"
                          "<Param name='audiosrc' format='int' default='1' min='0' max='5'/>"
                          "</Channel></Segment></Device></LoudspeakerDefinitions>")
        .arg(withAudioMode ? QStringLiteral("<EnumType type='audio_mode'><EnumValue label='analog'>1</EnumValue>"
                                            "<EnumValue label='auto'>0</EnumValue></EnumType>")
                           : QString());
}

// The Kestor line's design product: every name its mappings and sets use.
QString kestorDictionary()
{
    // Builds one parameter; the texts are the default, then the lowest and the highest value, as
    // labels where the format is a list.
    const auto param = [](const QString& name, const char* format, const char* value, const char* min,
                          const char* max) {
        return QStringLiteral("<Param name='%1' format='%2' default='%3' min='%4' max='%5'/>")
            .arg(name, QLatin1String(format), QLatin1String(value), QLatin1String(min), QLatin1String(max));
    };
    // A name such as ePID_USER_GROUP_FADER is the segment followed by the parameter, here
    // group_fader in User. A parameter left out of these texts makes parseParameterName() fail for
    // the tests that ask for it.
    QString device;
    // All are whole numbers from 0 to 99, so the small marks that the speaker settings test sets
    // stay in range.
    for (const char* name : {"active_profile", "active_throw", "active_xover", "active_voicing", "logo_mode",
                             "cardioid_idx", "array_index_last", "array_size_last", "array_was_optimized", "test_lf",
                             "test_mf", "test_hf", "input_mode"})
        device += param(QLatin1String(name), "int", "0", "0", "99");
    QString user = param(QStringLiteral("input_funcgen_fader"), "float", "-120", "-120", "10");
    // The same names exist once for group and once for speaker, so a test can tell in which of the
    // two faders a gain has landed.
    for (const char* level : {"group", "speaker"}) {
        const QString prefix = QLatin1String(level);
        user += param(prefix + "_fader", "float", "0", "-100", "20") + param(prefix + "_mute", "bool", "false", "false", "true")
                + param(prefix + "_delay_time", "float", "0", "0", "1000")
                + param(prefix + "_invert", "bool", "false", "false", "true")
                + param(prefix + "_peq_enable", "bool", "true", "false", "true")
                + param(prefix + "_peq_band1_type", "eq", "parametric", "parametric", "hi_shelf")
                + param(prefix + "_peq_band1_gain", "float", "0", "-15", "15")
                + param(prefix + "_peq_band1_freq", "float", "1000", "20", "20000")
                + param(prefix + "_peq_band1_q", "float", "1", "0.1", "10");
    }
    const QString xover = param(QStringLiteral("speaker_xover_enable"), "bool", "false", "false", "true")
                          + param(QStringLiteral("speaker_xover_type"), "eq", "parametric", "parametric", "hi_shelf")
                          + param(QStringLiteral("speaker_xover_slope"), "slope", "slope_12", "slope_12", "slope_48")
                          + param(QStringLiteral("speaker_xover_freq"), "float", "100", "20", "500")
                          + param(QStringLiteral("speaker_xover_response"), "response", "butterworth",
                                  "butterworth", "linkwitz_riley");
    const QString airloss = param(QStringLiteral("eq_enable"), "bool", "false", "false", "true")
                            + param(QStringLiteral("eq_freq"), "float", "8000", "1000", "20000");
    // The formats eq, slope and response are defined here, because the defaults and limits above
    // are written as their labels, such as parametric or butterworth.
    return "<LoudspeakerDefinitions><Table name='enum'>"
           "<EnumType type='eq'><EnumValue label='parametric'>0</EnumValue><EnumValue label='lo_pass'>1</EnumValue>"
           "<EnumValue label='hi_pass'>2</EnumValue><EnumValue label='lo_shelf'>3</EnumValue>"
           "<EnumValue label='hi_shelf'>4</EnumValue></EnumType>"
           "<EnumType type='slope'><EnumValue label='slope_12'>0</EnumValue><EnumValue label='slope_24'>1</EnumValue>"
           "<EnumValue label='slope_48'>2</EnumValue></EnumType>"
           "<EnumType type='response'><EnumValue label='butterworth'>0</EnumValue>"
           "<EnumValue label='linkwitz_riley'>1</EnumValue></EnumType>"
           "</Table><Device type='speaker'><Segment name='Global'>"
           + param(QStringLiteral("mute"), "bool", "false", "false", "true") + "</Segment><Segment name='device'>"
           + device + "</Segment><Segment name='User'>" + user + "</Segment><Segment name='xover'>" + xover
           + "</Segment><Segment name='airloss'>" + airloss + "</Segment></Device></LoudspeakerDefinitions>";
}

// Adds four products to what ManagerFixture sets up: two that differ only in their ident and
// option lists, a speaker with the Kestor dictionary, and the plate that speaker can stand on.
class DeviceTargets : public ManagerFixture
{
protected:
    // Null for a device whose specifics are not of the Yub family, so it serves the Losk-based
    // devices here and not the Kestor ones.
    static DanteDeviceSpecificsYub* yubOf(DanteDevice* device)
    {
        return dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics());
    }

    void SetUp() override
    {
        ManagerFixture::SetUp();
        for (const bool both : {true, false}) {
            ZokDefinitionFile product;
            product.ident = QLatin1String(both ? BothListsProduct::Name : SourceListProduct::Name);
            product.networkData = std::make_unique<NetworkData>();
            ASSERT_TRUE(product.networkData->loudspeakerParameters.read(sourceDictionary(both)));
            install(product);
        }
        // A Kestor-line module that hangs or stands, and the plate it may stand on.
        const char* const stacked[] = {"DMVTEST", plate};
        for (const char* ident : stacked) {
            ZokDefinitionFile product = RiggingFixture::product(QLatin1String(ident), 20.0);
            if (QLatin1String(ident) != QLatin1String(plate)) {
                makeSpeaker(product, false);
                product.networkData = std::make_unique<NetworkData>();
                ASSERT_TRUE(product.networkData->loudspeakerParameters.read(kestorDictionary()));
            }
            product.hangModes.append(hangMode(QStringLiteral("hang"), false, 0));
            product.hangModes.append(hangMode(QStringLiteral("stack"), true, 0));
            // Each product gets connections to itself and to the other, in both directions, so the
            // plate and the module fit together whichever of them comes first.
            for (const char* other : stacked) {
                // below() serves for both directions: clearing top_down makes this the upward
                // connection, while the second keeps what below() set.
                ConnectionItem up = below(QLatin1String(other));
                up.top_down = false;
                ConnectionItem down = below(QLatin1String(other));
                connect(product, {up, down});
            }
            install(product);
        }
    }

    DanteDevice* addKestor(const QString& name)
    {
        return addDevice(name, DanteDeviceSpecificsKestor(packedAsciiCode("ZOK"), kestorModelIds[0], 0));
    }

    LineArray* kestorArray(DanteDevice* device, bool onPlate)
    {
        auto* array = new LineArray();
        document->addArray(array);
        if (onPlate)
            fill(*array, {plate, "DMVTEST"});
        else
            fill(*array, {"DMVTEST"});
        // The module is the last item in either case, as the plate is put in ahead of it.
        LineArrayItem* module = array->items().back();
        EXPECT_TRUE(module->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
        return array;
    }

    // Looks the product up by its ident without a check, so it can be called only after SetUp()
    // has installed it.
    static const LoudspeakerParameterFile& kestorProduct()
    {
        return DefinitionLibrary::instance()->findByIdent(QStringLiteral("DMVTEST"))->networkData->loudspeakerParameters;
    }

    // Turns the name into its numeric group and id with the Kestor dictionary and tells whether
    // the map holds them. A group that is missing gives an empty inner map, so it needs no check
    // of its own. On false, value is left as it was.
    static bool targetIn(const TargetParameterMap& map, const char* name, Param& value)
    {
        int group = 0;
        int id = 0;
        if (!ZOKDeviceParameterInterface::parseParameterName(kestorProduct(), QLatin1String(name), &group, &id)
            || !map.value(group).contains(id))
            return false;
        value = map.value(group).value(id);
        return true;
    }
};

TEST_F(DeviceTargets, TheInputSourceIsThePlaceOfTheInputTypeInTheFirstOptionList)
{
    struct Case
    {
        bool both;
        const char* inputType;
        int index;
        // -1 goes to the device as the first source.
        int target;
    };
    // With both lists, audio_mode decides alone: analog gives its 1 and not the 0 of inputsource,
    // and dante gives -1 although inputsource has it. What counts is the number written at the
    // label, not its position, since audio_mode lists analog first with 1. An index of -1 becomes
    // source 0 in the set.
    const Case cases[] = {{true, "analog", 1, 1},  {true, "auto", 0, 0},   {true, "dante", -1, 0},
                          {false, "dante", 1, 1},  {false, "auto", 2, 2},  {false, "net", -1, 0}};
    DanteDevice* both = addDevice(QStringLiteral("Both-1"), BothListsProduct());
    DanteDevice* list = addDevice(QStringLiteral("List-1"), SourceListProduct());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.both ? "both lists, " : "inputsource only, ") + c.inputType);
        DanteDevice* device = c.both ? both : list;
        NetworkDanteDevice binding(nullptr);
        binding.setInputType(c.inputType);
        EXPECT_EQ(ParameterManager::inputSourceIndex(c.inputType, device), c.index);
        TargetParameterMap first;
        TargetParameterMap second;
        TargetParameterMap third;
        QString text;
        int number = 0;
        ParameterManager::buildDeviceTargets(&binding, device, false, first, second, third, text, number);
        DanteDeviceSpecificsYub* yub = yubOf(device);
        int id = 0;
        ASSERT_TRUE(yub->parameterId(DanteDeviceSpecificsYub::SnapshotKind, QLatin1String(audioSource), id));
        const Param source = third.value(yub->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind)).value(id);
        EXPECT_EQ(source.toInt(), c.target);
        // The source goes out with no range: the 0 to 5 of the dictionary is not carried along.
        EXPECT_EQ(source.minimum().payload, 0u);
        EXPECT_EQ(source.maximum().payload, 0u);
        // number starts at 0, so the -1 of a binding without a channel has really been written.
        EXPECT_EQ(number, -1) << "the binding's channel";
    }
    // The demo Losk product offers no list at all.
    EXPECT_EQ(ParameterManager::inputSourceIndex("analog", addLosk(QStringLiteral("Losk-1"))), -1);
}

TEST_F(DeviceTargets, TheYubSetsCarryTheTargetsAndThePerDeviceSettingsUnderTheSnapshotGroup)
{
    DanteDevice* device = addLosk(QStringLiteral("Losk-1"));
    LineArray* array = loskArray(device);
    NetworkDanteDevice* binding = bindingOf(array);
    // The settings that follow are each meant for another place: the target parameter for the
    // first set, the filter settings for the second, and the Dante source and channel for text and
    // number.
    binding->setDanteSource("source-id", "channel 3");
    binding->setDanteChannel(2, "in 2");
    binding->setTargetParameter(3, 4, Param(-3.0f, 0.0f, -100.0f, 20.0f));
    binding->setFilterSettings({{11, Param(1.5f, 0.0f, -10.0f, 10.0f)}});
    TargetParameterMap first;
    TargetParameterMap second;
    TargetParameterMap third;
    QString text;
    int number = 0;
    ParameterManager::buildDeviceTargets(binding, device, false, first, second, third, text, number);
    EXPECT_FLOAT_EQ(first.value(3).value(4).toFloat(), -3.0f);
    const int snapshot = yubOf(device)->groupIdOfKind(DanteDeviceSpecificsYub::SnapshotKind);
    // A filter setting has an id but no group; the snapshot group is supplied from the device's
    // specifics. The exact key list shows that nothing else got into this set.
    ASSERT_EQ(second.keys(), QList<int>{snapshot});
    EXPECT_FLOAT_EQ(second.value(snapshot).value(11).toFloat(), 1.5f);
    // This is the second text given to setDanteSource(), not the "in 2" given to
    // setDanteChannel(), of which only the number 2 comes out here.
    EXPECT_EQ(text, QStringLiteral("channel 3"));
    EXPECT_EQ(number, 2);
}

TEST_F(DeviceTargets, TheKestorSpeakerSettingsGoIntoTheFirstAndSecondSets)
{
    DanteDevice* device = addKestor(QStringLiteral("Kestor-1"));
    LineArray* array = kestorArray(device, false);
    LineArrayItem* module = array->items().back();
    SpeakerParameters* own = module->speaker() ? module->speaker()->parameters() : nullptr;
    ASSERT_TRUE(own);
    // The two lists must not share a name, since each setting is also checked to be missing from
    // the other set.
    const char* const firstSet[] = {"ePID_DEVICE_ACTIVE_XOVER",     "ePID_DEVICE_ARRAY_WAS_OPTIMIZED",
                                    "ePID_DEVICE_ARRAY_SIZE_LAST",  "ePID_DEVICE_ARRAY_INDEX_LAST",
                                    "ePID_DEVICE_ACTIVE_THROW",     "ePID_DEVICE_ACTIVE_PROFILE",
                                    "ePID_DEVICE_ACTIVE_VOICING",   "ePID_AIRLOSS_EQ_ENABLE",
                                    "ePID_AIRLOSS_EQ_FREQ"};
    const char* const secondSet[] = {"ePID_DEVICE_LOGO_MODE", "ePID_USER_INPUT_FUNCGEN_FADER", "ePID_DEVICE_TEST_LF",
                                     "ePID_DEVICE_TEST_MF", "ePID_DEVICE_TEST_HF"};
    // Each setting its own value, so a mix-up shows.
    int mark = 1;
    std::map<std::string, Param> values;
    for (const auto& names : {std::vector<const char*>(std::begin(firstSet), std::end(firstSet)),
                              std::vector<const char*>(std::begin(secondSet), std::end(secondSet))})
        for (const char* name : names) {
            int group = 0;
            int id = 0;
            ASSERT_TRUE(ZOKDeviceParameterInterface::parseParameterName(kestorProduct(), QLatin1String(name), &group, &id))
                << name;
            Param value;
            ASSERT_TRUE(own->parameter(group, id, value)) << name;
            // The mark is written in the kind the parameter already has. The ninth name,
            // ePID_AIRLOSS_EQ_FREQ, becomes 1009.0 and the tenth, ePID_DEVICE_LOGO_MODE, becomes
            // 10. A bool cannot carry a mark and is set to true, which differs from its dictionary
            // default of false.
            if (value.value().kind() == ParamValue::FloatTag)
                value.setFloat(float(1000 + mark));
            else if (value.value().kind() == ParamValue::BoolTag)
                value.setBool(true);
            else
                value.setInt(uint32_t(mark));
            own->setById(group, id, value);
            // Reads the setting back, so the expected value is what the speaker really holds,
            // whatever it makes of a number outside the range; the funcgen fader ends at 10 and is
            // offered 1011.
            ASSERT_TRUE(own->parameter(group, id, values[name]));
            ++mark;
        }
    TargetParameterMap first;
    TargetParameterMap second;
    TargetParameterMap third;
    QString text;
    int number = 0;
    ParameterManager::buildDeviceTargets(module->networkDevice(), device, false, first, second, third, text, number);
    for (const char* name : firstSet) {
        Param value;
        ASSERT_TRUE(targetIn(first, name, value)) << name;
        EXPECT_EQ(value.value().payload, values[name].value().payload) << name;
        // Being in the right set is not enough: a setting found in both would pass the checks
        // above.
        EXPECT_FALSE(targetIn(second, name, value)) << name;
    }
    for (const char* name : secondSet) {
        Param value;
        ASSERT_TRUE(targetIn(second, name, value)) << name;
        EXPECT_EQ(value.value().payload, values[name].value().payload) << name;
        EXPECT_FALSE(targetIn(first, name, value)) << name;
    }
}

TEST_F(DeviceTargets, OnTheGroundStackPlateOnlyTheSpeakerEqualizerActsOnAKestorModule)
{
    struct Case
    {
        bool onPlate;
        // Where the array's and the speaker's gains land; 0 is nowhere.
        float groupFader;
        bool speakerFader;
    };
    // Hung, both equalizers act: the array's -4 goes to the group fader and the speaker's -2 to
    // the speaker fader. On the plate the array's gain lands nowhere, and the speaker's -2 takes
    // the group fader while the speaker fader gets no target.
    const Case cases[] = {{false, -4.0f, true}, {true, -2.0f, false}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onPlate ? "on the plate" : "hung");
        DanteDevice* device = addKestor(QStringLiteral("Kestor-%1").arg(++number));
        LineArray* array = kestorArray(device, c.onPlate);
        ASSERT_EQ(array->usesGroundStackPlate(), c.onPlate);
        LineArrayItem* module = array->items().back();
        // The gains are in place before the manager starts, so the targets do not depend on a
        // later change being noticed.
        array->equalizer()->setGain(-4.0f);
        module->speaker()->equalizer()->setGain(-2.0f);
        startManager();
        const TargetParameterMap targets = module->networkDevice()->targetParameters();
        Param gain;
        ASSERT_TRUE(targetIn(targets, "ePID_USER_GROUP_FADER", gain));
        EXPECT_FLOAT_EQ(gain.toFloat(), c.groupFader);
        EXPECT_EQ(targetIn(targets, "ePID_USER_SPEAKER_FADER", gain), c.speakerFader);
        if (c.speakerFader) {
            EXPECT_FLOAT_EQ(gain.toFloat(), -2.0f);
        }
        // Manager and queue are taken down, in this order, so that the next startManager() begins
        // anew with the second device.
        manager.reset();
        queue.reset();
    }
}

// A speaker equalizer of a module outside the DMV line has no processing of its own
// in the device: it must not overwrite what the array's equalizer asks of the input.
TEST_F(DeviceTargets, ASpeakerEqualizerOfAYubModuleLeavesTheArraysTargets)
{
    LineArray* array = loskArray(addLosk(QStringLiteral("Losk-1")));
    LineArrayItem* module = array->items().front();
    array->equalizer()->setGain(-3.0f);
    startManager();
    // The array's gain is there from the start and the speaker's comes while the manager runs, so
    // a wrong write would replace the -3 that is already set.
    module->speaker()->equalizer()->setGain(5.0f);
    update();
    Param gain;
    ASSERT_TRUE(targetOf(*module->networkDevice(), loskDictionary(), "ePID_SNAPSHOT_INPUT1_GAIN", gain));
    // Neither the 5 of the speaker's equalizer nor the sum of 2 may appear here.
    EXPECT_FLOAT_EQ(gain.toFloat(), -3.0f);
    EXPECT_TRUE(queue->singles.empty());
}

TEST_F(DeviceTargets, AGroupMixesMirtGenerationsWhileItHasFewerV2ModesThanMirt2Modules)
{
    ZokDefinitionFile product = RiggingFixture::product(QStringLiteral("MIRTMODES"), 20.0);
    makeSpeaker(product, false);
    // The two modes differ in nothing but their name here, so the name alone can mark one as V2.
    for (const char* mode : {"Main", "V2 Main"}) {
        OperatingMode operating;
        operating.name = QLatin1String(mode);
        product.acousticData->operatingModes.append(operating);
    }
    product.networkData = std::make_unique<NetworkData>();
    product.hangModes.append(hangMode(QStringLiteral("hang"), false, 0));
    connect(product, {below(QStringLiteral("MIRTMODES"))});
    install(product);
    struct Case
    {
        const char* modes[2];
        bool mix;
        int code;
    };
    // Both modules are bound to Mirt2 devices, so a group needs two V2 modes to pass. One is fewer
    // than two and gives MixedModes; two give no mix; none gives a mix as well, though both
    // modules agree, and the code tells it from the first case.
    const Case cases[] = {{{"V2 Main", "Main"}, true, ParameterManager::MixedModes},
                          {{"V2 Main", "V2 Main"}, false, ParameterManager::Mirt2V2Modes},
                          {{"Main", "Main"}, true, ParameterManager::Mirt2NonV2Modes}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modes[0]) + ", " + c.modes[1]);
        auto* group = new LineArrayGroup();
        document->addArray(group);
        auto* column = new LineArray(group);
        fill(*column, {"MIRTMODES", "MIRTMODES"});
        ASSERT_TRUE(group->addColumn(column));
        for (int item = 0; item < 2; ++item) {
            LineArrayItem* module = column->items().at(size_t(item));
            ASSERT_TRUE(module->speaker()->setOperatingMode(QLatin1String(c.modes[item]), false));
            DanteDevice* device = addDevice(QStringLiteral("Mirt2-%1").arg(++number), DanteDeviceSpecificsMIRT2());
            ASSERT_TRUE(module->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
        }
        // Is overwritten in every case, also when there is no mix, where it must say Mirt2V2Modes.
        int code = -1;
        EXPECT_EQ(ParameterManager::checkArrayHardwareVersions(group, &code), c.mix);
        EXPECT_EQ(code, c.code);
    }
    // No group counts as no mix, and the code pointer may be null.
    EXPECT_FALSE(ParameterManager::checkArrayHardwareVersions(nullptr, nullptr));
}

} // namespace
} // namespace zok::pmtest
