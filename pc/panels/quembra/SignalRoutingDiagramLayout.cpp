/*
 * Computes the diagram's geometry from the block flags and labels that refresh has set.
 * layoutFrame places the frame and the two titles at once on a resize, while adjust runs from the
 * timer and fits the rest between the titles. It works from the outside in: input rows at the
 * left, the DSP box at the right, the mode and aux boxes between them, then the connecting lines.
 * Rectangles, lines and arrowheads are stored for paintEvent, which computes no block positions of
 * its own.
 */
#include "panels/quembra/SignalRoutingDiagram.h"

#include "panels/quembra/SRItems.h"
#include "panels/quembra/TinyMeter.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace zok::processor_ui {

namespace {

constexpr double layoutFrameMargin = 0.05;
constexpr double layoutBandHeight = 0.9;
constexpr double layoutBandWidth = 0.975;
constexpr double layoutLargeBoxScale = 1.4;
constexpr double layoutCompactBoxScale = 1.1;
constexpr double layoutLargeAuxSpread = 2.75;
constexpr double layoutArrowAlong = 0.75;

int layoutCentreY(const QRect& rect)
{
    // QRect::bottom() is top + height - 1, so a rectangle at 10 with height 20 gives (10 + 29) / 2
    // = 19. Lines and arrowheads use this same rounding and so meet on one pixel row.
    return (rect.top() + rect.bottom()) / 2;
}

int layoutCentreX(const QRect& rect)
{
    return (rect.left() + rect.right()) / 2;
}

// The offset that centres length inside total, the half difference to the nearest pixel.
int layoutCentred(int total, int length)
{
    // A total of 100 and a length of 95 give 2.5, which lround takes to 3.
    return int(std::lround((total - length) / 2.0));
}

} // namespace

void SignalRoutingDiagram::resizeEvent(QResizeEvent*)
{
    layoutFrame();
    scheduleAdjust();
}

void SignalRoutingDiagram::layoutFrame()
{
    if (large) {
        // A width of 400 loses 20 pixels, so the frame is 380 wide and starts at 10.
        const int w = width() - int(width() * layoutFrameMargin);
        const int h = height() - int(height() * layoutFrameMargin);
        frame = QRect(layoutCentred(width(), w), layoutCentred(height(), h), w, h);
    } else {
        frame = rect();
    }
    // Equals the frame's width minus 2, one pixel free on each side.
    const int titleWidth = frame.right() - frame.left() - 1;
    mainTitle->setGeometry(frame.left() + 1, frame.top() + 1, titleWidth, mainTitle->height());
    backupTitle->setGeometry(frame.left() + 1, frame.bottom() - backupTitle->height() - 1, titleWidth,
                             backupTitle->height());
    mainTitle->updateOffsets();
    backupTitle->updateOffsets();
}

void SignalRoutingDiagram::placeWidget(int alignment, QWidget* widget, int x, int y) const
{
    if (!widget)
        return;
    // The point is an anchor: with AlignRight, x = 100 and a width of 12 the widget starts at 88.
    // Without a left or right flag, or a top or bottom one, it is centred on that axis. Callers
    // may pass a missing meter, since null is ignored above.
    const int left = (alignment & Qt::AlignLeft) ? x : (alignment & Qt::AlignRight) ? x - widget->width() : x - widget->width() / 2;
    const int top = (alignment & Qt::AlignTop) ? y : (alignment & Qt::AlignBottom) ? y - widget->height() : y - widget->height() / 2;
    widget->move(left, top);
}

void SignalRoutingDiagram::addArrow(int x, int y)
{
    arrows.push_back(arrowHead.translated(x, y));
}

