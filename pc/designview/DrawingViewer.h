#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

namespace zok {

// Shows a bitmap drawing before it is placed in the venue: the user zooms and pans it,
// turns and mirrors it in quarter turns and places a ruler and a position marker on it.
// Every point is in pixels of the image as shown; the turns and mirrorings made here
// are kept so that the file's own image can be restored (mirror by flip first, then
// turn by 4 - rotation quarter turns).
class DrawingViewer : public QWidget
{
    Q_OBJECT

public:
    // What the left button does, or which point the pointer rests on.
    enum DragMode {
        DragNone = 0,
        DragRulerStart = 1,
        DragRulerEnd = 2,
        DragMarker = 3,
        HoverRulerStart = 4,
        HoverRulerEnd = 5,
        HoverMarker = 6,
        DragPan = 7,
        DragZoomRect = 8
    };
    enum MirrorDirection { MirrorHorizontal = 1, MirrorVertical = 2 };

    // The zoom factors the zoom buttons step through, in ascending order; every zoom
    // factor stays between the first and the last.
    static const std::array<float, 18> zoomSteps;

    DrawingViewer();
    ~DrawingViewer() override;

    // False, with a message to the user, when the file holds no readable image or one
    // beyond the size the program opens; the viewer then shows no image.
    bool loadFile(const QString& fileName);

    const QImage& image() const { return image_; }
    QString fileName() const { return fileName_; }
    // Quarter turns counter-clockwise of the shown image against the file's, 0 to 3.
    int rotation() const { return rotation_; }
    // Mirroring after the turns: 0 none, 1 horizontal, 2 vertical, 3 both.
    int flip() const { return flip_; }
    QPointF rulerStart() const { return rulerStart_; }
    QPointF rulerEnd() const { return rulerEnd_; }
    QPointF marker() const { return marker_; }
    float zoomFactor() const { return zoom_; }
    // Where the image is drawn, in widget coordinates.
    QRectF viewRect() const { return viewRect_; }
    int dragMode() const { return dragMode_; }
    // The zoom rectangle being dragged, in widget coordinates.
    QRectF zoomRect() const { return zoomRect_; }

    QPointF toWidget(const QPointF& imagePoint) const;
    QPointF toImage(const QPointF& widgetPoint) const;

    void setZoomFactor(double factor);
    // 90, 180 or 270 degrees counter-clockwise; any other angle does nothing.
    void rotate(int degrees);
    // 1, 2 or 3 quarter turns counter-clockwise.
    void rotateSteps(int quarterTurns);
    // A MirrorDirection.
    void mirror(int direction);

    // The two colours of the checkerboard behind the image, shared by every viewer.
    static QColor backgroundColour(int index);

public slots:
    void zoomIn();
    void zoomOut();
    void zoom1to1();
    void zoomFit();
    void showReposition(bool state);
    void showRuler(bool state);

signals:
    void zoomFactorChanged(float factor);
    void startRulerChanged(QPointF p);
    void endRulerChanged(QPointF p);
    void reposMarkerChanged(QPointF p);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static QString translated(const char* text);
    // Lays the image out at the factor, keeping the image point under the widget's
    // centre in place; forced, it does so even when the factor is the present one.
    bool applyZoom(float factor, bool forced);
    void clampView();
    bool isUnderPointer(const QPointF& imagePoint, const QPointF& pointer) const;
    QPointF clampedIntoImage(const QPointF& imagePoint) const;
    // The pointer's image point moved onto the horizontal or vertical line through
    // the other ruler end, whichever lies nearer.
    QPointF snappedAgainst(const QPointF& imagePoint, const QPointF& otherEnd) const;
    // The point a drag mode moves, with its signal; null for other modes.
    QPointF* draggedPoint(int mode);
    void emitPointChanged(int mode, const QPointF& point);
    void dragPoint(int mode, QPointF pointer, bool snap);
    void updateHover(const QPointF& pointer);
    void placePoint(int mode, const QPointF& imagePoint);
    // Draws the cross and frames of a point unless it lies outside the image; returns
    // the widget point either way.
    QPointF paintPointSymbol(QPainter& painter, const QPointF& imagePoint) const;

    QString fileName_;
    QImage image_;
    QRectF viewRect_;
    float zoom_ = 1.0f;
    int rotation_ = 0;
    int flip_ = 0;
    QPointF rulerStart_;
    QPointF rulerEnd_;
    QPointF marker_;
    int dragMode_ = DragNone;
    QPointF lastPos_;
    QRectF zoomRect_;
    bool showReposition_ = false;
    bool showRuler_ = false;
};

} // namespace zok
