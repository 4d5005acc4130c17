// Smoke check of the core services until the application exists: where the settings
// live, what they read, and the tables built at start.
#include "core/StartupTables.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"
#include "juce/JuceMessageBridge.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// The text is passed as an argument to "%s", not as the format, so a percent sign in a path or
// label prints as it stands.
void print(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
}

// Reads the id as up to eight characters packed into one integer, the most significant byte first.
// Zero bytes are skipped, wherever they stand: 0x4142 has six leading zero bytes, then 0x41 and
// 0x42, and gives "AB". An id of 0 gives an empty text.
QString modelIdText(std::uint64_t id)
{
    QString text;
    for (int shift = 56; shift >= 0; shift -= 8)
        if (const char c = char((id >> shift) & 0xff))
            text += QLatin1Char(c);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zok::JuceMessageBridge bridge;
    auto* workspace = WorkspaceSettings::instance();

    print(QStringLiteral("Settings store: %1").arg(workspace->settings->fileName()));
    print(QStringLiteral("Key mapping store: %1").arg(workspace->keyMapping->fileName()));
    print(QStringLiteral("Per-user data folder: %1")
              .arg(QString::fromStdString(settingsDirectory().getFullPathName().toStdString())));
    // 3048 mm is exactly 10 feet, a length that is easy to check by eye in either system of units.
    print(QStringLiteral("metric=%1 designFactor=%2 interpolation=%3 -> 3048 mm reads %4")
              .arg(isMetric())
              .arg(workspace->value("designFactor").toInt())
              .arg(workspace->value("interpolation").toInt())
              .arg(formatLength(3048.0f, 1)));

    print(QStringLiteral("\nHaverstrand GPIO pins:"));
    for (const zok::GpioPin& pin : zok::haverstrandGpioPins) {
        QStringList options;
        for (const zok::GpioPinOption& option : pin.options)
            options << option.label;
        // A pin without a parameter path shows "-". The last two texts go through one arg call, so
        // a percent sequence in the path is not taken for the place of the options.
        print(QStringLiteral("  %1 %2: %3").arg(pin.pin).arg(pin.parameterPath.value_or("-"), options.join(", ")));
    }
    QStringList types;
    for (const zok::TarixObjectTypeName& entry : zok::tarixObjectTypeNames)
        if (!entry.name.isEmpty())
            types << QStringLiteral("%1=%2").arg(entry.name).arg(entry.type);
    print(QStringLiteral("Tarix object types: %1").arg(types.join(", ")));
    QStringList units;
    for (const zok::TarixUnitName& entry : zok::tarixUnitNames)
        if (!entry.name.isEmpty())
            units << QStringLiteral("%1=%2").arg(entry.name).arg(entry.code);
    print(QStringLiteral("Tarix units: %1").arg(units.join(", ")));
    QStringList zoom;
    // The default six significant digits hide the noise of widening: 0.1f becomes 0.10000000149 as
    // a double and still prints as 0.1.
    for (float step : zok::drawingViewerZoomSteps)
        zoom << QString::number(double(step));
    print(QStringLiteral("Drawing zoom steps: %1").arg(zoom.join(" ")));
    QStringList models;
    for (std::uint64_t id : zok::kestorModelIds)
        models << modelIdText(id);
    print(QStringLiteral("Kestor models: %1").arg(models.join(" ")));
    QStringList colours;
    // The table supplies just the names here; the values come through themeColor, so the lookup by
    // name is exercised as well.
    for (const zok::ThemeColor& colour : zok::defaultThemeColors)
        colours << QStringLiteral("%1=%2").arg(colour.name, zok::themeColor(colour.name).name());
    print(QStringLiteral("Theme colours: %1").arg(colours.join(", ")));

    // The settings go while the application object and the bridge still exist; those two are
    // destroyed afterwards, when main returns.
    WorkspaceSettings::deleteInstance();
    return 0;
}
