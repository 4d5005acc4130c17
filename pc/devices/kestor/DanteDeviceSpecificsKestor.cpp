#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "core/StartupTables.h"
#include "definitions/ProductCodes.h"
#include "devices/kestor/KestorConnectionManager.h"

#include <QByteArray>
#include <QStringList>

namespace zok {

namespace {

// The line's model families, as its model texts begin.
const QStringList modelFamilies = {QStringLiteral("ORV"), QStringLiteral("BRE"), QStringLiteral("SIL")};
const int familyLength = 3;
// The longest model text; the X variants are one longer.
const int maxModelTextLength = 7;
const QByteArray makerText = QByteArrayLiteral("ZOK");

bool isModelCharacter(QChar character)
{
    return character.isDigit() || (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
}

template <typename Table>
bool listed(const Table& table, quint64 modelId)
{
    for (quint64 id : table)
        if (id == modelId)
            return true;
    return false;
}

bool isLineModel(quint64 modelId)
{
    return listed(kestorModelIds, modelId) || listed(kestorXModelIds, modelId);
}

} // namespace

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

bool DanteDeviceSpecificsKestor::matches(quint64 manufacturer, quint64 model)
{
    return manufacturer == packedAsciiCode(makerText) && isLineModel(model);
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::create(quint64 manufacturer, quint64 model)
{
    return new DanteDeviceSpecificsKestor(0, manufacturer, model);
}

quint64 DanteDeviceSpecificsKestor::modelIdFromText(const QString& modelText)
{
    if (modelText.isEmpty() || modelText.size() > maxModelTextLength)
        return 0;
    const quint64 id = packedAsciiCode(modelText.toLatin1());
    return listed(kestorModelIds, id) ? id : 0;
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::createSimulated(const QString& deviceName)
{
    bool ofFamily = false;
    for (const QString& family : modelFamilies)
        ofFamily = ofFamily || deviceName.startsWith(family);
    if (!ofFamily)
        return nullptr;
    int end = familyLength;
    while (end < deviceName.size() && isModelCharacter(deviceName.at(end)))
        ++end;
    const quint64 model = modelIdFromText(deviceName.left(end));
    if (model == 0)
        return nullptr;
    const int bar = deviceName.lastIndexOf(QLatin1Char('|'));
    const int deviceNumber = bar < 0 ? 0 : deviceName.mid(bar + 1).toInt();
    return new DanteDeviceSpecificsKestor(deviceNumber, packedAsciiCode(makerText), model);
}

void DanteDeviceSpecificsKestor::markAmplifierFaults(DanteDeviceSpecifics& specifics,
                                                     const QList<int>& impedanceChannels,
                                                     const QList<int>& temperatureChannels)
{
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(&specifics);
    if (!kestor)
        return;
    const auto channel = [kestor](int number) -> AmplifierChannel* {
        const int index = number - 1;
        return index >= 0 && index < int(kestor->amplifierChannels.size()) ? &kestor->amplifierChannels[size_t(index)]
                                                                           : nullptr;
    };
    for (int number : impedanceChannels)
        if (AmplifierChannel* record = channel(number))
            record->setImpedanceFault();
    for (int number : temperatureChannels)
        if (AmplifierChannel* record = channel(number))
            record->setTemperatureFault();
}

} // namespace zok
