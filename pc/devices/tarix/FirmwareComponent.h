#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zok {

// One firmware component of a package's manifest.
struct FirmwareComponent
{
    QString name;
    // Up to four 16-bit numbers, the first in the highest 16 bits.
    quint64 version = 0;
    // The least firmware the component needs; kept, not enforced.
    int requireMin = 0;
    // Sorts first among components of equal version.
    bool preferred = false;
    // The package entry holding the component's bytes.
    QString file;
    // Where on the device the file goes: a null text when the manifest gives no
    // location, an empty one when it gives an empty location.
    QString location;
};

using FirmwareComponentList = std::vector<FirmwareComponent>;

} // namespace zok
