#include "core/TextFunctions.h"
#include "devices/dante/DanteDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestorPriv.h"
#include "devices/kestor/KestorInputListener.h"
#include "service/services/DanteThreadItem.h"


namespace zok {

namespace {

enum InputValues {
    AutomaticMode = 1,
    AnalogMode = 2,
    DanteMode = 3,
    AnalogRouting = 1000,
    DanteRouting = 3000,
    AnalogSource = 1,
    DanteSource = 2,
    UndeterminedSource = 255
};

const char modeName[] = "ePID_DEVICE_INPUT_MODE";
const char routingName[] = "ePID_USER_INPUT_ROUTING";

int sourceOf(int mode, int routing)
{
    switch (mode) {
    case AutomaticMode:
        return routing == AnalogRouting ? AnalogSource : routing == DanteRouting ? DanteSource : UndeterminedSource;
    case AnalogMode:
        return AnalogSource;
    case DanteMode:
        return DanteSource;
    default:
        return UndeterminedSource;
    }
}

// Empty while there is no version.
QString versionText(quint32 version)
{
    return version == 0 ? QString() : ipv4ToString(version);
}

} // namespace

bool DanteDeviceSpecificsKestor::knowsInputParameter(int kind, const QString& name, int* id) const
{
    return lookupParameterId(kind, name, id) || dictionaryNames.contains(name);
}

int DanteDeviceSpecificsKestor::inputSource()
{
    const struct
    {
        int kind;
        const char* name;
    } wanted[] = {{DeviceSection, modeName}, {UserSection, routingName}};
    TargetParameterMap request;
    int ids[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        if (!lookupParameterId(wanted[i].kind, QString::fromLatin1(wanted[i].name), &ids[i]))
            continue;
        // The answer is read by the type of the entry it lands in: the
        // device's own entry's, else an integer.
        Param entry(uint32_t(0), 0u, 0u, 0u);
        Param known;
        if (getDeviceParam(&known, wanted[i].kind, ids[i]))
            entry = known;
        request[groupOfKind(wanted[i].kind)][ids[i]] = entry;
    }
    // The read waits for the device's answer on an item of its own.
    DanteThreadItem local;
    if (readParameters(request, &local) != 0)
        return UndeterminedSource;
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (ids[i] >= 0)
            values[i] = request.value(groupOfKind(wanted[i].kind)).value(ids[i]).toInt();
    return sourceOf(values[0], values[1]);
}

bool DanteDeviceSpecificsKestor::inputModeAndRouting(int& mode, int& routing)
{
    int values[2] = {0, 0};
    const QString names[2] = {QString::fromLatin1(modeName), QString::fromLatin1(routingName)};
    const int kinds[2] = {DeviceSection, UserSection};
    for (int i = 0; i < 2; ++i)
        if (knowsInputParameter(kinds[i], names[i], nullptr) && !requestParameter(names[i], values[i]))
            return false;
    mode = values[0];
    routing = values[1];
    return true;
}

// The device's last reported value, from the group its prefix names; false
// while the definitions are not loaded or the maps stay locked.
bool DanteDeviceSpecificsKestor::requestParameter(const QString& name, int& value)
{
    const int kind = name.startsWith(QLatin1String("ePID_DEVICE_")) ? DeviceSection : UserSection;
    int id = 0;
    Param reported;
    if (!lookupParameterId(kind, name, &id) || !getDeviceParam(&reported, kind, id))
        return false;
    value = reported.toInt();
    return true;
}

void DanteDeviceSpecificsKestor::addInputListener(KestorInputChangeListener* subscriber)
{
    if (!inputListener) {
        inputListener = new KestorInputListener;
        int modeId = 0;
        int routingId = 0;
        const bool modeKnown = lookupParameterId(DeviceSection, QString::fromLatin1(modeName), &modeId);
        const bool routingKnown = lookupParameterId(UserSection, QString::fromLatin1(routingName), &routingId);
        if (modeKnown || routingKnown) {
            int mode = AutomaticMode;
            int routing = AnalogRouting;
            const bool read = inputModeAndRouting(mode, routing);
            if (!read) {
                mode = AutomaticMode;
                routing = AnalogRouting;
            }
            // A read that succeeded watches the routing even when the
            // dictionary lacks it.
            ExtParamListener* modeWatcher =
                modeKnown ? new ExtParamListener(groupOfKind(DeviceSection), modeId, mode) : nullptr;
            ExtParamListener* routingWatcher =
                routingKnown || read ? new ExtParamListener(groupOfKind(UserSection), routingId, routing) : nullptr;
            inputListener->setWatchers(modeWatcher, routingWatcher);
        }
    }
    inputListener->addSubscriber(subscriber);
    if (!subscriber)
        return;
    const ExtParamListener* mode = inputListener->modeWatcher();
    const ExtParamListener* routing = inputListener->routingWatcher();
    subscriber->inputChanged(mode ? mode->value().toInt() : int(AutomaticMode),
                             routing ? routing->value().toInt() : int(AnalogRouting), inputListener->connecting);
}

void DanteDeviceSpecificsKestor::removeInputListener(KestorInputChangeListener* subscriber)
{
    if (!inputListener)
        return;
    inputListener->removeSubscriber(subscriber);
    if (!inputListener->hasSubscribers()) {
        delete inputListener;
        inputListener = nullptr;
    }
}

void DanteDeviceSpecificsKestor::refreshInputListener()
{
    if (!inputListener)
        return;
    int mode = 0;
    int routing = 0;
    if (!inputModeAndRouting(mode, routing))
        return;
    bool changed = false;
    if (ExtParamListener* watcher = inputListener->modeWatcher())
        changed = watcher->setValue(mode) || changed;
    if (ExtParamListener* watcher = inputListener->routingWatcher())
        changed = watcher->setValue(routing) || changed;
    if (changed)
        notifyChanged(true, false);
}

QString DanteDeviceSpecificsKestor::dumpText()
{
    const QString text = QStringLiteral("DanteDeviceSpecificsKestor\n HostId    : %1\n Model     : %2\n AppVersion: %3\n"
                                        " angle     : %4\n array size: %5\n array idx : %6\n above     : %7\n"
                                        " below     : %8");
    // Filled in one pass, so that a text of the device that holds a marker
    // is not filled in turn.
    return text.arg(priv->macText, QString::number(priv->hardwareModelCode),
                    versionText(quint32(priv->applicationVersion)), QString::number(priv->arrayAngle),
                    QString::number(priv->arraySize), QString::number(priv->arrayIndex), priv->aboveText,
                    priv->belowText);
}

} // namespace zok
