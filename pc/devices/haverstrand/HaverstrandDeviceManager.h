#pragma once

#include <QObject>

namespace zok {

// The owner of the Haverstrand amplifiers, one per process on the GUI thread. It
// is on the network between the program's network connect and disconnect. This
// form of it keeps that state; it discovers no devices yet.
class HaverstrandDeviceManager : public QObject
{
    Q_OBJECT

public:
    static HaverstrandDeviceManager* instance();
    static HaverstrandDeviceManager* existingInstance();
    // Tests start afresh with it.
    static void deleteInstance();

    void networkConnect();
    void networkDisconnect();
    bool isOnNetwork() const { return onNetwork; }

private:
    HaverstrandDeviceManager() = default;

    bool onNetwork = false;
};

} // namespace zok
