#include "devices/quembra/QuembraFirmwareWorker.h"

#include "core/WorkspaceSettings.h"
#include "core/ZipArchive.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteVersions.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/VSULib.h"
#include "devices/quembra/vospa/VospaClock.h"
#include "devices/quembra/vospa/VospaLogging.h"
#include "devices/quembra/vospa/VospaMetaTypes.h"
#include "devices/quembra/vospa/VospaRequests.h"

#include <QBuffer>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>

namespace zok {

namespace {

const QString governorName = QStringLiteral("governor");
const QString presetName = QStringLiteral("preset");
const QString brooklynName = QStringLiteral("brooklyn");
const QString brooklyn3Name = QStringLiteral("brooklyn3");
const QString libraryEntry = QStringLiteral("vslib");
const QString vsuSuffix = QStringLiteral(".VSU");
const QByteArray ultimoPrefix = QByteArrayLiteral("Ultimo");

constexpr int governorWeight = 4;
constexpr int presetWeight = 2;
constexpr int danteWeight = 4;
// The makers whose libraries the amplifier takes.
constexpr quint8 mainMakerId = 0x80;
constexpr quint8 partnerMakerId = 0x40;

enum class DanteModule { None, BrooklynII, Brooklyn3 };

} // namespace

QuembraFirmwareWorker* QuembraFirmwareWorker::create(DanteThreadItem* parentItem, QuembraDevice* device,
    const QString& packagePath, const VospaClock* clock)
{
    const QFileInfo package(packagePath);
    if (!device || !package.exists())
        return nullptr;
    auto* worker = new QuembraFirmwareWorker(parentItem, device, package, productNameFromCode(device->productCode()),
        device->modelId(), clock);
    connect(worker, &QuembraFirmwareWorker::firmwareUpgradeFinished, device, &QuembraDevice::firmwareUpgradeFinished);
    connect(worker, &QuembraFirmwareWorker::firmwareMessageTx, device, &QuembraDevice::firmwareMessageRx);
    connect(worker, &QuembraFirmwareWorker::sendMessage, device, &QuembraDevice::sendMessage, Qt::QueuedConnection);
    connect(device, &QuembraDevice::firmwareMessageTx, worker, &QuembraFirmwareWorker::firmwareMessageRx,
        Qt::DirectConnection);
    connect(device, &QuembraDevice::connectionChanged, worker, &QuembraFirmwareWorker::onDeviceConnectionChanged,
        Qt::DirectConnection);
    connect(device, &QuembraDevice::messageReceived, worker, &QuembraFirmwareWorker::onMessageReceived,
        Qt::DirectConnection);
    connect(device, &QObject::destroyed, worker, &QuembraFirmwareWorker::onDeviceDestroyed, Qt::DirectConnection);
    // Queued like the messages, so that the device knows the lock token before the
    // lock goes out; gone with the device.
    connect(worker, &QuembraFirmwareWorker::deviceFirmwareToken, device,
        [device](quint32 token) { device->setFirmwareToken(token); }, Qt::QueuedConnection);
    device->setFirmwareToken(0);
    return worker;
}

QuembraFirmwareWorker::QuembraFirmwareWorker(DanteThreadItem* parentItem, QuembraDevice* device,
    const QFileInfo& package, const QString& modelName, int modelId, const VospaClock* clock, QObject* parent)
    : QObject(parent),
      parentItem_(parentItem),
      package_(package),
      modelName_(modelName),
      modelId_(modelId),
      clock_(clock ? clock : &VospaClock::steady()),
      tokens_(device ? device->transferTokens() : nullptr)
{
    vospa::registerMetaTypes();
    const QString danteName = device ? device->danteDeviceName() : QString();
    DanteManager* dante = danteName.isEmpty() ? nullptr : DanteManager::existingInstance();
    DanteDevice* module = dante ? dante->getDevice(danteName) : nullptr;
    if (module) {
        danteSpecifics_ = module->sharedSpecifics();
        hasQuembraSpecifics_ = dynamic_cast<DanteDeviceSpecificsQuembra*>(danteSpecifics_.data()) != nullptr;
    }
}

QuembraFirmwareWorker::~QuembraFirmwareWorker() = default;

QString QuembraFirmwareWorker::packagePassword()
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    if (!settings || !settings->settings)
        return QString::fromLatin1(defaultPackagePassword);
    return settings->settings->value(QString::fromLatin1(packagePasswordKey), QString::fromLatin1(defaultPackagePassword))
        .toString();
}

