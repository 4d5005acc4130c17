/*
 * Keeps the geometry of the shown drawing: where the image lies in the widget and how the ruler
 * ends and the marker follow when it is turned or mirrored. loadFile sets all of this up and ends
 * in a fitted view. Zooming passes through applyZoom, which sizes viewRect_ to the image size
 * times zoom_ and has clampView correct its position. The points are stored in image pixels, so
 * zooming leaves them alone, while rotate and mirror must convert them together with image_,
 * rotation_ and flip_.
 */
#include "designview/DrawingViewer.h"

#include "designview/ImageQuarterTurn.h"

#include "core/BoundedImage.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QResizeEvent>

#include <algorithm>

namespace zok {

const std::array<float, 18> DrawingViewer::zoomSteps = {0.06f, 0.09f, 0.12f, 0.18f, 0.25f, 0.33f, 0.5f, 0.7f, 1.0f,
                                                        1.5f,  2.0f,  3.0f,  4.0f,  5.5f,  8.0f,  11.0f, 16.0f, 24.0f};

namespace {

// How far the checkerboard's second colour lies from the window colour, towards
// the middle grey so that the pattern shows on a white or a black window too.
constexpr int checkerContrast = 20;

// Every constructor writes these, so the viewer built last decides the colours; before the first
// one both are invalid colours.
QColor viewerBackground[2];

int checkerComponent(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

DrawingViewer::DrawingViewer()
{
    // Without tracking, Qt delivers moves only while a button is down, and the hover modes would
    // not be found.
    setMouseTracking(true);
    const QColor window = palette().color(QPalette::Window);
    const int step = theme::isDark ? checkerContrast : -checkerContrast;
    viewerBackground[0] = window;
    viewerBackground[1] = QColor(checkerComponent(window.red() + step), checkerComponent(window.green() + step),
                                 checkerComponent(window.blue() + step), 255);
}

DrawingViewer::~DrawingViewer() = default;

QString DrawingViewer::translated(const char* text)
{
    return QCoreApplication::translate("DrawingViewer", text);
}

QColor DrawingViewer::backgroundColour(int index)
{
    return viewerBackground[index == 0 ? 0 : 1];
}

bool DrawingViewer::loadFile(const QString& fileName)
{
    fileName_ = fileName;
    const BoundedImageRead read = readBoundedImageFile(fileName, true);
    image_ = read.image;
    QString error = read.error;
    if (exceedsImageBounds(read.statedSize))
        error = translated("the image is %1 x %2 pixels, more than %3 pixels a side or %4 megapixels")
                    .arg(read.statedSize.width())
                    .arg(read.statedSize.height())
                    .arg(maxImageSide)
                    .arg(maxImagePixels >> 20);
    // Only a null image counts as a failure; the bounds test above merely picks the message.
    // fileName_ and image_ are already replaced, so a failed load leaves no earlier drawing
    // behind.
    if (image_.isNull()) {
        update();
        showThemedMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                             translated("Cannot load %1: %2").arg(QDir::toNativeSeparators(fileName), error),
                             QMessageBox::Ok, this);
        return false;
    }
    // A zoom of 0 makes the first layout count as a change of the factor.
    zoom_ = 0.0f;
    viewRect_ = QRectF(0.0, 0.0, width(), height());
    rotation_ = 0;
    flip_ = 0;
    zoomFit();
    const qreal w = image_.width();
    const qreal h = image_.height();
    // In an image of 1000 x 500 the ruler runs from (330, 250) to (660, 250). No point signal is
    // emitted for these starting places.
    rulerStart_ = QPointF(0.33 * w, 0.5 * h);
    rulerEnd_ = QPointF(0.66 * w, 0.5 * h);
    marker_ = QPointF(0.5 * w, 0.5 * h);
    update();
    return true;
}

QPointF DrawingViewer::toWidget(const QPointF& imagePoint) const
{
    return imagePoint * zoom_ + viewRect_.topLeft();
}

QPointF DrawingViewer::toImage(const QPointF& widgetPoint) const
{
    return (widgetPoint - viewRect_.topLeft()) / zoom_;
}

// On each axis a view smaller than the widget is centred, and a larger one may not leave a gap at
// either edge. A view 1200 wide in a widget of 800 keeps its left edge between -400 and 0.
void DrawingViewer::clampView()
{
    const qreal w = width();
    const qreal h = height();
    if (w > viewRect_.width())
        viewRect_.moveLeft(float(w - viewRect_.width()) / 2.0f);
    else
        viewRect_.moveLeft(std::clamp(viewRect_.left(), w - viewRect_.width(), 0.0));
    if (h > viewRect_.height())
        viewRect_.moveTop(float(h - viewRect_.height()) / 2.0f);
    else
        viewRect_.moveTop(std::clamp(viewRect_.top(), h - viewRect_.height(), 0.0));
}

bool DrawingViewer::applyZoom(float factor, bool forced)
{
    const float z = std::clamp(factor, zoomSteps.front(), zoomSteps.back());
    // An unforced call with the present factor leaves viewRect_ alone too, so callers that moved
    // the view beforehand must clamp it themselves.
    if (!forced && z == zoom_)
        return false;
    const bool changed = z != zoom_;
    if (!image_.isNull()) {
        const float w = image_.width();
        const float h = image_.height();
        const QPointF centre(width() / 2, height() / 2);
        // toImage still needs the old zoom_, hence the new factor is stored only further down.
        // With a factor of 0 it would divide by zero, so the image's centre is taken instead.
        const QPointF kept = zoom_ == 0.0f ? QPointF(w / 2.0f, h / 2.0f) : toImage(centre);
        const float newWidth = w * z;
        const float newHeight = h * z;
        const float fx = float(kept.x() / w);
        const float fy = float(kept.y() / h);
        viewRect_ = QRectF(centre - QPointF(fx * newWidth, fy * newHeight), QSizeF(newWidth, newHeight));
    }
    zoom_ = z;
    if (!image_.isNull())
        clampView();
    update();
    if (changed)
        emit zoomFactorChanged(z);
    return changed;
}

void DrawingViewer::setZoomFactor(double factor)
{
    applyZoom(float(factor), false);
}

void DrawingViewer::zoom1to1()
{
    setZoomFactor(1.0);
}

void DrawingViewer::zoomIn()
{
    // Strictly greater here and strictly smaller in zoomOut: 0.6 goes in to 0.7 and out to 0.5,
    // while 0.5 itself goes to 0.7 or 0.33. Both searches need the steps sorted.
    const auto next = std::upper_bound(zoomSteps.begin(), zoomSteps.end(), zoom_);
    applyZoom(next == zoomSteps.end() ? zoomSteps.back() : *next, false);
}

void DrawingViewer::zoomOut()
{
    const auto notSmaller = std::lower_bound(zoomSteps.begin(), zoomSteps.end(), zoom_);
    applyZoom(notSmaller == zoomSteps.begin() ? zoomSteps.front() : *(notSmaller - 1), false);
}

void DrawingViewer::zoomFit()
{
    float factor = 0.0f;
    if (!image_.isNull())
        factor = std::min(float(width()) / float(image_.width()), float(height()) / float(image_.height()));
    const QPointF centre(width() / 2, height() / 2);
    // Centring the view first makes the image's centre the point that applyZoom keeps.
    viewRect_.moveTo(centre.x() - viewRect_.width() / 2.0, centre.y() - viewRect_.height() / 2.0);
    if (!applyZoom(factor, false) && !image_.isNull()) {
        clampView();
        update();
    }
}

void DrawingViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (image_.isNull())
        return;
    // The image point that was under the old centre stays under the new one.
    const QSize old = event->oldSize();
    if (old.isValid())
        viewRect_.translate(QPointF(width() / 2 - old.width() / 2, height() / 2 - old.height() / 2));
    // Forced, because the factor is unchanged and the call would otherwise return before laying
    // out.
    applyZoom(zoom_, true);
}

void DrawingViewer::rotate(int degrees)
{
    if ((degrees != 90 && degrees != 180 && degrees != 270) || image_.isNull())
        return;
    const qreal w = image_.width();
    const qreal h = image_.height();
    QImage turned;
    rotateImageQuarter(degrees / 90, image_, turned);
    const QPointF centre(width() / 2, height() / 2);
    // The offset of the view's centre turns with the image, so the spot in the widget's middle
    // stays there unless clampView has to move it.
    const QPointF d = viewRect_.center() - centre;
    QPointF newOffset;
    QSizeF newSize = viewRect_.size();
    // The mapping needs the size before the turn: with w = 1000, 90 degrees takes the top right
    // corner (1000, 0) to (0, 0).
    for (QPointF* p : {&rulerStart_, &rulerEnd_, &marker_}) {
        if (degrees == 90)
            *p = QPointF(p->y(), w - p->x());
        else if (degrees == 180)
            *p = QPointF(w - p->x(), h - p->y());
        else
            *p = QPointF(h - p->y(), p->x());
    }
    if (degrees == 180) {
        newOffset = -d;
    } else {
        newOffset = degrees == 90 ? QPointF(d.y(), -d.x()) : QPointF(-d.y(), d.x());
        newSize.transpose();
        // flip_ counts as applied after all turns. Putting a further quarter turn in front of a
        // mirroring swaps its axis, so horizontal becomes vertical; both together equal a half
        // turn and need no swap.
        if (flip_ == MirrorHorizontal || flip_ == MirrorVertical)
            flip_ ^= MirrorHorizontal | MirrorVertical;
    }
    viewRect_ = QRectF(QPointF(), newSize);
    viewRect_.moveCenter(centre + newOffset);
    image_ = turned;
    rotation_ = (rotation_ + degrees / 90) % 4;
    clampView();
    update();
}

void DrawingViewer::rotateSteps(int quarterTurns)
{
    if (quarterTurns >= 1 && quarterTurns <= 3)
        rotate(quarterTurns * 90);
}

void DrawingViewer::mirror(int direction)
{
    if ((direction != MirrorHorizontal && direction != MirrorVertical) || image_.isNull())
        return;
    const bool horizontal = direction == MirrorHorizontal;
    const qreal w = image_.width();
    const qreal h = image_.height();
    image_ = image_.mirrored(horizontal, !horizontal);
    for (QPointF* p : {&rulerStart_, &rulerEnd_, &marker_}) {
        if (horizontal)
            p->setX(w - p->x());
        else
            p->setY(h - p->y());
    }
    flip_ ^= direction;
    clampView();
    update();
}

void DrawingViewer::showReposition(bool state)
{
    showReposition_ = state;
    update();
}

void DrawingViewer::showRuler(bool state)
{
    showRuler_ = state;
    update();
}

} // namespace zok
