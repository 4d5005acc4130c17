#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "devices/kestor/KestorConnectionManager.h"

#include <QByteArray>

namespace zok {

DanteDeviceSpecificsKestor::DanteDeviceSpecificsKestor(int deviceNumber, quint64 manufacturer, quint64 model)
    : number(deviceNumber), manufacturerId(manufacturer), modelId(model)
{
}

std::string DanteDeviceSpecificsKestor::typeName() const
{
    return "DanteDeviceSpecificsKestor";
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::clone() const
{
    return new DanteDeviceSpecificsKestor(*this);
}

void DanteDeviceSpecificsKestor::loadParameterDefinitions() {}

QString DanteDeviceSpecificsKestor::productName() const
{
    return QString();
}

int DanteDeviceSpecificsKestor::inputSource()
{
    return 0;
}

bool DanteDeviceSpecificsKestor::supportsInputType(int)
{
    return false;
}

// Its replies arrive over the direct link, never as ConMon vendor messages.
void DanteDeviceSpecificsKestor::handleVendorMessage(const quint8*, int) {}

bool DanteDeviceSpecificsKestor::supportsMetering()
{
    return false;
}

bool DanteDeviceSpecificsKestor::firmwarePackageMatches(const QString&)
{
    return false;
}

int DanteDeviceSpecificsKestor::upgradeFirmware(const QString&, DanteThreadItem*)
{
    return -1;
}

bool DanteDeviceSpecificsKestor::awaitControlReply(DanteThreadItem*, quint16, int)
{
    return false;
}

bool DanteDeviceSpecificsKestor::waitingForDevice() const
{
    return !directLink.established;
}

QString DanteDeviceSpecificsKestor::rebootName(const QString& deviceName) const
{
    return waitingForDevice() && !restartName.isEmpty() ? restartName : deviceName;
}

std::function<void()> DanteDeviceSpecificsKestor::directLinkPost(const QString& deviceName, const quint8* bytes,
                                                                 int length) const
{
    KestorConnectionManagerMessage message;
    message.kind = KestorConnectionManagerMessage::SendBytes;
    message.deviceName = deviceName;
    message.bytes = QByteArray(reinterpret_cast<const char*>(bytes), length);
    return [message] { emit KestorConnectionManager::instance()->postGUIMessage(message); };
}

} // namespace zok
