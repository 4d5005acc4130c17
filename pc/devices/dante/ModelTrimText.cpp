#include "devices/dante/ModelTrimText.h"

#include "core/StrictNumbers.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace zok {

namespace {

// Toward zero, kept inside the range of int so that a wild delta cannot overflow.
int truncatedDelta(double delta)
{
    return int(qBound(double(std::numeric_limits<int>::min()), std::trunc(delta),
                      double(std::numeric_limits<int>::max())));
}

// "nan", "inf" and an overflowing exponent are no decimal delta: they count as unreadable.
double deltaValue(const QString& text)
{
    return strictNumber(text).value_or(0.0);
}

void addDelta(Param& parameter, double delta)
{
    const ParamValue value = parameter.value();
    switch (value.kind()) {
    case ParamValue::FloatTag:
        // Bounded before the narrowing, which a sum outside the float range would make undefined.
        parameter.setFloat(float(qBound(double(std::numeric_limits<float>::lowest()),
                                        double(value.floatPayload()) + delta,
                                        double(std::numeric_limits<float>::max()))));
        break;
    case ParamValue::BoolTag:
        parameter.setBool(qint64(value.toInt()) + truncatedDelta(delta) != 0);
        break;
    case ParamValue::IntTag: {
        // Clamped here in the signed reading the dictionary's texts give, so a sum
        // below the minimum stops there instead of wrapping round to the top.
        qint64 sum = qint64(value.toInt()) + truncatedDelta(delta);
        if (parameter.minimum() != parameter.maximum())
            sum = qBound(qint64(parameter.minimum().toInt()), sum, qint64(parameter.maximum().toInt()));
        parameter.setInt(uint32_t(sum));
        break;
    }
    }
}

// A header's model id; an unreadable one or a line without the closing bracket
// matches no loudspeaker.
quint64 sectionId(const QString& header)
{
    if (!header.endsWith(QLatin1Char(']')))
        return 0;
    bool ok = false;
    const quint64 id = header.mid(1, header.size() - 2).toULongLong(&ok, 16);
    return ok ? id : 0;
}

} // namespace

void applyModelTrimText(const QString& text, quint64 modelId, const TrimNameLookup& parameterId,
                        QMap<int, Param>& parameters)
{
    quint64 section = 0;
    bool matchingSeen = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (matchingSeen)
                break;
            section = sectionId(line);
            continue;
        }
        if (section != modelId)
            continue;
        matchingSeen = true;

        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        int id = 0;
        if (!parameterId(fields.at(0).trimmed(), id))
            continue;
        const auto parameter = parameters.find(id);
        if (parameter == parameters.end())
            continue;
        addDelta(*parameter, deltaValue(fields.at(1).trimmed()));
    }
}

} // namespace zok
