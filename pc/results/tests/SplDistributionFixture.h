/*
 * Gives the distribution tests a dialog wired to a model and to analytic surfaces, with shortcuts
 * to its form and chart. Tests fill owner.surfaces first, then call open(), which starts a pass,
 * and wait for its end with passDone().
 */
#pragma once

#include "results/SPLDistributionDialog.h"
#include "results/SplChartWidget.h"
#include "results/tests/FreqRespWindowFixture.h"
#include "results/tests/SplSamplerFixture.h"

#include "core/WorkspaceSettings.h"
#include "model/Model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The dialog on a document, its sampler's owner a set of analytic surfaces.
class DistributionFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        setMetric(true);
        // The settings object is shared by the whole process, so each test starts from known
        // values.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), false);
        QWidget probe;
        ASSERT_EQ(probe.logicalDpiY(), 96) << "run with QT_FONT_DPI=96";
    }
    void TearDown() override
    {
        // Held surfaces are released first so that a waiting sampler can end; the short event loop
        // run then handles what is still queued.
        for (const auto& surface : owner.surfaces)
            surface->held = false;
        dialog.reset();
        runEventLoopFor(20);
        setMetric(true);
    }
    static void setMetric(bool on) { WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), on); }

    void open()
    {
        dialog = std::make_unique<SPLDistributionDialog>(&owner, &model, nullptr);
        dialog->initControls();
        dialog->updateDistribution();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // False means the pass took longer than five seconds. With no worker it is true at once, so
    // the pass has to be started before.
    bool passDone() { return runEventLoopUntil([this] { return !dialog->worker(); }, 5000); }
    const SPLDistributionWidget& ui() const { return dialog->form(); }
    SplChartWidget* chart() const { return dialog->chart(); }

    Model model;
    AnalyticOwner owner;
    // Declared last and so destroyed before the model and owner it points to. Null until open().
    std::unique_ptr<SPLDistributionDialog> dialog;
};

} // namespace zok::testing
