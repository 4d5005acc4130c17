#include "definitions/DefinitionLibrary.h"

#include "core/WorkspaceSettings.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A line-array cabinet as the demo packages describe one: an operating mode with a
// flat 31-point option, a box, seven splays to its own kind and to a flybar, a hang mode.
std::string cabinetXml(int number)
{
    // Padded to four digits, so number 0 becomes DEMO-LA12-0000, the ident the timed loop looks
    // up.
    const QString ident = QString("DEMO-LA12-%1").arg(number, 4, 10, QChar('0'));
    QString points;
    // Third-octave steps: i = 0 gives 20 Hz, i = 3 gives 40 Hz and i = 30 gives 20480 Hz.
    for (int i = 0; i < 31; ++i)
        points += QString("<band frequency=\"%1\" db=\"0\" phase=\"0\"/>").arg(20.0 * std::pow(2.0, i / 3.0));
    QString splays;
    // Written in degrees here but stored in radians, so 10 becomes about 0.1745.
    for (const int degrees : {0, 1, 2, 3, 5, 7, 10}) {
        splays += QString("<splay><item>%1</item><angle>%2</angle><rotation>0</rotation><front_text>F</front_text>"
                          "<rear_text>R</rear_text></splay>")
                      .arg(ident)
                      .arg(degrees * M_PI / 180.0);
    }
    splays += "<splay><item>DEMO-FLY12</item><angle>0</angle><connects_below>false</connects_below></splay>";
    QString corners;
    // The index picks the signs, giving all eight corners once: i = 5 gives x = 550, y = -240, z =
    // -165.
    for (int i = 0; i < 8; ++i)
        corners += QString("<corner x=\"%1\" y=\"%2\" z=\"%3\"/>")
                       .arg(i & 2 ? -550 : 550)
                       .arg(i < 4 ? 240 : -240)
                       .arg(i & 1 ? -165 : 165);
    // The four texts go in with a single arg call, so a percent sign inside one of them would not
    // be taken for another placeholder.
    const QString xml =
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><zokdf status=\"release\" file_version=\"1.0.0\" "
                "file_format_version=\"2\"><item><ident>%1</ident><display_name>Demo Line Array 12</display_name>"
                "<acoustic_data><type>none</type><operating_modes><operating_mode><name>Demo Standard</name>"
                "<glo_file>standard.pglo</glo_file><bands><band><starting_frequency>60</starting_frequency>"
                "<ending_frequency>18000</ending_frequency><sensitivity>100</sensitivity><max_spl>138</max_spl>"
                "</band></bands><modifiers><modifier type=\"switch\" default=\"true\"><name>Flat</name>%2"
                "</modifier></modifiers></operating_mode></operating_modes></acoustic_data>"
                "<geometric_data><weight>38.5</weight>%3</geometric_data><connection_data>%4</connection_data>"
                "<hang_modes><hang_mode><name>Flown</name><holes><hole><name>A</name></hole></holes></hang_mode>"
                "</hang_modes></item></zokdf>")
            .arg(ident, points, corners, splays);
    return xml.toStdString();
}

// A per-user data folder holding the packages, for the life of the program.
class PackageFolder
{
public:
    explicit PackageFolder(int count)
    {
        // setPath affects only settings objects made afterwards, so it comes before the folder is
        // asked for.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.filePath("user"));
        const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
        for (int i = 0; i < count; ++i) {
            // The second entry's name must match the glo_file named in the XML.
            const std::string bytes = zipkit::testing::buildZip(
                {{"definition.xml", cabinetXml(i)}, {"standard.pglo", "placeholder engine model"}});
            zipkit::testing::writeFile(QDir(folder).filePath(QString("demo-%1.zokdf").arg(i)).toStdString(), bytes);
        }
    }

private:
    // Removes the folder and its packages when destroyed.
    QTemporaryDir settings;
};

void LoadAllDefinitionPackages(benchmark::State& state)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    // Built on the first call only, with that call's count. A second Arg on the registration would
    // still find the first number of packages.
    static PackageFolder folder(static_cast<int>(state.range(0)));
    zok::DefinitionLibrary* library = zok::DefinitionLibrary::instance();
    for (auto _ : state) {
        // Inside the timed loop, so the cost of unloading is part of the result.
        library->unload();
        library->loadAll();
        benchmark::DoNotOptimize(library->findByIdent("DEMO-LA12-0000"));
    }
    state.counters["definitions"] = static_cast<double>(library->definitions().size());
}

} // namespace

BENCHMARK(LoadAllDefinitionPackages)->Arg(200)->Unit(benchmark::kMillisecond);
