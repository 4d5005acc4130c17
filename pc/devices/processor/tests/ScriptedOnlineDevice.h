#pragma once

#include "devices/tarix/tests/StubOnlineDevice.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <map>

namespace zok::testing {

// An online device the test speaks for: it records what is asked of it, answers a
// request at once when told a value beforehand, and otherwise answers when the test
// says so, to those who asked (once each, as a device answers a request).
class ScriptedOnlineDevice : public StubOnlineDevice
{
public:
    explicit ScriptedOnlineDevice(const QString& name = QStringLiteral("Amp7"))
        : StubOnlineDevice(QStringLiteral("KV72")), name(name)
    {
    }
    ~ScriptedOnlineDevice() override
    {
        beginDestruction();
        notifyRemoved();
    }

    // Hands the value to every listener waiting for the id.
    void answer(int id, const QVariant& value)
    {
        const QVector<OnlineDeviceListener*> waiting = askers.value(id);
        askers.remove(id);
        for (OnlineDeviceListener* listener : waiting)
            listener->parameterValue(this, id, value);
    }
    // A value handed to anyone who asks while the state sends its requests.
    void answerAtOnce(int id, const QVariant& value) { immediate[id] = value; }
    int waitingFor(int id) const { return int(askers.value(id).size()); }

    QString displayName() const override { return name; }
    QString deviceName() const override { return name; }
    void setDeviceName(const QString& text) override { name = text; }
    QString modelName() const override { return QStringLiteral("KV72"); }
    bool isConnected() const override { return connected; }
    void connectDevice() override
    {
        ++connects;
        connected = true;
    }
    void forgetListener(OnlineDeviceListener* listener) override
    {
        forgotten.append(listener);
        for (auto& waiting : askers)
            waiting.removeAll(listener);
    }
    void requestParameter(int id, OnlineDeviceListener* listener) override
    {
        requests.append(id);
        const auto known = immediate.find(id);
        if (known != immediate.end()) {
            listener->parameterValue(this, id, known->second);
            return;
        }
        if (!askers[id].contains(listener))
            askers[id].append(listener);
    }
    using OnlineDevice::setParameter;
    void setParameter(int id, const QVariant& value) override { written.append({id, value}); }

    QString name;
    bool connected = true;
    int connects = 0;
    QVector<int> requests;
    QVector<QPair<int, QVariant>> written;
    QVector<OnlineDeviceListener*> forgotten;

private:
    QMap<int, QVector<OnlineDeviceListener*>> askers;
    std::map<int, QVariant> immediate;
};

} // namespace zok::testing