void SignalRoutingDiagram::adjust()
{
    ++adjustments;
    // Lines and arrowheads are added anew below; without clearing, each layout would draw over the
    // remains of the former one.
    arrows.clear();
    for (DiagramBlock* block : {&mainBlock, &backupBlock, &auxBlock, &modeBlock, &dspBlock})
        block->lines.clear();
    const QFontMetrics metrics(font());
    const int midY = height() / 2;
    // The width of a hyphen serves as the unit for gaps and padding, so spacing grows with the
    // font.
    const int d = metrics.horizontalAdvance(QLatin1Char('-'));
    const int lineH = metrics.height() + d;
    const int r = routedSignal;

    QRect area;
    if (large) {
        // Insets the area by the frame's margin once more. In a widget 400 wide with the frame
        // from 10 to 389, w is 389 - 30 + 1 = 360 and the area runs from 20 to 379.
        const int w = frame.right() - 3 * frame.left() + 1;
        const int h = frame.bottom() - 3 * frame.top() + 1;
        area = QRect(layoutCentred(width(), w), layoutCentred(height(), h), w, h);
    } else {
        area = QRect(QPoint(0, mainTitle->geometry().bottom()), QPoint(frame.width() - 1, backupTitle->y() - 1));
    }
    const int e = (large ? lineH : 0) + metrics.descent();
    const int top = mainTitle->geometry().bottom() + e;
    const int avail = backupTitle->y() - top - e;
    if (large) {
        // Of 200 available pixels the rows use 180, which leaves 10 above and 10 below.
        const int h = int(avail * layoutBandHeight);
        const int w = int(area.width() * layoutBandWidth);
        area = QRect(area.left() + layoutCentred(area.width(), w), top + layoutCentred(avail, h), w, h);
    } else {
        area = QRect(area.left(), top, area.width(), avail);
    }

    // Starting point for lines when neither input row is shown. A shown row replaces it, and with
    // two rows the wider one counts, so both lines start at the same x.
    int leftEdge = area.left() + metrics.horizontalAdvance(QStringLiteral("DD-"));
    const double k = large ? layoutLargeBoxScale : layoutCompactBoxScale;
    auto placeGainAndMeter = [&](SRGain* gain, DiagramBlock& block) {
        if (!gain)
            return;
        const int s = gain->triangleSize();
        // Puts the gain's lower edge one triangle size below the row's centre, where the
        // connecting line runs. The meter's anchor takes that size off again and so lands on the
        // line, give or take a pixel.
        gain->move(area.left() + area.width() / 6, s + layoutCentreY(block.rect) - gain->height());
        placeWidget(Qt::AlignLeft | Qt::AlignVCenter, block.meter, gain->geometry().right() + d,
                    gain->geometry().bottom() - s);
    };
    if (mainBlock.shown()) {
        const QString text = r == RoutedPriority ? priorityText : mainBlock.label;
        const int w = int((metrics.horizontalAdvance(text) + d) * k);
        // The priority input is a single row and sits halfway down the area, level with the mode
        // box, instead of at the top.
        const int y = r == RoutedPriority ? area.top() + (area.height() - lineH) / 2 : area.top();
        mainBlock.rect = QRect(QPoint(area.left(), y), QPoint(area.left() + w - 1, y + lineH - 1));
        leftEdge = mainBlock.rect.right();
        placeGainAndMeter(mainGain, mainBlock);
    }
    if (backupBlock.shown()) {
        const int w = int((metrics.horizontalAdvance(backupBlock.label) + d) * k);
        backupBlock.rect = QRect(QPoint(area.left(), area.bottom() - lineH), QPoint(area.left() + w - 1, area.bottom() - 1));
        leftEdge = std::max(leftEdge, backupBlock.rect.right());
        placeGainAndMeter(backupGain, backupBlock);
    }

    int dspW = metrics.horizontalAdvance(dspBlock.label) + d;
    int dspH = lineH;
    if (dspHeading) {
        dspW = std::max(metrics.horizontalAdvance(tr("DSP")), metrics.horizontalAdvance(dspBlock.label)) + d;
        dspH = lineH + 2 * d;
    }
    dspBlock.rect = QRect(area.right() - dspW, midY - dspH / 2, dspW, dspH);
    const QRect& dsp = dspBlock.rect;
    // From here on area means the gap between the input rows and the DSP box. The widths used for
    // the mode and aux boxes below rely on that.
    area.setLeft(leftEdge);
    area.setRight(dsp.left() - 1);

    const int sw = int((metrics.horizontalAdvance(modeBlock.label) + 2 * d) * k);
    const int bh = int(lineH * k);
    const int boxTop = midY - bh / 2;
    // Centred in the gap; with an aux block shown, one of the branches below replaces this
    // position.
    int modeX = area.left() + area.width() / 2 - sw / 2;
    int pw = 0;
    if (auxBlock.shown()) {
        pw = int((metrics.horizontalAdvance(auxBlock.label) + 2 * d) * k);
        int auxX = 0;
        if (r == RoutedGenerator) {
            modeX = auxX = (area.right() - sw - area.left() + 1) / 2;
        } else if (!large) {
            // Three equal gaps: for a width of 300 with boxes of 60 and 90, g is 50, which gives
            // 50 + 60 + 50 + 90 + 50.
            const int g = (area.width() - pw - sw) / 3;
            modeX = area.right() - g - sw;
            auxX = area.left() + g;
        } else {
            // Both boxes are centred q pixels from their end of the gap. A width of 275 gives q =
            // 100, leaving room for gain and meter on the left and gain and mute on the right.
            const int q = int(area.width() / layoutLargeAuxSpread);
            modeX = area.right() - sw / 2 - q;
            auxX = area.left() + q - pw / 2;
        }
        auxBlock.rect = QRect(auxX, boxTop, pw, bh);
    }
    modeBlock.rect = QRect(modeX, boxTop, sw, bh);
    const QRect& mode = modeBlock.rect;
    const int modeCx = layoutCentreX(mode);
    const int modeCy = layoutCentreY(mode);
    const int dspCy = layoutCentreY(dsp);

    if (speakerGain)
        speakerGain->move(dsp.right() - 2 * ((dsp.left() - mode.right()) / 4 + lineH),
                          speakerGain->triangleSize() + dspCy - speakerGain->height());
    if (speakerMute) {
        const int anchor = speakerGain ? speakerGain->x() : dsp.left();
        // The mute's right edge ends half its own width before the gain, or before the DSP box if
        // there is no gain.
        speakerMute->move(anchor - speakerMute->width() - speakerMute->width() / 2, dspCy - speakerMute->height() / 2);
    }

    // The line stops 2 * d before the box and leaves the last stretch to the arrowhead, whose tip
    // touches the box.
    modeBlock.addLine(mode.right(), modeCy, dsp.left() - 2 * d, dspCy);
    addArrow(dsp.left(), dspCy);
    // The generator's name goes above the mode box. This has to wait until the mode box is placed,
    // since it is centred on it.
    if (r == RoutedGenerator && auxBlock.shown())
        auxBlock.rect.moveTo(modeCx - pw / 2, mode.top() - auxBlock.rect.height() - d);

    // Three quarters of the way to the end: from 40 to 240 the tip lies at 190.
    auto arrowAlong = [leftEdge](int end) { return int((end - leftEdge) * layoutArrowAlong + leftEdge); };
    if (mainBlock.shown()) {
        const int y = layoutCentreY(mainBlock.rect);
        const int end = r == RoutedPriority ? mode.left() : modeCx;
        // An ordinary main row runs level to the mode box's centre and then down into its top, as
        // the backup row runs up into its bottom. The priority row enters the left side directly
        // and needs no vertical line.
        if (r != RoutedPriority)
            mainBlock.addLine(modeCx, y, modeCx, mode.top());
        mainBlock.addLine(leftEdge, y, end, y);
        addArrow(arrowAlong(end), y);
    }
    if (backupBlock.shown()) {
        const int y = layoutCentreY(backupBlock.rect);
        backupBlock.addLine(leftEdge, y, modeCx, y);
        backupBlock.addLine(modeCx, y, modeCx, mode.bottom());
        addArrow(arrowAlong(modeCx), y);
    }
    if (auxBlock.shown()) {
        const QRect& aux = auxBlock.rect;
        const int auxCy = layoutCentreY(aux);
        if (r == RoutedGenerator) {
            placeWidget(Qt::AlignLeft | Qt::AlignVCenter, auxBlock.meter, mode.right() + d, modeCy);
        } else {
            // The aux branch leaves the main line at x0. In the large form that is halfway between
            // the row's text and the gain, so it taps the signal ahead of the gain; in the compact
            // form it is a third of the way to the aux box, 60 for edges at 40 and 100.
            const int x0 = large && mainGain ? (mainBlock.rect.right() + mainGain->x()) / 2
                                             : leftEdge + (aux.left() - leftEdge) / 3;
            auxBlock.addLine(x0, layoutCentreY(mainBlock.rect), x0, auxCy);
            auxBlock.addLine(x0, auxCy, aux.left(), auxCy);
            addArrow(aux.left(), auxCy);
            auxBlock.addLine(aux.right(), auxCy, mode.left(), modeCy, 1);
            addArrow(mode.left(), modeCy);
            // The check is needed although placeWidget accepts null, because the meter's width is
            // read for the argument.
            if (auxBlock.meter)
                placeWidget(Qt::AlignRight | Qt::AlignVCenter, auxBlock.meter, aux.left() - 2 * auxBlock.meter->width(),
                            auxCy);
        }
    }
    // Also repaints changes that move nothing, such as a new tint or label.
    update();
}

} // namespace zok::processor_ui
