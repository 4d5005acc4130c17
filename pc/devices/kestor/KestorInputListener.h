#pragma once

#include <QObject>
#include <QVariant>

#include <vector>

namespace zok {

// Told of the input a Kestor device plays: mode 1 automatic, 2 analog, 3
// Dante; routing 1000 analog, 3000 Dante (the routing decides in automatic).
class KestorInputChangeListener
{
public:
    virtual ~KestorInputChangeListener() = default;
    virtual void inputChanged(int mode, int routing, bool connecting) = 0;
};

// One watched device parameter: its group, its id and its last value.
class ExtParamListener : public QObject
{
    Q_OBJECT

public:
    ExtParamListener(int targetId, int paramId, const QVariant& value, QObject* parent = nullptr);

    // Stores a value of the stored one's type that differs from it and then
    // emits updated; whether it did.
    bool setValue(const QVariant& value);
    const QVariant& value() const { return current; }

signals:
    void updated(int targetId, int paramId, QVariant value);

private:
    int targetId;
    int paramId;
    QVariant current;
};

// The watchers of a device's input mode and routing, and who is told of them.
class KestorInputListener : public QObject
{
    Q_OBJECT

public:
    // Each watcher is owned; null while its parameter is not watched.
    void setWatchers(ExtParamListener* mode, ExtParamListener* routing);
    ExtParamListener* modeWatcher() const { return mode; }
    ExtParamListener* routingWatcher() const { return routing; }
    // Each at most once; not owned. False when it was there already.
    bool addSubscriber(KestorInputChangeListener* subscriber);
    void removeSubscriber(KestorInputChangeListener* subscriber);
    bool hasSubscribers() const { return !subscribers.empty(); }

    // While the device's handshake runs.
    bool connecting = false;

public slots:
    void onInputModeChanged(int targetId, int paramId, QVariant value);
    void onInputRoutingChanged(int targetId, int paramId, QVariant value);

private:
    void tellSubscribers();

    ExtParamListener* mode = nullptr;
    ExtParamListener* routing = nullptr;
    std::vector<KestorInputChangeListener*> subscribers;
};

} // namespace zok
