/*
 * Keeps a cell's device pointer and its listener registration in step. Constructing, copying and
 * assigning go through attach, which registers the cell, and a Removed notice from the device
 * undoes both.
 */
#include "network/ModuleCell.h"

#include "devices/dante/DanteDevice.h"

namespace zok {

namespace {

constexpr int lastAngle = 270;
constexpr int wholeTurn = 360;

} // namespace

int turnedAngle(int angle, int degrees)
{
    // Takes off at most one turn: 180 + 90 stays 270, while 270 + 90 gives 360 and so 0.
    const int turned = angle + degrees;
    return turned > lastAngle ? turned - wholeTurn : turned;
}

ModuleCell::ModuleCell(DanteDevice* device, int angle)
    : angle_(angle)
{
    attach(device);
    if (device_)
        deviceId_ = device_->id();
}

ModuleCell::ModuleCell(const ModuleCell& other)
    : node::BaseNode::Listener(other)
    , deviceId_(other.deviceId_)
    , angle_(other.angle_)
{
    attach(other.device_);
}

ModuleCell& ModuleCell::operator=(const ModuleCell& other)
{
    if (this == &other)
        return *this;
    // Cells of the same device keep their registration; otherwise the old device must drop this
    // listener before the pointer to it is overwritten.
    if (device_ != other.device_) {
        if (device_)
            device_->removeListener(this);
        device_ = nullptr;
        attach(other.device_);
    }
    deviceId_ = other.deviceId_;
    angle_ = other.angle_;
    return *this;
}

ModuleCell::~ModuleCell()
{
    if (device_)
        device_->removeListener(this);
}

void ModuleCell::turn(int degrees)
{
    if (device_)
        angle_ = turnedAngle(angle_, degrees);
}

void ModuleCell::attach(DanteDevice* device)
{
    device_ = device;
    if (device_)
        device_->addListener(this);
}

void ModuleCell::nodeChanged(const node::BaseNode::Notice& notice)
{
    // Notices of the record's parts reach it too; only its own removal empties the cell.
    if (notice.kind != node::BaseNode::Notice::Removed || !device_ || notice.source != device_)
        return;
    device_->removeListener(this);
    // With the pointer null, the destructor won't touch the removed record. The id stays.
    device_ = nullptr;
    angle_ = 0;
}

} // namespace zok
