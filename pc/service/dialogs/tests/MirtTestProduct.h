/*
 * Builds a made-up loudspeaker product with a parameter dictionary and puts it into the shared
 * definition library, where a test can then find it like any other product. The dictionary is
 * assembled as one XML string from small helpers, read into the product's network data, and the
 * finished product is handed to the library as the last step. A test has to add the product before
 * it looks it up. The name comes from one accessor, so the product and its splay table agree on
 * the key.
 */
#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "model/tests/CoverageProducts.h"

#include <QString>

#include <cmath>

namespace zok::testing {

// "MIRTBOX": a hanging box of the coverage catalogue whose parameter
// dictionary names what Find Me writes to a Mirt-line loudspeaker: the
// global mute, the input channel with its filters, equaliser and delay
// switch, twenty-two outputs and three crossovers, and the filter enums.
inline QString mirtParameterXml()
{
    // The first letter of the format picks the bounds: "bool" gives default false and the range
    // false to true, while "float" gives default 0 and the range -100 to 20.
    const auto param = [](const char* name, const char* format) {
        return QStringLiteral("<Param name='%1' format='%2' default='%3' min='%4' max='%5'/>")
            .arg(QLatin1String(name), QLatin1String(format),
                 QLatin1String(format[0] == 'b' ? "false" : "0"), QLatin1String(format[0] == 'b' ? "false" : "-100"),
                 QLatin1String(format[0] == 'b' ? "true" : "20"));
    };
    const auto switches = [&](std::initializer_list<const char*> names) {
        QString text;
        for (const char* name : names)
            text += param(name, "bool");
        return text;
    };
    QString enums = QStringLiteral("<Table name='enum'><EnumType type='slope'>");
    const char* slopes[] = {"slope_6", "slope_12", "slope_24", "slope_30", "slope_36", "slope_42", "slope_48"};
    // The position in the list becomes the enum's value, so slope_6 is 0, slope_24 is 2 and
    // slope_48 is 6. Reordering the labels changes the numbers.
    for (int i = 0; i < 7; ++i)
        enums += QStringLiteral("<EnumValue label='%1'>%2</EnumValue>").arg(QLatin1String(slopes[i])).arg(i);
    enums += QStringLiteral("</EnumType><EnumType type='filtertype'><EnumValue label='butterworth'>0</EnumValue>"
                            "<EnumValue label='bessel'>1</EnumValue><EnumValue label='linkwitzriley'>2</EnumValue>"
                            "</EnumType></Table>");
    // Repeated channels are written once with an instances count, so the 22 outputs share one list
    // of switches.
    return QStringLiteral("<LoudspeakerDefinitions>") + enums
           + QStringLiteral("<Device type='speaker'><Segment name='GLOBAL'>") + switches({"mute"})
           + QStringLiteral("</Segment><Segment name='SNAPSHOT'><Channel name='input' instances='1'>")
           + switches({"mute", "polarity", "delay_enable"}) + param("gain", "float")
           + QStringLiteral("<Effect name='hpf'>") + switches({"enable"}) + QStringLiteral("</Effect>")
           + QStringLiteral("<Effect name='lpf'>") + switches({"enable"}) + QStringLiteral("</Effect>")
           + QStringLiteral("<Effect name='peq' instances='1'>") + switches({"bypass"})
           + QStringLiteral("</Effect></Channel><Channel name='output' instances='22'>")
           + switches({"mute", "polarity", "subdelay_enable", "lpf_enable", "hpf_enable", "airloss_enable",
                       "comp_enable"})
           + QStringLiteral("<Effect name='4peq'>") + switches({"bypass"})
           + QStringLiteral("</Effect></Channel><Channel name='xover' instances='3'>")
           + switches({"polarity", "subdelay_enable", "lpf_enable", "hpf_enable", "fir384_enable"})
           + QStringLiteral("<Effect name='peq' instances='2'>") + switches({"bypass"})
           + QStringLiteral("</Effect></Channel></Segment></Device></LoudspeakerDefinitions>");
}

inline const char* mirtProduct()
{
    return "MIRTBOX";
}

inline void addMirtProduct()
{
    ZokDefinitionFile product = CoverageProducts::box(QLatin1String(mirtProduct()), {"MIRTBOX"}, false, 0.8,
                                                      {CoverageProducts::hangMode("hang")});
    // Each box hangs 0.4 m below the one above it.
    for (ConnectionItem& below : product.connectionData->splays[QLatin1String(mirtProduct())])
        below.ro = 400.0, below.phi = -M_PI / 2.0;
    // The network data has to exist before the dictionary can be read into it, and both come
    // before the product is added.
    product.networkData = std::make_unique<NetworkData>();
    product.networkData->loudspeakerParameters.read(mirtParameterXml());
    DefinitionLibrary::instance()->addDefinition(product);
}

} // namespace zok::testing
