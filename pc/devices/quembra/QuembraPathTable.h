#pragma once

#include <QString>
#include <vector>

namespace zok {

// One resource the Quembra processor model listens to: whether it is observed for as
// long as a device is attached, whether the device-state comparison leaves it out,
// and the firmware feature levels (-1 for none) between which the device has it.
struct QuembraPathRow
{
    QString path;
    bool observe = false;
    bool skipCompare = false;
    int minimumLevel = -1;
    int maximumLevel = -1;

    bool appliesTo(int featureLevel) const
    {
        return (minimumLevel < 0 || featureLevel >= minimumLevel) && (maximumLevel < 0 || featureLevel <= maximumLevel);
    }
};

// The feature level assumed while no device is bound.
constexpr int unboundFeatureLevel = 18;

// The fixed table, in its order; built once and never changed.
const std::vector<QuembraPathRow>& quembraPathTable();
// Null when the table has no row of the path.
const QuembraPathRow* quembraPathRow(const QString& path);

} // namespace zok
