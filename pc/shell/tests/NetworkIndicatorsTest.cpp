/*
 * Checks the System Health light and the parameter sync icon as widgets, with no device or network
 * behind them. The fixture puts both on one window and hands the light to the icon, so a source
 * state set on the icon ends up in the light's health. Health reaches the light either through
 * reports or by writing its state directly, and the tests follow such a change with updateHealth
 * before they look. Results are read from grabbed pixels, tooltips and the model. Each test starts
 * online, because going offline hides both widgets.
 */
#include "shell/NetworkIndicators.h"
#include "shell/services/ModuleHealthReports.h"
#include "shell/services/ParameterSyncSources.h"

#include "gui/Theme.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A module report of one column with a band of cells, some of them faulty.
zok::ModuleHealth reportWithCells(int cells, int faulty)
{
    // Assigned, online and responding are all set so that the cells alone decide the health. The
    // first cells are the faulty ones: 20 cells with 5 faulty mark 0 to 4 and give 15/20 = 0.75.
    zok::ModuleHealth report;
    report.assigned = report.online = report.responding = true;
    for (int i = 0; i < cells; ++i)
        report.lfCells.push_back({i, i < faulty, false});
    return report;
}

// Each channel may differ by up to the given number of levels, the limit included; one channel
// outside it is enough to fail. The tolerance is needed because the sampled rows lie inside a
// gradient, not on its end colours.
bool near(QRgb pixel, const QColor& colour, int levels)
{
    return std::abs(qRed(pixel) - colour.red()) <= levels && std::abs(qGreen(pixel) - colour.green()) <= levels
           && std::abs(qBlue(pixel) - colour.blue()) <= levels;
}

// The two indicators as the main window holds them: children of one window, the
// icon given the light, beside the window's upload action.
class Indicators : public ::testing::Test
{
protected:
    // Registers the compiled-in resources once for the suite, before a test loads an icon through
    // theme::imagePath.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    // The light has to exist before the icon can be given it, and both before online() uses them.
    // All three objects are children of the window, which deletes them, so the raw pointers need
    // no clean-up.
    void SetUp() override
    {
        top.resize(200, 120);
        light = new NetworkHealthStatus(&top);
        light->setObjectName(QStringLiteral("networkHealthStatus"));
        // Wider than in the status bar, so that the whole square shows.
        light->setFixedSize(lightWidth, lightHeight);
        light->move(0, 0);
        sync = new NetworkSyncStatus(&top);
        sync->setObjectName(QStringLiteral("networkSyncStatus"));
        sync->setHealthLight(light);
        sync->setFixedHeight(30);
        sync->move(120, 0);
        upload = new QAction(&top);
        upload->setObjectName(QStringLiteral("actionUploadArrayParameters"));
        // The data starts as true so that the click test can tell the value during the upload from
        // the one restored afterwards.
        upload->setData(true);
        top.show();
        online(true);
    }

    // The light's flags are written straight into its state and take effect with updateHealth,
    // while the icon has setters for the same two flags. Both widgets must be switched together to
    // match the main window going online or offline.
    void online(bool shown)
    {
        zok::NetworkHealthStatus& state = light->state();
        state.networkRunning = state.shownForDocument = shown;
        light->updateHealth();
        sync->setNetworkRunning(shown);
        sync->setShownForDocument(shown);
    }

    // The light grabbed, with the rows just inside its square's top and bottom edges.
    struct Picture
    {
        QImage image;
        QRgb top;
        QRgb bottom;
    };
    Picture picture()
    {
        Picture shot;
        // The sampled rows follow from the square's geometry. With a height of 100 the side is 66
        // and the top edge 17.5, so the rows are 18 and 82, taken in the middle column 55. A
        // change to how the light places its square must be repeated here.
        shot.image = light->grab().toImage();
        const double side = 0.66 * light->height();
        const double top = (light->height() - side) * 0.5 + 0.5;
        const int x = light->width() / 2;
        shot.top = shot.image.pixel(x, int(std::ceil(top + 0.5)));
        shot.bottom = shot.image.pixel(x, int(std::floor(top + side - 1.5)));
        return shot;
    }

