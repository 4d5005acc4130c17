#pragma once

#include "devices/kestor/KestorConnectionManagerMessage.h"
#include "devices/kestor/KestorDeviceInputModes.h"

#include <QObject>

namespace zok {

class Model;

// The owner of the Kestor line's direct TCP links. Other code reaches it
// only through postGUIMessage, whose handler on the GUI thread does the
// sending.
class KestorConnectionManager : public QObject
{
    Q_OBJECT

public:
    // Created on first use, on the GUI thread, without a lock: the program makes
    // it before any other thread asks for it.
    static KestorConnectionManager* instance();
    static KestorConnectionManager* existingInstance();
    // Shut-down: deletes the manager and clears the pointer.
    static void deleteInstance();

    ~KestorConnectionManager() override;

    Model* model() const { return model_; }

    // The program's network disconnect: closes every direct link. The links come
    // with the link management; until then there is none to close.
    void disconnectAll() {}

signals:
    void postGUIMessage(const zok::KestorConnectionManagerMessage& message);

public slots:
    // The document whose bindings the links serve.
    void setModel(zok::Model* model);

private:
    KestorConnectionManager();

    // Installed for the document's bindings while the manager lives.
    KestorDeviceInputModes inputModes;
    Model* model_ = nullptr;
};

} // namespace zok
