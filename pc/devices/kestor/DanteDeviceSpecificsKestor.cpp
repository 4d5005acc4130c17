#include "devices/kestor/DanteDeviceSpecificsKestor.h"

#include "core/StartupTables.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/kestor/KestorInputListener.h"
#include "win/DebugOutput.h"

#include <QByteArray>
#include <QMutexLocker>
#include <QStringList>

namespace zok {

namespace {

// The line's model families, as its model texts begin.
const QStringList modelFamilies = {QStringLiteral("ORV"), QStringLiteral("BRE"), QStringLiteral("SIL")};
const int familyLength = 3;
// The longest model text; the X variants are one longer.
const int maxModelTextLength = 7;
const QByteArray makerText = QByteArrayLiteral("ZOK");
// Positions in kestorModelIds, from 1, of the models whose neighbours are
// not told of them.
const int unmirroredModels[] = {6, 14};

bool isModelCharacter(QChar character)
{
    return character.isDigit() || (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
}

// The position of the id in the table; -1 when it is not there.
template <typename Table>
int positionIn(const Table& table, quint64 modelId)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == modelId)
            return int(i);
    return -1;
}

// The text form of an id: its bytes from the most significant down, up to
// the first zero byte.
QString idText(quint64 id)
{
    QByteArray text;
    for (int shift = 56; shift >= 0 && ((id >> shift) & 0xff) != 0; shift -= 8)
        text += char((id >> shift) & 0xff);
    return QString::fromLatin1(text);
}

quint64 plainModelId(quint64 modelId)
{
    const int variant = positionIn(kestorXModelIds, modelId);
    return variant < 0 ? modelId : kestorModelIds[std::size_t(variant)];
}

void writeDisposalLine(const void* object, const char* text, bool busy)
{
    win::outputDebugString(QStringLiteral("0x%1 ").arg(quintptr(object), 0, 16) + QLatin1String(text)
                           + QStringLiteral(" busy=%1\n").arg(busy ? 1 : 0));
}

} // namespace

DanteDeviceSpecificsKestor::DanteDeviceSpecificsKestor(quint64 manufacturer, quint64 model, int initialAngle)
    : manufacturerId_(manufacturer)
    , modelId_(plainModelId(model))
    , variantModel(positionIn(kestorXModelIds, model) >= 0)
    , priv(new Priv(this))
{
    priv->arrayAngle = initialAngle;
}

DanteDeviceSpecificsKestor::DanteDeviceSpecificsKestor(const DanteDeviceSpecificsKestor& other)
    : DanteDeviceSpecifics(other)
    , DeviceSpecificsCreator(other)
    , ZOKDeviceParameterInterface(other)
    , SimulatedDeviceFamily(other)
    , priv(new Priv(this))
    , directLink(other.directLink)
    , amplifierChannels(other.amplifierChannels)
    , dictionaryNames(other.dictionaryNames)
    , number(other.number)
{
    copyFrom(other);
}

DanteDeviceSpecificsKestor::~DanteDeviceSpecificsKestor()
{
    beginDestruction();
    handshakeDone = false;
    delete inputListener;
    delete priv;
}

std::string DanteDeviceSpecificsKestor::typeName() const
{
    return "DanteDeviceSpecificsKestor";
}

