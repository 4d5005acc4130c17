#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QVector>

namespace zok {

// A point the rigging calculation tests, with its rated forces.
struct SafetyStress
{
    bool read(const QDomElement& element);

    Point3D location;
    double force_magnitude = 0.0;
    double force_magnitude_minimum = 0.0;
    bool show_ground_up = false;
};

struct SafetyData
{
    bool read(const QDomElement& element);

    qint32 max_hang = 0;
    QVector<SafetyStress> stresses;
};

} // namespace zok
