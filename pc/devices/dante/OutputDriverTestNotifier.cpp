#include "devices/dante/OutputDriverTestNotifier.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"

namespace zok {

OutputDriverTestNotifier::OutputDriverTestNotifier(DanteDeviceSpecificsDornetHP* owner) : owner(owner) {}

OutputDriverTestNotifier::~OutputDriverTestNotifier()
{
    emit testFinished();
}

void OutputDriverTestNotifier::OnDriverTestCommand(int command)
{
    if (owner)
        owner->sendDriverTestCommand(command);
}

void OutputDriverTestNotifier::OnDriverChanged(int driver)
{
    emit driverChanged(driver);
}

void OutputDriverTestNotifier::OnFinished()
{
    emit testFinished();
}

} // namespace zok
