#pragma once

#include "results/FreqRespWindow.h"
#include "results/tests/SpectrumFixture.h"

#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace zok::testing {

// A picture of the widget for a look by eye, written where SONOPLEXIS_SCREENSHOTS
// names a folder; nothing otherwise.
inline void saveShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The window on a document with microphones, its analyzer on a field thread; a
// pass is run as the worker would run it.
class WindowFixture : public ::testing::Test, public SpectrumDocument
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("freqRespWinGeometry"));
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("freqRespWinState"));
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("freqShowSnaps"), true);
    }
    void TearDown() override { window.reset(); }

    void openWindow()
    {
        window = std::make_unique<FreqRespWindow>(&thread, nullptr);
        window->setModel(&model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // One completed pass, its results plotted.
    void computeCurves()
    {
        thread.restartRequested = false;
        std::thread worker([this] { window->analyzer()->calculate(); });
        worker.join();
        runEventLoopUntil([this] { return !window->micCurves().isEmpty(); }, 3000);
        runEventLoopFor(50);
    }
    QPushButton* buttonOf(SpotMeasure* microphone) const { return window->micButtons().key(microphone, nullptr); }

    FieldThread thread;
    std::unique_ptr<FreqRespWindow> window;
};

} // namespace zok::testing
