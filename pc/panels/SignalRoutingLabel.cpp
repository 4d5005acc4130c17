/*
 * Draws the routing of one channel from the texts that refresh() leaves in lines, so painting does
 * not ask the processor for anything. The owner fills inputs, sets key and calls refresh(); a
 * parameter change enters through valueChanged() and takes the same path. The Tovra version turns
 * the digits of the routing text into a set of physical inputs and looks up the source type of
 * each.
 */
#include "panels/SignalRoutingLabel.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/PParam.h"

#include "devices/processor/services/AudioChannelInfo.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int diagramMinimumHeight = 16;
constexpr int routedPhysicalInputs = 4;
constexpr int diagramLineGap = 2;

AudioChannelInfo channelOf(int key)
{
    AudioChannelInfo channel;
    channel.bits = uint32_t(key);
    return channel;
}

// A key without index names no letter either.
int keyIndex(int key)
{
    // A negative index becomes 0, so the painter writes "DSP A" for it; refresh() therefore tests
    // the raw index itself.
    return std::max(channelOf(key).index(), 0);
}

// What the device shows for the value: the item's label for an enumeration.
QString deviceText(const PParam& parameter)
{
    const QString label = parameter.enumText();
    return label.isEmpty() ? parameter.valueText() : label;
}

} // namespace

SignalRoutingLabel::SignalRoutingLabel(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(diagramMinimumHeight);
}

void SignalRoutingLabel::refresh() {}

void SignalRoutingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int w = width();
    const int h = metrics.height();
    const int d = metrics.horizontalAdvance(QLatin1Char('-'));
    const int c = metrics.capHeight();
    const QString name = tr("DSP %1").arg(QChar(QLatin1Char('A').unicode() + keyIndex(key)));
    const int nameAdvance = metrics.horizontalAdvance(name);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(w - nameAdvance, h, name);

    // Laid out leftwards from the name in dash widths: with w = 200, a name of 40 and d = 5, tip
    // is 155, bus 140 and start 130.
    const int tip = w - nameAdvance - d;
    const int bus = tip - 3 * d;
    const int start = tip - 5 * d;
    // The middle of the capitals on baseline h: h = 16 and c = 10 give 11.
    const int y0 = h - c / 2;
    painter.drawLine(bus, y0, tip, y0);
    const int p = painter.pen().width();
    const QPolygon head({QPoint(tip, y0), QPoint(tip - d, y0 - d), QPoint(tip - d, y0 + d + p), QPoint(tip, y0 + p)});
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPolygon(head);

    int y = y0;
    for (size_t i = 0; i < lines.size(); ++i) {
        y = y0 + int(i) * (h + diagramLineGap);
        painter.drawText(start - d - metrics.horizontalAdvance(lines[i]), y + c / 2, lines[i]);
        painter.drawLine(start, y, bus, y);
    }
    // y still holds the last line's height. A single line meets the arrow directly.
    if (lines.size() >= 2)
        painter.drawLine(bus, y0, bus, y);

    const int needed = (lines.empty() ? h : y + c / 2) + metrics.descent();
    // The repaint this causes finds the height sufficient, so it does not repeat.
    if (height() < needed)
        setFixedHeight(needed);
}

SignalRoutingLabelTovra::SignalRoutingLabelTovra(TovraProcessor* tovra, QWidget* parent)
    : SignalRoutingLabel(parent)
    , processor(tovra)
{
}

SignalRoutingLabelTovra::~SignalRoutingLabelTovra()
{
    // The pointer is null if the processor went first. Otherwise the map must drop this listener
    // before it is gone.
    if (processor && processor->paramMap())
        processor->paramMap()->releaseListener(this);
}

void SignalRoutingLabelTovra::refresh()
{
    TovraParamMap* parameters = processor ? processor->paramMap() : nullptr;
    TovraChanMap* channel = parameters ? parameters->chanMapForKey(key) : nullptr;
    const int index = keyIndex(key);
    const int routingId = channelOf(key).index() >= 0 && index < int(inputs.size()) ? inputs[size_t(index)].first : -1;
    ProcParamI* routing = channel && routingId >= 0 ? channel->param(routingId) : nullptr;
    if (!routing || !routing->toPParam()) {
        update();
        return;
    }
    // One bit per physical input: "1+3" gives 5. Repeated digits change nothing, and the lines
    // come out in input order.
    unsigned mask = 0;
    for (const QChar character : deviceText(*routing->toPParam())) {
        if (character >= QLatin1Char('1') && character <= QLatin1Char('4'))
            mask |= 1u << (character.unicode() - '1');
    }
    lines.clear();
    for (int f = 0; f < routedPhysicalInputs; ++f) {
        if ((mask & (1u << f)) == 0 || f >= int(inputs.size()) || inputs[size_t(f)].second < 0)
            continue;
        const AudioChannelInfo sourceChannel(channelOf(key).kind(), int16_t(f));
        TovraChanMap* source = parameters->chanMapForKey(int(sourceChannel.bits));
        ProcParamI* type = source ? source->param(inputs[size_t(f)].second) : nullptr;
        if (type && type->toPParam())
            lines.push_back(QStringLiteral("%1 - %2").arg(deviceText(*type->toPParam())).arg(f + 1));
    }
    update();
}

void SignalRoutingLabelTovra::valueChanged(int, const QVariant&)
{
    // Either kind of parameter can alter the lines, so they are rebuilt whichever one changed.
    refresh();
}

} // namespace zok::processor_ui
