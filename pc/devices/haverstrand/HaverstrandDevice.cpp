/*
 * Keeps an amplifier's announced identity, its connection and its system values. To collect those
 * values, the connection's messages are switched from the device to a collector, and
 * finishDiscovery switches them back before it emits deviceReady. Connecting goes through a
 * hold-off that netDisconnect starts, while pendingConnect_ remembers a request made too early.
 * Whether the device is responsive is worked out from lastSeen_ when updateResponsive runs, and
 * observers are told only when the answer changes.
 */
#include "devices/haverstrand/HaverstrandDevice.h"

#include "devices/haverstrand/HaverstrandClock.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/HaverstrandMessageCollector.h"

#include <QLatin1String>

namespace zok {

namespace {

// Amplifiers of one production run announce the older model name.
const QLatin1String oldModelName("KV7111");
const QLatin1String oldModelMaker("ZOK");
const QLatin1String oldModelSerials("2226");

HaverstrandDevice::PasswordWidgetFactory& passwordWidgetFactory()
{
    // Built on first use, so the factory can be installed whatever the order in which other static
    // objects are set up.
    static HaverstrandDevice::PasswordWidgetFactory factory;
    return factory;
}

} // namespace

void HaverstrandDevice::setPasswordWidgetFactory(PasswordWidgetFactory factory)
{
    passwordWidgetFactory() = std::move(factory);
}

HaverstrandDevice::HaverstrandDevice(const QHostAddress& address, quint16 port, const QMap<QString, QString>& info)
    : address_(address), port_(port), connection_(this, address, port)
{
    parseDeviceInfo(info);
    // All three must match: a KV7111 whose serial does not start with 2226 keeps its name. The
    // test needs the fields that parseDeviceInfo has just filled.
    if (model_ == oldModelName && manufacturer_ == oldModelMaker && serial_.startsWith(oldModelSerials))
        model_ = QStringLiteral("KVQ7111");
    qCDebug(haverstrandLog).noquote() << "HaverstrandDevice IP ADDRESS: " << address_.toString();

    attachConnection();
    // Connected apart from attachConnection, so file answers still get through while a collector
    // has the messages.
    connect(&connection_, &HaverstrandDeviceConnection::rxFile, this, &HaverstrandDevice::rxFile);
    connect(this, &HaverstrandDevice::sigUnresponsiveAsyc, this, &HaverstrandDevice::setUnresponsive);
    connectTimer_.setSingleShot(true);
    // A hold-off: never shorter than asked.
    connectTimer_.setTimerType(Qt::PreciseTimer);
    connect(&connectTimer_, &QTimer::timeout, this, &HaverstrandDevice::onConnectTimerTimeout);
    // Being built counts as being seen, so a new device has the full 10 seconds before it can turn
    // unresponsive.
    lastSeen_ = haverstrand::clockNow();
}

HaverstrandDevice::~HaverstrandDevice()
{
    beginDestruction();
    // Observers let go of the device before it goes.
    notify(Notice::Removed, true, false);
    // connection_ is destroyed after this body, and after the members declared below it, so its
    // signals must no longer reach the device by then.
    detachConnection();
    disconnect(&connection_, nullptr, this, nullptr);
    delete collector_;
    collector_ = nullptr;
}

void HaverstrandDevice::parseDeviceInfo(const QMap<QString, QString>& info)
{
    // A missing key or a text that is not a plain decimal number gives 0; "0x1F" does too.
    const auto number = [&info](const char* key) { return info.value(QLatin1String(key)).toUInt(nullptr, 10); };
    firmwareVersion_ = info.value(QStringLiteral("firmware_version"));
    serial_ = info.value(QStringLiteral("serial"));
    softwareId_ = number("software_id");
    vendorId_ = number("vendor_id");
    vendor_ = info.value(QStringLiteral("vendor"));
    modelId_ = number("model_id");
    model_ = info.value(QStringLiteral("model"));
    manufacturer_ = info.value(QStringLiteral("manufacturer"));
    deviceType_ = info.value(QStringLiteral("device_type"));
    deviceClass_ = info.value(QStringLiteral("device_class"));
    deviceName_ = info.value(QStringLiteral("device_name"));
    apiVersion_ = info.value(QStringLiteral("api_version"));
}

void HaverstrandDevice::attachConnection()
{
    // Connected ahead of the forwarding signal, and slots run in the order of connecting: whoever
    // receives rxMsg already finds the new password values in systemValues_.
    connect(&connection_, &HaverstrandDeviceConnection::rxMsg, this, &HaverstrandDevice::takePasswordValues);
    connect(&connection_, &HaverstrandDeviceConnection::rxMsg, this, &HaverstrandDevice::rxMsg);
    connect(&connection_, &HaverstrandDeviceConnection::connectionStateChanged, this,
            &HaverstrandDevice::onConnectionStateChanged);
}

void HaverstrandDevice::detachConnection()
{
    // Has to undo each connect in attachConnection; one left standing would be doubled when
    // finishDiscovery attaches again, and its slot would run twice per message.
    disconnect(&connection_, &HaverstrandDeviceConnection::rxMsg, this, &HaverstrandDevice::takePasswordValues);
    disconnect(&connection_, &HaverstrandDeviceConnection::rxMsg, this, &HaverstrandDevice::rxMsg);
    disconnect(&connection_, &HaverstrandDeviceConnection::connectionStateChanged, this,
               &HaverstrandDevice::onConnectionStateChanged);
}

QString HaverstrandDevice::displayName() const
{
    // Model KVQ7111 named Hall reads "KVQ7111: Hall".
    return model_.isEmpty() ? deviceName_ : QStringLiteral("%1: %2").arg(model_, deviceName_);
}

bool HaverstrandDevice::isConnected() const
{
    return connection_.isConnected();
}

QVariant HaverstrandDevice::stateValue(const QString& name) const
{
    return systemValues_.value(name);
}

void HaverstrandDevice::setStateValue(const QString& name, const QVariant& value)
{
    const auto found = systemValues_.find(name);
    if (found != systemValues_.end())
        *found = value;
    if (name.startsWith(QLatin1String(passwordPrefix)))
        notifyChanged(true, false);
}

bool HaverstrandDevice::isPasswordEnabled() const
{
    const QVariant value = stateValue(QLatin1String(passwordEnableName));
    // A value held as text counts as off when it is empty, "0" or "false".
    return value.isValid() && value.toBool();
}

void HaverstrandDevice::setPasswordEnabled(bool enable)
{
    // The stored value changes before the amplifier has answered. If none was collected, the store
    // stays as it is, but the line is still sent.
    setStateValue(QLatin1String(passwordEnableName), enable);
    connection_.sendText(QStringLiteral("SET %1 %2").arg(QLatin1String(passwordEnableName), QChar(enable ? '1' : '0')));
}

void HaverstrandDevice::setPasswordHash(const QByteArray& hash)
{
    const QString text = QString::fromUtf8(hash);
    setStateValue(QLatin1String(passwordHashName), text);
    connection_.sendText(QStringLiteral("SET %1 %2").arg(QLatin1String(passwordHashName), text));
}

bool HaverstrandDevice::isPasswordLocked() const
{
    return HaverstrandDeviceManager::instance()->isPasswordLocked(this);
}

QWidget* HaverstrandDevice::createPasswordWidget(QWidget* parent)
{
    const PasswordWidgetFactory& factory = passwordWidgetFactory();
    return factory ? factory(this, parent) : nullptr;
}

// Only values collected before are kept up to date.
void HaverstrandDevice::takePasswordValues(const HaverstrandTrackedMessage& message)
{
    for (const HaverstrandValue& value : message.values) {
        if (value.key.startsWith(QLatin1String(passwordPrefix)) && systemValues_.contains(value.key))
            setStateValue(value.key, value.value);
    }
}

void HaverstrandDevice::markSeen()
{
    lastSeen_ = haverstrand::clockNow();
}

void HaverstrandDevice::updateResponsive()
{
    // The limit itself still counts as responsive: last seen 10000 ms ago passes, 10001 ms does
    // not.
    const bool responsive = !(lastSeen_ < haverstrand::clockNow().addMSecs(-unresponsiveAfterMs));
    if (responsive == responsive_)
        return;
    responsive_ = responsive;
    notifyChanged(true, false);
}

void HaverstrandDevice::setUnresponsive()
{
    // Just past the limit, so that the device counts as unresponsive at once.
    lastSeen_ = haverstrand::clockNow().addMSecs(-unresponsiveAfterMs - 1);
    updateResponsive();
}

void HaverstrandDevice::netConnect()
{
    // Requests during the hold-off only set the flag, so several of them lead to one connect.
    if (connectTimer_.isActive()) {
        pendingConnect_ = true;
        return;
    }
    pendingConnect_ = false;
    connection_.start(QThread::InheritPriority);
}

void HaverstrandDevice::netDisconnect()
{
    // Started before the connection stops, so that a netConnect set off by the closing is already
    // held back. Another disconnect starts the 2048 ms over again.
    connectTimer_.start(connectHoldOffMs);
    connection_.stop();
}

void HaverstrandDevice::onConnectTimerTimeout()
{
    if (!pendingConnect_)
        return;
    pendingConnect_ = false;
    // A connect asked for 500 ms after the disconnect thus starts after about 2148 ms.
    QTimer::singleShot(heldConnectDelayMs, this, &HaverstrandDevice::netConnect);
}

void HaverstrandDevice::onConnectionStateChanged(QAbstractSocket::SocketState state)
{
    updateResponsive();
    // The flag stays set here. If the hold-off is still running when the delayed call comes,
    // netConnect simply holds the request again.
    if (pendingConnect_ && state == QAbstractSocket::UnconnectedState)
        QTimer::singleShot(heldConnectDelayMs, this, &HaverstrandDevice::netConnect);
    emit connectionStateChanged(state);
    notifyChanged(true, false);
}

void HaverstrandDevice::collectSystemInfo()
{
    systemValues_.clear();
    // Until finishDiscovery, messages and state changes go to the collector alone, so the device
    // neither forwards nor announces them.
    detachConnection();
    releaseCollector();
    collector_ = new HaverstrandMessageCollector(this, QLatin1String(systemQueries));
    connect(&connection_, &HaverstrandDeviceConnection::rxMsg, collector_, &HaverstrandMessageCollector::rxMsg);
    connect(&connection_, &HaverstrandDeviceConnection::connectionStateChanged, collector_,
            &HaverstrandMessageCollector::onConnectionStateChanged);
    connect(collector_, &HaverstrandMessageCollector::completed, this, &HaverstrandDevice::finishDiscovery);
    // Comes last, so that the collector is listening before the first state change or message.
    netConnect();
}

void HaverstrandDevice::releaseCollector()
{
    if (!collector_)
        return;
    // The collector lives on until the event loop deletes it, so both directions are cut now to
    // keep it from taking or reporting anything more.
    disconnect(&connection_, nullptr, collector_, nullptr);
    collector_->disconnect(this);
    // Called from the collector's own signal, so it goes once that has returned.
    collector_->deleteLater();
    collector_ = nullptr;
}

void HaverstrandDevice::finishDiscovery()
{
    // releaseCollector clears the pointer, so a second completion finds nothing to do.
    if (!collector_)
        return;
    // The values must be taken before the release, which gives up the only pointer to the
    // collector.
    systemValues_ = collector_->collectedValues();
    releaseCollector();
    attachConnection();
    const QVariant mac = systemValues_.value(QLatin1String(danteMacName));
    // Stored in lower case: 0A:1B becomes 0a:1b. A collection without this value keeps the address
    // found earlier.
    if (mac.isValid())
        danteMac_ = mac.toString().toLower();
    // Emitted last, when the values are in place, the device's own slots are attached and
    // isCollecting is false again.
    emit deviceReady();
}

} // namespace zok
