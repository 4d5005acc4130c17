/*
 * Checks the air loss plot by building a real view on a scene and reading back its axis limits,
 * texts, marker distances and signals. The tests share one scene and one view, which open()
 * replaces on each call, so a test first sets the coverage, settings or venue and then opens the
 * plot. Distances are in millimetres throughout, while the engine functions the results are
 * compared with take metres.
 */
#include "assistant/tests/AirLossTestSupport.h"

#include "core/WorkspaceSettings.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <QLabel>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

// Owns the scene and the view on it for one test. The view keeps working on the array it was
// opened with, so that array has to outlive it or the view has to be reset first.
class AirLossPlot : public AirLossFixture
{
protected:
    // The returned reference, and the items of the scene, are valid only until the next open() or
    // TearDown().
    AirLossLimitsView& open(AbstractLineArray& shown, float temperature = 20.0f, float humidity = 50.0f)
    {
        // The old view goes before its scene is replaced, so it never outlives the scene it was
        // built on.
        view.reset();
        scene = std::make_unique<QGraphicsScene>();
        float start = 0.0f;
        float end = 0.0f;
        shown.coverageRange(start, end);
        view = std::make_unique<AirLossLimitsView>(&shown, scene.get(), nullptr, temperature, humidity, start, end);
        return *view;
    }

    void TearDown() override
    {
        // The view is dropped while its scene and the base fixture are still set up; leaving this
        // to the destructors would run it after the base TearDown().
        view.reset();
        scene.reset();
        AirLossFixture::TearDown();
    }

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<AirLossLimitsView> view;
};

TEST_F(AirLossPlot, DistancesAndFrequenciesMapOntoThePlot)
{
    AirLossLimitsView& plot = open(array);
    EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 640, 480));
    // With the rear at the far end, the front at 25 m is halfway between the 10 m and 40 m ends,
    // and x = 325 is expected there.
    plot.setRefRear(40000.0f);
    plot.setRefFront(25000.0f);
    EXPECT_DOUBLE_EQ(plot.frontMarker()->x(), 325.0);
    EXPECT_DOUBLE_EQ(plot.frontDistance(), 25000.0);
    EXPECT_DOUBLE_EQ(plot.yOfFrequency(plot.frequencyAxisTop()), 0.0);
    EXPECT_DOUBLE_EQ(plot.yOfFrequency(plot.frequencyAxisBottom()), 460.0);

    // A start whose 3 dB frequency passes 14 kHz is capped at 15 kHz, under 16 kHz.
    ASSERT_GT(AirLoss3dBFrequency(1.0f, 20.0f, 50.0f), 14000.0f);
    // The 1000 mm start is the 1.0 m whose frequency is asserted above.
    setCoverage(1000.0f, 40000.0f);
    EXPECT_FLOAT_EQ(open(array).frequencyAxisTop(), 16000.0f);

    // The far end is picked by its frequency instead of a fixed length, so the test follows the
    // engine's own loss curve.
    setCoverage(1000.0f, distanceFor3dB(195.0f));
    EXPECT_FLOAT_EQ(open(array).frequencyAxisBottom(), 10.0f);

    // A far end whose 3 dB frequency is the first value must put the axis bottom at the second,
    // such as 350 Hz at 300 Hz.
    struct OddBottom
    {
        float frequency;
        float bottom;
        const char* label;
        std::vector<const char*> unlabelled;
        std::vector<const char*> labelled;
    };
    // Steps beginning with 3, 5, 7 or 9 stay without a text unless they are the bottom itself: 3k
    // is quiet above a 300 Hz bottom but labelled when the axis starts there.
    const OddBottom cases[] = {
        {350.0f, 300.0f, "300", {"500", "700", "900", "3k", "5k", "7k", "9k"}, {"400", "600", "1k", "2k", "10k"}},
        {3500.0f, 3000.0f, "3k", {"5k", "7k", "9k"}, {"4k", "6k", "10k"}},
    };
    for (const OddBottom& c : cases) {
        setCoverage(1000.0f, distanceFor3dB(c.frequency));
        AirLossLimitsView& oddPlot = open(array);
        EXPECT_FLOAT_EQ(oddPlot.frequencyAxisBottom(), c.bottom) << c.label;
        const QStringList texts = sceneTexts(*scene);
        EXPECT_TRUE(texts.contains(c.label)) << c.label;
        for (const char* quiet : c.unlabelled)
            EXPECT_FALSE(texts.contains(quiet)) << quiet;
        for (const char* shown : c.labelled)
            EXPECT_TRUE(texts.contains(shown)) << shown;
    }
}

