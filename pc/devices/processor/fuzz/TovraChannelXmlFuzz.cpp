// A Tovra channel's element as a project file holds it ("input" or "output" with
// parameter elements and the "equalizer"): the bytes are a file, and every such
// element in it is read into a channel of every parameter kind whose equalizer
// drives bound parameters, written and read back.

#include "devices/processor/TovraChanMap.h"
#include "devices/tarix/DeviceEnum.h"
#include "model/DocumentFile.h"
#include "model/Equalizer.h"
#include "model/LoadErrors.h"
#include "model/ProcessorEqualizer.h"

#include <cmath>
#include <cstdlib>

namespace {

using zok::PParam;
using Value = PParam::ParamValue;

// Channels keep working with this one object by pointer, so it lives as long as the program. Its
// values 0 to 2 match the maximum of the routing parameter in fill and the check in
// requireBounded.
const zok::DeviceEnum routes(QStringLiteral("Routes"), 6,
                             {{QStringLiteral("Analog"), 0}, {QStringLiteral("AES"), 1}, {QStringLiteral("Dante"), 2}});

// The constructor is handed unsigned zeros, so the value, default, stored value and both limits
// are each set again as reals.
PParam floatParam(const char* name, int id, float value, float minimum, float maximum)
{
    PParam parameter(QString::fromLatin1(name), id, 0u, 0u, 0u);
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, Value::real(value));
    parameter.setRecord(PParam::MinimumRecord, Value::real(minimum));
    parameter.setRecord(PParam::MaximumRecord, Value::real(maximum));
    return parameter;
}

// Takes and returns the parameter by value, so it can wrap floatParam inside an insertParam call.
// The binding is thus complete before the parameter enters the table.
PParam bound(PParam parameter, zok::eq_data::FilterT key, int role)
{
    parameter.eqBound = true;
    parameter.eqKey = key;
    parameter.eqRole = role;
    return parameter;
}

// Gives a channel the same parameters and bands each time, which the comparison in readChannels
// relies on. The order matters: the filter band comes first because its key is needed for binding,
// and the signals are connected once all the bound parameters are in the table.
void fill(zok::TovraChanMap& channel)
{
    using zok::eq_data::FilterT;
    PParam routing(QStringLiteral("PhysicalInputRouting"), 3, 0u, 0u, 2u);
    routing.setRecord(PParam::ValueRecord, Value::enumeration(0));
    routing.addEnumeration(const_cast<zok::DeviceEnum*>(&routes));
    channel.insertParam(floatParam("PhysicalInputAESTrim", 1, 0.0f, -20.0f, 20.0f));
    channel.insertParam(PParam(QStringLiteral("Count"), 2, 5u, 0u, 10u));
    channel.insertParam(routing);
    channel.insertParam(PParam(QStringLiteral("SourceName"), 4, QString(), 0u, 12u));
    // The block starts full, 4 bytes with a limit of 4, while the text before it starts empty with
    // a limit of 12.
    channel.insertParam(PParam(QStringLiteral("Block"), 5, QByteArray(4, '\0'), 0u, 4u));
    // A default-constructed parameter joins the table, so that reading, writing and the checks
    // also meet one that was given nothing.
    channel.insertParam(PParam());
    zok::EQData& eq = *channel.eqData();
    // The key is taken from the band just added instead of being written out, so the HPFFrequency
    // parameter below is bound to exactly that band.
    const FilterT highPass = eq.addFilterBand(2, 0)->filterType();
    eq.addShelfBand(0);
    channel.insertParam(bound(floatParam("PEQGain", 10, 0.0f, -15.0f, 15.0f), FilterT(zok::eq_data::PEQ, 0, 0), 1));
    channel.insertParam(bound(floatParam("HPFFrequency", 11, 50.0f, 10.0f, 1000.0f), highPass, 10));
    channel.insertParam(bound(floatParam("Gain", 12, 0.0f, -60.0f, 12.0f), FilterT(zok::eq_data::Gain, 0, 0), 1));
    zok::TovraChanMap::connectEqSignals(&channel);
}

// Every value stays one its parameter can hold.
void requireBounded(const zok::TovraChanMap& channel)
{
    for (const auto& [id, parameter] : channel.params()) {
        if (parameter.isFloat()) {
            const float value = parameter.value().toFloat();
            // NaN is tested apart, since both comparisons are false for it.
            if (std::isnan(value) || value < parameter.minimum().toFloat() || value > parameter.maximum().toFloat())
                std::abort();
        }
        // Texts and blocks share one rule, and a length equal to the limit passes: Block may hold
        // 4 bytes, but 5 abort.
        if ((parameter.isString() || parameter.kind() == Value::Bytes) &&
            uint32_t(parameter.kind() == Value::Bytes ? parameter.bytes().size() : parameter.stringValue().size()) >
                parameter.maxLength())
            std::abort();
        // The fixed 2 is the highest value in routes and has to change along with it.
        if (parameter.isEnum() && parameter.value().toUInt() > 2)
            std::abort();
    }
    if (channel.channelEqualizer()->peqBandCount() > zok::Equalizer::maxPeqBands)
        std::abort();
}

// Reads each "input" or "output" element into a fresh channel, checks the limits, then does the
// same with what that channel writes.
void readChannels(const juce::XmlElement& element)
{
    if (element.hasTagName("input") || element.hasTagName("output")) {
        zok::LoadErrors errors;
        zok::TovraChanMap channel(nullptr, 2);
        fill(channel);
        channel.fromXml(&element, QStringLiteral("3"), errors);
        requireBounded(channel);
        // The save is written as "input" even when the element read was an "output", so the second
        // read takes the input form in both cases.
        const std::unique_ptr<juce::XmlElement> written = channel.toChannelXml(QStringLiteral("input"), 1);
        zok::TovraChanMap reread(nullptr, 2);
        fill(reread);
        reread.fromXml(written.get(), QStringLiteral("3"), errors);
        requireBounded(reread);
        for (const auto& [id, parameter] : channel.params()) {
            // Bound parameters and floats are left out of the comparison and only have to stay
            // within their limits; the others must come back equal. at(id) counts on fill having
            // given both channels the same ids.
            if (!parameter.eqBound && !parameter.isFloat() && reread.params().at(id).value() != parameter.value())
                std::abort();
        }
    }
    // Children of a channel element are searched as well, so an "input" nested in another is also
    // read as a channel of its own.
    for (const auto* child : element.getChildIterator())
        readChannels(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The array only borrows the fuzzer's buffer, so nothing may keep it beyond this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (const std::unique_ptr<juce::XmlElement> root = zok::parseDocumentText(bytes))
        readChannels(*root);
    return 0;
}
