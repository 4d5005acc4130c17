#include "ReferenceRun.h"
#include "WidgetApplication.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterColours.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The network view's meters at full HD: 512 output meters (level bar, reduction bar,
// scale, title, mute button and colour box each) take new levels and reductions, and
// the scene is drawn into a 1920 x 1080 image. Beside it, in the same run, a plain
// painter loop fills the same bar and reduction rectangles with the same gradients
// and colours. Named apart from the other benchmarks, which share its build unit.
namespace network_meter_bench {

constexpr int pixelsWide = 1920;
constexpr int pixelsHigh = 1080;
// Eight rows of 64: a meter needs about 67 px for its title, scale and mute before
// its bars get any height, and bars of no height would leave the reference nothing
// to draw.
constexpr int columns = 64;
constexpr int rows = 8;
constexpr double meterWidth = double(pixelsWide) / columns;
constexpr double meterHeight = double(pixelsHigh) / rows;

struct Meters
{
    Meters()
    {
        zok::AudioMeterSettings settings;
        settings.unit = QStringLiteral("dbu");
        settings.top = 0;
        settings.redThreshold = -6;
        settings.yellowThreshold = -18;
        settings.bottom = -60;
        settings.rest = -60;
        settings.reductionMaximum = 20;
        for (int i = 0; i < columns * rows; ++i) {
            auto* meter = new zok::NetworkLabelledMeter(nullptr, zok::NetworkMeterFlag::ProcessorOutput,
                                                        QRectF(0, 0, meterWidth, meterHeight));
            meter->bar()->setChannel(zok::AudioChannelInfo::output(i % 8));
            meter->setHasPrefix(true);
            meter->setStatus(i % 4 + 1);
            meter->addScale(settings);
            meter->setInputUnitMode(1);
            meter->setInputUnitMode(0);
            meter->bar()->setInactive(false);
            meter->setPos((i % columns) * meterWidth, (i / columns) * meterHeight);
            scene.addItem(meter);
            meters.push_back(meter);
        }
        scene.setSceneRect(0, 0, pixelsWide, pixelsHigh);
    }

    // Levels that move every round, as a device's do.
    void feed(int round)
    {
        for (std::size_t i = 0; i < meters.size(); ++i) {
            const double phase = 0.37 * double(i) + 0.9 * round;
            meters[i]->setLevel(-30.0 + 28.0 * std::sin(phase));
            meters[i]->setReduction(10.0 + 9.0 * std::cos(phase));
        }
    }

    // Made before the scene, which needs it.
    WidgetApplication application;
    QGraphicsScene scene;
    std::vector<zok::NetworkLabelledMeter*> meters;
};

Meters& TheMeters()
{
    static Meters meters;
    return meters;
}

void DrawScene(Meters& meters, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    meters.scene.render(&painter, QRectF(0, 0, pixelsWide, pixelsHigh), meters.scene.sceneRect());
}

// The same bars by hand: background, the level's part in the meter's gradient, and the
// reduction's part in the reduction colour.
void DrawReference(const Meters& meters, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const zok::NetworkMeterColours& colours = zok::networkMeterColours();
    for (const zok::NetworkLabelledMeter* meter : meters.meters) {
        const zok::NetAudioMeter* bar = meter->bar();
        const QPointF origin = bar->scenePos();
        const QRectF level = bar->barRect().translated(origin);
        painter.fillRect(level, colours.background);
        const double height = level.height() * bar->levelFraction();
        QLinearGradient gradient = bar->gradient();
        gradient.setStart(gradient.start() + origin);
        gradient.setFinalStop(gradient.finalStop() + origin);
        painter.fillRect(QRectF(level.left(), level.bottom() - height, level.width(), height), QBrush(gradient));
        const QRectF reduction = bar->reductionRect().translated(origin);
        painter.fillRect(reduction, colours.background);
        painter.fillRect(QRectF(reduction.left(), reduction.top(), reduction.width(),
                                reduction.height() * bar->reductionFraction()),
                         colours.reduction);
    }
}

void BM_NetworkMeters(benchmark::State& state)
{
    Meters& meters = TheMeters();
    QImage image(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    QImage reference(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    const ReferenceRunTotals totals = RunBesideReference(
        state,
        [&](int round) {
            meters.feed(round);
            DrawScene(meters, image);
            return double(image.constBits()[0]);
        },
        [&](int round) {
            meters.feed(round);
            DrawReference(meters, reference);
            return double(reference.constBits()[0]);
        });
    state.counters["meters"] = double(meters.meters.size());
    state.counters["frames_per_s"] = double(state.iterations()) / totals.work;
    state.counters["reference_frames_per_s"] = double(state.iterations()) / totals.reference;
    state.counters["x_reference"] = totals.ratio();
}
BENCHMARK(BM_NetworkMeters)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace network_meter_bench
