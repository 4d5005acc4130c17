/*
 * Maps a 6-bit Tarix type code to its name, number class, in-memory storage and range, and pulls
 * numbers into that range. The queries go through one lookup into a 64-slot table that is built on
 * first use and only read afterwards. A code without an entry gets a shared blank record, so
 * callers need no range check of their own. The step calculation also relies on the message
 * decoder, so it follows the wire scaling.
 */
#include "devices/tarix/services/TarixDataType.h"

#include "devices/tarix/services/TovraParameterXML.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zok::tarix {

namespace {

struct TypeEntry
{
    const char* name;
    DataClass::ty kind;
    Storage storage;
    double minimum;
    double maximum;
};

// The null name marks a code as having no entry; name and wire lookups test exactly that.
constexpr TypeEntry unassigned{nullptr, DataClass::NoValue, Storage::None, 0.0, 0.0};

struct TypeTable
{
    std::array<TypeEntry, 64> entries;

    TypeTable()
    {
        // The slots start uninitialised, so the fill must come before the assignments; otherwise
        // gaps such as code 20 would hold garbage.
        entries.fill(unassigned);
        const auto logarithmic = [this](int code, const char* name, double minimum, double maximum) {
            entries[code] = {name, DataClass::Logarithmic, Storage::Float, minimum, maximum};
        };
        const auto linear = [this](int code, const char* name, double minimum, double maximum) {
            entries[code] = {name, DataClass::Linear, Storage::Float, minimum, maximum};
        };
        entries[DataType::Null] = {"Null", DataClass::NoValue, Storage::None, 0.0, 0.0};
        logarithmic(DataType::kHz, "kHz", 6.5e-06, 1.55e+11);
        logarithmic(DataType::Octaves, "Octaves", 6.5e-09, 155000);
        logarithmic(DataType::dB, "dB", -163.8, 163.8);
        logarithmic(DataType::mS, "mS", 6.5e-09, 154800);
        logarithmic(DataType::Multiply, "Multiply", 6.5e-09, 155000);
        logarithmic(DataType::Ratio, "Ratio", 6.5e-09, 155000);
        logarithmic(DataType::Watts, "Watts", 6.5e-09, 155000);
        logarithmic(DataType::Ohms, "Ohms", 6.5e-09, 155000);
        logarithmic(DataType::Mins, "Mins", 6.5e-09, 154080);
        logarithmic(DataType::mHenries, "mHenries", 6.5e-09, 155000);
        logarithmic(DataType::Seconds, "Seconds", 6.5e-09, 154800);
        logarithmic(DataType::VoltsLog, "VoltsLog", 6.5e-09, 155000);
        logarithmic(DataType::RPM, "RPM", 6.5e-09, 155000);
        logarithmic(DataType::Meters, "Meters", 6.5e-09, 155000);
        linear(DataType::Celsius, "Celsius", 0, 326);
        linear(DataType::Volts, "Volts", -163, 163);
        linear(DataType::Amps, "Amps", -163, 163);
        linear(DataType::Percent, "Percent", -163, 163);
        linear(DataType::Days, "Days", -163, 163);
        entries[DataType::Bool] = {"Bool", DataClass::Integer, Storage::Bool, 0, 1};
        entries[DataType::Select] = {"Select", DataClass::Integer, Storage::Int16, -32768, 32767};
        entries[DataType::Int16] = {"Int16", DataClass::Integer, Storage::Int16, -32768, 32767};
        entries[DataType::Blob] = {"Blob", DataClass::NoValue, Storage::Bytes, 0.0, 0.0};
    }
};

// The reference stays valid for the life of the program, since both the table and the blank record
// are static.
const TypeEntry& entry(int code)
{
    static const TypeTable table;
    if (code < 0 || code >= int(table.entries.size()))
        return unassigned;
    return table.entries[std::size_t(code)];
}

} // namespace

QString dataTypeName(int code)
{
    const char* name = entry(code).name;
    return name ? QString::fromLatin1(name) : QString();
}

DataType::ty dataTypeFromName(const QString& name)
{
    // The fallback equals the match for "Null", so a caller cannot tell an unknown name from that
    // one.
    for (int code = 0; code < 64; ++code) {
        const char* known = entry(code).name;
        if (known && name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return DataType::ty(code);
    }
    return DataType::Null;
}

DataType::ty dataTypeFromWire(int wire)
{
    // Higher bits are dropped first: 0x43 becomes 3, which is dB, while 0x4F becomes 15, which has
    // no entry and reads as Null.
    const int code = wire & 0x3F;
    return entry(code).name ? DataType::ty(code) : DataType::Null;
}

DataClass::ty dataTypeClass(int code)
{
    return entry(code).kind;
}

Storage dataTypeStorage(int code)
{
    return entry(code).storage;
}

double dataTypeMinimum(int code)
{
    return entry(code).minimum;
}

double dataTypeMaximum(int code)
{
    return entry(code).maximum;
}

double clampToType(int code, double value)
{
    const TypeEntry& type = entry(code);
    // NaN fails every comparison, so it needs its own test or it would pass through unchanged.
    if (std::isnan(value) || value < type.minimum)
        return type.minimum;
    if (value > type.maximum)
        return type.maximum;
    return value;
}

qint16 clampInt16ToType(int code, qint16 value)
{
    const double clamped = qBound(-32768.0, clampToType(code, double(value)), 32767.0);
    return qint16(clamped);
}

// For dB the fields give 0.005 and 0.01, so the result is 0.0025, or 0.5 when relative. A linear
// type decodes to 1 and 2, giving 0.5 either way.
double halfStep(int code, bool relative)
{
    if (dataTypeStorage(code) != Storage::Float)
        return 0.0;
    const double first = TovraParameterXML::decodeValue(code, 1).toFloat();
    const double second = TovraParameterXML::decodeValue(code, 2).toFloat();
    double step = std::fabs(second - first);
    if (relative)
        step /= std::min(std::fabs(first), std::fabs(second));
    return step / 2.0;
}

} // namespace zok::tarix
