#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"

#include "win/DebugOutput.h"
#include "win/Registry.h"

#include <juce_cryptography/juce_cryptography.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QVariant setting(const char* key)
{
    return WorkspaceSettings::instance()->value(QString::fromLatin1(key));
}

juce::File existingFolderOf(const QString& settingsFile)
{
    const QString folder = QFileInfo(settingsFile).absolutePath();
    QDir().mkpath(folder);
    return juce::File(folder.toStdString());
}

QString betaModeCode()
{
    const QString key = setting("betamodeKey").toString();
    const QByteArray material = (key + QLatin1Char('/') + QCoreApplication::applicationVersion()).toUtf8();
    const juce::SHA256 hash(material.constData(), size_t(material.size()));
    return QString::fromStdString(hash.toHexString().substring(0, 10).toStdString());
}

} // namespace

bool isMetric()
{
    return setting("metric").toBool();
}

bool isInternalMode()
{
    return WorkspaceSettings::instance()->value("internal").toBool();
}

int loggingLevel()
{
    const QVariant stored = WorkspaceSettings::instance()->settings->value("logging");
    if (!stored.isValid())
        return 0;
    return std::max(0, stored.toInt());
}

bool isLoggingEnabled()
{
    return isInternalMode() || loggingLevel() > 0;
}

bool isBetaModeEnabled()
{
    return isInternalMode() || checkBetaModeCode(setting("betamode").toString());
}

bool checkBetaModeCode(const QString& code)
{
    return !code.isEmpty() && code.compare(betaModeCode(), Qt::CaseInsensitive) == 0;
}

bool isDebugDeviceListEnabled()
{
    return isInternalMode() && setting("debugDeviceList").toBool();
}

juce::File settingsDirectory()
{
    return existingFolderOf(WorkspaceSettings::instance()->settings->fileName());
}

juce::File systemSettingsDirectory()
{
    const QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Zok Sonoplexis"),
                           QStringLiteral("Zok Sonoplexis"));
    return existingFolderOf(system.fileName());
}

std::vector<unsigned> parseVersionNumbers(const QString& version)
{
    std::vector<unsigned> numbers;
    if (version.isEmpty())
        return numbers;
    unsigned current = 0;
    for (const QChar c : version) {
        if (c == QLatin1Char('.')) {
            numbers.push_back(current);
            current = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current = current * 10 + unsigned(c.unicode() - '0');
        } else {
            return {};
        }
    }
    numbers.push_back(current);
    return numbers;
}

int compareVersions(const QString& first, const QString& second)
{
    const QStringList a = first.split(QLatin1Char('.'));
    const QStringList b = second.split(QLatin1Char('.'));
    // Parts are read as 64-bit numbers and the difference is capped to the int
    // range, so a long part still compares as the larger one and nothing overflows.
    constexpr quint64 cap = quint64(std::numeric_limits<int>::max());
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const qint64 x = a.at(i).toLongLong();
        const qint64 y = b.at(i).toLongLong();
        if (y > x)
            return int(std::min(quint64(y) - quint64(x), cap));
        if (x > y)
            return -int(std::min(quint64(x) - quint64(y), cap));
    }
    return b.size() - a.size();
}

double dpiScale(double value)
{
    static const double factor = screenLogicalDpi / 96.0;
    return value * factor;
}

int dpiScaleRounded(double value)
{
    return int(std::round(dpiScale(value)));
}

QPointF scalePointToScreen(const QPointF& point)
{
    return point * (screenLogicalDpi / 96.0);
}

QPointF scalePointFromScreen(const QPointF& point)
{
    return point * (96.0 / screenLogicalDpi);
}

bool isWindowsLightTheme()
{
    std::uint32_t value = 0;
    const long error = win::readRegistryDword(
        win::RegistryRoot::CurrentUser, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QStringLiteral("AppsUseLightTheme"), value);
    if (error != win::errorSuccess) {
        win::outputDebugString(QStringLiteral("ERROR: accessing AppsUseLightTheme key failed: %1\n").arg(error));
        return true;
    }
    return value == 1;
}
