/*
 * Drives the SPL distribution dialog through its controls and checks the sampling pass, the
 * statistics and the chart settings that result. A pass runs in a worker thread, and
 * dialog->worker() is non-null for as long as the dialog regards one as running. Setting a
 * surface's held flag keeps a pass from finishing, so the state during it can be examined;
 * clearing the flag lets the thread go on. The statistics tests let the opening pass end first and
 * then hand the dialog a histogram of their own.
 */
#include "results/tests/SplDistributionFixture.h"

#include "results/SPLSamplerThread.h"

#include <QPointer>

#include <cmath>

namespace zok::testing {
namespace {

TEST_F(DistributionFixture, OpeningStartsAPassAtHalfAMetre)
{
    owner.surfaces = {AnalyticSurface::box(0, 0, 2000, 1000)};
    // Level and held flag are set before open(), because opening starts the thread that reads the
    // surface.
    owner.surfaces[0]->level = [](const Point3D& p) { return p.x < 1000.0f ? 85.0f : 95.0f; };
    owner.surfaces[0]->held = true;
    open();
    ASSERT_TRUE(dialog->worker());
    // Spacing is in millimetres here: the default half metre is 500.
    EXPECT_EQ(dialog->worker()->spacing(), 500.0f);
    EXPECT_EQ(ui().pushButtonUpdate->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(ui().progressBarSurface->isVisible());
    EXPECT_FALSE(ui().comboBoxSampleMethod->isVisible());
    EXPECT_FALSE(ui().checkBoxAdvanced->isVisible());
    owner.surfaces[0]->held = false;
    ASSERT_TRUE(passDone());
    EXPECT_EQ(ui().pushButtonUpdate->text(), QStringLiteral("Update"));
    EXPECT_FALSE(ui().progressBarSurface->isVisible());
    EXPECT_EQ(ui().labelSurfaceCount->text(), QStringLiteral("Surface 1 of 1"));
    // Both edges are sampled: 2000 / 500 + 1 = 5 points one way and 1000 / 500 + 1 = 3 the other,
    // 15 in all.
    EXPECT_EQ(dialog->fineHistogram().total(), 15);
    // The pass ends with the range fitted to the samples.
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 85.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 95.0);
    EXPECT_EQ(ui().doubleSpinBoxDistSpacing->value(), 1.0);
    EXPECT_EQ(chart()->count, 15);
    EXPECT_FLOAT_EQ(chart()->colourMin, model.venue()->minSpl());
    runEventLoopFor(50);
    saveShot(dialog.get(), QStringLiteral("spl-distribution-dialog"));
}

TEST_F(DistributionFixture, UsUnitsSampleAtAboutHalfAMetre)
{
    setMetric(false);
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
    owner.surfaces[0]->held = true;
    open();
    ASSERT_TRUE(dialog->worker());
    owner.surfaces[0]->held = false;
    // 1.64042 ft shown with one decimal is 1.6 ft.
    EXPECT_DOUBLE_EQ(ui().doubleSpinBoxSampleSpacing->value(), 1.6);
    // The worker gets the rounded value on display, not the exact half metre: 1.6 ft * 304.8 =
    // 487.68 mm.
    EXPECT_NEAR(dialog->worker()->spacing(), 487.68f, 0.01f);
    EXPECT_EQ(ui().doubleSpinBoxSampleSpacing->suffix(), QStringLiteral("ft"));
    ASSERT_TRUE(passDone());
}

TEST_F(DistributionFixture, SpacingEditsRestartOnlyWhenChanged)
{
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
    open();
    ASSERT_TRUE(passDone());
    ui().doubleSpinBoxSampleSpacing->setFocus();
    // Leaving the field without changing the value must not start a pass.
    emit ui().doubleSpinBoxSampleSpacing->editingFinished();
    EXPECT_FALSE(dialog->worker());
    ui().doubleSpinBoxSampleSpacing->setValue(1.0);
    emit ui().doubleSpinBoxSampleSpacing->editingFinished();
    ASSERT_TRUE(dialog->worker());
    EXPECT_EQ(dialog->worker()->spacing(), 1000.0f);
    ASSERT_TRUE(passDone());
    // At 1000 mm only the corners of the square are sampled, 2 * 2 = 4.
    EXPECT_EQ(dialog->fineHistogram().total(), 4);
}

TEST_F(DistributionFixture, UpdateDuringAPassCancelsAndKeepsTheChart)
{
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
    open();
    ASSERT_TRUE(passDone());
    const int before = dialog->fineHistogram().total();
    owner.surfaces[0]->held = true;
    QTest::mouseClick(ui().pushButtonUpdate, Qt::LeftButton);
    // QPointer turns null when the thread object is deleted, which lets the test follow the thread
    // after the dialog has let go of it.
    QPointer<SPLSamplerThread> running = dialog->worker();
    ASSERT_TRUE(running);
    // The lookup counter goes on from the first pass, so exceeding that pass's sample count shows
    // that the second one has reached the surface.
    ASSERT_TRUE(runEventLoopUntil([&] { return owner.surfaces[0]->lookups > before; }, 3000));
    QTest::mouseClick(ui().pushButtonUpdate, Qt::LeftButton);
    EXPECT_EQ(ui().labelSurfaceCount->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(ui().pushButtonUpdate->text(), QStringLiteral("Update"));
    // Cancelling detaches the worker at once, although its thread is still stopped at the held
    // surface.
    EXPECT_FALSE(dialog->worker());
    owner.surfaces[0]->held = false;
    EXPECT_TRUE(runEventLoopUntil([&] { return running.isNull(); }, 3000));
    // The late end of the cancelled thread must neither deliver its samples nor overwrite the
    // status text.
    EXPECT_EQ(dialog->fineHistogram().total(), before);
    EXPECT_EQ(ui().labelSurfaceCount->text(), QStringLiteral("Cancelled"));

    QTest::mouseClick(ui().pushButtonUpdate, Qt::LeftButton);
    EXPECT_TRUE(dialog->worker());
    ASSERT_TRUE(passDone());
}

TEST_F(DistributionFixture, SurfacesWithoutDataAreNamed)
{
    const Plane3D plane = AnalyticSurface::box(0, 0, 1000, 1000)->listeningPlane();
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000), AnalyticSurface::box(0, 0, 1000, 1000),
                      std::make_shared<AnalyticSurface>(plane, true, false)};
    open();
    ASSERT_TRUE(passDone());
    EXPECT_EQ(ui().labelSamplingWarning->text(),
              QStringLiteral("<font color=red>WARNING:</font> 1 of 3 audience surfaces do not have SPL data "
                             "available and will be ignored"));