    // Builds the expected picture the way the icon is expected to scale it, 5 pixels smaller than
    // the widget each way with the aspect ratio kept. The comparisons are exact, so size and
    // transformation mode must match the widget's own.
    QImage syncImage(const char* name) const
    {
        return QPixmap(theme::imagePath(QLatin1String(name)))
            .scaled(sync->width() - 5, sync->height() - 5, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .toImage();
    }

    static constexpr int lightWidth = 110;
    static constexpr int lightHeight = 100;
    const QColor green{112, 173, 71};
    const QColor amber{255, 192, 0};
    const QColor red{192, 0, 0};
    QWidget top;
    NetworkHealthStatus* light = nullptr;
    NetworkSyncStatus* sync = nullptr;
    QAction* upload = nullptr;
};

// One row per case, run on the same light. The cell counts bracket the amber limit closely: 1088
// faulty of 10000 leave 0.8912 and amber, one more leaves 0.8911 and red.
TEST_F(Indicators, TheLightTakesItsColourFromTheHealthTheModelAndTheParameters)
{
    struct Row
    {
        const char* what;
        int cells;
        int faulty;
        bool acousticModelRequired;
        bool acousticModelCalculated;
        QColor expected;
    };
    const Row rows[] = {
        {"healthy", 0, 0, false, false, green},
        {"0.95", 20, 1, false, false, amber},
        {"0.8912", 10000, 1088, false, false, amber},
        {"0.8911", 10000, 1089, false, false, red},
        {"0.85", 20, 3, false, false, red},
        {"bound arrays, model not calculated", 0, 0, true, false, red},
        {"bound arrays, model calculated", 0, 0, true, true, green},
    };
    // A source in sync is needed first: without one the parameters count as out of sync, and the
    // light would be red in every row.
    const int source = sync->addSource(true);
    sync->setSourceState(source, true, false);
    ASSERT_TRUE(light->health().parametersSynchronized);
    for (const Row& row : rows) {
        // The previous row's report has to go, as the rows without cells set none and would
        // otherwise inherit its faults.
        light->removeReport(1, false);
        if (row.cells > 0)
            light->setReport(1, reportWithCells(row.cells, row.faulty));
        // Both flags are written in each row, so none carries over; the single updateHealth below
        // then applies report and flags together.
        light->state().health.acousticModelRequired = row.acousticModelRequired;
        light->state().health.acousticModelCalculated = row.acousticModelCalculated;
        light->updateHealth();
        const Picture shot = picture();
        EXPECT_TRUE(near(shot.bottom, row.expected, 3)) << row.what << " " << QColor(shot.bottom).name().toStdString();
        saveShot(light, QStringLiteral("health-light-%1").arg(QLatin1String(row.what)));
    }

    // Green fades from the light tint at the top edge to the colour at the bottom.
    light->removeReport(1, true);
    light->state().health.acousticModelRequired = false;
    light->updateHealth();
    const Picture healthy = picture();
    // The top row is compared with the tint itself, which shows that the gradient begins at the
    // square's edge and not at the widget's.
    EXPECT_TRUE(near(healthy.top, QColor(183, 214, 163), 3)) << QColor(healthy.top).name().toStdString();
    EXPECT_TRUE(near(healthy.bottom, green, 3)) << QColor(healthy.bottom).name().toStdString();
    EXPECT_EQ(light->toolTip(), "System Health: No issues");

    // Out of sync the light is red whatever the value.
    sync->setSourceState(source, false, false);
    EXPECT_FALSE(light->health().parametersSynchronized);
    EXPECT_TRUE(near(picture().bottom, red, 3));
}

// Here no updateHealth follows the inputs: the setters of the interface must recompute the light
// themselves. The model is marked as required first, since an uncalculated model does not matter
// to the light otherwise.
TEST_F(Indicators, TheAcousticModelsInputsRecomputeTheLightWhenTheyChange)
{
    const int source = sync->addSource(true);
    sync->setSourceState(source, true, false);
    light->state().health.acousticModelRequired = true;
    light->updateHealth();
    // As the design view is given the light.
    zok::HealthIndicatorInputs* inputs = light;

    inputs->setModelCalculating(true);
    EXPECT_EQ(light->toolTip(), "System Health: Acoustic model recalculating");
    EXPECT_TRUE(near(picture().bottom, red, 3));
    inputs->setModelCalculating(false);
    EXPECT_EQ(light->toolTip(), "System Health: Acoustic model needs to be calculated");
    // Only now are both conditions met, no calculation running and the filter settings ready, and
    // the model counts as calculated.
    inputs->setFilterSettingsReady(true);
    EXPECT_TRUE(light->health().acousticModelCalculated);
    EXPECT_EQ(light->toolTip(), "System Health: No issues");
    EXPECT_TRUE(near(picture().bottom, green, 3));

    // An input that stays as it is leaves the light alone.
    light->setToolTip(QString());
    inputs->setFilterSettingsReady(true);
    inputs->setModelCalculating(false);
    EXPECT_TRUE(light->toolTip().isEmpty());
}

TEST_F(Indicators, HiddenWarningsGiveGreenWithTheCornerStrokeAndExclusionsTheIcon)
{
    // 5 faulty cells of 20 give 0.75, which is red by the table above; the green below therefore
    // comes from the hidden warnings alone. The tooltip then ends with a full stop, unlike the one
    // for real health.
    light->setReport(1, reportWithCells(20, 5));
    light->updateHealth();
    light->setWarningsHidden(true);
    const Picture hidden = picture();
    EXPECT_TRUE(near(hidden.bottom, green, 3));
    EXPECT_EQ(light->toolTip(), "System Health: No issues.");
    // The stroke runs across the square's top-left corner.
    const double side = 0.66 * lightHeight;
    // With the 110 by 100 light the corner is (22.5, 17.5) and the stroke is sampled 4.95 further
    // in, at (27, 22). The second sample at (33, 28) must already be the bright fill.
    const QPointF corner((light->width() - side) * 0.5 + 0.5, (lightHeight - side) * 0.5 + 0.5);
    const QPoint onStroke = (corner + QPointF(0.075 * side, 0.075 * side)).toPoint();
    ASSERT_TRUE(hidden.image.rect().contains(onStroke));
    EXPECT_LT(qGray(hidden.image.pixel(onStroke)), 120);
    EXPECT_GT(qGray(hidden.image.pixel(onStroke + QPoint(6, 6))), 150) << "only the corner";
    saveShot(light, QStringLiteral("health-light-warnings-hidden"));
    light->setWarningsHidden(false);

    // An excluded module draws the "health" icon inside the bottom-right corner.
    const QImage plain = light->grab().toImage();
    zok::ModuleHealth excluded = reportWithCells(20, 5);
    excluded.excluded = true;
    light->setReport(1, excluded);
    light->updateHealth();
    EXPECT_TRUE(light->state().showIcon);
    const QImage withIcon = light->grab().toImage();
    // The icon is 10 pixels wide and ends 2 pixels inside the square's corner, so going back
    // another 5 lands near its middle: (81, 76) here. That is why the pixel is compared with (5,
    // 5) of the scaled icon, with a wider tolerance for the half-pixel offset.
    const QPoint insideIcon(int(corner.x() + side - 2 - 5), int(corner.y() + side - 2 - 5));
    EXPECT_NE(withIcon.pixel(insideIcon), plain.pixel(insideIcon));
    const QImage icon = QPixmap(theme::imagePath(QStringLiteral("health")))
                            .scaled(10, 10, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(near(withIcon.pixel(insideIcon), QColor(icon.pixel(5, 5)), 8));
    saveShot(light, QStringLiteral("health-light-excluded"));
}

TEST_F(Indicators, TheIconFollowsItsSourcesAndTellsTheLight)
{
    // With no source the parameters count as out of sync.
    sync->updateState();
    EXPECT_EQ(sync->pixmap()->toImage(), syncImage("not-synchronized"));
    EXPECT_EQ(sync->toolTip(), "Parameters are out of sync on one or more modules");
    EXPECT_FALSE(light->health().parametersSynchronized);

    // The flag tells whether the source is health-relevant. Both new sources start out of sync,
    // which the checks after the first state change rely on.
    const int module = sync->addSource(true);
    const int processor = sync->addSource(false);
    EXPECT_EQ(processor, module + 1);
    sync->setSourceState(module, true, false);
    // Only a source that is not health-relevant is out of sync: the icon says so,
    // the light does not.
    EXPECT_EQ(sync->toolTip(), "Parameters are out of sync on one or more modules");
    EXPECT_TRUE(light->health().parametersSynchronized);
    // An excluded source counts as in sync.
    sync->setSourceState(processor, false, true);
    EXPECT_EQ(sync->pixmap()->toImage(), syncImage("synchronized"));
    EXPECT_EQ(sync->toolTip(), "Parameters are synchronized");
    saveShot(sync, QStringLiteral("sync-icon-synchronized"));

    // An unknown id changes nothing; removed ids are not given again.
    sync->setSourceState(module + 7, false, false);
    EXPECT_EQ(sync->toolTip(), "Parameters are synchronized");
    sync->removeSource(processor);
    // The id moves on although the processor's was just freed, so a late call with an old id
    // cannot hit a new source. The new one is health-relevant and out of sync, and this time the
    // light follows as well.
    EXPECT_EQ(sync->addSource(true), processor + 1);
    EXPECT_EQ(sync->toolTip(), "Parameters are out of sync on one or more modules");
    EXPECT_FALSE(light->health().parametersSynchronized);
    saveShot(sync, QStringLiteral("sync-icon-not-synchronized"));

    // Hidden warnings show it synchronised; offline both are hidden.
    sync->setWarningsHidden(true);
    EXPECT_EQ(sync->toolTip(), "Parameters are synchronized");
    online(false);
    EXPECT_FALSE(sync->isVisible());
    EXPECT_FALSE(light->isVisible());
}

// The lookup goes by object name to a plain QObject and from there by dynamic_cast to the
// interface, so renaming either widget or dropping a base class would break the lamps' access.
TEST_F(Indicators, TheStatusLampsReachBothThroughTheirInterfacesByName)
{
    auto* reports = dynamic_cast<zok::ModuleHealthReports*>(top.findChild<QObject*>("networkHealthStatus"));
    auto* sources = dynamic_cast<zok::ParameterSyncSources*>(top.findChild<QObject*>("networkSyncStatus"));
    ASSERT_TRUE(reports && sources);
    const int first = reports->takeReportToken();
    EXPECT_EQ(reports->takeReportToken(), first + 1) << "each lamp its own token";

    zok::ModuleHealth report;
    report.online = true;
    report.responding = true;
    report.assigned = true;
    reports->setReport(first, report);
    reports->updateHealth();
    EXPECT_EQ(light->state().reports.count(first), 1u);
    // Removal must leave the map empty, not just an unused entry under the token.
    reports->removeReport(first, true);
    EXPECT_TRUE(light->state().reports.empty());

    EXPECT_FALSE(sources->areWarningsHidden());
    sync->setWarningsHidden(true);
    EXPECT_TRUE(sources->areWarningsHidden());
    const int id = sources->addSource(true);
    sources->setSourceState(id, true, false);
    EXPECT_TRUE(sync->registeredSources().value(id).inSync);
}

// Either mouse button opens the dialog, and a second click must reuse the open one instead of
// adding another child to the window.
TEST_F(Indicators, ClicksOpenOneHealthDialogAndStartTheUploadFromTheIcon)
{
    QTest::mouseClick(light, Qt::LeftButton);
    QPointer<zok::NetworkHealthStatusDialog> first = light->healthDialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "System Health");
    EXPECT_EQ(first->parentWidget(), &top);
    QTest::mouseClick(light, Qt::RightButton);
    EXPECT_EQ(top.findChildren<zok::NetworkHealthStatusDialog*>().size(), 1);
    EXPECT_EQ(light->healthDialog(), first);
    EXPECT_TRUE(first->isVisible());

    // The open dialog follows the light's model.
    light->setReport(1, reportWithCells(20, 5));
    light->updateHealth();
    EXPECT_EQ(first->health().health(0.0f), 0.75f);
    saveShot(first, QStringLiteral("system-health-dialog"));

    first->reject();
    // The closed dialog is deleted later, and no event loop runs here that would do it. Delivering
    // the deferred deletes by hand lets the QPointer clear and the light forget the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(light->healthDialog(), nullptr);
    QTest::mouseClick(light, Qt::LeftButton);
    ASSERT_TRUE(light->healthDialog());
    EXPECT_EQ(top.findChildren<zok::NetworkHealthStatusDialog*>().size(), 1);
    // No update was made since the dialog was reopened, so it must take the light's present health
    // when it is created.
    EXPECT_EQ(light->healthDialog()->health().health(0.0f), 0.75f);

    QVariant seen;
    // The data is read inside the signal because the icon sets it to false only for the length of
    // the trigger; after the click it is true again.
    QObject::connect(upload, &QAction::triggered, [&] { seen = upload->data(); });
    QTest::mouseClick(sync, Qt::LeftButton);
    EXPECT_EQ(seen, QVariant(false));
    EXPECT_EQ(upload->data(), QVariant(true));
}

} // namespace
