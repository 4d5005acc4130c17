// Meter names as a product's parameter file gives them, one per line: each is
// parsed, and the whole list is planned into a module's meters over a layout with
// an input and an output definition. The first eight bytes also stand for a value
// and a scale, which the meter law must place within its table.

#include "service/MeterSpecs.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

zok::MeterLayout fuzzLayout()
{
    zok::MeterLayout layout;
    zok::MeterDefinition input;
    input.ident = QStringLiteral("LF");
    zok::MeterLevel level;
    level.name = QStringLiteral("predsp");
    level.ref = QStringLiteral("dbfs");
    input.levels = {level};
    layout.inputs = {input};
    zok::MeterDefinition output;
    output.output_range.first = 1;
    output.output_range.last = 1000;
    level.name = QStringLiteral("postdsp");
    output.levels = {level};
    level.name = QStringLiteral("comp_gainreduce");
    output.levels.append(level);
    layout.outputs = {output};
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QVector<zok::MeterParameter> parameters;
    int id = 0;
    for (const QString& name : text.split(QLatin1Char('\n'))) {
        zok::ParsedMeterName parsed;
        if (zok::parseMeterParameterName(name, parsed) && (parsed.number < 0 || parsed.suffix.isEmpty()))
            std::abort();
        parameters.append({name, ++id});
    }
    static const zok::MeterLayout layout = fuzzLayout();
    for (const zok::MeterSpec& spec : zok::buildYubMeterSpecs(parameters, layout, 2, 6)) {
        if (spec.scales.size() < 2 || spec.group < 0 || spec.group >= zok::MeterGroupCount)
            std::abort();
    }
    zok::buildKestorMeterSpecs(parameters, layout);
    if (size >= 8) {
        float numbers[2];
        std::memcpy(numbers, data, sizeof numbers);
        const float position = zok::meter_taper::position(numbers[0], numbers[1], 0.0f);
        if (!(position >= 0.0f && position <= 1.0f))
            std::abort();
    }
    return 0;
}
