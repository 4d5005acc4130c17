// The running program's way to a module's acoustic measurements: a double click
// on the road loudspeaker's module item in the network view opens its
// diagnostics window with the sweep table on its own page.
#include "shell/tests/LoskModuleRoadWindow.h"

#include "service/dialogs/MicSweepWidget.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace zok {
namespace {

using testing::doubleClick;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MeasurementsRoadWindow : public testing::LoskModuleRoadWindow
{
};

TEST_F(MeasurementsRoadWindow, TheModuleItemOpensItsDiagnosticsWithTheAcousticMeasurements)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(true);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    NetworkLineArrayItem* module = nullptr;
    // A failed ASSERT inside the helper returns from the helper alone; this wrapper ends the test
    // too, before the null module could be used.
    ASSERT_NO_FATAL_FAILURE(showBoundModule(*device, module));

    doubleClick(module);
    QWidget* diagnostics = module->diagnosticsWindow();
    ASSERT_TRUE(diagnostics);
    auto* tabs = diagnostics->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    // Asks whether the tabs would show along with the window, whatever the window's own state.
    EXPECT_TRUE(tabs->isVisibleTo(diagnostics));
    // The page is found by its title, so the order of the tabs may change; -1 remains when none
    // matches and stops the test below.
    int page = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Acoustic Measurements"))
            page = i;
    ASSERT_GE(page, 0);
    // The page has to be current before the button checks: on a hidden page the calibrate button
    // would count as invisible whatever its own state.
    tabs->setCurrentIndex(page);
    auto* table = tabs->widget(page)->findChild<MicSweepWidget*>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 14);
    EXPECT_EQ(table->item(0, MicSweepWidget::ProgressColumn)->text(), QStringLiteral("Not Started"));
    auto* measure = tabs->widget(page)->findChild<QPushButton*>(QStringLiteral("micSweepPushButton"));
    auto* cancel = tabs->widget(page)->findChild<QPushButton*>(QStringLiteral("cancelMicSweepPushButton"));
    ASSERT_TRUE(measure && cancel);
    EXPECT_TRUE(measure->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(tabs->widget(page)->findChild<QPushButton*>(QStringLiteral("calibratePushButton"))->isVisibleTo(tabs));
    diagnostics->resize(1200, 620);
    // Runs the event loop so that the new size is laid out and painted before the picture is
    // taken.
    QTest::qWait(100);
    saveShot(diagnostics, QStringLiteral("module-acoustic-measurements"));
    diagnostics->close();
}

} // namespace
} // namespace zok
