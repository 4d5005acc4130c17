/*
 * Lets the user pick a time from labelled choices with a slider, and paints the ticks and labels
 * itself. The slider counts positions while callers deal in seconds; value() and setValue()
 * convert through tickList, whose values have to rise from first to last. A changed position runs
 * through onSliderChanged() to updateLabel(), which writes the text and emits valueChanged().
 * layoutTicks() sets the places that both painting and double-clicks use, so it must run again
 * when the slider's geometry changes.
 */
#include "panels/TimeSlider.h"

#include "core/WorkspaceSettings.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace zok::processor_ui {

namespace {

constexpr int tickPointSize = 7;
constexpr double doubleClickReach = 0.667;

QFont tickFont(QFont font)
{
    font.setPointSize(tickPointSize);
    return font;
}

} // namespace

TimeSlider::TimeSlider(const QString& title, const std::vector<std::pair<QString, int>>& choices)
    : sliderControl(new QSlider(Qt::Horizontal)), valueText(new QLabel(QStringLiteral("0 min")))
{
    for (const auto& [label, seconds] : choices)
        tickList.push_back(Tick{label, int(tickList.size()), seconds, 0});
    const QFont f = font();
    // Two digits set the size of the box for the labels; a longer label may run beyond it, since
    // painting uses TextDontClip.
    labelBox = QFontMetrics(tickFont(f)).tightBoundingRect(QStringLiteral("88"));

    auto* titleLabel = new QLabel(title);
    titleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Measured on a fixed sample and not on the title, so sliders with different titles line up.
    titleLabel->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("Standby Time:PAD")));

    sliderControl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // One position per choice: five choices give 0 to 4. An empty list asks for 0 to -1, which
    // QSlider turns into 0 to 0.
    sliderControl->setRange(0, int(tickList.size()) - 1);
    sliderControl->setSingleStep(1);
    sliderControl->setPageStep(1);
    sliderControl->setValue(0);
    sliderControl->setTickInterval(1);
    connect(sliderControl, &QSlider::valueChanged, this, &TimeSlider::onSliderChanged);
    sliderControl->setStyleSheet(QStringLiteral(
        "QSlider{padding-left:4px;height:32px;}QSlider::groove:horizontal{background-color:#AAA;height:9px;"
        "border-radius:4px;margin:9px 0;}QSlider::handle:horizontal{background-color:#A6192E;height:12px;"
        "width:11px;border-radius:4px;margin:-9px 0;}"));

    valueText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    valueText->setFont(f);
    valueText->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("8 99:99 min")));
    valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = f;
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);

    auto* row = new QHBoxLayout;
    row->addWidget(titleLabel, 1);
    row->addWidget(valueText, 1);
    row->addWidget(sliderControl, 4);
    setLayout(row);

    // The slider was set before its signal was connected, so the first text is written here.
    // Nobody can be connected to valueChanged() yet; an owner reads the start value with value().
    updateLabel();
    layoutTicks();
}

int TimeSlider::value() const
{
    const int n = int(tickList.size());
    if (n < 2)
        return n == 1 ? tickList.front().value : 0;
    // With one position per choice step is 1, and the result is exactly a choice's value. At a
    // step of 10, position 15 would give x = 1.5, halfway between the second and third choice.
    const int step = (sliderControl->maximum() - sliderControl->minimum()) / (n - 1);
    if (step <= 0)
        return tickList.front().value;
    const double x = double(sliderControl->value()) / step;
    const int i = std::clamp(int(x), 0, n - 1);
    // The last choice has no right neighbour to interpolate towards.
    if (i == n - 1)
        return tickList[std::size_t(i)].value;
    const double lower = tickList[std::size_t(i)].value;
    const double upper = tickList[std::size_t(i) + 1].value;
    return int(lower + (upper - lower) * (x - i));
}

