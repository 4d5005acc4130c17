#pragma once

#include "devices/haverstrand/HvParameter.h"

#include <QPointer>
#include <QVariant>

namespace zok {

class ParamChangeListener;

// A handle on one Haverstrand parameter that a panel or a processor follows: it
// reads as null once the parameter is gone, and keeps its listener registered with
// the parameter it points at, and with that one only.
class HvParameterPtr
{
public:
    HvParameterPtr() = default;
    HvParameterPtr(HvParameter* parameter, ParamChangeListener* listener);
    ~HvParameterPtr();
    HvParameterPtr(const HvParameterPtr&) = delete;
    HvParameterPtr& operator=(const HvParameterPtr&) = delete;

    // The listener leaves the old parameter first; a null parameter is allowed.
    void set(HvParameter* parameter, ParamChangeListener* listener = nullptr);
    void reset() { set(nullptr); }

    HvParameter* get() const { return parameter_.data(); }
    HvParameter* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The fallback once the parameter is gone.
    bool toBool(bool fallback) const;
    // Nothing once the parameter is gone.
    void setValue(const QVariant& value);

private:
    QPointer<HvParameter> parameter_;
    ParamChangeListener* listener_ = nullptr;
};

} // namespace zok
