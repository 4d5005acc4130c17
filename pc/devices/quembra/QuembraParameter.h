#pragma once

#include "devices/processor/services/ParamChangeListener.h"

#include <QString>
#include <QVariant>

namespace zok {

class QuembraPayload;

// One parameter of a Quembra amplifier, a member of the payload of its parent path.
class QuembraParameter
{
public:
    QuembraParameter(int id, const QString& path, QuembraPayload* payload);

    int id() const { return id_; }
    const QString& path() const { return path_; }
    const QVariant& value() const { return value_; }
    // A new value reaches every listener.
    void setValue(const QVariant& value);

    // Once per listener; the first makes the payload observe its device resource.
    void addListener(ParamChangeListener* listener);
    void removeListener(ParamChangeListener* listener);
    bool hasListeners() const { return !listeners_.empty(); }

private:
    int id_;
    QString path_;
    QuembraPayload* payload_;
    QVariant value_;
    ParamListenerList listeners_;
};

} // namespace zok