    // The old dialog goes before the surfaces its owner lists are replaced.
    dialog.reset();
    owner.surfaces = {std::make_shared<AnalyticSurface>(plane, true, false),
                      std::make_shared<AnalyticSurface>(plane, true, false),
                      std::make_shared<AnalyticSurface>(plane, true, false)};
    open();
    ASSERT_TRUE(passDone());
    // When every surface lacks data, the text says so instead of counting 3 of 3.
    EXPECT_EQ(ui().labelSamplingWarning->text(),
              QStringLiteral("<font color=red>WARNING:</font> Surface SPL data is unavailable."));
    runEventLoopFor(50);
    saveShot(dialog.get(), QStringLiteral("spl-distribution-no-data"));
}

TEST_F(DistributionFixture, RangeAndChartControls)
{
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
    open();
    ASSERT_TRUE(passDone());
    ui().doubleSpinBoxDistMaxSPL->setValue(100.0);
    // The limits cannot cross. The one being edited stops at the other: a minimum of 120 becomes
    // 100, and further down a maximum of 80 becomes 90.
    ui().doubleSpinBoxDistMinSPL->setValue(120.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 100.0);
    ui().doubleSpinBoxDistMinSPL->setValue(90.0);
    ui().doubleSpinBoxDistMaxSPL->setValue(80.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 90.0);

    // The combo box index is used directly as the chart type, so its entries must keep the order
    // of the enum values.
    ui().comboBoxChartType->setCurrentIndex(SplChartWidget::BarChart);
    EXPECT_FALSE(ui().widgetSmoothing->isVisible());
    EXPECT_FALSE(ui().checkBoxShowData->isVisible());
    EXPECT_EQ(chart()->requestedType, SplChartWidget::BarChart);
    ui().comboBoxChartType->setCurrentIndex(SplChartWidget::LineChart);
    EXPECT_TRUE(ui().widgetSmoothing->isVisible());
    ui().spinBoxSmooth->setValue(3);
    EXPECT_EQ(chart()->smoothing, 3);
    ui().checkBoxShowData->setChecked(false);
    EXPECT_FALSE(chart()->showDataPoints);

    ui().comboBoxDistAlign->setCurrentIndex(2);
    // The alignment entries have an order of their own: index 2 is right and index 0 is centre.
    EXPECT_EQ(dialog->alignment(), SplHistogram::AlignRight);
    EXPECT_EQ(dialog->displayHistogram().alignment, SplHistogram::AlignRight);
    ui().comboBoxDistAlign->setCurrentIndex(0);
    EXPECT_EQ(dialog->alignment(), SplHistogram::AlignCentre);
}

TEST_F(DistributionFixture, AdvancedShowsTheMethodInInternalMode)
{
    // Set before open(), where the controls are initialised. SetUp writes false again, so a test
    // that stops early does not pass the setting on to the next one in this fixture.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), true);
    open();
    ASSERT_TRUE(passDone());
    EXPECT_TRUE(ui().checkBoxAdvanced->isVisible());
    EXPECT_FALSE(ui().comboBoxSampleMethod->isVisible());
    ui().checkBoxAdvanced->setChecked(true);
    EXPECT_TRUE(ui().comboBoxSampleMethod->isVisible());
    EXPECT_TRUE(ui().labelSampleMethod->isVisible());
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), false);
}