bool QuembraFirmwareWorker::isPackageUsable(const QString& path) const
{
    return isPackageForDevice(path, modelName_, modelId_);
}

void QuembraFirmwareWorker::upgrade()
{
    bool holdsPlace = false;
    const int result = run(holdsPlace);
    if (holdsPlace)
        GenericRebootGuard<QuembraFirmwareWorker>::leave();
    emit firmwareUpgradeFinished(result);
}

int QuembraFirmwareWorker::run(bool& holdsPlace)
{
    const auto finish = [this](int result) {
        progressMessage(QString());
        setDeviceFirmwareToken(0);
        return result;
    };
    // The package is a file the user picked: nothing of it is trusted.
    result_ = NoFittingProduct;
    const ZipArchive archive(package_.absoluteFilePath().toStdString());
    if (!archive.isOpen() || archive.hasError())
        return finish(result_);
    FirmwareComponentList components;
    result_ = readPackageComponents(&archive, components, modelName_, modelId_);
    if (result_ != PackageFits || components.empty())
        return finish(result_);
    const QStringList planned = plan(components);
    if (planned.isEmpty()) {
        progress(1.0f);
        return finish(result_);
    }

    GenericRebootGuard<QuembraFirmwareWorker>::acquire();
    holdsPlace = true;
    const auto endEarly = [this](int result) {
        result_ = result;
        progressMessage(QString());
        return result;
    };

    progress(0.0f);
    {
        QMutexLocker lock(&mutex_);
        step_ = Connection;
        answered_ = false;
    }
    emit firmwareMessageTx(AskConnected);
    if (!waitForConnection(connectionWaitMs))
        return endEarly(NotConnected);
    if (isAborted()) {
        progress(1.0f);
        return endEarly(Aborted);
    }

    progress(progressStep);
    progressMessage(QStringLiteral("Lock Device"));
    // A lock whose answer is late or lost, or that waited on the link behind another
    // message, may still have locked the amplifier, and so may one that an abort
    // overtook: nothing is sent then, but the amplifier is unlocked and rebooted all
    // the same.
    if (sendAndWait(vospa::buildFirmwareLockObserve(vospa::observeRegister), Lock, lockWaitMs) && !isAborted())
        sendComponents(archive, components, planned);
    progress(componentsBase + componentsSpan);
    {
        QMutexLocker lock(&mutex_);
        danteReached_ = true;
    }

    rebootGuard_.beforeReboot();
    progressMessage(QStringLiteral("Unlock Device"));
    if (!sendAndWait(vospa::buildFirmwareLockObserve(vospa::observeDeregister), Unlock, unlockWaitMs))
        result_ = Unanswered;
    if (isAborted())
        result_ = Aborted;
    progress(componentsBase + componentsSpan + progressStep);

    progressMessage(QStringLiteral("Rebooting"));
    const quint16 rebootValue = hasQuembraSpecifics_ ? rebootWithDante : rebootPlain;
    if (!sendAndWait(vospa::buildRebootRequest(rebootValue), Reboot, rebootWaitMs))
        result_ = Unanswered;
    setDeviceFirmwareToken(0);
    rebootGuard_.afterReboot();

    if (danteItem_) {
        if (danteSpecifics_ && hasQuembraSpecifics_) {
            const bool ultimo = danteSpecifics_->withDevice([](const DanteDevice* owner) {
                const DanteVersions* versions = owner ? owner->versions() : nullptr;
                return versions && (versions->modelId >> 16) == (packedAsciiCode(ultimoPrefix) >> 16);
            });
            danteSpecifics_->rebootAndWait(danteItem_.get(), rebootGuard_, ultimo);
        }
        danteItem_.reset();
    }
    progress(1.0f);
    return finish(result_);
}

void QuembraFirmwareWorker::sendComponents(const ZipArchive& archive, const FirmwareComponentList& components,
    const QStringList& planned)
{
    {
        QMutexLocker lock(&mutex_);
        danteReached_ = false;
    }
    progress(componentsBase);
    base_ = componentsBase;
    span_ = componentsSpan;
    for (const QString& name : planned) {
        const auto found = std::find_if(components.begin(), components.end(),
            [&](const FirmwareComponent& component) { return component.name == name; });
        if (found == components.end())
            continue;
        if (!sendComponent(archive, name, found->file))
            break;
        QMutexLocker lock(&mutex_);
        if (danteReached_ && aborted_) {
            result_ = Aborted;
            break;
        }
    }
}