void DanteDeviceSpecificsKestor::copyFrom(const DanteDeviceSpecificsKestor& other)
{
    if (&other == this)
        return;
    // Copies run on the GUI thread, which alone writes the source's maps.
    TargetParameterMap targets;
    TargetParameterMap device;
    TargetParameterMap excluded;
    {
        QMutexLocker lock(&other.parameterMutex);
        targets = other.targetValues;
        device = other.deviceValues;
        excluded = other.syncExcluded;
    }
    QMutexLocker lock(&parameterMutex);
    definitionsLoaded = other.definitionsLoaded;
    targetValues = targets;
    deviceValues = device;
    syncExcluded = excluded;
    variantModel = other.variantModel;
    sectionGroups = other.sectionGroups;
    parameterCount = other.parameterCount;
    sectionSizes = other.sectionSizes;
    manufacturerId_ = other.manufacturerId_;
    modelId_ = other.modelId_;
    parameterListIds = other.parameterListIds;
    priv->copyFrom(*other.priv);
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::clone() const
{
    return new DanteDeviceSpecificsKestor(*this);
}

void DanteDeviceSpecificsKestor::destroy()
{
    // The GUI thread asks first; a deletion deferred to the end of a handshake
    // then runs on the worker's thread, where the listeners must not be told.
    if (!isDeletePending()) {
        notifyRemoved();
        setParent(nullptr);
        for (Listener* listener : std::vector<Listener*>(listeners()))
            removeListener(listener);
    }
    {
        QMutexLocker lock(&busyMutex);
        if (busy) {
            writeDisposalLine(this, "KesSpecs: DELETE WHEN READY", busy);
            deletePending = true;
            return;
        }
        writeDisposalLine(this, "KesSpecs: DELETE NOW", busy);
    }
    delete this;
}

void DanteDeviceSpecificsKestor::setBusy()
{
    QMutexLocker lock(&busyMutex);
    busy = true;
}

void DanteDeviceSpecificsKestor::finishBusy()
{
    bool pending = false;
    {
        QMutexLocker lock(&busyMutex);
        busy = false;
        pending = deletePending;
    }
    if (pending)
        destroy();
}

bool DanteDeviceSpecificsKestor::isBusy() const
{
    QMutexLocker lock(&busyMutex);
    return busy;
}

bool DanteDeviceSpecificsKestor::isDeletePending() const
{
    QMutexLocker lock(&busyMutex);
    return deletePending;
}

quint64 DanteDeviceSpecificsKestor::modelId() const
{
    return modelId_;
}

quint64 DanteDeviceSpecificsKestor::manufacturerId() const
{
    return packedAsciiCode(makerText);
}

QString DanteDeviceSpecificsKestor::productName() const
{
    return idText(modelId_);
}

bool DanteDeviceSpecificsKestor::matches(quint64 manufacturer, quint64 model)
{
    return manufacturer == manufacturerId()
           && (positionIn(kestorModelIds, model) >= 0 || positionIn(kestorXModelIds, model) >= 0);
}

bool DanteDeviceSpecificsKestor::matchesName(const QString& name)
{
    for (quint64 id : kestorModelIds)
        if (idText(id) == name)
            return true;
    return false;
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::createByName(const QString& name)
{
    for (quint64 id : kestorModelIds)
        if (idText(id) == name)
            return new DanteDeviceSpecificsKestor(manufacturerId(), id, 0);
    return nullptr;
}

DanteDeviceSpecifics* DanteDeviceSpecificsKestor::create(quint64 manufacturer, quint64 model)
{
    return new DanteDeviceSpecificsKestor(manufacturer, model, 0);
}

quint64 DanteDeviceSpecificsKestor::modelIdFromText(const QString& modelText)
{
    if (modelText.isEmpty() || modelText.size() > maxModelTextLength)
        return 0;
    const quint64 id = packedAsciiCode(modelText.toLatin1());
    return positionIn(kestorModelIds, id) >= 0 ? id : 0;
}

bool DanteDeviceSpecificsKestor::suppressesNeighbourMirroring() const
{
    const int position = positionIn(kestorModelIds, modelId_) + 1;
    for (int unmirrored : unmirroredModels)
        if (position == unmirrored)
            return true;
    return false;
}

bool DanteDeviceSpecificsKestor::isSubwoofer()
{
    return suppressesNeighbourMirroring();
}

bool DanteDeviceSpecificsKestor::supportsInputType(int type)
{
    return type != 2;
}

bool DanteDeviceSpecificsKestor::supportsMetering()
{
    return true;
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
    auto* made = new DanteDeviceSpecificsKestor(manufacturerId(), model, 0);
    made->number = bar < 0 ? 0 : deviceName.mid(bar + 1).toInt();
    return made;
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
    return [message] {
        // None once shut-down has begun: the bytes would have no link left.
        if (KestorConnectionManager* manager = KestorConnectionManager::instance())
            emit manager->postGUIMessage(message);
    };
}

QString DanteDeviceSpecificsKestor::logName() const
{
    const QString name = withDevice([](const DanteDevice* owner) {
        if (!owner)
            return QString();
        const QString trimmed = owner->defaultName().trimmed();
        return trimmed.isEmpty() ? QString(owner->name()).remove(QLatin1Char(':')) : trimmed;
    });
    return name.isEmpty() ? productName() : name;
}

} // namespace zok
