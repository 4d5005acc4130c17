/*
 * Runs the SPL distribution dialog from its menu action and checks that it is modal, samples,
 * belongs to the window and is deleted after Done. The trigger blocks until the dialog closes, so
 * a timer started beforehand does the user's part from inside the dialog's event loop.
 */
#include "shell/tests/DocumentWindowFixture.h"

#include "results/SPLDistributionDialog.h"
#include "results/SPLSamplerThread.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace zok::testing {
namespace {

using SplDistributionCommand = DocumentWindow;

TEST_F(SplDistributionCommand, TheToolsMenuRunsTheDialogModallyAndDropsItAfter)
{
    auto* command = window->findChild<QAction*>(QStringLiteral("actionSPL_Distribution_Chart"));
    ASSERT_TRUE(command);
    QPointer<SPLDistributionDialog> shown;
    bool sampling = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SPLDistributionDialog*>(QApplication::activeModalWidget());
        // The waits below run the event loop, where this timer keeps ticking, so shown also guards
        // against a second pass.
        if (!dialog || shown)
            return;
        shown = dialog;
        // Sampling may already be over by the first tick, so a result label counts as well as a
        // running worker.
        sampling = dialog->worker() != nullptr || dialog->form().labelSurfaceCount->text().startsWith("Surface");
        runEventLoopUntil([&] { return !dialog->worker(); }, 5000);
        runEventLoopFor(50);
        saveShot(dialog, QStringLiteral("spl-distribution-from-tools"));
        QTest::mouseClick(dialog->form().pushButtonDone, Qt::LeftButton);
    });
    closer.start(10);
    command->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->parent(), window.get());
    EXPECT_TRUE(sampling);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("SPL Distribution"));
    EXPECT_TRUE(runEventLoopUntil([&] { return shown.isNull(); }, 3000));
}

} // namespace
} // namespace zok::testing
