#include "core/WorkspaceSettings.h"

#include "core/TypedSettingsValues.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString organisation = QStringLiteral("Zok Sonoplexis");
const QString keyMappingName = QStringLiteral("KeyMapping");
const QString unreadableSuffix = QStringLiteral(".unreadable");

// The key mapping holds texts and lists of texts only. A file that holds a typed
// value, which Qt's reader would rebuild and may crash on, is set aside before the
// reader sees it (it reads its files when a store is made): the user keeps the file,
// the program starts with the built-in shortcuts.
QSettings* openKeyMapping()
{
    const QString path =
        QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, keyMappingName).fileName();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && zok::holdsTypedSettingsValue(file.readAll())) {
        file.close();
        const QString aside = path + unreadableSuffix;
        QFile::remove(aside);
        if (!QFile::rename(path, aside) && !QFile::remove(path)) {
            qWarning().noquote() << "The keyboard shortcuts in" << path << "hold values that are no shortcuts"
                                 << "and the file cannot be set aside; changed shortcuts last for this run only";
            return new QSettings(QDir::temp().filePath(keyMappingName + QString::number(QCoreApplication::applicationPid())
                                                       + QStringLiteral(".ini")),
                                 QSettings::IniFormat);
        }
        qWarning().noquote() << "The keyboard shortcuts in" << path << "hold values that are no shortcuts;"
                             << "the file is kept as" << aside << "and the built-in shortcuts apply";
    }
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, keyMappingName);
}

WorkspaceSettings* theInstance = nullptr;

// Defaults of the keys of the main store. Keys that are read without a default are
// listed with an invalid QVariant, so that the table names every key the program keeps.
const QHash<QString, QVariant>& defaults()
{
    static const QHash<QString, QVariant> table = [] {
        QHash<QString, QVariant> t;
        const QVariant none;
        // Display switches of the design and result views.
        for (const char* key : {"showSPL", "showSPLmap", "showCoveragePattern", "showExcludedSurfaces",
                                "coverageLines", "aimingLines", "arrayNames", "actionSPL",
                                "actionShowExcludedSurfaces", "actionShowCoveragePattern"})
            t.insert(QString::fromLatin1(key), true);
        for (const char* key : {"showSPLmiconly", "showContours", "showSweepLines", "showVenueDetection", "nearestn",
                                "designViewVisible", "networkViewVisible", "actionSPLmiconly", "globalLock",
                                "freqShowSnaps"})
            t.insert(QString::fromLatin1(key), false);
        t.insert("interpolation", 2);
        t.insert("sideviewcontour", 0);
        t.insert("topviewcontour", 2);
        t.insert("splYFollowType", 1);
        t.insert("designViewMode", 0);
        t.insert("eyeHeight", 0.0f);

        // Calculation, units and program behaviour.
        t.insert("enableCalculations", true);
        t.insert("modeMaxSPL", true);
        t.insert("modeWithoutAirAbsorption", false);
        t.insert("enableAM", true);
        t.insert("designFactor", 10);
        t.insert("measurementType", QString());
        t.insert("metric", true);
        t.insert("theme", QString());
        t.insert("checkForUpdates", false);
        t.insert("autoUpdatePrompt", none);
        // The updater's own feed address stands when this is not set.
        t.insert("autoUpdateURL", none);
        // The public half of the key the update manifest is signed with, as
        // juce::RSAKey writes it; without one no manifest is trusted.
        t.insert("updatePublicKey", QString());
        t.insert("networkAutoIdentify", true);
        // Wexa discovery: the group and port the devices listen on, and the interface
        // addresses to query from (none: every interface that is not a loopback one).
        t.insert("wexa/group", QStringLiteral("239.254.10.2"));
        t.insert("wexa/port", 6002);
        t.insert("wexa/interfaces", QString());
        // The firmware server of the Tarix amplifiers.
        t.insert("tarix/ftpUser", QStringLiteral("zbboTJR"));
        t.insert("tarix/ftpPassword", QStringLiteral("Provo37"));
        t.insert("tarix/ftpPort", 21);
        // The Kestor loudspeakers' direct link: the port of the host address query on
        // their Dante module and the TCP port of their main processor.
        t.insert("kestor/queryPort", 39030);
        t.insert("kestor/hostPort", 50001);
        t.insert("monitorMode", false);
        t.insert("inventory", none);
        // Catalogue facts the array assistant needs and the definitions do not state:
        // the subwoofer offered below the QK5 line on the ground, and the product-code
        // prefixes of the pole connectors.
        t.insert("qk5GroundStackSubwoofer", QStringLiteral("QK5-SUB"));
        t.insert("poleProductPrefixes", QStringList{QStringLiteral("ZPL-"), QStringLiteral("ZMP-")});
        // The Kestor models without a tilt sensor, whose diagnostics show no angle.
        t.insert("kestorModelsWithoutAngle",
                 QStringList{QStringLiteral("SILLO12"), QStringLiteral("SILLO15"), QStringLiteral("SILLO18"),
                             QStringLiteral("SILLO21"), QStringLiteral("SILLO24")});
        t.insert("currentFile", QString());
        t.insert("recentFilesList", none);
        t.insert("importDir", none);
        for (const char* key : {"geometry", "windowState", "freqRespWinGeometry", "freqRespWinState", "SplDisplay",
                                "Amplifiers"})
            t.insert(QString::fromLatin1(key), none);

        // Service tools.
        for (const char* part : {"brooklyn", "governor", "dsp1", "dsp2", "dsp3"})
            t.insert(QStringLiteral("resetMirt/") + QLatin1String(part), true);
        for (const char* key : {"workingDir", "clioExePath", "preset1", "preset2", "preset3", "preset4",
                                "factoryDefaults", "userDefaults"})
            t.insert(QStringLiteral("QK5_QC/") + QLatin1String(key), QString());

        // Internal switches.
        t.insert("internal", none);
        t.insert("logging", none);
        t.insert("betamode", none);
        // What the beta access code is derived from; kept as a setting so that no
        // build carries it as a constant.
        t.insert("betamodeKey", QStringLiteral("Zok Sonoplexis beta programme"));
        t.insert("debugDeviceList", false);
        t.insert("devtools", none);
        const QString detection = QStringLiteral("debug/SurfaceDetection/");
        t.insert(detection + "SPLTypeOverride", false);
        t.insert(detection + "SPLType", QString());
        t.insert(detection + "ShadowingOverride", false);
        t.insert(detection + "shadowing", QStringLiteral("none"));
        for (const char* key : {"showOrig", "showAverages", "showAveragesExtended", "showMinMax", "WideDetectionFix"})
            t.insert(detection + QLatin1String(key), false);
        t.insert(detection + "stepSize", 0.0);
        t.insert(detection + "sweepSize", 5.0f);
        return t;
    }();
    return table;
}

