#pragma once

#include "network/SelfRecognizedArray.h"

#include <QMimeData>
#include <QString>

namespace zok {

class LineArrayGroup;

// The drag data of the online-devices tree: a recognised array, or as its text
// "DID:" and a Dante device's key, "PID:" and an amplifier's key, or "LIB:" and a
// product name. It lives for one drag.
class DeviceLibraryMimeData : public QMimeData
{
    Q_OBJECT

public:
    static constexpr const char* dantePrefix = "DID:";
    static constexpr const char* processorPrefix = "PID:";
    static constexpr const char* libraryPrefix = "LIB:";

    DeviceLibraryMimeData();

    // Null unless mixed is set; else the design group of the array, built on demand
    // and kept in the array.
    LineArrayGroup* mixedArrayGroup();

    bool hasArray = false;
    SelfRecognizedArray array;
    // The dragged array row was marked mixed: its modules are of several products.
    bool mixed = false;
    // Compared by the drop side with the drag its targets were built for.
    const QString dragId;
};

// The device key after "DID:", or empty when the data is no Dante device drag.
QString danteKeyOfDrag(const QMimeData* mime);

} // namespace zok
