#pragma once

#include <QMap>
#include <QString>

namespace sim {

// The resources of a simulated amplifier and their payload sizes, read from the
// same kind of definition file the PC reads, by the amplifier's own reader: every
// section whose first child is a parameter is one resource, sized by the sum of its
// parameters' widths times their lengths. Channel ranges are not expanded.
// Empty when the file cannot be read.
QMap<QString, int> simReadResourceSizes(const QString& path);

} // namespace sim
