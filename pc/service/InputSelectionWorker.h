#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

class QThread;

namespace zok {
class DanteDevice;
class DanteDeviceSpecifics;
class DanteTxChannel;
} // namespace zok

// Carries out an array's input choice on one loudspeaker module, as a rule on a
// one-shot thread of its own: routes the module's first receive channel to the
// chosen transmit channel (or removes its subscription), asks for a multicast flow
// of that channel, and writes the module's input source.
class InputSelectionWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    InputSelectionWorker();

    // On the GUI thread, before the thread starts: the module, the transmitter and
    // its channel (both may be null), the input source value, whether a multicast
    // flow is wanted and whether a module without source loses its subscription.
    // What send() needs of the device records is taken here, so the job never
    // reads a record the GUI thread may delete meanwhile.
    void setJob(zok::DanteDevice* module, zok::DanteDevice* sourceDevice, zok::DanteTxChannel* txChannel,
                int value, bool wantMulticast, bool clearSubscription);

    // Moves the prepared worker (without parent) to a new thread of its own that
    // runs send() and ends with it; thread and worker then delete themselves.
    // Connections to finished() are the caller's, made before. The thread is
    // returned for observers; it goes with the next turn of the GUI thread's event
    // loop after the job.
    static QThread* startSelfDeleting(InputSelectionWorker* worker);

    zok::DanteDevice* device = nullptr;
    zok::DanteDevice* source = nullptr;
    zok::DanteTxChannel* channel = nullptr;
    int inputValue = 0;
    bool multicast = false;
    bool clear = false;

signals:
    // Whether the input source write succeeded, and the module.
    void finished(bool ok, zok::DanteDevice* device);

public slots:
    void send();

private:
    bool writeInputSource();

    QSharedPointer<zok::DanteDeviceSpecifics> specifics;
    QString deviceName;
    // Empty when the module has no receive channel.
    QString rxChannelName;
    QString sourceName;
    QString channelName;
    quint32 channelId = 0;
};
