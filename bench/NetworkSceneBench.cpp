#include "DemoProductsHome.h"
#include "KernelTiming.h"
#include "WidgetApplication.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayItem.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"

#include <QElapsedTimer>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

// The network scene of a large design at full HD: 200 line arrays of a flybar and
// four cabinets and 100 processors, rebuilt without stored positions (each item
// placed where it overlaps none), then the whole scene drawn into a 1920 x 1080
// image. Beside it, in the same run, a plain painter loop draws a box for every item,
// and the arrays', modules' and text items' texts, at the same places and scale.
// Named apart from the other benchmarks, which share its build unit.
namespace network_scene_bench {

constexpr int pixelsWide = 1920;
constexpr int pixelsHigh = 1080;
constexpr int arrays = 200;
constexpr int processors = 100;
constexpr int cabinetsPerArray = 4;

struct Design
{
    Design()
    {
        if (!products.installed)
            return;
        zok::registerTovraProcessorClasses();
        for (int i = 0; i < arrays; ++i) {
            auto* array = new zok::LineArray();
            array->addItemForProduct(QStringLiteral("DEMO-FLY12"), -1, false, false);
            for (int cabinet = 0; cabinet < cabinetsPerArray; ++cabinet)
                array->addItemForProduct(QStringLiteral("DEMO-LA12"), -1, false, false);
            array->setName("Array " + std::to_string(i + 1));
            document.addArray(array);
        }
        for (int i = 0; i < processors; ++i) {
            if (zok::Processor* processor = zok::createProcessor(QStringLiteral("KV72"), &document))
                document.addProcessor(processor);
        }
        view = std::make_unique<zok::NetworkView>(nullptr);
    }

    // Every item made anew and placed; the seconds it took.
    double rebuild()
    {
        QElapsedTimer timer;
        timer.start();
        view->setModel(&document);
        return double(timer.nsecsElapsed()) * 1e-9;
    }

    int topLevelItems() const
    {
        int count = 0;
        for (const QGraphicsItem* item : view->scene()->items())
            count += item->parentItem() ? 0 : 1;
        return count;
    }

    // The whole scene, scaled to fit the image as the scene's render does it.
    QTransform sceneToImage() const
    {
        const QRectF bounds = view->scene()->itemsBoundingRect();
        const double scale = std::min(pixelsWide / bounds.width(), pixelsHigh / bounds.height());
        QTransform transform;
        transform.scale(scale, scale);
        transform.translate(-bounds.left(), -bounds.top());
        return transform;
    }

    WidgetApplication application;
    bench_support::DemoProductsHome products;
    zok::Model document;
    std::unique_ptr<zok::NetworkView> view;
};

Design& TheDesign()
{
    static Design design;
    return design;
}

void DrawScene(Design& design, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(design.sceneToImage());
    design.view->scene()->render(&painter, design.view->scene()->itemsBoundingRect(),
                                 design.view->scene()->itemsBoundingRect(), Qt::IgnoreAspectRatio);
}

QString textOf(const QGraphicsItem* item)
{
    if (const auto* array = dynamic_cast<const zok::NetworkLineArray*>(item))
        return QString::fromStdString(array->array()->name());
    if (const auto* module = dynamic_cast<const zok::NetworkLineArrayItem*>(item))
        return module->item() ? module->item()->productId() : QString();
    if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
        return text->text();
    if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
        return text->toPlainText();
    return QString();
}

// A rounded box with a frame for every item, bottom first, and its text at its
// top left.
void DrawReference(Design& design, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(design.sceneToImage());
    const QBrush fill(Qt::lightGray);
    const QPen frame(Qt::black);
    const double ascent = painter.fontMetrics().ascent();
    for (const QGraphicsItem* item : design.view->scene()->items(Qt::AscendingOrder)) {
        const QRectF box = item->sceneBoundingRect();
        painter.setPen(frame);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 3, 3);
        const QString text = textOf(item);
        if (!text.isEmpty())
            painter.drawText(box.topLeft() + QPointF(0, ascent), text);
    }
}

void BM_NetworkSceneFrame(benchmark::State& state)
{
    Design& design = TheDesign();
    if (!design.view) {
        state.SkipWithError("the demo products could not be written");
        return;
    }
    const double rebuildSeconds = design.rebuild();
    QImage image(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    QImage reference(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    double sceneTotal = 0.0;
    double referenceTotal = 0.0;
    for (auto _ : state) {
        double check = 0.0;
        const double drawn = Seconds(
            [&] {
                DrawScene(design, image);
                return double(image.constBits()[0]);
            },
            check);
        benchmark::DoNotOptimize(check);
        const double plain = Seconds(
            [&] {
                DrawReference(design, reference);
                return double(reference.constBits()[0]);
            },
            check);
        benchmark::DoNotOptimize(check);
        state.SetIterationTime(drawn);
        sceneTotal += drawn;
        referenceTotal += plain;
    }
    state.counters["items"] = double(design.topLevelItems());
    state.counters["rebuild_ms"] = rebuildSeconds * 1e3;
    state.counters["reference_frame_ms"] = referenceTotal / double(state.iterations()) * 1e3;
    state.counters["x_reference"] = sceneTotal / referenceTotal;
}
BENCHMARK(BM_NetworkSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace network_scene_bench
