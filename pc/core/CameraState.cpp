/*
 * Converts a camera to and from seven numbers joined by "|". Both functions list the fields in the
 * same order, which must stay so for saved text to read back into the right fields.
 */
#include "core/CameraState.h"

#include "core/StrictNumbers.h"

#include <QStringList>

namespace zok {

QString CameraState::toText() const
{
    const float values[] = {target.x, target.y, target.z, spare, elevation, azimuth, zoom};
    QStringList parts;
    for (float v : values)
        parts << QString::number(double(v), 'f', 9);
    return parts.join(QLatin1Char('|'));
}

void CameraState::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() != 7)
        return;
    float* fields[] = {&target.x, &target.y, &target.z, &spare, &elevation, &azimuth, &zoom};
    for (int i = 0; i < 7; ++i)
        *fields[i] = strictFloat(parts[i]).value_or(0.0f);
}

} // namespace zok