// The statistics and fits of a fine histogram handed in as a pass would.
class DistributionStatistics : public DistributionFixture
{
protected:
    // Waits for the opening pass to end, as its result would otherwise replace the histogram set
    // here. There are no surfaces, so that pass brings no samples. Bin numbers are tenths of a dB.
    // Fit is clicked last, to work on the new data.
    void withSamples(const std::vector<std::pair<int, int>>& bins)
    {
        open();
        ASSERT_TRUE(passDone());
        SplHistogram fine;
        fine.setRange(0, 220, 0.1f, SplHistogram::AlignCentre);
        for (const auto& [bin, count] : bins)
            fine.bins[size_t(bin)] = count;
        dialog->setFineHistogram(fine);
        QTest::mouseClick(ui().pushButtonDistFit, Qt::LeftButton);
    }
};

TEST_F(DistributionStatistics, TwoLevels)
{
    withSamples({{850, 100}, {950, 100}});
    SplChartWidget* c = chart();
    EXPECT_NEAR(c->mean, 90.0f, 1e-4);
    // This is the sample deviation, dividing by n - 1: sqrt(200 * 25 / 199) = 5.0125. The 90 %
    // limits lie 1.645 deviations from the mean, 90 - 8.246 = 81.754 and 90 + 8.246 = 98.246.
    EXPECT_NEAR(c->deviation, 5.0125f, 1e-4);
    EXPECT_NEAR(c->low90, 81.754f, 1e-3);
    EXPECT_NEAR(c->high90, 98.246f, 1e-3);
    EXPECT_EQ(c->percentBelow, 0.0f);
    EXPECT_EQ(c->percentAbove, 0.0f);
    EXPECT_FLOAT_EQ(c->minSample, 85.0f);
    EXPECT_FLOAT_EQ(c->maxSample, 95.0f);
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 85.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 95.0);
    EXPECT_EQ(ui().doubleSpinBoxDistSpacing->value(), 1.0);

    QTest::mouseClick(ui().pushButtonDist90, Qt::LeftButton);
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 79.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 101.0);
    EXPECT_EQ(ui().doubleSpinBoxDistSpacing->value(), 3.0);
    const SplHistogram& d = dialog->displayHistogram();
    // From 79 in steps of 3, 85 dB falls in bin (85 - 79) / 3 = 2 and 95 dB in bin 5, which covers
    // 94 to 97. The eighth bin starts at 100 and takes in the maximum of 101.
    EXPECT_EQ(d.binCount(), 8);
    EXPECT_EQ(d.bins[2], 100);
    EXPECT_EQ(d.bins[5], 100);
    runEventLoopFor(50);
    saveShot(dialog.get(), QStringLiteral("spl-distribution-ninety"));
}