QStringList QuembraFirmwareWorker::plan(const FirmwareComponentList& components)
{
    DanteModule module = DanteModule::None;
    if (danteSpecifics_) {
        module = danteSpecifics_->withDevice([](const DanteDevice* owner) {
            if (owner && owner->isBrooklynII())
                return DanteModule::BrooklynII;
            if (owner && owner->isBrooklyn3())
                return DanteModule::Brooklyn3;
            return DanteModule::None;
        });
    }
    const QString danteName = module == DanteModule::BrooklynII ? brooklynName
                            : module == DanteModule::Brooklyn3 ? brooklyn3Name
                                                                : QString();
    int total = 0;
    bool hasGovernor = false;
    bool hasPreset = false;
    bool hasDante = false;
    for (const FirmwareComponent& component : components) {
        if (component.name == governorName) {
            total += governorWeight;
            hasGovernor = true;
        } else if (component.name == presetName) {
            total += presetWeight;
            hasPreset = true;
        } else if (!danteName.isEmpty() && component.name == danteName) {
            total += danteWeight;
            hasDante = true;
        }
    }
    QStringList planned;
    if (total == 0)
        return planned;
    if (hasGovernor) {
        planned << governorName;
        governorFraction_ = float(governorWeight) / float(total);
    }
    if (hasPreset) {
        planned << presetName;
        presetFraction_ = float(presetWeight) / float(total);
    }
    if (hasDante) {
        planned << danteName;
        danteFraction_ = float(danteWeight) / float(total);
    }
    return planned;
}

bool QuembraFirmwareWorker::sendComponent(const ZipArchive& archive, const QString& name, const QString& entry)
{
    if (entry.isEmpty())
        return true;
    if (name == governorName)
        return sendGovernor(archive, entry);
    if (name == presetName)
        return sendPreset(archive, entry);
    if (name.startsWith(brooklynName))
        return sendDante(archive, entry);
    return true;
}

bool QuembraFirmwareWorker::sendGovernor(const ZipArchive& archive, const QString& entry)
{
    if (!entry.endsWith(vsuSuffix, Qt::CaseInsensitive))
        return true;
    const QByteArray data = archive.readEntry(entry);
    const std::shared_ptr<VSULib> library = data.isEmpty() ? nullptr : VSULib::fromBytes(data);
    if (!library)
        return true;
    progressMessage(QStringLiteral("Send Firmware"));
    componentFraction_ = governorFraction_;
    return sendLibrary(*library);
}

bool QuembraFirmwareWorker::sendPreset(const ZipArchive& archive, const QString& entry)
{
    const std::shared_ptr<ZipArchive> inner = archive.openNestedArchive(entry.toStdString());
    if (!inner || !inner->isOpen() || inner->hasError())
        return true;
    // A wrong password leaves the library unreadable: it is skipped, and the
    // password itself goes into no message.
    if (!inner->setPassword(packagePassword().toStdString()))
        return true;
    QByteArray data;
    if (!inner->readEntry(libraryEntry, data) || data.isEmpty())
        return true;
    const std::shared_ptr<VSULib> library = VSULib::fromBytes(data);
    if (!library)
        return true;
    progressMessage(QStringLiteral("Send Speaker Library"));
    componentFraction_ = presetFraction_;
    return sendLibrary(*library);
}

bool QuembraFirmwareWorker::sendDante(const ZipArchive& archive, const QString& entry)
{
    {
        QMutexLocker lock(&mutex_);
        danteReached_ = true;
    }
    if (!danteSpecifics_ || !hasQuembraSpecifics_)
        return true;
    QByteArray data = archive.readEntry(entry);
    if (data.isEmpty())
        return true;
    progressMessage(QStringLiteral("Send Dante Firmware"));
    componentFraction_ = danteFraction_;
    const float start = base_;
    base_ += componentFraction_ * span_;
    if (isAborted()) {
        result_ = Aborted;
        return false;
    }
    danteItem_ = std::make_unique<DanteFirmwareThreadQuembra>(parentItem_, start, base_);
    rebootGuard_.enabled = false;
    QBuffer image(&data);
    const bool uploaded = danteSpecifics_->uploadDanteFirmware(&image, entry, danteItem_.get(), 0, 0, true, rebootGuard_);
    result_ = DanteHandled + (uploaded ? DanteSucceeded : DanteFailed);
    return true;
}

