/*
 * Gives name tests a product whose name they pick, plus XML dictionaries to load into it. The
 * product answers the device interface with fixed, empty values, so its name and its dictionary
 * are what a test varies. A test builds the product, loads a dictionary through the exposed
 * useDictionary, and then looks at what that left in the product. The dictionary functions return
 * plain text and keep no state, so tests can call them in any order.
 */
#pragma once

#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"

#include <QString>
#include <QStringList>

namespace zok::namestest {

// A governor loudspeaker product whose name the test chooses (the QK5 rules
// follow the name), with a model id nothing else in the process uses.
class NamedProduct : public DanteDeviceSpecificsYub
{
public:
    // Explicit, so a bare QString never turns into a product by accident. In the initialiser the
    // outer name is the field and the inner one the parameter. The default suits tests that do not
    // care about the name.
    explicit NamedProduct(const QString& name = QStringLiteral("Names test"))
        : name(name)
    {
    }

    // Goes through the copy constructor, so the base class part is copied along with the name. The
    // caller gets a plain pointer to a new object and has to delete it.
    DanteDeviceSpecifics* clone() const override { return new NamedProduct(*this); }
    // Eight ASCII characters, one for each byte of the 64-bit id. The id does not depend on the
    // name: products with different names still report the same id.
    quint64 modelId64() const override { return packedAsciiCode(QByteArrayLiteral("NAMETEST")); }
    // Ignores both ids and carries over just the name. Unlike clone, it starts from a
    // default-constructed base, so a dictionary loaded into this object is not copied by this
    // call.
    DanteDeviceSpecifics* create(quint64, quint64) override { return new NamedProduct(name); }
    QString productName() const override { return name; }
    bool supportsInputType(int) override { return false; }
    QSet<int> dspChannels(int) const override { return {}; }
    // Null means no sweep, whatever parameters are passed.
    IMicSweep* createMicSweep(CMeasurementParams*) override { return nullptr; }
    int driverCount(int) const override { return 0; }

    // What loading the product's dictionary leaves behind.
    using DanteDeviceSpecificsYub::useDictionary;

