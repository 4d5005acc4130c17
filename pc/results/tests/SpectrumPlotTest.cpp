/*
 * Checks the frequency response plot: grid geometry, labels, zoom, read-out, curve styles, the
 * drawn pixels and the context menu. The scene is a unit square, and the tests work out scene
 * points from a frequency or level and turn them into pixels with mapFromScene(). The Plot tests
 * open a window with two microphones, compute their curves, and then send events straight to the
 * view or its viewport, so that the effect can be read on the next line.
 */
#include "results/tests/FreqRespWindowFixture.h"

#include "results/PainterPathDisplayData.h"
#include "results/SpectrumGraphicsView.h"
#include "results/SpectrumGridGraphicsObject.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsPathItem>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QWheelEvent>

namespace zok::testing {
namespace {

// Sends one wheel step at a point half way across and a third of the way down. 120 is one notch
// and zooms in, -120 zooms out.
void wheel(SpectrumGraphicsView& view, int delta)
{
    const QPointF at(view.viewport()->width() / 2.0, view.viewport()->height() / 3.0);
    QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

TEST(SpectrumPlot, TheGridHasItsLines)
{
    SpectrumGridGraphicsObject grid;
    EXPECT_EQ(grid.frequencyLines.size(), 28);
    EXPECT_EQ(grid.minorLevelLines.size(), 33);
    EXPECT_EQ(grid.majorLevelLines.size(), 16);
    EXPECT_EQ(grid.boundingRect(), QRectF(0, 0, 1, 1));
    // 20 Hz and 20 kHz are the outer frequency lines; 10 and 160 dB the outer majors.
    EXPECT_NEAR(grid.frequencyLines.front().x1(), std::log10(20.0 / 18.0) / std::log10(22500.0 / 18.0), 1e-6);
    // Frequencies lie on a logarithmic scale from 18 Hz at x = 0 to 22500 Hz at x = 1, so 20 Hz
    // falls at 0.0458 / 3.0969, about 0.015.
    EXPECT_NEAR(grid.frequencyLines.back().x1(), std::log10(20000.0 / 18.0) / std::log10(22500.0 / 18.0), 1e-6);
    // Levels run upwards from 0 dB at y = 1 to 170 dB at y = 0: 10 dB lies at 0.941 and 160 dB at
    // 0.059.
    EXPECT_NEAR(grid.majorLevelLines.front().y1(), 1.0 - 10.0 / 170.0, 1e-6);
    EXPECT_NEAR(grid.majorLevelLines.back().y1(), 1.0 - 160.0 / 170.0, 1e-6);
}

TEST(SpectrumPlot, LevelLabelsFollowTheSystemLocale)
{
    const QStringList labels = SpectrumGraphicsView::levelLabelTexts();
    ASSERT_EQ(labels.size(), 16);
    const QChar point = QLocale::system().decimalPoint();
    EXPECT_EQ(labels.front(), QStringLiteral("10") + point + QStringLiteral("0 dB"));
    EXPECT_EQ(labels.back(), QStringLiteral("160") + point + QStringLiteral("0 dB"));
    // The expected texts above are built with the system's own decimal point; a fixed text can be
    // compared only where that is a dot. Label 7 is the eighth step of 10 dB.
    if (point == QLatin1Char('.')) {
        EXPECT_EQ(labels[7], QStringLiteral("80.0 dB"));
    }
}

class Plot : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The microphones come before the window and the curves last, as computeCurves() needs
        // both.
        microphone = addMicrophone(QStringLiteral("A"), Point3D(1000.0f, 0.0f, 1200.0f));
        other = addMicrophone(QStringLiteral("B"), Point3D(6000.0f, 0.0f, 1200.0f));
        openWindow();
        window->resize(900, 560);
        computeCurves();
    }
    SpectrumGraphicsView& view() const { return *window->view(); }

