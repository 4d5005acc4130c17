/*
 * Builds amplifier definitions in memory, so that tests can create processors from them.
 * meteredAmplifier supplies the acoustic half with its meter ranges, the table below the network
 * parameters, and installScriptedTovraAmplifier joins the two and puts the product into the shared
 * library. A processor of that ident can be created only afterwards.
 */
#pragma once

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QString>

namespace zok::testing {

// A meter layout of the inputs and outputs 1 to n in the definition's first mode.
inline std::unique_ptr<AcousticData> meteredAmplifier(int inputs, int outputs)
{
    auto acoustic = std::make_unique<AcousticData>();
    acoustic->type = AcousticType::Amplifier;
    OperatingMode mode;
    mode.name = QStringLiteral("Global");
    MeterDefinition in;
    // One definition covers a whole range, both ends included: with 4 inputs it runs from 1 to 4
    // and stands for four meters.
    in.input_range.first = 1;
    in.input_range.last = inputs;
    mode.meters.inputs.append(in);
    MeterDefinition out;
    out.output_range.first = 1;
    out.output_range.last = outputs;
    mode.meters.outputs.append(out);
    // The mode is added last, when it is complete, since the list holds its own copy and would not
    // see later changes.
    acoustic->operatingModes.append(mode);
    return acoustic;
}

// A Tarix table of an amplifier of four channels: mutes, band names, each output's
// source selection, driver protection and bridge switch.
inline const char* scriptedTovraTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<TovraScriptedAmplifier>
  <DorsimDevice version="1" product="KVQ7120" family="Tovra" model="3547"/>
  <Table>
    <EnumType type="Sources" number="6">
      <EnumValue label="None">0</EnumValue>
      <EnumValue label="A">1</EnumValue>
      <EnumValue label="B">2</EnumValue>
      <EnumValue label="C">3</EnumValue>
      <EnumValue label="D">4</EnumValue>
    </EnumType>
  </Table>
  <Device type="amplifier">
    <Segment name="global">
      <Channel name="Device">
        <Object name="Device" offset="3">
          <Param name="Device Name" method="1" type="Blob" ctype="string" min="0" max="32"/>
        </Object>
      </Channel>
      <Channel name="Input" offset="100,200,300,400">
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
        </Object>
        <Object name="Band" offset="3">
          <Param name="Name" method="1" type="Blob" ctype="string" min="0" max="12"/>
        </Object>
      </Channel>
      <Channel name="Output" offset="500,600,700,800">
        <Object name="Gain" offset="2">
          <Param name="Gain" method="1" type="dB" min="-60" max="12" def="0"/>
          <Param name="Mute" method="2" type="Bool"/>
        </Object>
        <Object name="Band" offset="3">
          <Param name="Name" method="1" type="Blob" ctype="string" min="0" max="12"/>
        </Object>
        <Object name="Source Select" offset="4">
          <Param name="Source" method="1" type="Select" enum="6" min="0" max="4" def="0"/>
        </Object>
        <Object name="Amp" offset="5">
          <Param name="Bridge" method="1" type="Bool"/>
        </Object>
        <Object name="Driver" offset="21">
          <Param name="Protect" method="3" type="dB" min="-20" max="0" save="0"/>
        </Object>
      </Channel>
    </Segment>
  </Device>
</TovraScriptedAmplifier>
)";

// The product of that ident with the scripted Tarix table, in place of the demo one.
inline bool installScriptedTovraAmplifier(const QString& ident)
{
    ZokDefinitionFile definition;
    definition.ident = ident;
    definition.display_name = ident;
    // Four inputs and four outputs match the table, whose Input and Output channels list four
    // offsets each. A change to one has to be made in the other too.
    definition.acousticData = meteredAmplifier(4, 4);
    definition.networkData = std::make_unique<NetworkData>();
    definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
    // No file of this name is opened here; the parameters come from the string loaded next.
    definition.networkData->param_file = QStringLiteral("Roded");
    // The table is read before the product is added, so a failed load returns false and leaves the
    // library as it was. Callers have to check the result before they create a processor.
    if (!definition.networkData->tarixParameters.load(QString::fromUtf8(scriptedTovraTable)))
        return false;
    // The library is shared by the process, so the product stays there for the tests that follow.
    DefinitionLibrary::instance()->addDefinition(definition);
    return true;
}

} // namespace zok::testing