TEST_F(DistributionStatistics, ZeroDecibelsCountsOnlyInTheStatistics)
{
    withSamples({{0, 1}, {850, 100}, {950, 100}});
    EXPECT_EQ(chart()->count, 201);
    // The sample at 0 dB pulls the mean down to 18000 / 201, about 89.55.
    EXPECT_LT(chart()->mean, 90.0f);
    EXPECT_EQ(dialog->displayHistogram().total(), 200);
    QTest::mouseClick(ui().pushButtonDist90, Qt::LeftButton);
    // The same limits as without the 0 dB sample, so it does not widen the 90 % fit.
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 79.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 101.0);
}

TEST_F(DistributionStatistics, EmptyAndSingle)
{
    withSamples({});
    // With nothing to fit to, the whole range of 0 to 220 is shown.
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 0.0);
    EXPECT_EQ(ui().doubleSpinBoxDistMaxSPL->value(), 220.0);
    EXPECT_EQ(chart()->count, 0);

    SplHistogram fine;
    fine.setRange(0, 220, 0.1f, SplHistogram::AlignCentre);
    fine.bins[900] = 1;
    dialog->setFineHistogram(fine);
    QTest::mouseClick(ui().pushButtonDistFit, Qt::LeftButton);
    // One sample has no sample deviation, since n - 1 is 0, and the limits derived from it are NaN
    // as well.
    EXPECT_TRUE(std::isnan(chart()->deviation));
    EXPECT_TRUE(std::isnan(chart()->low90));
    EXPECT_EQ(chart()->percentBelow, 0.0f);
    EXPECT_EQ(chart()->percentAbove, 0.0f);
    // No spread to fit to: the range stays.
    QTest::mouseClick(ui().pushButtonDist90, Qt::LeftButton);
    EXPECT_EQ(ui().doubleSpinBoxDistMinSPL->value(), 90.0);
}

TEST_F(DistributionFixture, ClosingDuringAPassLeavesTheSamplerToEndAlone)
{
    owner.surfaces = {AnalyticSurface::box(0, 0, 1000, 1000)};
    owner.surfaces[0]->held = true;
    open();
    QPointer<SPLSamplerThread> running = dialog->worker();
    ASSERT_TRUE(running);
    ASSERT_TRUE(runEventLoopUntil([&] { return owner.surfaces[0]->lookups > 0; }, 3000));
    QTest::mouseClick(ui().pushButtonDone, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Without a parent the thread object is not deleted along with the dialog. Destroying a
    // QThread that is still running would abort the program.
    EXPECT_EQ(running->parent(), nullptr);
    dialog.reset();
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->isRunning());
    owner.surfaces[0]->held = false;
    // Once released, the thread finishes and its object is deleted with no dialog left to do it.
    EXPECT_TRUE(runEventLoopUntil([&] { return running.isNull(); }, 3000));
}

} // namespace
} // namespace zok::testing