bool QuembraFirmwareWorker::sendLibrary(const VSULib& library)
{
    if ((library.makerId() != mainMakerId && library.makerId() != partnerMakerId) || library.modelId() != modelId_)
        return true;
    libraryBytes_ = 0;
    for (const auto& [id, entry] : library.entries())
        libraryBytes_ += entry->data.size();
    bytesSent_ = 0;
    componentProgress_ = 0.0f;
    lastProgress_ = 0.0f;
    for (const auto& [id, entry] : library.entries()) {
        if (entry->data.isEmpty()) {
            result_ = DataMissing;
            return false;
        }
        if (!sendFile(id, entry->data))
            return false;
    }
    base_ += componentFraction_ * span_;
    return true;
}

bool QuembraFirmwareWorker::sendFile(quint32 sectionId, const QByteArray& data)
{
    if (!transfer_.startWithData(QString::fromLatin1(firmwarePath).arg(sectionId), data)) {
        result_ = DataMissing;
        return false;
    }
    while (transfer_.hasMore()) {
        const QByteArray block = transfer_.nextBlock();
        const Step step = transfer_.hasMore() ? BlockWithMore : LastBlock;
        if (!sendAndWait(block, step, blockWaitMs))
            return false;
        // The last block of a section is mostly shorter than a whole one.
        bytesSent_ = qMin(bytesSent_ + transfer_.blockSize(), libraryBytes_);
        componentProgress_ = componentFraction_ * span_ * float(bytesSent_) / float(libraryBytes_);
        if (componentProgress_ - lastProgress_ >= progressStep) {
            lastProgress_ = componentProgress_;
            progress(base_ + componentProgress_);
        }
        if (isAborted()) {
            result_ = Aborted;
            return false;
        }
    }
    if (!sendAndWait(transfer_.finalMessage(), Closing, blockWaitMs))
        return false;
    progress(base_ + componentProgress_);
    return true;
}

bool QuembraFirmwareWorker::sendAndWait(QByteArray message, Step step, int limitMs)
{
    const quint32 token = tokens_ ? tokens_->next() : 0;
    COAPMessage::setRawToken(message, token, VospaConnection::tokenLength);
    if (step == Lock) {
        lockToken_ = token;
        setDeviceFirmwareToken(token);
    }
    {
        QMutexLocker lock(&mutex_);
        step_ = step;
        token_ = token;
        answered_ = false;
    }
    emit sendMessage(message);
    return waitForConnection(limitMs);
}

bool QuembraFirmwareWorker::waitForConnection(int limitMs)
{
    QMutexLocker lock(&mutex_);
    const qint64 deadline = clock_->nowMs() + limitMs;
    while (!answered_ && !deviceGone_) {
        const qint64 left = deadline - clock_->nowMs();
        if (left <= 0)
            break;
        condition_.wait(&mutex_, ulong(clock_->timerIntervalFor(left)));
    }
    const bool woken = answered_;
    step_ = NoStep;
    if (!woken) {
        qCWarning(vospaLog) << "QuembraFirmwareWorker: *** TIMEOUT ***";
        result_ = Unanswered;
    }
    return woken;
}

bool QuembraFirmwareWorker::isAborted()
{
    QMutexLocker lock(&mutex_);
    return aborted_;
}

void QuembraFirmwareWorker::progress(float value)
{
    emit firmwareUpgradeSetProgress(value);
}

void QuembraFirmwareWorker::progressMessage(const QString& text)
{
    emit firmwareUpgradeSetProgressMessage(text);
}

void QuembraFirmwareWorker::setDeviceFirmwareToken(quint32 token)
{
    emit deviceFirmwareToken(token);
}

void QuembraFirmwareWorker::setAborted(bool aborted)
{
    QMutexLocker lock(&mutex_);
    if (aborted_ == aborted)
        return;
    aborted_ = aborted;
    // Ends the wait in progress; the upgrade looks at the flag after each wait.
    if (aborted) {
        answered_ = true;
        condition_.wakeAll();
    }
}

void QuembraFirmwareWorker::onDeviceConnectionChanged(VospaConnection::State state)
{
    QMutexLocker lock(&mutex_);
    // Only the wait for the connection takes it as its answer: whatever else was in
    // flight still needs its own.
    if (state.current == VospaConnection::Connected && step_ == Connection) {
        answered_ = true;
        condition_.wakeAll();
    }
}

void QuembraFirmwareWorker::firmwareMessageRx(int value)
{
    QMutexLocker lock(&mutex_);
    if (value == IsConnected && step_ == Connection) {
        answered_ = true;
        condition_.wakeAll();
    }
}

void QuembraFirmwareWorker::onDeviceDestroyed()
{
    QMutexLocker lock(&mutex_);
    deviceGone_ = true;
    condition_.wakeAll();
}

} // namespace zok
