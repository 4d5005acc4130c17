#pragma once

#include "assistant/EqualizerView.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QPoint>
#include <QPointF>

class QWidget;

namespace zok::testing {

// A scene with its view, shown at a fixed size, so that tests press and drag on it
// as a user does.
struct ShownView
{
    explicit ShownView(bool staticView = false, QSize size = QSize(800, 400));

    // The viewport pixel of a scene point.
    QPoint pixelOf(QPointF scenePoint) const;
    QPointF scenePointOf(QPoint pixel) const;

    QGraphicsScene scene;
    EqualizerView view;
};

// Mouse events on a widget with the left button held down between press and release.
void pressAt(QWidget* widget, QPoint pixel);
void moveTo(QWidget* widget, QPoint pixel);
void releaseAt(QWidget* widget, QPoint pixel);
void wheelAt(QWidget* widget, QPoint pixel, int angleDelta);

// Sends a scene mouse event of the type straight to an item at an exact scene point.
void sendSceneMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, QPointF scenePoint);

// Whether every item of the scene sits at and draws through finite coordinates.
bool sceneIsFinite(const QGraphicsScene& scene);

} // namespace zok::testing
