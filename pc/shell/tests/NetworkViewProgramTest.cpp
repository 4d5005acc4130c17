// The network view of the running program against a simulated Tarix amplifier on
// loopback: the main window's Connect, its network view, and the meters of the
// processor bound to the amplifier, which the processor's status lamp connects.
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/DemoProducts.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "resources/Resources.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGraphicsView>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;

const QString ampMac = QStringLiteral("00:1D:C1:0A:0B:02");
constexpr quint64 ampMacBits = 0x001DC10A0B02ull;
constexpr win::IPAddr ampAddress = 0x7F000002;
constexpr int waitMs = 15000;
// The level objects of input 1 and output 2 of the demo amplifier.
constexpr int input1Level = 101;
constexpr int output2Level = 601;
constexpr int levelMethod = 1;

QString levelHex(double decibels)
{
    const quint32 raw = TovraParameterXML::rawFromVariant(tarix::DataType::dB, decibels);
    return QString::number(raw, 16).rightJustified(4, QLatin1Char('0'));
}

class NetworkViewInTheProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        QCoreApplication::setApplicationVersion(versionString(4));
        writeDemoProducts();
        registerTovraProcessorClasses();
    }
    static void TearDownTestSuite() { removeDemoProducts(); }

    void SetUp() override
    {
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        // As after an earlier start: no first-start dialogs.
        settings->setValue(QStringLiteral("inventory"), QStringList{demoTovraAmplifier});
        settings->setValue(QStringLiteral("designFactor"), 10);

        // The simulated amplifier answers for the demo product's own parameter file.
        const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(demoTovraAmplifier);
        ASSERT_TRUE(product && product->networkData);
        QFile parameters(folder.filePath(QStringLiteral("parameters.xml")));
        ASSERT_TRUE(parameters.open(QIODevice::WriteOnly));
        parameters.write(product->readPackageEntryString(product->networkData->param_file).toUtf8());
        parameters.close();
        sim = std::make_unique<SimTarixProcess>(QStringList{
            "address=127.0.0.2;name=Amp1;modelname=KVQ7120;devname=Demo;firmware=1638;params=" + parameters.fileName()});
        ASSERT_TRUE(sim->started()) << sim->printed().join('\n').toStdString();
        settings->setValue(QStringLiteral("wexa/group"), QStringLiteral("127.0.0.2"));
        settings->setValue(QStringLiteral("wexa/port"), sim->discoveryPort());
        settings->setValue(QStringLiteral("wexa/interfaces"), QStringLiteral("127.0.0.1"));
        win::setNeighbourTable(&neighbours);

        // A dialog the binding might open is closed and noted.
        QObject::connect(&dialogs, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogTitles << dialog->windowTitle();
                dialog->reject();
            }
        });
        dialogs.start(20);

        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (window) {
            trigger("actionDisconnect");
            window.reset();
        }
        win::setNeighbourTable(nullptr);
        sim.reset();
    }

    void trigger(const char* name)
    {
        auto* action = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
        QApplication::processEvents();
    }

    NetworkProcessor* processorItem() const
    {
        for (QGraphicsItem* item : window->networkView()->scene()->items()) {
            if (auto* processor = dynamic_cast<NetworkProcessor*>(item))
                return processor;
        }
        return nullptr;
    }

    // The colour at a height of the bar, as a fraction from its bottom.
    QColor barColour(const NetAudioMeter* bar, double fromBottom) const
    {
        QGraphicsView* view = window->networkView()->graphicsView();
        const QRectF rect = bar->barRect();
        const QPointF point(rect.center().x(), rect.bottom() - fromBottom * rect.height());
        return view->viewport()->grab().toImage().pixelColor(view->mapFromScene(bar->mapToScene(point)));
    }

    const QHash<win::IPAddr, quint64> neighbours{{ampAddress, ampMacBits}};
    QTemporaryDir folder;
    std::unique_ptr<SimTarixProcess> sim;
    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    std::unique_ptr<Sonoplexis> window;
    QTimer dialogs;
    QStringList dialogTitles;
};

TEST_F(NetworkViewInTheProgram, TheBoundAmplifierFeedsTheMetersOnceItConnects)
{
    Model* document = window->currentModel();
    ASSERT_TRUE(document);
    Processor* amplifier = createProcessor(demoTovraAmplifier, document);
    ASSERT_TRUE(amplifier && amplifier->networkDevice());
    ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(ampMac, QStringLiteral("Demo")));
    document->addProcessor(amplifier);

    trigger("actionConnect");
    trigger("actionShowNetworkView");
    ASSERT_EQ(window->workArea()->currentWidget(), reinterpret_cast<QWidget*>(window->networkView()));

    NetworkProcessor* item = processorItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pos(), QPointF(4, 5));
    NetworkMeterBank* bank = item->meterBank();
    QStringList titles;
    for (const NetworkLabelledMeter* meter : bank->meters())
        titles << meter->title().text;
    EXPECT_EQ(titles, QStringList({"A", "B", "C", "D", "1", "2", "3", "4"}));

    // Until the amplifier answers the meters stay inactive; the item's status lamp
    // then connects it.
    const NetAudioMeter* input1 = bank->meters()[0]->bar();
    const NetAudioMeter* output2 = bank->meters()[5]->bar();
    EXPECT_EQ(barColour(input1, 0.5), QColor(0, 64, 0));
    OnlineDevice* device = nullptr;
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return (device = OnlineDeviceManager::instance()->findTarixDevice(ampMac)) != nullptr; }, waitMs));
    ASSERT_TRUE(runEventLoopUntil([&] { return item->isAttached(); }, waitMs));
    EXPECT_EQ(barColour(input1, 0.5), QColor(64, 64, 64));

    // The bar's own scale runs from -15 to 25 dB.
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(levelMethod).arg(levelHex(-3))));
    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3").arg(output2Level).arg(levelMethod).arg(levelHex(-10))));
    ASSERT_TRUE(runEventLoopUntil([&] { return input1->level() == -3 && output2->level() == -10; }, waitMs));
    runEventLoopFor(100);
    EXPECT_EQ(barColour(input1, 0.25).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(barColour(input1, 0.35), QColor(64, 64, 64));
    EXPECT_EQ(barColour(output2, 0.1).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(barColour(output2, 0.2), QColor(64, 64, 64));
    saveShot(window.get(), QStringLiteral("network-view-amplifier"));

    ASSERT_TRUE(sim->command(QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(levelMethod).arg(levelHex(-12))));
    ASSERT_TRUE(runEventLoopUntil([&] { return input1->level() == -12; }, waitMs));

    // Disconnected, the meters let go and show the inactive colours again.
    device->disconnectDevice();
    ASSERT_TRUE(runEventLoopUntil([&] { return !item->isAttached(); }, waitMs));
    EXPECT_EQ(barColour(input1, 0.5), QColor(0, 64, 0));
    EXPECT_DOUBLE_EQ(input1->levelFraction(), 0);
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
