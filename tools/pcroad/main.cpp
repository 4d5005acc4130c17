// The main job until the application shell exists: one simulated loudspeaker
// on the simulated Dante network, and the PC program's Dante layer writing
// named parameters to its governor through the bridge, each step printed as
// it happens.
#include "juce/JuceMessageBridge.h"
#include "pcroad/PcRoadSteps.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// How often the daemons' consoles are shown while the PC works.
const int echoPeriodMs = 20;

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GOVERNOR BRIDGE HUB\n", argv[0]);
        return 2;
    }
    // The pipe and the daemons' sockets are Unix sockets under this folder,
    // whose paths must stay short.
    char pattern[] = "/tmp/sonoplexis-pcroad-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string base = pattern;
    const QString baseFolder = QString::fromStdString(base);
    zok::testing::keepSettingsIn(QDir(baseFolder).filePath(QStringLiteral("pc")));

    int status = 1;
    {
        QCoreApplication app(argc, argv);
        zok::JuceMessageBridge bridge;
        sim::SimNetwork network({argv[1], argv[2], argv[3]}, base);
        if (network.ready()) {
            QTimer echo;
            QObject::connect(&echo, &QTimer::timeout, [&network] { network.echo(0); });
            echo.start(echoPeriodMs);
            const QString hub = QStringLiteral("127.0.0.1:%1").arg(network.hubPort());
            status = zok::pcroad::runPcSteps(hub, baseFolder) ? 0 : 1;
            echo.stop();
        }
        network.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return status;
}
