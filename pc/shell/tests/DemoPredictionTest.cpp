#include "shell/tests/DemoLevelsFixture.h"

#include <QTextStream>

namespace zok::testing {
namespace {

// The committed levels: one line per microphone or surface, its kind, its name and
// its level, separated by tabs.
DemoLevels readLevels(const QString& path)
{
    DemoLevels levels;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return levels;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() != 3 || fields[0].startsWith(QLatin1Char('#')))
            continue;
        auto& kind = fields[0] == QLatin1String("microphone") ? levels.microphones : levels.surfaces;
        kind[fields[1]] = fields[2].toDouble();
    }
    return levels;
}

void writeLevels(const QString& path, const DemoLevels& levels)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    QTextStream out(&file);
    out << "# The demo project's predicted levels in dB; see DemoPredictionTest.cpp.\n";
    for (const auto& [name, level] : levels.microphones)
        out << "microphone\t" << name << '\t' << QString::number(level, 'f', 4) << '\n';
    for (const auto& [name, level] : levels.surfaces)
        out << "surface\t" << name << '\t' << QString::number(level, 'f', 4) << '\n';
}

using DemoPrediction = DemoLevelsWindow;

// The demo as the program predicts it, against levels kept from an earlier run: a
// change of the prediction shows here. Where a change is meant, run this test with
// SONOPLEXIS_WRITE_DEMO_LEVELS=1 to write the file anew, and commit it.
TEST_F(DemoPrediction, TheDemosLevelsAreTheCommittedOnes)
{
    ASSERT_TRUE(openDemo());
    ASSERT_TRUE(waitForPrediction());
    const DemoLevels shown = shownLevels();
    ASSERT_FALSE(shown.microphones.empty());
    ASSERT_FALSE(shown.surfaces.empty());
    const QString committed = QStringLiteral(DEMO_LEVELS_FILE);
    if (qEnvironmentVariableIsSet("SONOPLEXIS_WRITE_DEMO_LEVELS")) {
        writeLevels(committed, shown);
        return;
    }
    const DemoLevels expected = readLevels(committed);
    ASSERT_FALSE(expected.microphones.empty()) << "no levels in " << committed.toStdString();
    expectSameLevels(shown, expected, "against the committed levels");
}

} // namespace
} // namespace zok::testing
