#pragma once

#include "devices/kestor/KestorConnectionManagerMessage.h"
#include "devices/kestor/KestorDeviceInputModes.h"

#include <QObject>

namespace zok {

// The owner of the Kestor line's direct TCP links. Other code reaches it
// only through postGUIMessage, whose handler on the GUI thread does the
// sending.
class KestorConnectionManager : public QObject
{
    Q_OBJECT

public:
    static KestorConnectionManager* instance();

signals:
    void postGUIMessage(const zok::KestorConnectionManagerMessage& message);

private:
    KestorConnectionManager();
    ~KestorConnectionManager() override;

    // Installed for the document's bindings while the manager lives.
    KestorDeviceInputModes inputModes;
};

} // namespace zok
