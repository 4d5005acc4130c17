#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/services/TovraQCorrection.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using eq_data::FilterT;

// A small Tovra device: its device channel, one input and four outputs; the device
// type is filled in.
const char* const recordDefinition = R"(<TovraTestRecord>
  <Table name="enum">
    <EnumType type="Filter Shapes" number="3">
      <EnumValue label="Butterworth 24">0</EnumValue>
      <EnumValue label="Velthan 8TH">1</EnumValue>
      <EnumValue label="1st">2</EnumValue>
      <EnumValue label="Custom">3</EnumValue>
      <EnumValue label="Bessel 60">4</EnumValue>
    </EnumType>
    <EnumType type="Sources" number="5">
      <EnumValue label="Analog">10</EnumValue><EnumValue label="AES">11</EnumValue>
      <EnumValue label="Dante">12</EnumValue><EnumValue label="Pink">13</EnumValue>
    </EnumType>
    <EnumType type="Loads" number="8"><EnumValue label="Low">0</EnumValue><EnumValue label="High">1</EnumValue></EnumType>
    <EnumType type="Amp Loads" number="9"><EnumValue label="2 Ohm">0</EnumValue></EnumType>
  </Table>
  <Device type="%1">
    <Segment name="global">
      <Channel name="Device">
        <Object name="OEM" offset="1">
          <Param name="OEMDataBlob" method="1" type="Blob" min="0" max="24"/>
          <Param name="Serial" method="2" type="Blob" ctype="int32" min="4" max="4"/>
          <Param name="Huge" method="3" type="Blob" min="0" max="100000"/>
          <Param name="Backwards" method="4" type="Blob" min="8" max="4"/>
          <Param name="Standby" method="5" type="Bool" min="0" max="1" def="1"/>
          <Param name="Status" method="6" type="Int16" rw="r" min="-5" max="300"/>
          <Param name="Threshold" method="7" type="dB" min="-60" max="0" offAbove="-3"/>
          <Param name="Name" method="8" type="Blob" ctype="string" min="0" max="1000000000"/>
        </Object>
        <Object name="Source Select" offset="2">
          <Param name="Source" method="1" type="Select" enum="5" min="-2" max="99" def="7"/>
          <Param name="Unknown" method="2" type="Select" enum="77" min="-2" max="99" def="7"/>
        </Object>
      </Channel>
      <Channel name="Input" offset="100">
        <Object name="Gain" offset="1"><Param name="Level" method="1" type="dB" min="-60" max="12"/></Object>
        <Object name="PEQ" offset="2,3" ftype="peq">
          <Param name="Frequency" method="1" type="kHz" min="0.02" max="20" def="1"/>
          <Param name="Width" method="2" type="Octaves" min="0.1" max="4" def="1"/>
        </Object>
        <Object name="High Shelf" offset="4" ftype="hshelf"><Param name="Gain" method="1" type="dB"/></Object>
        <Object name="Fir High Shelf" offset="5" ftype="firhshelf"><Param name="Gain" method="1" type="dB"/></Object>
        <Object name="FIR" offset="6"><Param name="Data" method="1" type="Blob" min="0" max="16"/></Object>
        <Object name="Crossover" offset="7"><Param name="Slope" method="1" type="Select" enum="3" def="1"/></Object>
      </Channel>
      <Channel name="Output" offset="200,300,400,500">
        <Object name="Amp" offset="1">
          <Param name="Bridge" method="1" type="Bool"/>
          <Param name="AmplifierGain" method="2" type="dB" min="0" max="40"/>
        </Object>
        <Object name="FIR" offset="2"><Param name="Data" method="1" type="Blob" min="0" max="16"/></Object>
        <Object name="Driver" offset="3"><Param name="LoadType" method="1" type="Select" enum="8" min="0" max="1"/></Object>
      </Channel>
    </Segment>
  </Device>
</TovraTestRecord>)";

class OnlineDeviceRecordOf : public ::testing::Test
{
protected:
    void build(OnlineDeviceRecord& record, const char* deviceType)
    {
        TovraParameterXML definitions;
        ASSERT_TRUE(definitions.load(QString::fromUtf8(recordDefinition).arg(QLatin1String(deviceType))));
        ASSERT_TRUE(record.build(definitions));
    }

    void SetUp() override { build(amplifier, "Amplifier"); }

    // The parameters of that name, in id order.
    static std::vector<const PParam*> named(const OnlineDeviceRecord& record, const QString& name)
    {
        std::vector<const PParam*> found;
        for (const auto& [id, parameter] : record.params())
            if (parameter.name() == name)
                found.push_back(&parameter);
        return found;
    }

    const PParam& one(const QString& name) const
    {
        static const PParam none;
        const std::vector<const PParam*> found = named(amplifier, name);
        EXPECT_EQ(found.size(), 1u) << name.toStdString();
        return found.empty() ? none : *found.front();
    }

