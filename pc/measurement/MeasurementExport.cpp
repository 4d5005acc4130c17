/*
 * Writes a measurement's arrays as a text table in which time samples and frequency bins share
 * rows. exportText picks the first datum of each quantity and gives up before touching the disk
 * when there is nothing to write, then builds the path from exportFolder and exportFileName. Every
 * cell goes through column, so titles and numbers line up at one width.
 */
#include "measurement/MeasurementData.h"

#include "core/WorkspaceSettings.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace zok {

namespace {

const char exportFolderKey[] = "measurementExportFolder";
// A negative field width makes QString::arg pad on the right, which left-aligns the cells.
const int columnWidth = -20;
const double degreesPerRadian = 57.29577951308232;

QString column(const QString& text)
{
    return QStringLiteral("%1").arg(text, columnWidth);
}

// QString::arg formats a double in the C locale whatever the user's.
QString column(double value)
{
    return QStringLiteral("%1").arg(value, columnWidth);
}

} // namespace

QString CMeasurementData::exportFolder()
{
    const QString key = QString::fromLatin1(exportFolderKey);
    const QString chosen = WorkspaceSettings::instance()->value(key).toString();
    // An empty stored value counts as not chosen.
    return chosen.isEmpty() ? WorkspaceSettings::defaultValue(key).toString() : chosen;
}

QString CMeasurementData::exportFileName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // The slashes are already gone here: "../a" became ".._a" and now turns into "__a".
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    return safe + QStringLiteral(".txt");
}

bool CMeasurementData::exportText(const QString& name) const
{
    const CMeasurementDatum* signal = datum(CMeasurementDatum::SignalKey);
    const CMeasurementDatum* magnitude = datum(CMeasurementDatum::MagnitudeKey);
    const CMeasurementDatum* real = datum(CMeasurementDatum::RealKey);
    const CMeasurementDatum* imaginary = datum(CMeasurementDatum::ImaginaryKey);
    if (name.isEmpty() || !(signal || magnitude || real || imaginary))
        return false;
    const QString folder = exportFolder();
    if (!QDir().mkpath(folder))
        return false;
    QFile file(QDir(folder).filePath(exportFileName(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;

    QString header;
    for (const char* title : {"ms", "Amp", "Hz", "Mea", "Mag", "Phs"})
        header += column(QString::fromLatin1(title));
    file.write((header + QLatin1Char('\n')).toUtf8());

    // For 8 samples there are 5 bins, 0 to 4: rows 1 to 7 carry the signal, and rows 1 to 4 the
    // spectrum as well. Row 0 is not written, so a count of 0 leaves the header alone.
    const unsigned bins = sampleCount / 2 + 1;
    const unsigned rows = signal ? sampleCount : bins;
    const double msPerSample = sampleRate > 0 ? 1000.0 / double(sampleRate) : 0.0;
    const double hzPerBin = sampleRate > 0 && sampleCount > 0 ? double(sampleRate) / double(sampleCount) : 0.0;
    for (unsigned i = 1; i < rows; ++i) {
        QString line = column(double(i) * msPerSample) + column(signal ? signal->valueAt(i) : 0.0);
        if (i < bins) {
            line += column(double(i) * hzPerBin) + column(magnitude ? magnitude->valueAt(i) : 0.0);
            if (real && imaginary) {
                const double re = real->valueAt(i);
                const double im = imaginary->valueAt(i);
                double power = re * re + im * im;
                // log10 of 0 would be minus infinity; the smallest normal double gives about -3077
                // dB instead.
                if (power == 0.0)
                    power = std::numeric_limits<double>::min();
                line += column(10.0 * std::log10(power)) + column(std::atan2(im, re) * degreesPerRadian);
            }
        }
        file.write((line + QLatin1Char('\n')).toUtf8());
    }
    return file.error() == QFileDevice::NoError;
}

} // namespace zok
