#include "service/NotesWorker.h"

#include "devices/dante/DanteDevice.h"
#include "service/GovernorSpecifics.h"

#include <QDebug>

NotesWorker::NotesWorker(int saving, zok::DanteDevice* device, const QString& text)
    : saving(saving), device(device), notes(text)
{
}

void NotesWorker::saveNotes()
{
    qDebug() << "Worker: save notes";
    // A save runs to its end on an item of its own, which no cancel reaches: a
    // cancelled transfer would leave the device's notes half written.
    zok::DanteDeviceSpecificsYub* specifics = zok::governorSpecifics(device);
    DanteThreadItem transfer;
    emit saveSuccess(specifics && specifics->saveNotes(notes, &transfer));
}

void NotesWorker::loadNotes()
{
    zok::DanteDeviceSpecificsYub* specifics = zok::governorSpecifics(device);
    if (!specifics) {
        emit loadSuccess(false, QString());
        return;
    }
    bool ok = false;
    if (!isCancelled())
        ok = specifics->loadNotes(notes, this);
    emit loadSuccess(ok && !isCancelled(), notes);
}