    // Public and not const, so a test can rename a product after building it; productName reads
    // the field on each call, and later clones and creates take the new name.
    QString name;
};

// A dictionary laid out as a governor loudspeaker's: the enumerations the
// name builders read, a Global segment, and a Snapshot segment with one
// input, three outputs (each with the equaliser bands 5 and 6) and three
// crossovers. Output 1 lacks the air-loss and compressor switches.
inline const char* namesDictionaryXml()
{
    // A raw string, so the quotes and line breaks inside are literal, and the text ends at the
    // first closing parenthesis followed by a double quote. Enumerated parameters give default,
    // min and max as labels, which must exist in the table above them: SLOPE runs from slope_6 (1)
    // to slope_48 (8) and defaults to slope_12 (2). No slope label has the value 3. The input
    // numbers its bands through instances, while the outputs spell out BAND5 and BAND6.
    return R"(<Definition>
<Table name='enum'>
  <EnumType type='slope'>
    <EnumValue label='slope_6'>1</EnumValue><EnumValue label='slope_12'>2</EnumValue>
    <EnumValue label='slope_24'>4</EnumValue><EnumValue label='slope_30'>5</EnumValue>
    <EnumValue label='slope_36'>6</EnumValue><EnumValue label='slope_42'>7</EnumValue>
    <EnumValue label='slope_48'>8</EnumValue>
  </EnumType>
  <EnumType type='filtertype'>
    <EnumValue label='butterworth'>0</EnumValue><EnumValue label='bessel'>1</EnumValue>
    <EnumValue label='linkwitzriley'>2</EnumValue>
  </EnumType>
  <EnumType type='eq'>
    <EnumValue label='parametric'>0</EnumValue><EnumValue label='lo_pass'>1</EnumValue>
    <EnumValue label='hi_pass'>2</EnumValue><EnumValue label='lo_shelf'>3</EnumValue>
    <EnumValue label='hi_shelf'>4</EnumValue><EnumValue label='lo_shelf_1st_order'>5</EnumValue>
    <EnumValue label='hi_shelf_1st_order'>6</EnumValue>
  </EnumType>
</Table>
<Device>
  <Segment name='Global'>
    <Param name='MUTE' format='bool' default='false'/>
    <Param name='FAN1' format='bool' default='true'/>
  </Segment>
  <Segment name='Snapshot'>
    <Channel name='INPUT' instances='1'>
      <Param name='MUTE' format='bool' default='false'/>
      <Param name='GAIN' format='float' default='0' min='-60' max='12'/>
      <Param name='DELAY_TIME' format='float' default='0' min='0' max='500'/>
      <Param name='DELAY_ENABLE' format='bool' default='false'/>
      <Param name='POLARITY' format='bool' default='false'/>
      <Effect name='PEQ' instances='1'>
        <Param name='BYPASS' format='bool' default='false'/>
        <Band name='BAND' instances='2'>
          <Param name='ENABLE' format='bool' default='true'/>
          <Param name='TYPE' format='eq' default='parametric' min='parametric' max='hi_shelf_1st_order'/>
          <Param name='GAIN' format='float' default='0' min='-18' max='18'/>
          <Param name='FREQ' format='float' default='1000' min='20' max='20000'/>
          <Param name='Q' format='float' default='1' min='0.1' max='20'/>
        </Band>
      </Effect>
      <Effect name='HPF'>
        <Param name='ENABLE' format='bool' default='false'/>
        <Param name='TYPE' format='filtertype' default='butterworth' min='butterworth' max='linkwitzriley'/>
        <Param name='SLOPE' format='slope' default='slope_12' min='slope_6' max='slope_48'/>
        <Param name='FREQ' format='float' default='30' min='10' max='1000'/>
      </Effect>
      <Effect name='LPF'>
        <Param name='ENABLE' format='bool' default='false'/>
        <Param name='FREQ' format='float' default='18000' min='1000' max='20000'/>
      </Effect>
    </Channel>
    <Channel name='OUTPUT' instances='3'>
      <Param name='MUTE' format='bool' default='false'/>
      <Param name='POLARITY' format='bool' default='false'/>
      <Param name='SUBDELAY_ENABLE' format='bool' default='true'/>
      <Param name='LPF_ENABLE' format='bool' default='true'/>
      <Param name='HPF_ENABLE' format='bool' default='true'/>
      <Effect name='4PEQ'>
        <Param name='BYPASS' format='bool' default='false'/>
        <Band name='BAND5'>
          <Param name='ENABLE' format='bool' default='true'/>
          <Param name='GAIN' format='float' default='0' min='-18' max='18'/>
        </Band>
        <Band name='BAND6'>
          <Param name='GAIN' format='float' default='0' min='-18' max='18'/>
        </Band>
      </Effect>
    </Channel>
    <Channel name='XOVER' instances='3'>
      <Param name='POLARITY' format='bool' default='true'/>
      <Param name='SUBDELAY_ENABLE' format='bool' default='true'/>
      <Param name='LPF_ENABLE' format='bool' default='true'/>
      <Param name='HPF_ENABLE' format='bool' default='true'/>
      <Param name='PEQ1_BYPASS' format='bool' default='false'/>
      <Param name='PEQ2_BYPASS' format='bool' default='false'/>
      <Param name='FIR384_ENABLE' format='bool' default='true'/>
    </Channel>
  </Segment>
</Device>
</Definition>)";
}

// A dictionary with a Snapshot segment first and a Global segment holding
// float parameters of the given short names ("IDLEDFLAGS" is read as
// "ePID_GLOBAL_IDLEDFLAGS"), range 0 to 255.
inline QString globalDictionaryXml(const QStringList& globalNames)
{
    // The Snapshot segment holds one parameter, so Global is not the first segment and a reader
    // has to find it by its name rather than by position.
    QString text = QStringLiteral("<Definition><Device><Segment name='Snapshot'>"
                                  "<Param name='INPUT1_GAIN' format='float' default='0' min='-60' max='12'/>"
                                  "</Segment><Segment name='Global'>");
    // Adds one parameter per name, in list order; duplicates are kept, and an empty list leaves an
    // empty Global segment. Names go in without XML escaping, so they must not hold quotes,
    // ampersands or angle brackets.
    for (const QString& name : globalNames)
        text += QStringLiteral("<Param name='%1' format='float' default='0' min='0' max='255'/>").arg(name);
    // Closes the tags in the reverse of the order in which the first literal opened them; a change
    // to one end needs the same change here.
    return text + QStringLiteral("</Segment></Device></Definition>");
}

} // namespace zok::namestest
