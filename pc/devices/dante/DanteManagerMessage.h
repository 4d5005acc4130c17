#pragma once

#include "dantekit/ConMonKit.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteNeighbor.h"

#include <QMap>
#include <QMetaType>
#include <QtGlobal>
#include <juce_events/juce_events.h>

#include <vector>

namespace zok {

// One event from the manager's worker to the GUI thread. It travels only as
// a pointer through the manager's queued postMessage signal; the GUI thread
// deletes it once dispatched.
struct DanteManagerMessage : public juce::Message
{
    enum Type : quint32 {
        DeviceFound = 0,
        DeviceGone = 1,
        DeviceUpdate = 2,
        VendorMessage = 3,
        StatusMessage = 4,
        PollTick = 5,
        InterfacesChanged = 6,
        Neighbours = 7,
        ForgetDevices = 8
    };

    // What a type-2 update takes over from the snapshot; AllFields asks for
    // a comparison of the whole record.
    enum ChangeFlag : quint32 {
        DefaultNameChanged = 0x01,
        VersionsChanged = 0x02,
        ManfVersionsChanged = 0x04,
        InterfaceChanged = 0x08,
        RoutingChanged = 0x10,
        TxChannelsChanged = 0x20,
        RxChannelsChanged = 0x40,
        IdChanged = 0x80,
        AllFields = 255
    };

    enum { BodyBytes = CONMON_MESSAGE_MAX_BODY_SIZE };

    explicit DanteManagerMessage(quint32 messageType);

    quint32 type;
    DanteDevice device;
    quint8 body[BodyBytes] = {};
    quint16 bodyLength = 0;
    quint32 changeFlags = 0;
    std::vector<conmon_interface_info> interfaces;
    quint8 sourceId[CONMON_DEVICE_ID_BYTES] = {};
    quint16 sourceProcess = 0;
    QMap<int, DanteNeighbor> neighbours;
};

} // namespace zok

Q_DECLARE_METATYPE(zok::DanteManagerMessage*)
