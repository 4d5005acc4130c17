// Find Me in the running program: the Tools menu's action opens the form
// over the document's array groups, and over the simulated device list with
// the simulated measurement program on loopback a run places the microphone
// where the queued delays say it stands.
#include "shell/tests/DocumentWindowFixture.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "measurement/Trilateration.h"
#include "measurement/tests/SimDelayMeterProcess.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "service/dialogs/tests/MirtTestProduct.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

namespace zok::testing {
namespace {

class FindMeProgram : public DocumentWindow
{
protected:
    static void SetUpTestSuite()
    {
        DocumentWindow::SetUpTestSuite();
        addMirtProduct();
    }

    void SetUp() override
    {
        DocumentWindow::SetUp();
        Model& model = *window->currentModel();
        auto* group = new LineArrayGroup();
        group->setName("Block");
        model.addArray(group);
        for (int c = 0; c < 2; ++c) {
            columns[c] = new LineArray(group);
            columns[c]->setName(c == 0 ? "Left" : "Right");
            ASSERT_TRUE(group->addColumn(columns[c]));
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(columns[c]->addItemForProduct(QLatin1String(mirtProduct()), -1, false, false));
            columns[c]->setHangPoint(Point3D(0.0f, c == 0 ? -4000.0f : 4000.0f, 9000.0f));
        }
        auto* lone = new LineArray();
        lone->setName("Lone");
        model.addArray(lone);
    }

    // Opens Find Me from the Tools menu; the action runs with the form once it shows.
    void openFindMe(const std::function<void(QDialog*)>& use)
    {
        QAction* findMe = window->findChild<QAction*>(QStringLiteral("actionFindMe"));
        ASSERT_TRUE(findMe);
        EXPECT_EQ(findMe->text(), QStringLiteral("Find Me (Trilateration)..."));
        bool inTools = false;
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
            if (menu->title().remove(QLatin1Char('&')) == QLatin1String("Tools"))
                inTools = inTools || menu->actions().contains(findMe);
        EXPECT_TRUE(inTools);
        bool shown = false;
        whenModal<QDialog>([&](QDialog* form) {
            shown = true;
            use(form);
        });
        findMe->trigger();
        EXPECT_TRUE(shown);
    }

    LineArray* columns[2] = {};
};

TEST_F(FindMeProgram, ToolsFindMeOpensTheFormOverTheGroupsColumns)
{
    for (const bool internal : {true, false}) {
        SCOPED_TRACE(internal);
        WorkspaceSettings::instance()->settings->setValue("internal", internal);
        QString title;
        QString name;
        QStringList lists[2];
        bool debug = !internal;
        openFindMe([&](QDialog* form) {
            title = form->windowTitle();
            name = form->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->text();
            for (int c = 0; c < 2; ++c) {
                auto* combo = form->findChild<QComboBox*>(QStringLiteral("column%1ComboBox").arg(c + 1));
                for (int i = 0; i < combo->count(); ++i)
                    lists[c] << combo->itemText(i);
            }
            debug = form->findChild<QGroupBox*>(QStringLiteral("debugGroupBox"))->isVisible();
            form->reject();
        });
        EXPECT_EQ(title, QStringLiteral("Find Me"));
        EXPECT_EQ(name, QStringLiteral("Internal"));
        for (const QStringList& list : lists)
            EXPECT_EQ(list, (QStringList{QStringLiteral("Left"), QStringLiteral("Right")}));
        EXPECT_EQ(debug, internal);
    }
}

TEST_F(FindMeProgram, ARunOverTheSimulatedDevicesPlacesTheMicrophoneWithinACentimetre)
{
    QSettings* settings = WorkspaceSettings::instance()->settings;
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    const QString folder = zok::testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis");
    QDir().mkpath(folder);
    QFile list(folder + QStringLiteral("/DebugDeviceList.ini"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=MIRTA, MIRTB, MIRTC\n");
    list.close();
    DanteManager::instance()->worker()->buildSimulatedDevices();
    LineArrayItem* measured[3] = {columns[0]->items()[0], columns[1]->items()[0], columns[1]->items()[1]};
    const char* names[3] = {"MIRTA", "MIRTB", "MIRTC"};
    for (int i = 0; i < 3; ++i) {
        DanteDevice* device = DanteManager::instance()->getDevice(QLatin1String(names[i]));
        ASSERT_TRUE(device) << names[i];
        ASSERT_TRUE(measured[i]->networkDevice()->setDeviceFromTexts(device->id(), device->name()));
    }

    SimDelayMeterProcess meter;
    ASSERT_TRUE(meter.start());
    settings->setValue("smaart/listenPort", 0);
    settings->setValue("smaart/discoveryTarget", QStringLiteral("127.0.0.1:%1").arg(meter.discoveryPort));
    // distance / c x 1000 + 2.3 ms for each module, three tries each.
    const Point3D microphone(14.0f, 2.5f, 1.6f);
    const double c = speedOfSound(window->currentModel()->venue()->temperature());
    for (LineArrayItem* module : measured) {
        const Point3D p = dynamic_cast<LineArray*>(module->parent())->itemPosition(module, true);
        const double distance =
            std::sqrt(std::pow(p.x / 1000.0 - microphone.x, 2) + std::pow(p.y / 1000.0 - microphone.y, 2)
                      + std::pow(p.z / 1000.0 - microphone.z, 2));
        for (int t = 0; t < 3; ++t)
            ASSERT_TRUE(meter.command(QStringLiteral("delay %1").arg(distance / c * 1000.0 + 2.3, 0, 'g', 12)));
    }

    openFindMe([&](QDialog* form) {
        form->findChild<QComboBox*>(QStringLiteral("column2ComboBox"))->setCurrentIndex(1);
        form->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        zok::testing::runEventLoopUntil([&] { return boxes.titles().contains(QStringLiteral("Success"))
                                       || boxes.titles().contains(QStringLiteral("Failed"))
                                       || boxes.titles().contains(QStringLiteral("Error")); },
                          120000);
        form->accept();
    });
    EXPECT_TRUE(boxes.titles().contains(QStringLiteral("Success")))
        << boxes.titles().join(QLatin1String(", ")).toStdString() << "\n"
        << meter.printed();
    EXPECT_FALSE(boxes.titles().contains(QStringLiteral("Error")) || boxes.titles().contains(QStringLiteral("Failed")));
    const SpotMeasure* found = nullptr;
    for (const SpotMeasure* spot : window->currentModel()->venue()->spotMeasures())
        if (spot->name() == QLatin1String("Find Me Result"))
            found = spot;
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->position().x, microphone.x * 1000.0f, 10.0f);
    EXPECT_NEAR(found->position().y, microphone.y * 1000.0f, 10.0f);
    EXPECT_NEAR(found->position().z, microphone.z * 1000.0f, 10.0f);
    EXPECT_EQ(meter.requests().size(), 9);
}

} // namespace
} // namespace zok::testing
