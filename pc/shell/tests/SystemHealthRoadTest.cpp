// The System Health dialog of the running program, opened from the status bar's
// health light, over a module bound to the simulated loudspeaker whose governor is
// then stopped.
#include "shell/tests/LoskModuleRoadWindow.h"

#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "service/dialogs/HealthWidget.h"
#include "service/dialogs/NetworkHealthStatusDialog.h"
#include "service/dialogs/SystemHealthWidget.h"
#include "shell/NetworkIndicators.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QLabel>
#include <QTest>

#include <csignal>

namespace zok {
namespace {

using testing::runEventLoopUntil;

// A governor that stops answering is counted silent after a dozen missed polls.
constexpr int healthFollowsWithinMs = 90000;

// Reaches into the open health dialog for the cell of the bound module and reads the colour it is
// really painted in.
class HealthRoadWindow : public testing::LoskModuleRoadWindow
{
protected:
    static ModuleHealthWidget* onlyModuleCell(NetworkHealthStatusDialog* dialog)
    {
        // Null for no cell and also for several, so a caller that polls goes on until exactly one
        // is there.
        const auto cells = dialog->systemHealthWidget()->arraysWidget()->findChildren<ModuleHealthWidget*>();
        return cells.size() == 1 ? cells.front() : nullptr;
    }

    static QColor barColour(ModuleHealthWidget* cell)
    {
        // Middle column, three pixels above the lower edge, where even the short bar of a silent
        // module is painted; higher up there is just the background.
        const QImage image = cell->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() - 3);
    }
};

TEST_F(HealthRoadWindow, TheLightOpensSystemHealthAndAStoppedGovernorTurnsItsCellRed)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    releaseDemoBindings();
    // The light shows for designs whose bound modules are steered; the demo's module
    // of this loudspeaker is not, so this test's copy of it is.
    ZokDefinitionFile steered(*DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk")));
    ASSERT_TRUE(steered.acousticData);
    steered.acousticData->steerable = true;
    // Registered before showBoundModule below, so that the module is made with the steerable
    // definition in the library.
    DefinitionLibrary::instance()->addDefinition(steered);
    NetworkLineArrayItem* module = nullptr;
    // Fills module through the reference. The wrapper is needed because a failed ASSERT inside the
    // helper would end the helper and not this test.
    ASSERT_NO_FATAL_FAILURE(showBoundModule(*device, module));

    auto* light = window->findChild<::NetworkHealthStatus*>(QStringLiteral("networkHealthStatus"));
    ASSERT_TRUE(light);
    ASSERT_TRUE(runEventLoopUntil(
        [&] {
            // The arrays must not be empty, since a light without any report has no impaired
            // module to count either.
            return light->isVisible() && !light->health().arrays.empty()
                   && light->health().impairedModuleCount() == 0;
        },
        healthFollowsWithinMs))
        << "the light shows the bound module's report: shown " << light->isVisible() << ", for the document "
        << light->state().shownForDocument << ", network " << light->state().networkRunning << ", reports "
        << light->state().reports.size() << ", impaired " << light->health().impairedModuleCount();
    QTest::mouseClick(light, Qt::LeftButton);
    NetworkHealthStatusDialog* dialog = light->healthDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("System Health"));
    EXPECT_EQ(dialog->size(), QSize(700, 400));
    ModuleHealthWidget* cell = nullptr;
    // The assignment inside the condition keeps the cell that ended the wait.
    ASSERT_TRUE(runEventLoopUntil([&] { return (cell = onlyModuleCell(dialog)) != nullptr; }, 5000));
    EXPECT_TRUE(cell->answering());
    // Full health is 1.0 and maps to the green checked next.
    EXPECT_EQ(cell->health(), 1.0f);
    EXPECT_EQ(healthColour(cell->health()), QColor(112, 173, 71));
    QTest::qWait(100);
    saveShot(dialog, QStringLiteral("system-health-answering"));

    // SIGKILL cannot be handled, so the governor ends without a word and the program can learn of
    // it just from missing answers. That is why the wait below has the long limit.
    network->governor().kill(SIGKILL);
    SystemHealthOverviewWidget* overview = dialog->overview();
    EXPECT_TRUE(runEventLoopUntil(
        [&] {
            // Looked up again on each poll, so that the check does not depend on the pointer found
            // before the governor stopped.
            cell = onlyModuleCell(dialog);
            return cell && !cell->answering() && cell->responsiveness() < 0.1f
                   && overview->notRespondingWarning()->isVisible();
        },
        healthFollowsWithinMs))
        << "the silent module is drawn red on grey: answering " << (cell && cell->answering()) << ", responsiveness "
        << (cell ? cell->responsiveness() : -1.0f) << ", row " << overview->notRespondingWarning()->isVisible();
    // The wait above is an EXPECT and lets the test go on after a timeout, so the cell may be null
    // here.
    ASSERT_TRUE(cell);
    const QImage image = cell->grab().toImage();
    // Grey near the top and red near the bottom together show a bar that has shrunk, not a cell
    // painted red all over.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(Qt::lightGray));
    const QColor bar = barColour(cell);
    // Limits instead of one exact colour, as the responsiveness is just known to be below 0.1 at
    // this point.
    EXPECT_GT(bar.red(), 190);
    EXPECT_LT(bar.green(), 110);
    const auto rows = overview->notRespondingWarning()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("Some modules are not responding.");
    }));
    QTest::qWait(100);
    saveShot(dialog, QStringLiteral("system-health-silent"));
    dialog->close();
}

} // namespace
} // namespace zok