TEST_F(AirLossPlot, TextsOfFrequenciesDistancesHeadroomAndClimate)
{
    EXPECT_EQ(AirLossLimitsView::frequencyText(8200.0f), "8.2kHz");
    // Hertz are cut, not rounded, as 950.7 would otherwise read 951Hz.
    EXPECT_EQ(AirLossLimitsView::frequencyText(950.7f), "950Hz");
    EXPECT_EQ(AirLossLimitsView::headroomText(2.46), "2.5  dB");
    // A small negative value must not read as "-0.0".
    EXPECT_EQ(AirLossLimitsView::headroomText(-0.02), "0.0  dB");

    // Lengths show at most one decimal here and drop a zero: 12.02 m reads 12m and 12.5 m keeps
    // its half.
    setCoverage(12020.0f, 12500.0f);
    AirLossLimitsView& plot = open(array);
    QLabel explanation;
    // The label is handed over after the view is built and must be filled at once, since nothing
    // else changes before it is read.
    plot.setExplanationLabel(&explanation);
    QStringList texts = sceneTexts(*scene);
    EXPECT_TRUE(texts.contains("12m"));
    EXPECT_TRUE(texts.contains("12.5m"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Temperature: 20\u00b0C\nHumidity: 50%"))) << texts.join("|").toStdString();
    const QString frequency = AirLossLimitsView::frequencyText(plot.targetFrequency());
    EXPECT_EQ(plot.frequencyText()->text(), frequency);
    EXPECT_EQ(explanation.text(), "Target frequencies up to " + frequency + " are consistent out to "
                                      + formatLength(plot.consistentDistance(), 0) + ".");

    // The headroom is the largest gain of the engine's compensation at the four
    // distances, at 20 degrees and 50 %.
    setCoverage(10000.0f, 40000.0f);
    AirLossLimitsView& wide = open(array);
    // Both spies are attached before the setters run, and the last emission is compared, as it
    // reflects the intensity and the front together.
    QSignalSpy headroom(&wide, &AirLossLimitsView::headroomChanged);
    QSignalSpy message(&wide, &AirLossLimitsView::headroomChangedMessage);
    wide.setIntensity(8.0f);
    wide.setRefFront(15000.0f);
    ASSERT_FALSE(headroom.isEmpty());
    // The engine works in metres, and the marker positions are read back from the view rather than
    // assumed.
    const double front = wide.frontDistance() / 1000.0;
    const double rear = wide.rearDistance() / 1000.0;
    // Starting at the lowest double lets the maximum be right even if all four gains are negative.
    double largest = std::numeric_limits<double>::lowest();
    for (double distance : {10.0, front, rear, 40.0}) {
        double gain = 0.0;
        double corner = 0.0;
        AirLossCompensation(gain, corner, distance, 8.0, front, rear, 40.0, 20.0, 50.0);
        largest = std::max(largest, gain);
    }
    EXPECT_DOUBLE_EQ(headroom.last().at(0).toDouble(), largest);
    EXPECT_EQ(message.last().at(0).toString(), AirLossLimitsView::headroomText(largest));

    // The setting is changed before the plot is opened. 3048 mm is exactly 10 ft, and 20 degrees
    // Celsius become 20 * 9 / 5 + 32 = 68 Fahrenheit.
    settings->setValue("metric", false);
    setCoverage(3048.0f, 6096.0f);
    texts = sceneTexts(*open(array, 20.0f, 40.0f).scene());
    EXPECT_TRUE(texts.contains("10ft")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Temperature: 68\u00b0F\nHumidity: 40%")));
}

TEST_F(AirLossPlot, StoredFractionsAreBroughtIntoTheCoverageBeforeTheMarkersArePlaced)
{
    struct Case
    {
        float front;
        float rear;
        double frontAt;
        double rearAt;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The range is 30 m long from 10 m, so 0.25 gives 10000 + 0.25 * 30000 = 17500. Values outside
    // 0 to 1, infinities included, end at the nearer limit, and NaN falls back to one third and
    // two thirds, 20 m and 30 m.
    const Case cases[] = {
        {0.25f, 0.75f, 17500.0, 32500.0},
        {-2.0f, 3.0f, 10000.0, 40000.0},
        {nan, nan, 20000.0, 30000.0},
        {-inf, inf, 10000.0, 40000.0},
    };
    for (const Case& c : cases) {
        // A new array for each row keeps one row's fractions out of the next.
        LineArray stored;
        for (const char* product : {"STEER", "STEER"})
            ASSERT_TRUE(stored.addItemForProduct(QLatin1String(product), -1, false, false));
        stored.setCoverageFollowsFloors(false);
        stored.setCoverageStart(10000.0f, false);
        stored.setCoverageEnd(40000.0f, false);
        stored.setAirlossBackFraction(c.rear);
        stored.setAirlossFrontFraction(c.front);
        AirLossLimitsView& plot = open(stored);
        EXPECT_NEAR(plot.frontDistance(), c.frontAt, 0.01) << c.front;
        EXPECT_NEAR(plot.rearDistance(), c.rearAt, 0.01) << c.rear;
        // A NaN that slipped past the distances would still show up in the geometry of some item.
        for (QGraphicsItem* item : scene->items()) {
            const QRectF box = item->sceneBoundingRect();
            EXPECT_TRUE(std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()))
                << c.front;
        }
        // The array is local to this round, so the view on it has to go first.
        view.reset();
    }
}

TEST_F(AirLossPlot, FrontOfHouseMarkerOnlyWithinTheCoverage)
{
    Model model;
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({0, -10000, 0}, {0, 10000, 0}, {60000, 10000, 0}, {60000, -10000, 0}));
    floor->setAudience(true);
    model.venue()->addSurface(floor);
    auto* placed = new LineArray();
    for (const char* product : {"STEER", "STEER"})
        ASSERT_TRUE(placed->addItemForProduct(QLatin1String(product), -1, false, false));
    model.addArray(placed);
    placed->setHangPoint({0.0f, 0.0f, 6000.0f});
    placed->setCoverageFollowsFloors(false);
    placed->setCoverageEnd(40000.0f, false);
    placed->setCoverageStart(10000.0f, false);

    // Counts polygon items, which the plot is expected to have only for the desk. The scene is
    // read through the fixture at each call, so the count follows every open().
    auto desks = [this] {
        int count = 0;
        for (QGraphicsItem* item : scene->items())
            count += item->type() == QGraphicsPolygonItem::Type;
        return count;
    };
    model.venue()->setFohPosition({25000.0f, 0.0f, 0.0f});
    AirLossLimitsView& plot = open(*placed);
    // The distance is measured along the floor: from the hang point 6 m up, the slant would be
    // about 25710 mm, far outside the tolerance.
    EXPECT_NEAR(plot.fohDistance(), 25000.0f, 1.0f);
    EXPECT_EQ(desks(), 1);

    model.venue()->setFohPosition({45000.0f, 0.0f, 0.0f});
    // -1 stands for no desk to show, here because 45 m is past the 40 m end.
    EXPECT_FLOAT_EQ(open(*placed).fohDistance(), -1.0f);
    EXPECT_EQ(desks(), 0);
    // Behind the array is outside its horizontal coverage.
    model.venue()->setFohPosition({-25000.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(open(*placed).fohDistance(), -1.0f);
    // Opening the fixture's array last also leaves no view on the placed array when the model goes
    // out of scope.
    EXPECT_FLOAT_EQ(open(array).fohDistance(), -1.0f) << "an array outside a document";
}

} // namespace
} // namespace zok::testing
