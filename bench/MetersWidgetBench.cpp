#include "ReferenceRun.h"
#include "WidgetApplication.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "service/dialogs/MeterWidgetItem.h"
#include "service/dialogs/MetersWidget.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// A module's meters in the diagnostics window: an input and 36 outputs, each output
// with a gain reduction, take a new value on every meter and the widget is drawn
// whole. Beside it, in the same run, a plain painter loop fills the same bar and
// reduction rectangles with one precomputed gradient and the reduction colour.
// Named apart from the other benchmarks, which share its build unit.
namespace meters_widget_bench {

constexpr int outputs = 36;
constexpr int pixelsWide = 1100;
constexpr int pixelsHigh = 360;

zok::MeterLevel level(const char* name, const char* ref, float max, float min)
{
    zok::MeterLevel result;
    result.name = QLatin1String(name);
    result.ref = QLatin1String(ref);
    result.max = result.clip = max;
    result.limit = max - 12.0f;
    result.min = result.defaultLevel = min;
    return result;
}

// A Mirt-line product whose input and outputs meter "level", each output with a gain
// reduction.
void addProduct()
{
    zok::ZokDefinitionFile product;
    product.ident = QStringLiteral("MIRT");
    product.networkData = std::make_unique<zok::NetworkData>();
    product.networkData->loudspeakerParameters.read(
        QStringLiteral("<LoudspeakerDefinitions><Device type='speaker'><Segment name='SNAPSHOT'>"
                       "<Channel name='input' instances='1'><Meter name='predsp' format='float'/></Channel>"
                       "<Channel name='output' instances='%1'><Meter name='postdsp' format='float'/>"
                       "<Meter name='comp_gainreduce' format='float'/></Channel>"
                       "</Segment></Device></LoudspeakerDefinitions>")
            .arg(outputs));
    zok::OperatingMode mode;
    zok::MeterDefinition input;
    input.levels = {level("predsp", "dbfs", 0, -60)};
    zok::MeterDefinition output;
    output.output_range.first = 1;
    output.output_range.last = outputs;
    output.levels = {level("postdsp", "dbfs", 0, -60), level("comp_gainreduce", "dbfs", 20, 0)};
    mode.meters.inputs = {input};
    mode.meters.outputs = {output};
    product.acousticData = std::make_unique<zok::AcousticData>();
    product.acousticData->operatingModes = {mode};
    zok::DefinitionLibrary::instance()->addDefinition(product);
}

struct Meters
{
    Meters()
    {
        addProduct();
        device.setSpecifics(&prototype);
        widget = std::make_unique<zok::MetersWidget>(nullptr, &device, nullptr);
        // Shown, as in its window: a hidden widget lays itself out again for every
        // drawing.
        widget->resize(pixelsWide, pixelsHigh);
        widget->show();
        QApplication::processEvents();
        for (const auto& meter : zok::DefinitionLibrary::instance()
                                     ->sharedByIdent(QStringLiteral("MIRT"))
                                     ->networkData->loudspeakerParameters.allMeters()) {
            ids.push_back(meter.position);
            if (zok::MeterWidgetItem* item = widget->meterItem(meter.position)) {
                if (item->meterIdValue() == meter.position)
                    items.push_back(item);
            }
        }
        for (const zok::MeterWidgetItem* item : items)
            dirty += item->geometry();
    }

    // Values that move every round, as a device's do.
    void feed(int round)
    {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const float value = float(-30.0 + 25.0 * std::sin(0.37 * double(i) + 0.9 * round));
            quint32 word = 0;
            std::memcpy(&word, &value, sizeof word);
            widget->meterValue(quint32(ids[i]), word);
        }
    }

    WidgetApplication application;
    zok::DanteDeviceSpecificsMIRT prototype;
    zok::DanteDevice device{QStringLiteral("mirt-1"), QStringLiteral("mirt-1"), QStringLiteral("0011223344556677")};
    std::unique_ptr<zok::MetersWidget> widget;
    std::vector<int> ids;
    std::vector<zok::MeterWidgetItem*> items;
    // What a change of every value repaints: the meters, not their labels.
    QRegion dirty;
};

Meters& TheMeters()
{
    static Meters meters;
    return meters;
}

// The same bars by hand: the ground, the level's part in one gradient, the
// reduction's ground and its part in the reduction colour.
void DrawReference(const Meters& meters, QImage& image, const QLinearGradient& gradient)
{
    image.fill(QColor(82, 82, 82));
    QPainter painter(&image);
    const QColor ground(0, 16, 0);
    const QColor reduction(255, 128, 64);
    for (const zok::MeterWidgetItem* item : meters.items) {
        const QRect box = item->geometry();
        const int barWidth = item->gainReductionId() > 0 ? int(0.65 * (box.width() - 5)) : box.width() - 5;
        const QRect bar(box.left() + 4, box.top() + 5, barWidth, box.height() - 5);
        painter.fillRect(bar, ground);
        const double fill = zok::meter_taper::fill(item->levelValue(), item->scaleBottom(), item->scaleTop());
        const int filled = int(fill * bar.height());
        QLinearGradient placed = gradient;
        placed.setStart(bar.left(), bar.bottom());
        placed.setFinalStop(bar.left(), bar.top());
        painter.fillRect(QRect(bar.left(), bar.bottom() - filled, bar.width(), filled), placed);
        if (item->gainReductionId() > 0) {
            const QRect side(bar.right() + 3, bar.top(), box.right() - bar.right() - 3, bar.height());
            painter.fillRect(side, ground);
            painter.fillRect(QRect(side.left(), side.top(), side.width(),
                                   int(std::fabs(item->gainReductionValue()) / 20.0f * side.height())),
                             reduction);
        }
    }
}

void BM_MetersWidget(benchmark::State& state)
{
    Meters& meters = TheMeters();
    QImage image(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    QImage reference(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient gradient(0, 1, 0, 0);
    gradient.setColorAt(0.0, Qt::green);
    gradient.setColorAt(0.7, Qt::green);
    gradient.setColorAt(0.701, Qt::yellow);
    gradient.setColorAt(0.9, Qt::yellow);
    gradient.setColorAt(0.901, Qt::red);
    const ReferenceRunTotals totals = RunBesideReference(
        state,
        [&](int round) {
            meters.feed(round);
            // What the change repaints: each meter over the widget's ground.
            image.fill(QColor(82, 82, 82));
            for (zok::MeterWidgetItem* item : meters.items)
                item->render(&image, item->pos(), QRegion(), QWidget::RenderFlags());
            return double(image.constBits()[0]);
        },
        [&](int round) {
            meters.feed(round);
            DrawReference(meters, reference, gradient);
            return double(reference.constBits()[0]);
        });
    state.counters["meters"] = double(meters.items.size());
    state.counters["x_reference"] = totals.ratio();
}
BENCHMARK(BM_MetersWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace meters_widget_bench
