#pragma once

#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace zok {

// The state of a Kestor device's specifics that copies take along and the
// messaging builds on.
class DanteDeviceSpecificsKestor::Priv : public QObject
{
public:
    explicit Priv(DanteDeviceSpecificsKestor* owner);

    // Everything a copy of the specifics takes over; the owner stays.
    void copyFrom(const Priv& other);

    DanteDeviceSpecificsKestor* owner;
    // By section kind, under the owner's parameter mutex.
    QMap<int, quint32> sectionChecksums;
    // The Dante source the device is expected to play; channel -1 for none.
    QString expectedSourceDevice;
    int expectedSourceChannel = -1;
    // The three sets last given to setParameterSets.
    TargetParameterMap firstSet;
    TargetParameterMap secondSet;
    TargetParameterMap thirdSet;
    // The product's definition, held so that the dictionary inside it lives
    // across a reload of the library.
    std::shared_ptr<const ZokDefinitionFile> definition;
    const LoudspeakerParameterFile* dictionary = nullptr;
    // The tilt of the array, as the device reports it.
    int arrayAngle = 0;
};

} // namespace zok
