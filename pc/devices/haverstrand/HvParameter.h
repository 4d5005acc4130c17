#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QString>
#include <QVariant>

namespace zok {

// One parameter of a Haverstrand amplifier, by its dotted name.
class HvParameter
{
public:
    HvParameter(int id, const QString& name);

    int id() const { return id_; }
    const QString& name() const { return name_; }
    const QVariant& value() const { return value_; }
    // A new value reaches every listener.
    void setValue(const QVariant& value);

    // Once per listener.
    void addListener(ParamChangeListener* listener);
    void removeListener(ParamChangeListener* listener);
    bool hasListeners() const { return !listeners_.empty(); }

private:
    int id_;
    QString name_;
    QVariant value_;
    ParamListenerList listeners_;
};

} // namespace zok
