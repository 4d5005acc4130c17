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

bool DanteDeviceSpecificsKestor::inputModeAndRouting(int& mode, int& routing)
{
    int values[2] = {0, 0};
    const QString names[2] = {QStringLiteral("ePID_DEVICE_INPUT_MODE"), QStringLiteral("ePID_USER_INPUT_ROUTING")};
    for (int i = 0; i < 2; ++i)
        if (dictionaryNames.contains(names[i]) && !requestParameter(names[i], values[i]))
            return false;
    mode = values[0];
    routing = values[1];
    return true;
}

// The direct link carries no parameter reads yet, so every request fails.
bool DanteDeviceSpecificsKestor::requestParameter(const QString&, int&)
{
    return false;
}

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
