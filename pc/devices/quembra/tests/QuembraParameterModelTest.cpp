/*
 * Checks the parameter model of a Quembra device without a network, on a data map built from the
 * definition file. The map holds payloads, the payloads hold parameters as their members, and
 * channel maps tie some of those members to an equalizer in both directions. A value can therefore
 * enter by a setter, an XML attribute, received bytes or the equalizer, and the tests check that
 * it shows up correctly at the other ends. The parsed definition is shared by the tests, but each
 * QuembraModel test has a map of its own, so changed values do not leak into the next.
 */
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraEnum.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPathTable.h"
#include "devices/quembra/QuembraPayload.h"

#include "definitions/QuembraPDFParam.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "model/LoadErrors.h"
#include "model/ProcessorEqualizer.h"
#include "network/services/NetworkLogWindow.h"

#include <juce_core/juce_core.h>

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok {
namespace {

using Id = QuembraParameter::ChannelParameterId;

// Parses the file on the first call and hands out the same read-only definition afterwards. A
// failure is kept as well: the result is then null for the whole run.
std::shared_ptr<const QuembraParameterDefinitionFile> fixture()
{
    static const auto file = [] {
        auto parsed = std::make_shared<QuembraParameterDefinitionFile>();
        QFile text(QStringLiteral(SIM_QUEMBRA_DEFINITION));
        if (!text.open(QIODevice::ReadOnly) || !parsed->read(QString::fromUtf8(text.readAll())))
            return std::shared_ptr<const QuembraParameterDefinitionFile>();
        // Converted by hand, because the two returns of the lambda must have the same type for its
        // result to be deduced.
        return std::shared_ptr<const QuembraParameterDefinitionFile>(parsed);
    }();
    return file;
}

// Keeps each notice in order, so a test can count them as well as look at the values. It must be
// removed from the parameter before it goes out of scope, as the map outlives the test body.
class Recorder : public ParamChangeListener
{
public:
    void valueChanged(int id, const QVariant& value) override { values.push_back({id, value}); }
    std::vector<std::pair<int, QVariant>> values;
};

class QuembraModel : public ::testing::Test
{
protected:
    // The map member is built before SetUp runs, so its constructor has already been handed the
    // definition, null or not, when this check stops the test.
    void SetUp() override { ASSERT_NE(fixture(), nullptr); }
    // The path must exist, since the result is dereferenced unchecked. Paths that should be
    // missing are asked of the map itself.
    QuembraParameter& member(const char* path) { return *map.findParameter(QLatin1String(path)); }

    QuembraDataMap map{fixture(), nullptr};
};

TEST_F(QuembraModel, SignedMembersClampAndReadBackSignExtended)
{
    // A signed member of one byte, so -1 is held as 0xFF and must come back as -1, not as 255.
    QuembraParameter& trim = member("ampli/dir_mode/trim");
    Recorder recorder;
    trim.addListener(&recorder);

    trim.setValue(-1);
    EXPECT_EQ(quint8(trim.bytes().at(0)), 0xFF);
    EXPECT_EQ(trim.value(), QVariant(-1));
    // As a number 255 lies above the maximum and is clamped to 127; it is not taken for the byte
    // 0xFF.
    trim.setValue(255);
    EXPECT_EQ(trim.value(), trim.maximum());
    EXPECT_EQ(trim.value().toInt(), 127);
    ASSERT_EQ(recorder.values.size(), 2u);
    // Clamped to the value it holds already: nobody hears of it.
    trim.setValue(1000);
    EXPECT_EQ(recorder.values.size(), 2u);

    // Written and read back, a negative value survives; an older file's 255 is the -1
    // it was written for.
    trim.setValue(-1);
    juce::XmlElement element("p");
    trim.writeValue(element, QStringLiteral("val"));
    EXPECT_EQ(element.getStringAttribute("val"), juce::String("-1"));
    // Another value in between, so that the -1 below can only come from the element.
    trim.setValue(5);
    trim.readValue(element, QStringLiteral("val"));
    EXPECT_EQ(trim.value(), QVariant(-1));
    trim.setValue(5);
    // Reading a file differs from setValue here: 255 is taken as the byte 0xFF and gives -1, where
    // the setter gave 127.
    element.setAttribute("val", 255);
    trim.readValue(element, QStringLiteral("val"));
    EXPECT_EQ(trim.value(), QVariant(-1));
    trim.removeListener(&recorder);
}

TEST_F(QuembraModel, ParameterKindsLengthsAndEnumerations)
{
    QuembraPDFParam text;
    text.type = QuembraPDFParam::C8;
    text.len = 17;
    // The usable length is one less than the field's 17.
    EXPECT_EQ(QuembraParameter(&text, nullptr).maxLength(), 16u);

    QuembraParameter& mode = member("ampli/pwron_sett/mode");
    EXPECT_TRUE(mode.isBool());
    EXPECT_TRUE(mode.isEnum());
    ASSERT_NE(mode.enumeration(), nullptr);
    // An index on either side of the two items gives an empty label instead of failing.
    EXPECT_EQ(mode.enumeration()->item(-1).label, QString());
    EXPECT_EQ(mode.enumeration()->item(2).label, QString());
    EXPECT_EQ(mode.enumeration()->item(1).label, QStringLiteral("Power On"));
    // The short label goes into files, the long one where the short is empty.
    juce::XmlElement element("p");
    mode.setValue(1);
    // With no attribute name given, the value goes under the member's own name, "mode".
    mode.writeValue(element, QString());
    EXPECT_EQ(element.getStringAttribute("mode"), juce::String("on"));
    mode.setValue(0);
    mode.writeValue(element, QString());
    EXPECT_EQ(element.getStringAttribute("mode"), juce::String("Standby"));
    QVariant value;
    // Blanks around the text are dropped and runs of them inside count as one, so this matches
    // "Power On" and gives 1.
    EXPECT_TRUE(mode.enumeration()->valueOfLabel(QStringLiteral("  Power   On "), value));
    EXPECT_EQ(value, QVariant(1));

    EXPECT_TRUE(member("ampli/dev_labels/device_name").isString());
    EXPECT_TRUE(member("ampli/dev_labels/device_name").isPersistent());
    EXPECT_EQ(member("ampli/dev_labels/device_name").indexInPayload(), 0);
    // The index counts members, not bytes: polarity is number 1, although the four bytes of the
    // gain lie before it.
    EXPECT_EQ(member("spkr/0/in_gain/polarity").indexInPayload(), 1);
}

TEST_F(QuembraModel, ElementsOfBoundAndRoutingMembers)
{
    // The main-input routing member belongs to the channel, not to the file.
    EXPECT_EQ(member("ampli/routing_mtx/main_input_ChA").toXml(), nullptr);
    EXPECT_NE(member("ampli/routing_mtx/backup_input_ChA").toXml(), nullptr);

    // A band member takes its whole path as the tag, with ":" for "/", which an XML name cannot
    // hold. The gain below needs just its own name.
    const auto band = member("spkr/1/user_eq/peq2_q").toXml();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getTagName(), juce::String("spkr:1:user_eq:peq2_q"));
    EXPECT_EQ(member("spkr/1/in_gain/gain").toXml()->getTagName(), juce::String("gain"));
    // The other form has a fixed tag and carries name and value as attributes.
    const auto valueForm = member("spkr/1/user_eq/peq2_freq").toXml(true);
    EXPECT_EQ(valueForm->getTagName(), juce::String("value"));
    EXPECT_EQ(valueForm->getStringAttribute("name"), juce::String("peq2_freq"));
    EXPECT_DOUBLE_EQ(valueForm->getDoubleAttribute("val"), 1000.0);

    // A device's not-a-number is written as such; it reads back as no value, as does
    // any text that is no finite number.
    QuembraParameter& frequency = member("spkr/1/user_eq/peq2_freq");
    frequency.setValue(std::numeric_limits<float>::quiet_NaN());
    juce::XmlElement element("p");
    frequency.writeValue(element, QStringLiteral("val"));
    EXPECT_EQ(element.getStringAttribute("val"), juce::String("nan"));
    // Besides plain not-a-number and infinity: an exponent too large for a double, a number that
    // fits a double but not a float, and a number with text behind it.
    for (const char* text : {"nan", "1e999999999999999", "-inf", "3.3e100", "12abc"}) {
        element.setAttribute("val", text);
        // Set anew in each round, so that a value wrongly taken from one text cannot hide behind
        // the next.
        frequency.setValue(1000.0f);
        frequency.readValue(element, QStringLiteral("val"));
        EXPECT_FLOAT_EQ(frequency.value().toFloat(), 1000.0f) << text;
    }
    element.setAttribute("val", "2500.5");
    frequency.readValue(element, QStringLiteral("val"));
    EXPECT_FLOAT_EQ(frequency.value().toFloat(), 2500.5f);
}

// The payload used here has four bytes: one for the trim, two for the level and one for the
// switch. A trim of -2 gives fe and a level of 0x1234 gives 34 12, low byte first.
TEST_F(QuembraModel, PayloadBytesAreTheMembersLittleEndian)
{
    QuembraPayload& levels = *map.findPayload(QStringLiteral("ampli/dir_mode"));
    member("ampli/dir_mode/trim").setValue(-2);
    member("ampli/dir_mode/level").setValue(0x1234);
    // Then the direct mode switch, off.
    EXPECT_EQ(levels.toByteArray(), QByteArray::fromHex("fe341200"));

    // A short payload is refused, as is a long one; neither changes a member.
    EXPECT_FALSE(levels.receive(QByteArray::fromHex("01")));
    EXPECT_FALSE(levels.receive(QByteArray::fromHex("0102030405")));
    EXPECT_EQ(levels.toByteArray(), QByteArray::fromHex("fe341200"));
    EXPECT_TRUE(levels.receive(QByteArray::fromHex("07cdab00")));
    // The level is unsigned: its top bit is set, but the value stays positive.
    EXPECT_EQ(member("ampli/dir_mode/level").value(), QVariant(0xABCDu));

    // The line feed becomes a backslash and its two hex digits, and the zero byte ends the text,
    // so the 43 behind it is not shown.
    EXPECT_EQ(QuembraPayload::escapedText(QByteArray::fromHex("410a420043"), 0, 5), QStringLiteral("A\\0aB"));
    // The field may claim more bytes than there are; the text then ends with the data.
    EXPECT_EQ(QuembraPayload::escapedText(QByteArray::fromHex("41"), 0, 5), QStringLiteral("A"));
}

TEST_F(QuembraModel, AReceivedPayloadTellsListenersWithoutWriting)
{
    class PayloadLog : public QuembraPayloadListener
    {
    public:
        void payloadChanged(QuembraPayload* payload) override { payloads.push_back(payload); }
        std::vector<QuembraPayload*> payloads;
    } log;
    QuembraPayload& levels = *map.findPayload(QStringLiteral("ampli/dir_mode"));
    EXPECT_EQ(map.addPayloadListener(QStringLiteral("ampli/dir_mode"), &log), levels.id());
    EXPECT_TRUE(levels.receive(QByteArray::fromHex("01020000")));
    // Notices come per changed member, not per payload: the trim becomes 1 and the level 2, while
    // the switch stays 0.
    EXPECT_EQ(log.payloads.size(), 2u);
    // Received values are the device's own, so the payload must not be marked for writing back to
    // it.
    EXPECT_FALSE(levels.isDirty());
    // The log lives in this function and must be let go before the map. The check below looks at a
    // member, because the payload's listener counts as a listener there.
    map.removePayloadListener(levels.id(), &log);
    EXPECT_FALSE(member("ampli/dir_mode/trim").hasListeners());
}

// The base payload is twelve bytes long: four numbers of two bytes and a float. The bytes 34 12
// are the fourth number, 0x1234 or 4660.
TEST_F(QuembraModel, MetersReadTheBytesNotTheMembers)
{
    QuembraPayload& base = *map.findPayload(QStringLiteral("meters/base"));
    QuembraMeters& meters = *base.meters();
    EXPECT_TRUE(meters.isBase());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(meters.value(i), 0.0f);
    const float hot = 41.5f;
    QByteArray bytes = QByteArray::fromHex("0000000000003412");
    bytes.append(reinterpret_cast<const char*>(&hot), 4);
    EXPECT_TRUE(base.receive(bytes));
    EXPECT_EQ(meters.value(3), 4660.0f);
    EXPECT_EQ(meters.value(4), hot);
    // An index past the last meter or below zero reads as 0.
    EXPECT_EQ(meters.value(5), 0.0f);
    EXPECT_EQ(meters.value(-1), 0.0f);
    // The member still has its old value, so meter readings must be taken from the meters and not
    // from the parameters.
    EXPECT_EQ(base.members()[3].value(), QVariant(0u));
    // Meters of other payloads pass by.
    meters.payloadReceived(base.id() + 1, QByteArray(12, '\xff'));
    EXPECT_EQ(meters.value(3), 4660.0f);
    // A payload without meters answers with -1 in place of an id.
    EXPECT_EQ(map.addMeterListener(QStringLiteral("ampli/dir_mode"), nullptr), -1);
}

TEST_F(QuembraModel, ResourcesParametersAndIndices)
{
    EXPECT_EQ(map.modelName(), QStringLiteral("KVQ7126"));
    EXPECT_EQ(map.featureLevel(), unboundFeatureLevel);
    // The path of a member leads to the payload that holds it; the payload's own path stays the
    // shorter one.
    EXPECT_EQ(map.findPayload(QStringLiteral("spkr/2/user_eq/peq1_q")), map.findPayload(QStringLiteral("spkr/2/user_eq")));
    EXPECT_EQ(map.findPayload(QStringLiteral("spkr/2/user_eq"))->path(), QStringLiteral("spkr/2/user_eq"));
    // A bare name is no path, even where just one member bears it.
    EXPECT_EQ(map.findParameter(QStringLiteral("device_name")), nullptr);
    EXPECT_EQ(map.findParameter(QStringLiteral("spkr/9/in_mute/enable")), nullptr);

    const int count = int(map.parameters().size());
    // Indices start at 1, so the last parameter has the index count, and 0 and count + 1 lie
    // outside.
    EXPECT_EQ(map.parameterByIndex(0), nullptr);
    EXPECT_EQ(map.parameterByIndex(count + 1), nullptr);
    EXPECT_EQ(map.parameterByIndex(count), map.parameters().back());
    QuembraParameter* last = map.parameters().back();
    const QVariant before = last->value();
    // Indices outside the range are ignored; the last parameter is watched, as a slip by one would
    // hit it.
    map.setValueByIndex(0, 99.0f);
    map.setValueByIndex(count + 1, 99.0f);
    EXPECT_EQ(last->value(), before);
    map.setValueByIndex(count, 99.0f);
    EXPECT_EQ(last->value(), QVariant(99.0f));

    // Channel resources and their send rules.
    EXPECT_EQ(map.findPayload(QStringLiteral("spkr/1/in_mute"))->sendDelay(), QuembraPayload::channelSendDelayMs);
    EXPECT_TRUE(map.findPayload(QStringLiteral("spkr/1/in_mute"))->sendsAtOnce());
    EXPECT_TRUE(map.findPayload(QStringLiteral("spkr/3/out_mute"))->sendsAtOnce());
    EXPECT_FALSE(map.findPayload(QStringLiteral("spkr/1/user_eq"))->sendsAtOnce());
    EXPECT_EQ(map.findPayload(QStringLiteral("ampli/dev_labels"))->sendDelay(), QuembraPayload::defaultSendDelayMs);
    EXPECT_TRUE(map.findPayload(QStringLiteral("spkr/devices"))->isObservedByTable());
    EXPECT_FALSE(map.findPayload(QStringLiteral("system/rev"))->isObservedByTable());

    // Device-wide members by path ending; ":" stands for "/".
    ProcParamI* found = nullptr;
    EXPECT_TRUE(map.paramBySuffix(QStringLiteral("dev_labels:device_name"), &found));
    EXPECT_EQ(found, map.findParameter(QLatin1String(QuembraDataMap::deviceNamePath)));
    // The member exists, but it belongs to a channel and is not found by this search, not even by
    // its full path.
    EXPECT_FALSE(map.paramBySuffix(QStringLiteral("spkr/0/in_gain/gain"), &found));
    EXPECT_EQ(map.deviceParameters().count(map.findParameter(QStringLiteral("spkr/devices/output_mode"))->id()), 0u);
}

TEST(QuembraPathTable, RowsAndFeatureLevels)
{
    // A row added to or taken from the table changes this number.
    EXPECT_EQ(quembraPathTable().size(), 51u);
    auto applies = [](int level, const char* path) {
        for (const QuembraPathRow* row : QuembraDataMap::applicableRows(level))
            if (row->path == QLatin1String(path))
                return true;
        return false;
    };
    // The two resources exclude each other by feature level: an unbound map has the first, level
    // 19 the second.
    EXPECT_TRUE(applies(unboundFeatureLevel, "system/dante_mod"));
    EXPECT_FALSE(applies(unboundFeatureLevel, "system/dante_info"));
    EXPECT_FALSE(applies(19, "system/dante_mod"));
    EXPECT_TRUE(applies(19, "system/dante_info"));
    EXPECT_TRUE(quembraPathRow(QStringLiteral("ampli/pwron_cmd"))->skipCompare);
    // Compared by address, so the lookup must return the table's own row and not a copy.
    EXPECT_EQ(quembraPathRow(QStringLiteral("spkr/3/out_mute")), &quembraPathTable().back());
    // A row the definition file lacks marks nothing.
    QuembraDataMap map(fixture(), nullptr);
    EXPECT_EQ(map.findPayload(QStringLiteral("ampli/priority")), nullptr);
}

TEST_F(QuembraModel, TypesMapBetweenEqualizerAndDevice)
{
    QuembraChannelMap& channel = *map.inputChannels()[1];
    ProcessorEqualizer& eq = *channel.channelEqualizer();
    // The equalizer's type 3 with subtype 2 is the device's type 2 with order 0, so the numbers
    // cannot be passed through unchanged.
    eq.setPEQType(2, 3, 2);
    EXPECT_EQ(member("spkr/1/user_eq/peq2_type").value(), QVariant(2u));
    EXPECT_EQ(member("spkr/1/user_eq/peq2_order").value(), QVariant(0u));
    // Puts the band back, so that the type read below must come from the member.
    eq.setPEQType(2, 0, 0);
    member("spkr/1/user_eq/peq2_type").setValue(2);
    EXPECT_EQ(eq.peqType(2), 3);
    EXPECT_EQ(eq.peqSubtype(2), 2);

    // The order alone does not decide whether a pair is known: -1 is accepted for type 2 and gives
    // subtype 0, but for type 5 it is refused.
    const struct
    {
        int type;
        int order;
        QuembraChannelMap::EqualizerType expected;
    } cases[] = {
        {0, 3, {true, 0, 0}},  {1, 0, {true, 3, 3}},  {1, 1, {true, 3, 1}},  {2, -1, {true, 3, 0}},
        {3, 2, {true, 2, 19}}, {4, 9, {true, 1, 7}},  {5, 9, {true, 2, 17}}, {6, 1, {true, 1, 14}},
        {7, 2, {true, 2, 18}}, {8, 0, {true, 1, 1}},  {5, -1, {false, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto mapped = QuembraChannelMap::equalizerTypeOf(c.type, c.order);
        EXPECT_EQ(mapped.known, c.expected.known) << c.type << " " << c.order;
        EXPECT_EQ(mapped.type, c.expected.type) << c.type << " " << c.order;
        EXPECT_EQ(mapped.subtype, c.expected.subtype) << c.type << " " << c.order;
    }
}

TEST_F(QuembraModel, ChannelsBindTheirMembers)
{
    QuembraChannelMap& input = *map.inputChannels()[0];
    ProcessorEqualizer& eq = *input.channelEqualizer();
    EXPECT_EQ(eq.peqBandCount(), QuembraChannelMap::peqBandCount);
    EXPECT_EQ(input.bands().size(), 4u);
    // The first number of the filter tells channel members (0) from band members (1); the last one
    // is the band.
    EXPECT_EQ(input.parameterFor(eq_data::FilterT(0, 0, 0), Id::PolarityId), &member("spkr/0/in_gain/polarity"));
    EXPECT_EQ(input.parameterFor(eq_data::FilterT(1, 0, 3), Id::FrequencyId), &member("spkr/0/user_eq/peq3_freq"));
    // Four bands are bound, 0 to 3, so 4 is the first that has no member.
    EXPECT_EQ(input.parameterFor(eq_data::FilterT(1, 0, 4), Id::FrequencyId), nullptr);
    EXPECT_EQ(input.group().findByRouting(QuembraParameter::MainInputRole), &member("ampli/routing_mtx/main_input_ChA"));
    EXPECT_EQ(input.group().findBySpeaker(QuembraParameter::SpeakerCountRole),
              &member("spkr/devices/nr_of_speakers_ChA"));
    EXPECT_FLOAT_EQ(eq.peqFreq(3), 1000.0f);

    // Both ways: the equalizer writes the member, the member moves the equalizer.
    eq.setGain(-6.0f);
    EXPECT_EQ(member("spkr/0/in_gain/gain").value(), QVariant(-6.0f));
    member("spkr/0/user_eq/peq1_gain").setValue(4.5f);
    EXPECT_FLOAT_EQ(eq.peqGain(1), 4.5f);
    member("spkr/0/in_mute/enable").setValue(1);
    EXPECT_TRUE(eq.isMuted());

    // A band index that skips a number is not bound.
    QuembraPDFParam loose;
    loose.type = QuembraPDFParam::Float;
    loose.len = 1;
    // The parameter keeps a pointer to its definition, so the definition is declared first and
    // outlives it.
    QuembraParameter skipped(&loose, nullptr);
    // With four bands bound the next index would be 4. A refused parameter must not keep the
    // channel as its listener either, as it ends with this test.
    input.bindBandParameter(5, Id::GainId, &skipped);
    EXPECT_EQ(input.bands().size(), 4u);
    EXPECT_EQ(input.parameterFor(eq_data::FilterT(1, 0, 5), Id::GainId), nullptr);
    EXPECT_FALSE(skipped.hasListeners());

    // Outputs have no equalizer; their mute is bound at 0.
    QuembraChannelMap& output = *map.outputChannels()[2];
    EXPECT_EQ(output.channelEqualizer(), nullptr);
    EXPECT_EQ(output.parameterFor(eq_data::FilterT(0, 0, 0), Id::MuteId), &member("spkr/2/out_mute/enable"));
    // Muting input 0 above has not touched the mute of this output.
    EXPECT_EQ(member("spkr/2/out_mute/enable").value(), QVariant(0u));
    EXPECT_EQ(output.channelLabel(), QStringLiteral("3"));
    // Inputs are lettered from A and outputs numbered from 1, so output index 2 is "3".
    EXPECT_EQ(input.channelLabel(), QStringLiteral("A"));
}

TEST(QuembraChannelMap, BindingPolarityEndsAnInversion)
{
    // The bound member outlives the channel, which lets go of it when it ends.
    QuembraPDFParam polarity;
    polarity.type = QuembraPDFParam::U8;
    polarity.len = 1;
    polarity.upperLimit.asUnsigned = 1;
    QuembraParameter parameter(&polarity, nullptr);
    parameter.setValue(1);
    // Declared after the parameter, so it is destroyed before it.
    QuembraChannelMap channel(0, nullptr);
    channel.channelEqualizer()->setInvert(true);
    // Binding settles the two sides on "not inverted": the equalizer loses its inversion and the
    // member goes from 1 to 0.
    channel.bindChannelParameter(Id::PolarityId, &parameter);
    EXPECT_FALSE(channel.channelEqualizer()->isInverted());
    EXPECT_EQ(parameter.value(), QVariant(0u));
    EXPECT_TRUE(parameter.eqBound);
    EXPECT_EQ(parameter.eqRole, Id::PolarityId);
    // Without its data map the channel knows no outputs.
    EXPECT_EQ(channel.channelLetters(), QString());

    // The lock is read from the node inside the input, not from the input element itself.
    const auto element = juce::parseXML("<input><node id='7' movementLocked='1'/></input>");
    LoadErrors errors;
    EXPECT_TRUE(channel.fromXml(element.get(), QStringLiteral("2"), errors));
    EXPECT_TRUE(channel.isMovementLocked());
}

TEST_F(QuembraModel, ChannelLettersFollowTheOutputMode)
{
    // Mode 2 joins just the last two outputs: channel 1 is "B" alone, while channel 3 has "CD".
    // Mode 0 leaves channel 3 by itself, and mode 4 gives it all four letters.
    const struct
    {
        int mode;
        int channel;
        const char* letters;
    } cases[] = {{3, 2, "CD"}, {2, 1, "B"}, {1, 1, "AB"}, {4, 3, "ABCD"}, {0, 3, "D"}, {2, 3, "CD"}};
    for (const auto& c : cases) {
        // The letters are asked for straight after this, so they must follow the member without a
        // reload.
        member("spkr/devices/output_mode").setValue(c.mode);
        EXPECT_EQ(map.inputChannels()[std::size_t(c.channel)]->channelLetters(), QLatin1String(c.letters))
            << c.mode << " " << c.channel;
    }
}

TEST_F(QuembraModel, ComparisonsLogWhatDiffers)
{
    // Must exist before the first comparison, as the log lines are taken from it.
    NetworkLogWindow window;
    QuembraPayload& labels = *map.findPayload(QStringLiteral("ampli/dev_labels"));
    member("ampli/dev_labels/device_name").setValue(QStringLiteral("Left"));
    QByteArray device("Right\n");
    device.resize(32);
    EXPECT_FALSE(labels.compareWithDevice(device));
    QByteArray same("Left");
    same.resize(32);
    EXPECT_TRUE(labels.compareWithDevice(same));

    QuembraPayload& gain = *map.findPayload(QStringLiteral("spkr/0/in_gain"));
    member("spkr/0/in_gain/gain").setValue(-3.0f);
    const float other = 2.5f;
    QByteArray amp(reinterpret_cast<const char*>(&other), 4);
    // The byte after the float is the polarity, so both members of this payload differ.
    amp.append('\x01');
    EXPECT_FALSE(gain.compareWithDevice(amp));

    QStringList lines;
    for (const auto& line : window.takeLines())
        lines << line.text;
    // Texts get a line for each side and numbers one line for both. The comparison of a payload
    // does not stop at its first difference: gain and polarity are both logged.
    EXPECT_EQ(lines, QStringList({QStringLiteral("  Sync: ampli/dev_labels/device_name"), QStringLiteral("    Local: Left"),
                                  QStringLiteral("    Amp  : Right\\0a"),
                                  QStringLiteral("  Sync: spkr/0/in_gain/gain [ local=-3.000000  amp=2.500000 ]"),
                                  QStringLiteral("  Sync: spkr/0/in_gain/polarity [ local=0  amp=1 ]")}));

    // The captured state: skip-compare rows pass, the first difference ends it.
    std::map<int, QuembraCapturedEntry> captured;
    captured[map.findPayload(QStringLiteral("system/rev"))->id()] = {QStringLiteral("system/rev"), QByteArray("x")};
    captured[gain.id()] = {gain.path(), gain.toByteArray()};
    captured[labels.id()] = {labels.path(), same};
    // The revision holds a made-up byte and would differ, but its row is skipped; the other two
    // entries equal the map's own bytes.
    EXPECT_TRUE(map.compareCaptured(captured));
    captured[gain.id()].bytes = amp;
    captured[labels.id()].bytes = device;
    EXPECT_FALSE(map.compareCaptured(captured));
    QStringList second;
    for (const auto& line : window.takeLines())
        second << line.text;
    // Labels come before the channel resources in the file, and stop the comparison.
    EXPECT_EQ(second.size(), 3);
}

TEST_F(QuembraModel, ACopyHasTheSameValues)
{
    member("ampli/dev_labels/device_name").setValue(QStringLiteral("Copy me"));
    // Set through the equalizer, so the copy must have the value both in its own equalizer and in
    // the member bound to it.
    map.inputChannels()[2]->channelEqualizer()->setPEQGain(1, 3.0f);
    QuembraDataMap copy(map);
    EXPECT_EQ(copy.findParameter(QLatin1String(QuembraDataMap::deviceNamePath))->value(), QVariant("Copy me"));
    EXPECT_FLOAT_EQ(copy.inputChannels()[2]->channelEqualizer()->peqGain(1), 3.0f);
    EXPECT_EQ(copy.findParameter(QStringLiteral("spkr/2/user_eq/peq1_gain"))->value(), QVariant(3.0f));
    // The map it is made from is a temporary that ends with this statement, so the empty map must
    // stand on its own; the caller owns it.
    const std::unique_ptr<ProcParamMapKVQ7126> empty(ProcParamMapKVQ7126(nullptr, nullptr).createEmpty());
    EXPECT_EQ(empty->payloads().size(), 0u);
}

} // namespace
} // namespace zok