    OnlineDeviceRecord amplifier;
};

TEST_F(OnlineDeviceRecordOf, FilterShapesAreRelabelledAndFoundByLabel)
{
    ASSERT_EQ(amplifier.enums().size(), 4u);
    const DeviceEnum& shapes = amplifier.enums().front();
    EXPECT_EQ(shapes.name(), "Filter Shapes");
    const QVector<DeviceEnum::Entry> expected = {
        {"24 dB Butterworth", 3}, {"48 dB Velthan", 21}, {"6  dB Butterworth", 1}, {"Custom", 0}, {"Bessel 60", 0}};
    ASSERT_EQ(shapes.items().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shapes.item(i).label, expected[i].label) << i;
        EXPECT_EQ(shapes.item(i).value, expected[i].value) << i;
    }
    QVariant found;
    ASSERT_TRUE(shapes.valueOfLabel(QStringLiteral("  24 dB  Butterworth "), found));
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(shapes.valueOfLabel(QStringLiteral("24 db butterworth"), found));
    QVariant value;
    ASSERT_TRUE(shapes.valueAt(1, value));
    EXPECT_EQ(value, 21);
    EXPECT_FALSE(shapes.valueAt(5, value));
    EXPECT_EQ(shapes.item(-1).label, "");
    int index = -1;
    ASSERT_TRUE(shapes.indexOfValue(1, index));
    EXPECT_EQ(index, 2);
    // Other types keep the definition's values.
    EXPECT_EQ(amplifier.enums()[1].item(3).value, 13);
}

TEST_F(OnlineDeviceRecordOf, DefaultsFollowTheDataTypes)
{
    const PParam& source = one("SourceSelectSource");
    EXPECT_TRUE(source.isEnum());
    EXPECT_EQ(source.minimum(), 0u);
    EXPECT_EQ(source.maximum(), 3u);
    EXPECT_EQ(source.value(), 3u);
    EXPECT_EQ(source.enumText(), "Pink");
    EXPECT_EQ(source.specialKind, ProcParamI::InputSourceSelector);

    const PParam& unknown = one("SourceSelectUnknown");
    EXPECT_TRUE(unknown.isInt());
    EXPECT_EQ(unknown.minimum(), uint32_t(-2));
    EXPECT_EQ(unknown.maximum(), 99u);
    EXPECT_EQ(unknown.value(), 7u);
    EXPECT_EQ(unknown.specialKind, ProcParamI::OrdinaryParameter);

    const PParam& serial = one("OEMSerial");
    EXPECT_TRUE(serial.isInt());
    EXPECT_EQ(serial.minimum(), 0u);
    EXPECT_EQ(serial.maximum(), 4294967295u);
    EXPECT_EQ(serial.value(), 0u);

    EXPECT_EQ(one("OEMOEMDataBlob").bytes().toHex(' '),
              "50 da 37 68 00 12 02 00 09 01 00 02 00 0c 00 00 00 00 00 00 00 00 00 00");
    const PParam& outputFir = *named(amplifier, "FIRData").at(1);
    EXPECT_EQ(outputFir.bytes(), QByteArray::fromHex("3f800000") + QByteArray(12, '\0'));
    EXPECT_EQ(named(amplifier, "FIRData").front()->bytes(), QByteArray(16, '\0'));
    // Blobs no frame can carry, or shorter than their minimum, hold nothing.
    EXPECT_TRUE(one("OEMHuge").bytes().isEmpty());
    EXPECT_EQ(one("OEMHuge").kind(), PParam::ParamValue::Bytes);
    EXPECT_TRUE(one("OEMBackwards").bytes().isEmpty());
    EXPECT_TRUE(one("OEMName").isString());
    EXPECT_EQ(one("OEMName").value(), "");

    const PParam& standby = one("OEMStandby");
    EXPECT_TRUE(standby.isBool());
    EXPECT_EQ(standby.value(), false);
    EXPECT_EQ(standby.maximum(), true);

    const PParam& status = one("OEMStatus");
    EXPECT_TRUE(status.isInt());
    EXPECT_EQ(status.value(), uint32_t(-5));
    EXPECT_EQ(status.maximum(), 300u);

    const PParam& width = *named(amplifier, "PEQ1Width").front();
    EXPECT_FLOAT_EQ(width.value().toFloat(), TovraParameterXML::qFromBandwidth(1.0f) / 0.46148f);
    EXPECT_FLOAT_EQ(width.value().toFloat(), TovraParameterXML::qFromBandwidth(1.0f) / tovraQCorrectionFactor(0));
    EXPECT_EQ(width.minimum(), 0.1f);
    const PParam& frequency = *named(amplifier, "PEQ1Frequency").front();
    EXPECT_EQ(frequency.value(), 1.0f);
    EXPECT_TRUE(frequency.relativeTolerance());
    EXPECT_GT(frequency.tolerance(), 0.0f);
    EXPECT_FALSE(one("GainLevel").relativeTolerance());
}

