#include "DesignViewFixture.h"
#include "SplMapTestSupport.h"

#include "designview/DesignViewSPLLegend.h"
#include "designview/DesignViewSPLPosition.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zok::testing {
namespace {

// Where SONOPLEXIS_SCREENSHOTS names a folder, the picture goes there.
void keep(const QImage& picture, const char* name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(name))));
}

// The map drawn by the GL pass of a shown 800 x 600 view of 8 m by 6 m: 10 mm a pixel.
class SplMapPixels : public SplMapTest
{
protected:
    SplMapPixels() : SplMapTest(true) { view.rect = QRectF(-2000.0, -1000.0, 8000.0, 6000.0); }
};

TEST_F(SplMapPixels, AUniformFieldFillsTheSideViewInItsColour)
{
    ASSERT_TRUE(calculate());
    const QImage frame = view.frame();
    EXPECT_TRUE(record()->imageValid);
    // Away from the sample marks, 100 pixels apart.
    EXPECT_TRUE(colourNear(frame.pixel(450, 250), splValueColor(90.0f, 60.0f, 120.0f), 2));
    EXPECT_TRUE(colourNear(frame.pixel(50, 550), splValueColor(90.0f, 60.0f, 120.0f), 2));
    // A sample three steps up and four along is marked; the texture's filtering may
    // share its pixel with a neighbour.
    int darkest = 255;
    for (int y = 298; y <= 300; ++y)
        for (int x = 399; x <= 401; ++x)
            darkest = std::min(darkest, qGray(frame.pixel(x, y)));
    EXPECT_LT(darkest, qGray(splValueColor(90.0f, 60.0f, 120.0f).rgb()) * 3 / 4);

    for (int mode : {ViewMode::Free, ViewMode::Top}) {
        view.setViewMode(mode);
        const QImage other = view.frame();
        EXPECT_FALSE(colourNear(other.pixel(450, 250), splValueColor(90.0f, 60.0f, 120.0f), 10)) << mode;
        EXPECT_FALSE(map->hitTest(view.pickRay(450, 250), nullptr, nullptr)) << mode;
    }
}

TEST_F(SplMapPixels, ContourLinesMarkTheFloorsMaximumAndAbove)
{
    // 5 dB a metre up: 95 dB at 3 m, 98 at 3.6 m, 101 at 4.2 m.
    thread.field = [](double, double, double z) { return 80.0 + 5.0 * z; };
    FloorRange floors;
    thread.addItem(&floors);
    setSetting("showContours", true);
    ASSERT_TRUE(calculate());
    map->publishResults();
    const QImage frame = view.frame();
    const std::shared_ptr<DVSPLMapData> data = record();
    ASSERT_TRUE(data->contourImageValid);
    ASSERT_EQ(data->contourImage->size(), data->image->size());
    const auto darkenedNear = [&](int column) {
        int count = 0;
        for (int y = 599 - column - 3; y <= 599 - column + 3; ++y)
            count += data->contourImage->pixel(450, y) != data->image->pixel(450, y);
        return count;
    };
    // Fine columns (heights) 400, 460 and 520 carry the lines; 200 (85 dB) none.
    EXPECT_GT(darkenedNear(400), 0);
    EXPECT_GT(darkenedNear(460), 0);
    EXPECT_GT(darkenedNear(520), 0);
    EXPECT_EQ(darkenedNear(200), 0);
    keep(frame, "spl-map-side-contours.png");
    thread.removeItem(&floors);
}

class SplMapShots : public DesignViewTest
{
};

// The main design view's slice through a small venue with two sources, the SPL
// legend at its right edge and the cross-section panel at its top right.
TEST_F(SplMapShots, TheSliceViewShowsTheMapTheLegendAndThePanel)
{
    auto field = std::make_unique<FieldThread>();
    field->field = twoSourceLevel;
    thread = std::move(field);
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("designViewMode"), int(ViewMode::Slice));
    model->venue()->setMinSpl(80.0f);
    model->venue()->setMaxSpl(115.0f);
    openVenue();
    window->showAndWait();
    view->setViewMode(ViewMode::Slice);
    model->venue()->splPosition()->setPosition({0.0f, 2000.0f, 0.0f}, 0.0f);
    DesignViewSPLMap* shown = nullptr;
    int legends = 0;
    int markers = 0;
    for (DesignViewItem* each : view->items()) {
        if (auto* map = dynamic_cast<DesignViewSPLMap*>(each))
            shown = map;
        legends += dynamic_cast<DesignViewSPLLegend*>(each) != nullptr;
        markers += dynamic_cast<DesignViewSPLPosition*>(each) != nullptr;
    }
    EXPECT_EQ(legends, 1);
    EXPECT_EQ(markers, 1);
    ASSERT_NE(shown, nullptr);
    shown->updatePlane();
    thread->restartRequested = false;
    ASSERT_TRUE(shown->calculate());
    const QImage scene = window->frame();
    // The legend's bar along the right edge, translucent over the map: its minimum at
    // the bottom, its maximum at the top.
    int barWidth = 0;
    for (DesignViewItem* each : view->items())
        if (auto* legend = dynamic_cast<DesignViewSPLLegend*>(each))
            barWidth = legend->barWidth();
    const auto overMap = [&](int y, float level) {
        const QColor below = scene.pixelColor(scene.width() - barWidth - 3, y);
        const QColor bar = splValueColor(level, 80.0f, 115.0f);
        const auto mix = [](int top, int under) { return (top * 205 + under * 50) / 255; };
        return qRgb(mix(bar.red(), below.red()), mix(bar.green(), below.green()), mix(bar.blue(), below.blue()));
    };
    const int x = scene.width() - barWidth + 1;
    EXPECT_TRUE(colourNear(scene.pixel(x, 0), QColor(overMap(0, 115.0f)), 12));
    const int last = scene.height() - 1;
    EXPECT_TRUE(colourNear(scene.pixel(x, last), QColor(overMap(last, 80.0f + 35.0f / float(scene.height()))), 12));

    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    const QPoint origin = view->mapTo(window.get(), QPoint(0, 0));
    painter.drawImage(origin, scene);
    // The panel's widgets over the GL picture, as the screen shows them.
    for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            child->render(&painter, origin + child->pos());
    painter.end();
    keep(picture, "design-view-slice-spl-map.png");
    WorkspaceSettings::instance()->settings->remove(QStringLiteral("designViewMode"));
}

} // namespace
} // namespace zok::testing
