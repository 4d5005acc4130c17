#include "assistant/services/CrossoverType.h"
#include "devices/processor/ProcessorParamsXml.h"

#include <juce_core/juce_core.h>

#include <iterator>

namespace zok {

namespace {

constexpr int orderCount = 8;

// Subtype codes by order index, one row per family. Index 0 is 6 dB in every row.
constexpr int passRows[3][orderCount] = {
    {Butterworth6, Butterworth12, Butterworth18, Butterworth24, Butterworth30, Butterworth36, Butterworth42,
     Butterworth48},
    {Butterworth6, LinkwitzRiley12, LinkwitzRiley12, LinkwitzRiley24, LinkwitzRiley24, LinkwitzRiley36,
     LinkwitzRiley36, LinkwitzRiley48},
    {Butterworth6, Bessel12, Bessel18, Bessel24, Bessel30, Bessel36, Bessel42, Bessel48},
};

struct PassTypeName
{
    const char* deviceName;
    const char* bandName;
    PassFamily family;
};

constexpr PassTypeName passTypeNames[] = {
    {"buhpf", "hpf", PassFamily::Butterworth},   {"bulpf", "lpf", PassFamily::Butterworth},
    {"lrhpf", "hpf", PassFamily::LinkwitzRiley}, {"lrlpf", "lpf", PassFamily::LinkwitzRiley},
    {"behpf", "hpf", PassFamily::Bessel},        {"belpf", "lpf", PassFamily::Bessel},
};

} // namespace

int passSubtypeForOrder(PassFamily family, int orderIndex)
{
    if (orderIndex < 0 || orderIndex >= orderCount)
        orderIndex = orderCount - 1;
    return passRows[int(family)][orderIndex];
}

int passOrderForSubtype(PassFamily family, int subtype)
{
    for (int i = 0; i < orderCount; ++i)
        if (passRows[int(family)][i] == subtype)
            return i;
    return -1;
}

void setFilterTypeAttributes(const QString& typeName, juce::XmlElement& band, int orderIndex)
{
    QString type = typeName;
    int subtype = -1;
    if (type == QLatin1String("hsf") || type == QLatin1String("lsf")) {
        band.setAttribute("ord", orderIndex <= 0 ? "1" : "2");
    } else {
        for (const PassTypeName& entry : passTypeNames) {
            if (type == QLatin1String(entry.deviceName)) {
                type = QLatin1String(entry.bandName);
                subtype = passSubtypeForOrder(entry.family, orderIndex);
                break;
            }
        }
    }
    band.setAttribute("type", juce::String(type.toUtf8().constData()));
    if (subtype >= 0)
        band.setAttribute("subtype", juce::String(crossoverTypeName(subtype).toUtf8().constData()));
}

} // namespace zok