void TimeSlider::setValue(int seconds)
{
    const int n = int(tickList.size());
    if (n < 2)
        return;
    // The first choice above seconds, or the last one if none is.
    int k = n - 1;
    for (int i = 0; i < n - 1; ++i)
        if (tickList[std::size_t(i)].value > seconds) {
            k = i;
            break;
        }
    const int step = (sliderControl->maximum() - sliderControl->minimum()) / (n - 1);
    int position = 0;
    // For choices 0, 300 and 600, 450 gives k = 2 and 0.5 + 2 - 1 = 1.5, cut to position 1, which
    // is 300. 900 gives 3, which the slider limits to 2. With k = 0 there is no left neighbour and
    // the position stays 0.
    if (step * k >= 1) {
        const double e = tickList[std::size_t(k) - 1].value;
        const double span = tickList[std::size_t(k)].value - e;
        position = int((seconds - e) / span * step + step * k - step);
    }
    sliderControl->setSliderPosition(position);
}

void TimeSlider::updateLabel()
{
    const int s = value();
    const int m = s / 60;
    const int r = s % 60;
    // 75 shows as "1:15 min", 300 as "5:00 min".
    valueText->setText(m == 0 && r == 0 ? QStringLiteral("OFF")
                                        : QStringLiteral("%1:%2 min").arg(m).arg(r, 2, 10, QLatin1Char('0')));
    emit valueChanged(value());
}

void TimeSlider::layoutTicks()
{
    const QRect g = sliderControl->geometry();
    const int left = int(dpiScale(6) + g.left());
    const int right = int(g.right() - dpiScale(4));
    const int width = right - left;
    const int span = sliderControl->maximum() - sliderControl->minimum();
    // Spaced evenly by index, not by time: four ticks between 100 and 400 lie at 100, 200, 300 and
    // 400. A single choice has no span and sits at the left.
    for (Tick& tick : tickList)
        tick.x = span > 0 ? int(double(width) * (tick.index - sliderControl->minimum()) / span + left) : left;
    labelBox.moveTop(height() / 2 + int(dpiScale(9) + 2));
    sliderRight = g.right();
    update();
}

void TimeSlider::onSliderChanged(int)
{
    updateLabel();
}

void TimeSlider::adjust()
{
    layoutTicks();
}

void TimeSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTicks();
}

void TimeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setFont(tickFont(font()));
    const int lineTop = height() / 2 + 6;
    QRect box = labelBox;
    const int w = box.width();
    for (std::size_t i = 0; i < tickList.size(); ++i) {
        const Tick& tick = tickList[i];
        Qt::Alignment align = Qt::AlignHCenter;
        // Tested before the first tick, so a lone tick counts as the last. Its label ends at the
        // slider's right edge.
        if (i + 1 == tickList.size()) {
            box.moveLeft(sliderRight - w);
            align = Qt::AlignRight;
        } else if (i == 0) {
            box.moveLeft(tick.x);
            align = Qt::AlignLeft;
        } else {
            box.moveLeft(tick.x - w / 2);
        }
        painter.drawText(box, int(align | Qt::AlignVCenter | Qt::TextDontClip), tick.label);
        painter.drawLine(tick.x, lineTop, tick.x, box.top() - 1);
    }
}

void TimeSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->pos().y() < labelBox.top() || tickList.size() < 2)
        return;
    const int X = event->pos().x();
    // A box 12 wide gives 8: a middle label answers 8 to either side of its tick, an end label 16
    // inwards.
    const int f = int(labelBox.width() * doubleClickReach);
    const Tick& first = tickList.front();
    const Tick& last = tickList.back();
    // -1 means no label was hit; 0 is a real choice, the one shown as "OFF".
    int s = -1;
    if (X >= first.x && X <= first.x + 2 * f)
        s = first.value;
    else if (X >= last.x - 2 * f && X <= last.x)
        s = last.value;
    else
        for (std::size_t i = 1; i + 1 < tickList.size() && s < 0; ++i)
            if (X >= tickList[i].x - f && X <= tickList[i].x + f)
                s = tickList[i].value;
    if (s >= 0)
        setValue(s);
}

} // namespace zok::processor_ui
