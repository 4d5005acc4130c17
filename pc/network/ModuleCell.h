#pragma once

#include "core/BaseNode.h"

#include <QString>

namespace zok {

class DanteDevice;

// One place of a recognised array's grid: the module standing there and the way it
// faces, in whole degrees from the first module placed (0, 90, 180 or 270). The Dante
// layer owns the module's record, while copies of the array travel in drag data and
// dialogs: the cell keeps the device's id beside a reference that the record's
// removal clears, so a copy that outlives the record reads an empty cell.
class ModuleCell : public node::BaseNode::Listener
{
public:
    ModuleCell() = default;
    ModuleCell(DanteDevice* device, int angle);
    ModuleCell(const ModuleCell& other);
    ModuleCell& operator=(const ModuleCell& other);
    ~ModuleCell() override;

    // Null for an empty cell, also once the record is gone.
    DanteDevice* device() const { return device_; }
    // The id the module had when it was placed; empty for a cell never filled.
    const QString& deviceId() const { return deviceId_; }
    // 0 for an empty cell.
    int angle() const { return device_ ? angle_ : 0; }
    // Turns a filled cell by the degrees; a result above 270 loses a whole turn.
    void turn(int degrees);

    void nodeChanged(const node::BaseNode::Notice& notice) override;

private:
    void attach(DanteDevice* device);

    DanteDevice* device_ = nullptr;
    QString deviceId_;
    int angle_ = 0;
};

// The angle plus the degrees, less a whole turn when above 270.
int turnedAngle(int angle, int degrees);

} // namespace zok
