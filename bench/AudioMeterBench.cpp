#include "ReferenceRun.h"
#include "WidgetApplication.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"

#include <QBoxLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The processor dialog's bottom strip: a bank of 12 labelled meters whose bars take a
// new level each and are drawn into an image, one meter after the other. Beside it,
// in the same run, a plain painter loop fills the same bar rectangles with a gradient
// made beforehand and draws the same tick texts. Named apart from the other
// benchmarks, which share its build unit.
namespace audio_meter_bench {

constexpr int meterCount = 12;
constexpr int bankWidth = 12 * 84;
constexpr int bankHeight = 200;

struct Bank
{
    Bank()
    {
        auto* row = new QHBoxLayout(&bank);
        row->setContentsMargins(1, 0, 1, 0);
        row->setSpacing(3);
        zok::AudioMeterSettings settings;
        settings.unit = QStringLiteral("dbfs");
        settings.top = 0;
        settings.redThreshold = -2;
        settings.yellowThreshold = -4;
        settings.bottom = -40;
        settings.rest = -40;
        settings.reductionMaximum = 40;
        for (int i = 0; i < meterCount; ++i) {
            auto* meter = new zok::AudioLabelledMeter(i >= 4);
            meter->setScale(settings);
            bank.addMeter(meter);
            meters.push_back(meter->meter());
        }
        bank.resize(bankWidth, bankHeight);
        bank.show();
        application.application->processEvents();
        for (zok::AudioMeterWidget* meter : meters) {
            QLinearGradient gradient(meter->barRect().bottomLeft(), meter->barRect().topLeft());
            gradient.setColorAt(0, Qt::green);
            gradient.setColorAt((-4.0 + 40) / 40, Qt::yellow);
            gradient.setColorAt(1, Qt::red);
            gradients.push_back(gradient);
        }
    }

    // Levels that move every round, as a device's do.
    void feed(int round)
    {
        for (std::size_t i = 0; i < meters.size(); ++i)
            meters[i]->setLevel(-20.0 + 19.0 * std::sin(0.37 * double(i) + 0.9 * round));
    }

    WidgetApplication application;
    zok::AudioMeterBank bank;
    std::vector<zok::AudioMeterWidget*> meters;
    std::vector<QLinearGradient> gradients;
};

Bank& TheBank()
{
    static Bank bank;
    return bank;
}

void DrawMeters(Bank& bank, QImage& image)
{
    QPainter painter(&image);
    for (zok::AudioMeterWidget* meter : bank.meters)
        meter->render(&painter, meter->mapTo(&bank.bank, QPoint()), QRegion(), QWidget::RenderFlags());
}

double fraction(const zok::AudioMeterWidget* meter)
{
    const zok::AudioMeterSettings& scale = meter->settings();
    return (std::clamp(meter->level(), double(scale.bottom), double(scale.top)) - scale.bottom) /
           (scale.top - scale.bottom);
}

// The same pictures by hand: background, unlit bar, the lit part in its gradient, the
// tick texts.
void DrawReference(const Bank& bank, QImage& image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = bank.bank.palette().color(QPalette::Window);
    const QColor text = bank.bank.palette().color(QPalette::Text);
    for (std::size_t i = 0; i < bank.meters.size(); ++i) {
        const zok::AudioMeterWidget* meter = bank.meters[i];
        painter.save();
        painter.translate(meter->mapTo(&bank.bank, QPoint()));
        painter.fillRect(meter->rect(), background);
        const QRectF bar = meter->barRect();
        painter.fillRect(bar, QColor(0, 64, 0));
        const double lit = fraction(meter) * bar.height();
        painter.fillRect(QRectF(bar.left(), bar.bottom() - lit, bar.width(), lit), bank.gradients[i]);
        if (!meter->limiterRect().isNull())
            painter.fillRect(meter->limiterRect(), QColor(0, 64, 0));
        painter.setFont(meter->font());
        painter.setPen(text);
        for (const zok::AudioMeterWidget::Tick& tick : meter->ticks())
            painter.drawText(tick.rect, Qt::AlignCenter | Qt::TextDontClip, tick.text);
        painter.restore();
    }
}

void BM_AudioMeterBank(benchmark::State& state)
{
    Bank& bank = TheBank();
    QImage image(bankWidth, bankHeight, QImage::Format_ARGB32_Premultiplied);
    QImage reference(bankWidth, bankHeight, QImage::Format_ARGB32_Premultiplied);
    const ReferenceRunTotals totals = RunBesideReference(
        state,
        [&](int round) {
            bank.feed(round);
            DrawMeters(bank, image);
            return double(image.constBits()[0]);
        },
        [&](int round) {
            bank.feed(round);
            DrawReference(bank, reference);
            return double(reference.constBits()[0]);
        });
    state.counters["meters"] = double(bank.meters.size());
    state.counters["x_reference"] = totals.ratio();
}
BENCHMARK(BM_AudioMeterBank)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace audio_meter_bench
