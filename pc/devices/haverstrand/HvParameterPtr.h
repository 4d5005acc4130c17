#pragma once

#include "devices/haverstrand/HvParameter.h"

#include <QPointer>
#include <QString>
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
    virtual ~HvParameterPtr();
    HvParameterPtr(const HvParameterPtr&) = delete;
    HvParameterPtr& operator=(const HvParameterPtr&) = delete;

    // The listener leaves the old parameter first; a null parameter is allowed, and a
    // null listener leaves the handle without one.
    void reset(HvParameter* parameter = nullptr, ParamChangeListener* listener = nullptr);
    // Takes the listener off the parameter and keeps both, for a later attach.
    void detach();
    // Registers the listener again, once.
    void attach();

    HvParameter* get() const { return parameter_.data(); }
    HvParameter* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // 0 once the parameter is gone.
    int id() const;
    // The fallback (or 0) once the parameter is gone.
    bool toBool(bool fallback) const;
    unsigned toUInt() const;
    float toFloat(float fallback) const;
    QString toString(const QString& fallback) const;
    // Nothing once the parameter is gone.
    void setValue(const QVariant& value);

private:
    QPointer<HvParameter> parameter_;
    ParamChangeListener* listener_ = nullptr;
};

} // namespace zok