// Whether a stored value reads as the type of its default. INI files hold texts, so a
// hand-edited or damaged file can leave "abc" where a number belongs.
bool readsAs(const QVariant& stored, const QVariant& fallback)
{
    bool ok = true;
    switch (fallback.userType()) {
    case QMetaType::Int:
        stored.toInt(&ok);
        return ok;
    case QMetaType::Double:
    case QMetaType::Float:
        stored.toDouble(&ok);
        return ok;
    case QMetaType::Bool: {
        if (stored.userType() == QMetaType::Bool)
            return true;
        const QString text = stored.toString().trimmed();
        text.toLongLong(&ok);
        return ok || text.compare("true", Qt::CaseInsensitive) == 0 || text.compare("false", Qt::CaseInsensitive) == 0;
    }
    default:
        return true;
    }
}

} // namespace

WorkspaceSettings::WorkspaceSettings(QObject* parent)
    : QObject(parent),
      settings(new QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, organisation)),
      keyMapping(openKeyMapping())
{
    settings->installEventFilter(this);
}

WorkspaceSettings* WorkspaceSettings::instance()
{
    if (!theInstance)
        theInstance = new WorkspaceSettings(QCoreApplication::instance());
    return theInstance;
}

WorkspaceSettings* WorkspaceSettings::existingInstance()
{
    return theInstance;
}

void WorkspaceSettings::deleteInstance()
{
    delete theInstance;
}

WorkspaceSettings::~WorkspaceSettings()
{
    settings->removeEventFilter(this);
    delete settings;
    delete keyMapping;
    if (theInstance == this)
        theInstance = nullptr;
}

bool WorkspaceSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == settings && event->type() == QEvent::UpdateRequest)
        sendChangeMessage();
    return false;
}

QVariant WorkspaceSettings::value(const QString& key) const
{
    const QVariant fallback = defaultValue(key);
    const QVariant stored = settings->value(key);
    if (!stored.isValid() || (fallback.isValid() && !readsAs(stored, fallback)))
        return fallback;
    return stored;
}

QVariant WorkspaceSettings::defaultValue(const QString& key)
{
    if (key == QLatin1String("importDir")) {
        const QString current = theInstance ? theInstance->settings->value("currentFile").toString() : QString();
        if (!current.isEmpty())
            return QFileInfo(current).absolutePath();
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    // The measurements' debugging text exports, beside the user settings.
    if (key == QLatin1String("measurementExportFolder") && theInstance)
        return QFileInfo(theInstance->settings->fileName()).absolutePath() + QStringLiteral("/FFT");
    return defaults().value(key);
}
