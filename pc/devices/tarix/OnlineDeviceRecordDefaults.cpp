/*
 * Chooses the type, range and starting value of a parameter from its definition. defaultParam is
 * the entry: selections and blobs are recognised by data type, the rest by how the type is stored.
 * Definition limits are doubles, so the integer paths pass them through truncated before narrowing
 * to 32 bits. The parameters leave here without id or name, which the caller adds. Selections keep
 * pointers into the caller's enumeration vector, so that vector must not be reallocated
 * afterwards.
 */
#include "devices/tarix/OnlineDeviceRecordRules.h"

#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/services/TovraQCorrection.h"
#include "devices/tarix/DeviceEnum.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <cmath>

namespace zok::device_record {

namespace {

using Value = PParam::ParamValue;
using tarix::DataType;

// A Tarix frame's payload length is a 16-bit field: no blob can be longer.
constexpr int64_t largestBlob = 0xFFFF;
// Every integer a definition can mean, the unsigned 32-bit ones among them.
constexpr double leastInteger = -2147483648.0;
constexpr double largestInteger = 4294967295.0;

// The definition's number truncated to an integer; out-of-range numbers are pulled
// in and not-a-number reads as 0.
int64_t truncated(double number)
{
    // Tested first because fmin ignores a not-a-number and would return largestInteger.
    if (std::isnan(number))
        return 0;
    // Clamping comes before the cast, since casting a double that doesn't fit is undefined. 2.9
    // becomes 2, -2.9 becomes -2 and 5000000000 becomes 4294967295.
    return int64_t(std::fmax(std::fmin(number, largestInteger), leastInteger));
}

DeviceEnum* enumOfNumber(std::vector<DeviceEnum>& enums, int number)
{
    for (DeviceEnum& candidate : enums)
        if (candidate.number() == number)
            return &candidate;
    return nullptr;
}

void setValueRecords(PParam& parameter, const Value& value)
{
    // Value, default and stored value start out equal; the limits are left to the caller.
    for (PParam::Record record : {PParam::ValueRecord, PParam::DefaultRecord, PParam::StoredRecord})
        parameter.setRecord(record, value);
}

PParam selectParam(const TarixParamDef& definition, const Place& place, std::vector<DeviceEnum>& enums)
{
    int64_t minimum = truncated(definition.minimum);
    int64_t maximum = truncated(definition.maximum);
    int64_t byDefault = truncated(definition.defaultValue);
    DeviceEnum* items = enumOfNumber(enums, definition.enumOrSize);
    // Only an enumeration with items corrects the range. With 4 items, a minimum of 0, a maximum
    // of 10 and a default of 7, the maximum becomes 3 and the default follows it to 3. Otherwise
    // the limits stay as defined, and a negative one wraps in the casts below.
    if (items && items->count() > 0) {
        minimum = std::max<int64_t>(minimum, 0);
        if (maximum < minimum || maximum >= items->count())
            maximum = items->count() - 1;
        byDefault = byDefault < minimum ? minimum : (byDefault > maximum ? maximum : byDefault);
    }
    PParam parameter(QString(), 0, uint32_t(byDefault), uint32_t(minimum), uint32_t(maximum));
    parameter.setEnumId(definition.enumOrSize);
    if (items)
        parameter.addEnumeration(items);
    // An amplifier's load types come with a second enumeration, the next type.
    if (place.channel == ChannelKind::Output && place.amplifier && nameEndsWith(definition, "Driver_LoadType"))
        if (DeviceEnum* next = enumOfNumber(enums, definition.enumOrSize + 1))
            parameter.addEnumeration(next);
    // Rewrites the three value records as enumeration values once at least one enumeration is
    // attached; the limits keep what the constructor gave them.
    if (!parameter.enumerations().empty())
        setValueRecords(parameter, Value::enumeration(uint32_t(byDefault)));
    if (place.sourceSelect && definition.name.compare(QLatin1String("Source"), Qt::CaseInsensitive) == 0)
        parameter.specialKind = ProcParamI::InputSourceSelector;
    return parameter;
}

// The first bytes of a block, as far as the block reaches.
QByteArray blockStartingWith(int64_t size, const QByteArray& start)
{
    QByteArray block(int(size), '\0');
    // Both lengths are the smaller of size and start, so the replacement never changes the block's
    // size: 6 bytes take a 4-byte start and keep two zeros, while 2 bytes take just its first two.
    // The size must not be negative and must fit an int, which blobParam checks beforehand.
    block.replace(0, int(std::min<int64_t>(size, start.size())), start.left(int(size)));
    return block;
}

PParam blobParam(const TarixParamDef& definition, const Place& place)
{
    const int64_t minimum = truncated(definition.minimum);
    const int64_t maximum = truncated(definition.maximum);
    // The storage type splits blobs three ways: text, a 32-bit number, or a block of bytes.
    if (definition.storageType == TarixStorageType::String)
        return PParam(QString(), 0, QString(), uint32_t(minimum), uint32_t(maximum));
    if (definition.storageType == TarixStorageType::Int32) {
        // The limits are compared as unsigned: a minimum of -1 reads as 4294967295, so a maximum
        // of 10 lies below it and the full range from 0 is used.
        if ((minimum == 4 && maximum == 4) || uint32_t(maximum) < uint32_t(minimum))
            return PParam(QString(), 0, 0u, 0u, 4294967295u);
        return PParam(QString(), 0, uint32_t(minimum), uint32_t(minimum), uint32_t(maximum));
    }
    // A length no frame can carry, or one below the minimum, makes no block.
    if (maximum < 0 || maximum > largestBlob || maximum < minimum)
        return PParam(QString(), 0, QByteArray(), uint32_t(minimum), uint32_t(maximum));
    // Stays empty for an ordinary blob, whose block is then all zeros.
    QByteArray start;
    if (place.channel == ChannelKind::Output && nameEndsWith(definition, "FIR_Data")) {
        // A FIR that passes the signal: the big-endian float 1.0, then zeros.
        start = QByteArray::fromHex("3f800000");
    } else if (place.channel == ChannelKind::Device && nameEndsWith(definition, "OEMDataBlob")) {
        // The block starts with a serialized blob holding just a version section; zeros fill it up
        // to the maximum length.
        OEMBlob blob;
        blob.valid = true;
        blob.sections.push_back(OEMSection::makeVersion());
        const OEMBytes bytes = blob.serialize();
        start = QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
    return PParam(QString(), 0, blockStartingWith(maximum, start), uint32_t(minimum), uint32_t(maximum));
}

PParam floatParam(const TarixParamDef& definition)
{
    double byDefault = definition.defaultValue;
    // A width is defined as a bandwidth but kept as a Q, so the default is converted before it
    // goes into the records.
    if (definition.name.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
        byDefault = TovraParameterXML::qFromBandwidth(float(byDefault)) / tovraQCorrectionFactor(0.0f);
    PParam parameter;
    setValueRecords(parameter, Value::realFromDouble(byDefault));
    parameter.setRecord(PParam::MinimumRecord, Value::realFromDouble(definition.minimum));
    parameter.setRecord(PParam::MaximumRecord, Value::realFromDouble(definition.maximum));
    // Logarithmic types other than dB get a relative tolerance. The same flag goes to halfStep and
    // setTolerance, so that the half step is read in the sense it was computed.
    const bool relative = tarix::dataTypeClass(definition.dataType) == tarix::DataClass::Logarithmic &&
                          definition.dataType != DataType::dB;
    parameter.setTolerance(float(tarix::halfStep(definition.dataType, relative)), relative);
    return parameter;
}

PParam boolParam(const TarixParamDef& definition)
{
    PParam parameter;
    // The starting value is the minimum, and any non-zero number counts as true: limits 0 and 1
    // give false, with a range from false to true.
    const Value least = Value::boolean(definition.minimum != 0.0);
    setValueRecords(parameter, least);
    parameter.setRecord(PParam::MinimumRecord, least);
    parameter.setRecord(PParam::MaximumRecord, Value::boolean(definition.maximum != 0.0));
    return parameter;
}

} // namespace

bool nameEndsWith(const TarixParamDef& definition, const char* ending)
{
    // Looks at the full name, not the short name that the comparisons with "Source" and "Width"
    // use.
    return definition.fullName.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

PParam defaultParam(const TarixParamDef& definition, const Place& place, std::vector<DeviceEnum>& enums)
{
    // Selections and blobs must be caught before the switch, which looks only at the storage and
    // knows nothing of enumerations or blocks.
    if (definition.dataType == DataType::Select)
        return selectParam(definition, place, enums);
    if (definition.dataType == DataType::Blob)
        return blobParam(definition, place);
    switch (tarix::dataTypeStorage(definition.dataType)) {
    case tarix::Storage::Bool:
        return boolParam(definition);
    case tarix::Storage::Float:
        return floatParam(definition);
    case tarix::Storage::Int16: {
        const auto least = uint32_t(truncated(definition.minimum));
        // The minimum is passed twice, as starting value and as lower limit. Negative limits wrap
        // to unsigned: -1 is passed as 4294967295.
        return PParam(QString(), 0, least, least, uint32_t(truncated(definition.maximum)));
    }
    default:
        // Other storage kinds yield a plain parameter without a range; build still gives it an id
        // and a name.
        return PParam();
    }
}

} // namespace zok::device_record