    SpotMeasure* microphone = nullptr;
    SpotMeasure* other = nullptr;
};

TEST_F(Plot, TheWheelZoomsOnlyTheLevelAxis)
{
    const QRectF start = view().zoomRect();
    wheel(view(), 120);
    const QRectF in = view().zoomRect();
    // The view's own rectangle is a little larger than the fitted part, hence the
    // tolerance.
    EXPECT_NEAR(in.height() / start.height(), 1.0 / 1.15, 0.02);
    EXPECT_NEAR(in.width(), start.width(), 1e-3);
    EXPECT_NEAR(in.left(), start.left(), 1e-3);
    // Far more steps out than the single step in, to show that the zoom stops at the full height
    // of 1.
    for (int i = 0; i < 12; ++i) {
        wheel(view(), -120);
        EXPECT_LE(view().zoomRect().height(), 1.0 + 1e-6) << i;
        EXPECT_NEAR(view().zoomRect().width(), start.width(), 1e-3);
    }
}

TEST_F(Plot, TheReadOutShowsUnderTheMouseAndLeavingEmptiesIt)
{
    QLabel* label = window->frequencyLabel();
    // A point below the plot: y = 1.2 would be 170 * (1 - 1.2) = -34 dB, but the read-out stops at
    // 0.
    const QPoint below = view().mapFromScene(QPointF(0.5, 1.2));
    QTest::mouseMove(view().viewport(), below);
    QMouseEvent move(QEvent::MouseMove, below, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &move);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("   0") + QLocale::system().decimalPoint() + QStringLiteral("0 dB")))
        << label->text().toStdString();
    // 1 kHz lies at log10(55.56) / log10(1250), about 0.563 of the width.
    const QPoint at1k = view().mapFromScene(QPointF(std::log10(1000.0 / 18.0) / std::log10(22500.0 / 18.0), 0.5));
    QMouseEvent inside(QEvent::MouseMove, at1k, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &inside);
    // Half way up the plot, near 1 kHz: 85 dB within a pixel.
    const QStringList parts = label->text().split(QStringLiteral("   "));
    ASSERT_EQ(parts.size(), 2) << label->text().toStdString();
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral(" kHz"))) << label->text().toStdString();
    // Cuts off " dB" and reads the number in the system locale, in which the label was written.
    EXPECT_NEAR(QLocale::system().toDouble(parts[1].chopped(3)), 85.0, 0.5);
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself, unlike the mouse moves, which go to its viewport.
    QApplication::sendEvent(&view(), &leave);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(Plot, AMixedSelectionFadesTheOthersAndSelectedCurvesAreWide)
{
    auto* snapshot = new SpectrumSnapshot(nullptr);
    snapshot->setColor(Qt::cyan);
    SpectrumData data;
    data.gains.assign(124, 60.0f);
    snapshot->setData(data);
    snapshot->setVisible(true);
    model.venue()->addSpectrumSnapshot(snapshot);
    // Lets pending work run, so that the snapshot's curve can be looked up below.
    runEventLoopFor(30);
    const auto pen = [](PainterPathDisplayData* curve) {
        auto* item = dynamic_cast<QGraphicsPathItem*>(curve->item);
        return item ? item->pen() : QPen();
    };
    SelectionManager::instance()->select(microphone, false);
    // With microphones alone selected, the chosen curve gets wide and the other one keeps its full
    // colour.
    EXPECT_EQ(pen(window->micCurves().value(microphone)).width(), 4);
    EXPECT_EQ(pen(window->micCurves().value(other)).color().alphaF(), 1.0);
    // Adds to the selection instead of replacing it. Only now, with a microphone and a snapshot
    // selected together, do the unselected curves fade to half.
    SelectionManager::instance()->select(snapshot, true);
    EXPECT_EQ(pen(window->micCurves().value(microphone)).width(), 4);
    EXPECT_EQ(pen(window->micCurves().value(microphone)).color().alphaF(), 1.0);
    EXPECT_EQ(pen(window->snapshotCurves().value(snapshot)).width(), 4);
    EXPECT_EQ(pen(window->micCurves().value(other)).width(), 1);
    // QColor stores alpha in whole steps, so a half may come back as 128 / 255 = 0.502.
    EXPECT_NEAR(pen(window->micCurves().value(other)).color().alphaF(), 0.5, 0.01);
    // A cosmetic pen is measured in pixels. In a scene one unit wide, a width of 1 in scene units
    // would cover the whole plot.
    EXPECT_TRUE(pen(window->micCurves().value(other)).isCosmetic());
    saveShot(window.get(), QStringLiteral("freq-resp-mixed-selection"));
}

TEST_F(Plot, AGrabIsBlackAwayFromTheLinesAndMajorLinesAreLighter)
{
    // A curve that crosses one of the probed pixels would change its colour, so all of them are
    // hidden, the average included.
    for (PainterPathDisplayData* curve : window->micCurves())
        curve->setVisible(false);
    window->averageCurve()->setVisible(false);
    const QImage picture = view().viewport()->grab().toImage();
    // Between 1 and 2 kHz, between 82.5 and 85 dB: no line there.
    const QPoint empty = view().mapFromScene(QPointF(std::log10(1500.0 / 18.0) / std::log10(22500.0 / 18.0),
                                                     1.0 - 83.7 / 170.0));
    EXPECT_EQ(QColor(picture.pixel(empty)), QColor(0, 0, 0));
    const QPoint major = view().mapFromScene(QPointF(std::log10(1500.0 / 18.0) / std::log10(22500.0 / 18.0),
                                                     1.0 - 80.0 / 170.0));
    int brightest = 0;
    QColor found;
    // Rounding may put the line on a neighbouring row, so five rows are searched and the brightest
    // one counts. Red is enough to compare, as the expected line is grey.
    for (int y = major.y() - 2; y <= major.y() + 2; ++y) {
        const QColor colour(picture.pixel(major.x(), y));
        if (colour.red() > brightest) {
            brightest = colour.red();
            found = colour;
        }
    }
    EXPECT_EQ(found, QColor(65, 65, 65));
}

TEST_F(Plot, TheClipboardImageHasTheViewsSize)
{
    view().copyImageToClipboard();
    // The size of the view, not that of its viewport.
    EXPECT_EQ(QApplication::clipboard()->pixmap().size(), view().size());
}

TEST_F(Plot, TheContextMenuOffersCopyAndExport)
{
    QStringList entries;
    // Has to be armed before the event is sent: the menu holds up sendEvent() until it closes, and
    // this timer reads and closes it meanwhile.
    PopupAnswer look([&](QMenu* menu) {
        for (QAction* action : menu->actions())
            entries << action->text();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), view().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view().viewport(), &event);
    EXPECT_EQ(entries, QStringList({QStringLiteral("Copy image to clipboard"), QStringLiteral("Export to CSV")}));
}

} // namespace
} // namespace zok::testing
