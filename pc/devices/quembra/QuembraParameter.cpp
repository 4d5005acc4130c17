#include "devices/quembra/QuembraParameter.h"

#include "devices/quembra/QuembraPayload.h"

namespace zok {

QuembraParameter::QuembraParameter(int id, const QString& path, QuembraPayload* payload)
    : id_(id)
    , path_(path)
    , payload_(payload)
{
}

void QuembraParameter::setValue(const QVariant& value)
{
    if (value == value_)
        return;
    value_ = value;
    listeners_.tell(id_, value_);
}

void QuembraParameter::addListener(ParamChangeListener* listener)
{
    const bool first = listeners_.empty();
    if (listeners_.add(listener) && first && payload_)
        payload_->setObserved(true);
}

void QuembraParameter::removeListener(ParamChangeListener* listener)
{
    listeners_.remove(listener);
}

} // namespace zok
