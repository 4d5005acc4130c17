/*
 * Passes a processor's rows straight through to the processor and keeps no copy of a value. The
 * power-up row goes through a device parameter that is looked up anew on each read and write.
 */
#include "shell/properties/ProcessorViewModelObject.h"

#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"

namespace {

// Null for a processor of another class; both callers test the result before they use it.
zok::QuembraParameter* powerUpParameter(zok::Processor* processor)
{
    auto* quembra = dynamic_cast<zok::QuembraProcessor*>(processor);
    return quembra ? quembra->getParameter(QLatin1String(zok::QuembraProcessor::powerUpModePath)) : nullptr;
}

} // namespace

ProcessorViewModelObject::ProcessorViewModelObject(zok::Processor* processor)
    : processor_(processor)
{
}

QString ProcessorViewModelObject::name() const
{
    return processor_->deviceName();
}

void ProcessorViewModelObject::setName(const QString& name)
{
    processor_->setDeviceName(name);
}

bool ProcessorViewModelObject::isQuembraFamily() const
{
    return processor_->isQuembraFamily();
}

AbstractViewModelObject::ComboOption ProcessorViewModelObject::powerUpMode() const
{
    const zok::QuembraParameter* parameter = powerUpParameter(processor_);
    if (!parameter || !parameter->value().isValid())
        return ComboOption(powerOnEntry);
    return ComboOption(parameter->value().toBool() ? powerOnEntry : standbyEntry);
}

void ProcessorViewModelObject::setPowerUpMode(ComboOption mode)
{
    if (zok::QuembraParameter* parameter = powerUpParameter(processor_))
        parameter->setValue(mode == powerOnEntry);
}

// The order must match standbyEntry (0) and powerOnEntry (1), because the combo row holds an index
// into this list.
QStringList ProcessorViewModelObject::powerUpModeNames()
{
    return {tr("Standby"), tr("Power On")};
}
