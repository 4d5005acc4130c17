#pragma once

#include "devices/quembra/QuembraManagerListener.h"
#include "devices/quembra/vospa/VospaConnectionManager.h"

#include <QObject>
#include <QVector>

#include <memory>

namespace zok {

// The owner of the Quembra amplifiers, one per process on the GUI thread, with the
// Vospa discovery that finds them. This form of it holds the listeners and runs
// discovery between the program's network connect and disconnect; it makes no
// devices of what discovery finds yet.
//
// Discovery asks the protocol's multicast group on every interface unless the
// setting "vospa/targets" names unicast targets ("host:port", separated by
// commas); then one loopback socket on "vospa/bindPort" (default the CoAP port)
// asks each of them, and no group is joined.
class QuembraManager : public QObject
{
    Q_OBJECT

public:
    // Created on first use, under a lock; discovery is configured from the
    // settings then.
    static QuembraManager* instance();
    static QuembraManager* existingInstance();
    // Tests start afresh with it.
    static void deleteInstance();
    ~QuembraManager() override;

    VospaConnectionManager& discovery() { return *discovery_; }

    // Each listener once.
    void addListener(QuembraManagerListener* listener);
    void removeListener(QuembraManagerListener* listener);

    // The program's network connect: every listener hears devicesReset().
    void networkStarted();
    // Stops discovery, which closes every connection; every listener hears
    // devicesRemoved().
    void networkDisconnect();

private:
    QuembraManager();

    std::unique_ptr<VospaConnectionManager> discovery_;
    QVector<QuembraManagerListener*> listeners;
};

} // namespace zok
