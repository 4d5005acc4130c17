// A QC parameter file as the operator hands it in: its lines are split into
// names and values, and each value is converted for a parameter of every type
// and range the first bytes choose.

#include "assistant/services/Param.h"
#include "service/QCParameterFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        std::abort();
    QStringList names;
    QStringList values;
    const int pairs = zok::readQcNameValueLines(file, names, values);
    if (pairs != names.size() || pairs != values.size())
        std::abort();
    for (int i = 0; i < pairs; ++i) {
        if (names[i].isEmpty() || values[i].isEmpty() || names[i].contains(QLatin1Char(' '))
            || values[i].contains(QLatin1Char(' ')))
            std::abort();
        zok::Param floating(0.0f, 0.0f, -60.0f, 12.0f);
        zok::setQcParameterText(floating, values[i]);
        const float value = floating.toFloat();
        if (!std::isfinite(value) || value < -60.0f || value > 12.0f)
            std::abort();
        zok::Param integer(0u, 0u, 0u, 100u);
        zok::setQcParameterText(integer, values[i]);
        if (integer.value().payload > 100u)
            std::abort();
        zok::Param boolean(false, false, false, true);
        zok::setQcParameterText(boolean, values[i]);
        if (boolean.value().payload > 1u)
            std::abort();
    }
    return 0;
}
