// The parameter forms of a "processor" element as a project file holds them: the
// bytes are a file, and every element in it is read in the plain and the structured
// form into a channel of each family, written in both forms and read back; every
// "equalizer" element is read into a processor equalizer, written and read back.

#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/tests/TestParameterMap.h"
#include "model/DocumentFile.h"
#include "model/Equalizer.h"
#include "model/LoadErrors.h"
#include "model/ProcessorEqualizer.h"

#include <cmath>
#include <cstdlib>

namespace {

using zok::ProcessorFamily;
using zok::eq_data::FilterT;
using zok::testing::TestParameterMap;
using zok::testing::address;

// The maps, the loop in fill and the equalizers all take this one count, so the bands fill
// addresses match the number they are built with.
constexpr int bands = 4;

// Each item's text is its own value and position: numbered(3) gives "0", "1" and "2" with the
// values 0, 1 and 2.
QVector<zok::DeviceEnum::Entry> numbered(int count)
{
    QVector<zok::DeviceEnum::Entry> items;
    for (int i = 0; i < count; ++i)
        items.append({QString::number(i), i});
    return items;
}

// Every kind of parameter the routines treat apart, addressed and plain.
void fill(TestParameterMap& map)
{
    namespace eq = zok::eq_data;
    for (int band = 0; band < bands; ++band) {
        map.addFloat(QStringLiteral("Peq%1Freq").arg(band), 1000.0f, 20.0f, 20000.0f)
            .setFilterAddress(address(eq::PEQ, band, zok::FrequencyCode));
        map.addFloat(QStringLiteral("Peq%1Gain").arg(band), 0.0f, -15.0f, 15.0f)
            .setFilterAddress(address(eq::PEQ, band, zok::GainCode));
        map.addFloat(QStringLiteral("Peq%1Q").arg(band), 1.0f, 0.1f, 20.0f)
            .setFilterAddress(address(eq::PEQ, band, zok::QCode));
        auto& enable = map.addBool(QStringLiteral("Peq%1On").arg(band));
        enable.setFilterAddress(address(eq::PEQ, band, zok::EnableCode));
        // Bands 1 and 3 are inverted, 0 and 2 are not, so both senses of an enable switch are read
        // and written.
        enable.inverted = band % 2;
        auto& type = map.addEnum(QStringLiteral("Peq%1Type").arg(band), numbered(9));
        type.setFilterAddress(address(eq::PEQ, band, zok::FilterTypeCode));
        type.quembra = std::make_unique<zok::QuembraParameter>(nullptr, nullptr);
        auto& order = map.addEnum(QStringLiteral("Peq%1Order").arg(band), numbered(8));
        order.setFilterAddress(address(eq::PEQ, band, zok::FilterOrderCode));
        order.quembra = std::make_unique<zok::QuembraParameter>(nullptr, nullptr);
    }
    map.addFloat("HpfFreq", 50.0f, 10.0f, 1000.0f).setFilterAddress(address(eq::HPF, 0, zok::FrequencyCode));
    // The item numbers have gaps and differ from the positions 0 to 2, unlike those of numbered(),
    // so mixing up number and position shows here.
    map.addEnum("HpfShape", {{"BW 12", 2}, {"LR 24", 15}, {"BE 18", 18}})
        .setFilterAddress(address(eq::HPF, 0, zok::FilterSubtypeCode));
    map.addFloat("ShelfSlope", 6.0f, 6.0f, 12.0f).setFilterAddress(address(eq::HSF, 0, zok::SlopeCode, 1));
    map.addFloat("Delay", 0.0f, 0.0f, 100.0f).setFilterAddress(address(eq::Gain, 0, zok::DelayCode));
    map.addBool("DelayOn").setFilterAddress(address(eq::Gain, 0, zok::DelayEnableCode));
    // The minimum -1 is passed as its unsigned 32-bit pattern, 4294967295, which lies above the
    // maximum 1 unless it is read as signed.
    auto& polarity = map.addInt("Polarity", 1, uint32_t(-1), 1);
    polarity.setFilterAddress(address(eq::Gain, 0, zok::PolarityCode));
    polarity.haverstrand = zok::testing::haverstrandMarker();
    map.addText("sens", "0dBu").setFilterAddress(address(eq::Gain, 0, zok::SensitivityCode));
    // The parameters from here on get no filter address, so they stand for the plain ones.
    map.addFloat("Level", 0.0f, -60.0f, 12.0f);
    map.addFloat("gain:min", 0.0f, -60.0f, 12.0f);
    map.addInt("Count", 5, 0, 10);
    map.addBool("Standby");
    map.addText("Label");
    map.addEnum("Mode", numbered(3));
    map.addFloat("VxLimiterVxThreshold", 0.0f, -10.0f, 10.0f);
    // A slash cannot stand in an XML element or attribute name, so this name does not fit there
    // unchanged.
    map.addInt("ampli/0/main_gain/steps", 0, 0, 100);
}

// Aborts on the first float, enumeration or text outside its parameter's limits; an abort is how
// the fuzzer learns of a finding. Integers and bools are not checked.
void requireBounded(const TestParameterMap& map)
{
    // The cast only serves to call createIterator; the loop below reads and changes nothing.
    auto parameters = const_cast<TestParameterMap&>(map).createIterator();
    while (parameters->hasNext()) {
        const zok::ProcParamI* parameter = parameters->next();
        if (parameter->isFloat()) {
            const float value = parameter->value().toFloat();
            // NaN needs its own test, because it compares false against both limits and would pass
            // them.
            if (std::isnan(value) || value < parameter->minimum().toFloat() || value > parameter->maximum().toFloat())
                std::abort();
        }
        // The value is held against the number of items, not against their own numbers: HpfShape
        // has three items numbered 2, 15 and 18, so a value of 15 aborts.
        if (parameter->isEnum() && parameter->value().toInt() >= parameter->enumeration()->count())
            std::abort();
        // The limit counts UTF-8 bytes, not characters: a text of four two-byte letters takes 8 of
        // it.
        if (parameter->isString() && uint32_t(parameter->value().toString().toUtf8().size()) > parameter->maxLength())
            std::abort();
    }
}

// Both readers run over the same map, so the structured form is applied on top of what the plain
// one set. The two maps are never compared with each other; each only has to stay within its
// limits.
void readParameters(const juce::XmlElement& element)
{
    for (const ProcessorFamily family : {ProcessorFamily::Tovra, ProcessorFamily::Quembra, ProcessorFamily::Haverstrand}) {
        // A new map for each family and element keeps values of an earlier read from hiding or
        // causing a finding.
        TestParameterMap map(family, bands);
        fill(map);
        zok::readPlainParams(&element, map);
        zok::readStructuredParams(&element, map);
        requireBounded(map);

        juce::XmlElement written("output");
        auto parameters = map.createIterator();
        zok::writeStructuredParamsPublic(written, *parameters);
        TestParameterMap reread(family, bands);
        fill(reread);
        // The written element goes through the readers in the opposite order, structured first,
        // into a map that starts from the same defaults.
        zok::readStructuredParams(&written, reread);
        zok::readPlainParams(&written, reread);
        requireBounded(reread);
    }
}

void readEqualizer(const juce::XmlElement& element)
{
    zok::LoadErrors errors;
    zok::ProcessorEqualizer equalizer(bands, nullptr);
    equalizer.fromXml(&element, QStringLiteral("3"), errors);
    // With four bands the second limit is 4 * 4 + 4 = 20 filter bands, however many the element
    // lists.
    if (equalizer.peqBandCount() > zok::Equalizer::maxPeqBands || equalizer.filterBandCount() > 4 * 4 + bands)
        std::abort();
    const std::unique_ptr<juce::XmlElement> written = equalizer.toXml();
    zok::ProcessorEqualizer reread(bands, nullptr);
    reread.fromXml(written.get(), QStringLiteral("3"), errors);
    // Of the round trip only the band count has to match; gain and delay just have to be numbers,
    // so a changed value does not abort here.
    if (reread.peqBandCount() != equalizer.peqBandCount() || std::isnan(reread.gain()) || std::isnan(reread.delay()))
        std::abort();
}

// Goes down the whole tree, one call deep for each level of nesting. The children of an
// "equalizer" are visited too and are then read as parameter holders themselves.
void readElements(const juce::XmlElement& element)
{
    if (element.hasTagName("equalizer"))
        readEqualizer(element);
    else
        readParameters(element);
    for (const auto* child : element.getChildIterator())
        readElements(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromRawData does not copy: the array points into the fuzzer's buffer, which outlives it
    // because both are used only within this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (const std::unique_ptr<juce::XmlElement> root = zok::parseDocumentText(bytes))
        readElements(*root);
    return 0;
}
