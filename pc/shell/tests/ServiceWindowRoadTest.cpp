// The service window of a loudspeaker module in the running program, opened from
// the network view against the simulated loudspeaker on the simulated hub, and the
// log it exports opened again through File > Open.
#include "shell/tests/LoskModuleRoadWindow.h"

#include "model/LineArrayItem.h"
#include "network/DeviceListModel.h"
#include "network/NetworkView.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "service/dialogs/LogWidget.h"
#include "service/dialogs/MaintenanceWidget.h"
#include "shell/tests/OnlineDeviceRows.h"
#include "sim/loudspeaker/SimNetwork.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace zok {
namespace {

using testing::doubleClick;
using testing::runEventLoopUntil;

// A fetch over the SPI pipe on a loaded machine.
constexpr int shownWithinMs = 60000;

// Adds only a table search; the window, the loudspeaker, the temporary folder and the queued
// prompt answers come from the base fixture.
class ServiceRoadWindow : public testing::LoskModuleRoadWindow
{
protected:
    // Matches the whole cell text. Cells without an item are null in a QTableWidget and are passed
    // over, so this can be polled while a table is still filling.
    static bool rowsHave(const QTableWidget& table, int column, const QString& text)
    {
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, column) && table.item(row, column)->text() == text)
                return true;
        return false;
    }
};

TEST_F(ServiceRoadWindow, TheModuleItemReachesItsServiceAreasAndItsExportedLogOpensInTheViewer)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    NetworkLineArrayItem* module = nullptr;
    // Fills module through the reference; the wrapper stops the test if the helper fails, before
    // the null pointer could be used.
    ASSERT_NO_FATAL_FAILURE(showBoundModule(*device, module));

    doubleClick(module);
    QWidget* service = module->diagnosticsWindow();
    ASSERT_TRUE(service);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(service));
    auto* tabs = service->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    auto* maintenance = service->findChild<MaintenanceWidget*>();
    ASSERT_TRUE(maintenance);
    // The rows come from the device, hence the long wait. A miss is not fatal, so the log is still
    // tested.
    EXPECT_TRUE(runEventLoopUntil([&] { return maintenance->rowCount() == 14; }, shownWithinMs));
    auto* notes = service->findChild<QPlainTextEdit*>(QStringLiteral("textEditNotes"));
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->isVisible());

    QWidget* errors = service->findChild<QWidget*>(QStringLiteral("errorLogTab"));
    ASSERT_TRUE(errors);
    tabs->setCurrentWidget(errors);
    // Searched below the error tab and not the whole window, so a log widget on another tab cannot
    // be picked up.
    auto* log = errors->findChild<LogWidget*>();
    ASSERT_TRUE(log);
    // Column 1 is the one headed "LF1", as the viewer's header check below shows.
    ASSERT_TRUE(runEventLoopUntil([&] { return rowsHave(*log, 1, QStringLiteral("Start up Gov")); }, shownWithinMs));
    QTest::qWait(100);
    saveShot(service, QStringLiteral("service-window-error-log"));

    const QString exported = folder.filePath(QStringLiteral("errors.zoklog"));
    // Queued before the click, because the export runs inside it and the file is opened right
    // afterwards.
    prompts.answers << exported;
    auto* exportButton = errors->findChild<QPushButton*>(QStringLiteral("errorExportLogButton"));
    ASSERT_TRUE(exportButton);
    // A disabled button would ignore the click, and the failure would only show later as a file
    // that cannot be opened.
    ASSERT_TRUE(exportButton->isEnabled());
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the end of the file is compared, so content ahead of the log data is allowed but not
    // checked.
    EXPECT_TRUE(file.readAll().endsWith(log->logData()));

    // The answer is queued once more, this time for the file prompt of fileOpen.
    prompts.answers << exported;
    window->fileOpen();
    auto* viewer = window->findChild<QDialog*>(QStringLiteral("logFileDialog"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    // The title has the file name without its folder, followed by the device's name.
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Zok Log: errors.zoklog - ") + device->name());
    auto* shown = viewer->findChild<LogWidget*>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->horizontalHeaderItem(1)->text(), "LF1");
    EXPECT_EQ(shown->horizontalHeaderItem(14)->text(), "HF8");
    // The reopened log must have as many rows as the one in the service window, which is still
    // open for comparison.
    EXPECT_EQ(shown->rowCount(), log->rowCount());
    EXPECT_TRUE(rowsHave(*shown, 1, QStringLiteral("Start up Gov")));
    QTest::qWait(100);
    saveShot(viewer, QStringLiteral("service-log-viewer"));
    service->close();
}

TEST_F(ServiceRoadWindow, TheModuleItemAndItsOnlineDevicesEntryOpenOneWindowWithTheItemsBinding)
{
    window->findChild<QAction*>(QStringLiteral("actionConnect"))->trigger();
    DanteDevice* device = loudspeaker(false);
    ASSERT_TRUE(device) << "the loudspeaker was not listed with Losk specifics";
    NetworkLineArrayItem* module = nullptr;
    ASSERT_NO_FATAL_FAILURE(showBoundModule(*device, module));

    doubleClick(module);
    // The window deletes itself after closing. A QPointer turns null then, which the wait below
    // relies on; a plain pointer would dangle.
    QPointer<QWidget> service = module->diagnosticsWindow();
    ASSERT_TRUE(service);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(service));
    auto* dialog = qobject_cast<DiagnosticViewDialog*>(service.data());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->danteDevice(), device);
    EXPECT_EQ(dialog->binding(), module->item()->networkDevice()) << "the item's binding, not the item";
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Diagnostics: ") + device->name());
    QTest::qWait(200);
    saveShot(service, QStringLiteral("service-window-losk-module"));
    service->close();
    // The first window has to be gone before the tree is used, or the count of open dialogs below
    // could include it.
    ASSERT_TRUE(runEventLoopUntil([&] { return service.isNull(); }, 5000));

    NetworkView* view = window->networkView();
    QStandardItem* entry = testing::rowEndingWith(view->deviceListModel()->invisibleRootItem(), device->name());
    ASSERT_TRUE(entry);
    // visualRect gives viewport coordinates, so the row must be scrolled into view for the clicks
    // to land on it.
    view->treeView()->scrollTo(entry->index());
    const QPoint centre = view->treeView()->visualRect(entry->index()).center();
    // An item view accepts a double click only on the row that was last pressed, so a plain click
    // goes first.
    QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->treeView()->viewport(), Qt::LeftButton, {}, centre);
    // Exactly one dialog: the double click in the tree must open a window, and no second one
    // beside it.
    ASSERT_EQ(DiagnosticViewDialog::openDialogs().size(), 1);
    DiagnosticViewDialog* fromTree = DiagnosticViewDialog::openDialogs().front();
    EXPECT_EQ(fromTree->danteDevice(), device);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fromTree));
    fromTree->close();
}

} // namespace
} // namespace zok
