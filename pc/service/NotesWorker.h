#pragma once

#include "service/services/DanteThreadItem.h"

#include <QObject>
#include <QString>

namespace zok {
class DanteDevice;
}

// Saves or loads the service notes a governor loudspeaker keeps as
// "diagnosticNotes.txt", as a rule on a one-shot thread.
class NotesWorker : public QObject, public DanteThreadItem
{
    Q_OBJECT
    Q_INTERFACES(DanteThreadItem)

public:
    // The text is empty for a load.
    NotesWorker(int saving, zok::DanteDevice* device, const QString& text);

    bool isSaving() const { return saving != 0; }

signals:
    void saveSuccess(bool ok);
    void loadSuccess(bool ok, QString text);

public slots:
    void saveNotes();
    void loadNotes();

private:
    int saving;
    zok::DanteDevice* device;
    QString notes;
};
