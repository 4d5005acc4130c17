#pragma once

#include "../link/SimTarixProcess.h"
#include "core/WorkspaceSettings.h"
#include "devices/tarix/OnlineDeviceListener.h"
#include "devices/tarix/WEXADiscoveryService.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>

namespace zok::testing {

// A Tarix message as the simulated amplifier received it, read from its bytes.
struct WireMessage
{
    int dataType = 0;
    int code = 0;
    int object = 0;
    int methodIndex = 0;
    quint16 value = 0;
    QByteArray blob;
};

inline quint32 bigEndianAt(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

// Every message of the data frames the amplifier received, in order.
inline QVector<WireMessage> messagesAtSim(const SimTarixProcess& sim, int amp = 0)
{
    QVector<WireMessage> messages;
    for (const QByteArray& frame : sim.received(amp)) {
        if (frame.size() < 31 || frame.at(4) != 'D')
            continue;
        WireMessage message;
        const quint32 method = bigEndianAt(frame, 25, 4);
        message.dataType = int(method >> 24 & 0x3F);
        message.code = int(method >> 16 & 0x7F);
        message.methodIndex = int(method & 0x7FF);
        message.object = int(bigEndianAt(frame, 23, 2));
        message.value = quint16(bigEndianAt(frame, 29, 2));
        message.blob = frame.mid(31);
        messages.append(message);
    }
    return messages;
}

// How many messages of the method code for the object and method the amplifier received.
inline int countAtSim(const SimTarixProcess& sim, int code, int object, int methodIndex)
{
    int count = 0;
    for (const WireMessage& message : messagesAtSim(sim))
        count += message.code == code && message.object == object && message.methodIndex == methodIndex;
    return count;
}

// The hex of a SetParam data frame from the amplifier at 127.0.0.2 (handle 0x1234)
// to the PC at 127.0.0.1, for the sim's "send" command.
inline QString setParamFrameHex(int object, int methodIndex, int dataType, quint16 value)
{
    QByteArray message;
    const auto append = [&message](quint32 word, int size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
            message.append(char(word >> shift & 0xFF));
    };
    append(0x12340000u | quint32(object), 4);
    append(0xFF000000u | quint32(object), 4);
    append(quint32(dataType) << 24 | 1u << 16 | quint32(methodIndex), 4);
    append(value, 2);
    QByteArray frame("$TIPD");
    frame.append(QByteArray::fromHex("00007f0000017f000002"));
    frame.append(char(message.size())).append('\0');
    return QString::fromLatin1((frame + message).toHex());
}

// Starts discovery towards the simulated amplifiers and waits until every one of the
// names is identified.
inline void discoverAmps(SimTarixProcess& sim, const QStringList& names)
{
    ASSERT_TRUE(sim.started()) << sim.printed().join('\n').toStdString();
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("wexa/group", "127.0.0.2");
    settings->setValue("wexa/port", sim.discoveryPort());
    settings->setValue("wexa/interfaces", "127.0.0.1");
    WEXADiscoveryService* service = WEXADiscoveryService::instance();
    service->startDiscovery();
    service->tick();
    ASSERT_TRUE(sim.waitFor(
        [&] {
            return std::all_of(names.begin(), names.end(),
                               [&](const QString& name) { return service->identifiedDevice(name) != nullptr; });
        },
        10000));
}

// Writes what it hears into a log shared with the test.
struct ValueRecorder : OnlineDeviceListener
{
    ValueRecorder(QStringList& log, const QString& name) : log(log), name(name) {}
    void parameterValue(OnlineDevice*, int id, const QVariant& value) override
    {
        values.append({id, value});
        log.append(QStringLiteral("%1 value %2").arg(name).arg(id));
    }
    void requestTimedOut(OnlineDevice*) override
    {
        ++timeouts;
        log.append(name + QStringLiteral(" timed out"));
    }

    QStringList& log;
    QString name;
    QVector<QPair<int, QVariant>> values;
    int timeouts = 0;
};

} // namespace zok::testing
