#pragma once

#include "devices/quembra/GenericRebootGuard.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaFileTransfer.h"
#include "devices/quembra/vospa/VospaTokenCounter.h"
#include "devices/tarix/KVQFirmwareSupport.h"
#include "service/services/DanteThreadItem.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace zok {

class DanteDeviceSpecifics;
class QuembraDevice;
class VSULib;
class VospaClock;
class ZipArchive;

// The progress item of a Dante module transfer inside an amplifier upgrade.
class DanteFirmwareThreadQuembra : public DanteThreadItem
{
public:
    using DanteThreadItem::DanteThreadItem;
};

// Upgrades one Quembra amplifier from a firmware package: the application firmware
// ("governor") and the speaker library ("preset", a password-protected ZIP inside
// the package) go over Vospa block transfers while the amplifier is locked in its
// upgrade mode; the Dante module's firmware goes through the Dante layer. Then the
// amplifier is unlocked and rebooted, together with every other upgrade running.
//
// upgrade() blocks the calling worker thread. The slots run on the GUI thread,
// where the device lives; they only record answers under the mutex and wake the
// thread, which never touches the device or its connection.
class QuembraFirmwareWorker : public QObject, public KVQFirmwareSupport
{
    Q_OBJECT

public:
    enum Result {
        Succeeded = 0,
        Aborted = 1,
        Unanswered = 2,
        DataMissing = 6,
        NotConnected = 8,
        DanteHandled = 100,
    };
    // The Dante layer's own result inside DanteHandled.
    enum DanteResult { DanteSucceeded = 0, DanteFailed = 10 };
    // What the upgrade waits for.
    enum Step {
        NoStep = 0,
        Lock = 1,
        BlockWithMore = 2,
        LastBlock = 3,
        Closing = 4,
        Unlock = 5,
        Reboot = 6,
        Connection = 7,
    };
    enum DeviceMessage { AskConnected = 1, IsConnected = 3, Connecting = 4 };

    static constexpr int lockWaitMs = 4000;
    static constexpr int blockWaitMs = 93000;
    static constexpr int unlockWaitMs = 30000;
    static constexpr int rebootWaitMs = 4000;
    static constexpr int connectionWaitMs = 600000;
    static constexpr quint16 rebootWithDante = 4000;
    static constexpr quint16 rebootPlain = 2500;
    static constexpr float progressStep = 0.01f;
    static constexpr float componentsBase = 0.02f;
    static constexpr float componentsSpan = 0.96f;
    static constexpr const char* firmwarePath = ".vospa/firmware/%1";
    // The value the packages are made with.
    static constexpr const char* defaultPackagePassword = "Kq7wZ2mVb9LsXa4";
    static constexpr const char* packagePasswordKey = "quembra/firmwarePackagePassword";

    // Null when the package file does not exist. Wires the worker to the device.
    static QuembraFirmwareWorker* create(DanteThreadItem* parentItem, QuembraDevice* device, const QString& packagePath,
        const VospaClock* clock = nullptr);

    // On the GUI thread: the device's state, its token counter and its Dante module
    // are read here once.
    QuembraFirmwareWorker(DanteThreadItem* parentItem, QuembraDevice* device, const QFileInfo& package,
        const QString& modelName, int modelId, const VospaClock* clock = nullptr, QObject* parent = nullptr);
    ~QuembraFirmwareWorker() override;

    // The whole upgrade; emits firmwareUpgradeFinished exactly once.
    void upgrade();

    // The configured password of the packages' inner archives.
    static QString packagePassword();

    bool isPackageUsable(const QString& path) const override;

signals:
    void sendMessage(QByteArray message);
    void firmwareUpgradeSetProgress(float progress);
    void firmwareUpgradeSetProgressMessage(QString text);
    void firmwareUpgradeFinished(int result);
    void firmwareMessageTx(int value);
    // For the device's own thread: the lock token its notifications carry.
    void deviceFirmwareToken(quint32 token);

public slots:
    void onMessageReceived(QByteArray message);
    void setAborted(bool aborted);
    void onDeviceConnectionChanged(zok::VospaConnection::State state);
    void firmwareMessageRx(int value);
    void onDeviceDestroyed();

private:
    int run(bool& holdsPlace);
    QStringList plan(const FirmwareComponentList& components);
    // Between lock and unlock, in plan order; stops at the first that fails.
    void sendComponents(const ZipArchive& archive, const FirmwareComponentList& components, const QStringList& planned);
    bool sendComponent(const ZipArchive& archive, const QString& name, const QString& entry);
    bool sendGovernor(const ZipArchive& archive, const QString& entry);
    bool sendPreset(const ZipArchive& archive, const QString& entry);
    bool sendDante(const ZipArchive& archive, const QString& entry);
    bool sendLibrary(const VSULib& library);
    bool sendFile(quint32 sectionId, const QByteArray& data);
    bool sendAndWait(QByteArray message, Step step, int limitMs);
    // Waits for the answer of the step; false, with the result 2, when none came in time.
    bool waitForConnection(int limitMs);
    bool isAborted();
    void progress(float value);
    void progressMessage(const QString& text);
    void setDeviceFirmwareToken(quint32 token);
    void logUnexpected(int number, const QByteArray& message, quint32 token, quint32 current, int step);

    DanteThreadItem* parentItem_;
    QSharedPointer<DanteDeviceSpecifics> danteSpecifics_;
    bool hasQuembraSpecifics_ = false;
    std::unique_ptr<DanteFirmwareThreadQuembra> danteItem_;
    const QFileInfo package_;
    const QString modelName_;
    const int modelId_;
    VospaFileTransfer transfer_{VospaFileTransfer::defaultSizeExponent};
    QMutex mutex_;
    QWaitCondition condition_;

    // The wait state, under the mutex. The tokens are also read by the slots.
    Step step_ = NoStep;
    std::atomic<quint32> token_{0};
    std::atomic<quint32> lockToken_{0};
    bool answered_ = false;
    bool aborted_ = false;
    bool deviceGone_ = false;
    bool danteReached_ = true;
    int result_ = Succeeded;

    quint32 guardValue_ = 0;
    GenericRebootGuard<QuembraFirmwareWorker> rebootGuard_{&guardValue_};

    const VospaClock* clock_;
    std::shared_ptr<VospaTokenCounter> tokens_;

    float base_ = 0.0f;
    float span_ = 1.0f;
    float presetFraction_ = 0.0f;
    float governorFraction_ = 0.0f;
    float danteFraction_ = 0.0f;
    float componentFraction_ = 0.0f;
    int libraryBytes_ = 0;
    int bytesSent_ = 0;
    float componentProgress_ = 0.0f;
    float lastProgress_ = 0.0f;
};

} // namespace zok
