#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QString>
#include <QVector>

namespace zok {

// One way of hanging or stacking the product, with the rigging holes it uses.
class HangMode
{
public:
    enum Orientation : qint32 { NoOrientation = 0, Clockwise = 1, CounterClockwise = 2 };

    class Hole
    {
    public:
        virtual ~Hole() = default;
        bool read(const QDomElement& element);

        QString name;
        Point3D location;
        // The hole's rated force.
        double force_magnitude = 0.0;
    };

    bool read(const QDomElement& element);

    QString name;
    qint32 num_holes_used = 0;
    // Radians; pi for the turned copies the library adds to ground-stackable subwoofers.
    double turnAngle = 0.0;
    double tilt_min = 0.0;
    double tilt_max = 0.0;
    qint32 orientation = NoOrientation;
    bool invert_flybar = false;
    bool invert_speakers = false;
    // The mode stacks the product from the ground up.
    bool buildup = false;
    bool pullback = false;
    bool allow_column_connections = false;
    QVector<Hole> holes;
};

} // namespace zok