TEST_F(OnlineDeviceRecordOf, NamesKeysAndGroups)
{
    const PParam& level = one("GainLevel");
    EXPECT_TRUE(level.eqBound);
    EXPECT_EQ(level.eqKey.bits(), FilterT(eq_data::Gain, 0, 0).bits());
    EXPECT_EQ(level.eqRole, ProcParamI::NoRole);

    const PParam& secondPeq = one("PEQ2Frequency");
    EXPECT_EQ(secondPeq.eqKey.bits(), FilterT(eq_data::PEQ, 0, 1).bits());
    EXPECT_EQ(secondPeq.eqKey.bits() >> 16 & 0x3FFF, 1u);
    EXPECT_EQ(secondPeq.eqRole, ProcParamI::FrequencyRole);
    EXPECT_EQ(one("PEQ1Width").eqRole, ProcParamI::WidthRole);
    // The two high shelves count together.
    EXPECT_EQ(one("HighShelfGain").eqKey.bits(), FilterT(eq_data::HSF, 3, 0).bits());
    EXPECT_EQ(one("FirHighShelfGain").eqKey.bits(), FilterT(eq_data::HSF, 4, 1).bits());
    EXPECT_FALSE(one("CrossoverSlope").eqBound);
    EXPECT_EQ(one("CrossoverSlope").eqRole, ProcParamI::GainRole);

    std::vector<int32_t> bridgeGroups;
    for (const PParam* bridge : named(amplifier, "AmpBridge"))
        bridgeGroups.push_back(bridge->groupCode());
    EXPECT_EQ(bridgeGroups, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(named(amplifier, "AmpAmplifierGain").front()->groupCode(), 3);
    OnlineDeviceRecord processor;
    build(processor, "processor");
    EXPECT_EQ(named(processor, "AmpAmplifierGain").front()->groupCode(), 1);
    EXPECT_EQ(one("SourceSelectUnknown").groupCode(), 1);
    EXPECT_EQ(one("OEMStandby").groupCode(), 0);
    EXPECT_EQ(named(amplifier, "FIRData").front()->groupCode(), 0);

    // An amplifier's load type offers the next enumeration too; a processor's does not.
    EXPECT_EQ(named(amplifier, "DriverLoadType").front()->enumerations().size(), 2u);
    EXPECT_EQ(named(processor, "DriverLoadType").front()->enumerations().size(), 1u);
    EXPECT_EQ(named(amplifier, "DriverLoadType").front()->groupCode(), 1);

    EXPECT_FALSE(one("OEMStatus").isPersistent());
    EXPECT_EQ(one("OEMStatus").access(), ProcParamI::Readable);
    EXPECT_TRUE(one("OEMStandby").isPersistent());
    const PParam& threshold = one("OEMThreshold");
    EXPECT_EQ(threshold.offMode(), PParam::OffAbove);
    EXPECT_EQ(threshold.record(PParam::OffRecord).toFloat(), -3.0f);
    EXPECT_EQ(one("OEMStandby").offMode(), PParam::NoOff);
}

TEST_F(OnlineDeviceRecordOf, ChannelsListTheirIdsAndCopiesKeepTheirListeners)
{
    ASSERT_EQ(amplifier.deviceIds().size(), 10);
    EXPECT_EQ(amplifier.deviceIds().front(), 0);
    ASSERT_EQ(amplifier.inputs().size(), 1);
    EXPECT_EQ(amplifier.inputs().front().size(), 9);
    ASSERT_EQ(amplifier.outputs().size(), 4);
    EXPECT_EQ(amplifier.outputs()[3].size(), 4);
    EXPECT_EQ(int(amplifier.params().size()), 10 + 9 + 16);
    for (const auto& [id, parameter] : amplifier.params())
        EXPECT_EQ(parameter.id(), id);

    struct Listener : ParamChangeListener
    {
        void valueChanged(int, const QVariant&) override {}
    } listener;
    PParam out;
    out.addListener(&listener);
    const int sourceId = amplifier.deviceIds()[8];
    ASSERT_TRUE(amplifier.copyParam(sourceId, out));
    EXPECT_EQ(out.name(), "SourceSelectSource");
    EXPECT_EQ(out.listeners().size(), 1u);
    EXPECT_EQ(out.enumeration(), &amplifier.enums()[1]);
    EXPECT_FALSE(amplifier.copyParam(1000, out));
    EXPECT_EQ(out.name(), "SourceSelectSource");

    TovraParameterXML definitions;
    ASSERT_TRUE(definitions.load(QString::fromUtf8(recordDefinition).arg(QLatin1String("amplifier"))));
    EXPECT_FALSE(amplifier.build(definitions));
}

} // namespace
