#include "service/QCParameterFile.h"

#include "assistant/services/Param.h"

#include <QIODevice>
#include <QString>
#include <QTextStream>

#include <cmath>

namespace zok {

int readQcNameValueLines(QIODevice& file, QStringList& names, QStringList& values)
{
    QTextStream stream(&file);
    int pairs = 0;
    QString line;
    while (stream.readLineInto(&line)) {
        const QString words = line.simplified();
        const int gap = words.indexOf(QLatin1Char(' '));
        if (gap < 0)
            continue;
        const int end = words.indexOf(QLatin1Char(' '), gap + 1);
        names << words.left(gap);
        values << words.mid(gap + 1, end < 0 ? -1 : end - gap - 1);
        ++pairs;
    }
    return pairs;
}

void setQcParameterText(Param& parameter, const QString& text)
{
    switch (parameter.value().tag) {
    case ParamValue::IntTag:
        // toUInt gives 0 for what does not convert, negative numbers included.
        parameter.setInt(text.toUInt());
        break;
    case ParamValue::FloatTag: {
        // A NaN would pass the range check, so it counts as not converted.
        const float value = text.toFloat();
        parameter.setFloat(std::isfinite(value) ? value : 0.0f);
        break;
    }
    case ParamValue::BoolTag:
        parameter.setBool(text.toLongLong() != 0);
        break;
    default:
        break;
    }
}

} // namespace zok
