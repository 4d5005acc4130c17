#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>

class QGraphicsItem;

// One curve of the spectrum plot, in plot coordinates. The item that draws it
// belongs to the scene and lives from the scene rebuild that made it to the next.
class PainterPathDisplayData : public QObject
{
    Q_OBJECT

public:
    PainterPathDisplayData(const QPainterPath& path, const QColor& color, QObject* parent);

    QPainterPath path;
    QColor color;
    bool visible = true;
    QGraphicsItem* item = nullptr;

    // Shows or hides the curve and its item to match.
    void setVisible(bool shown);

public slots:
    void toggleVisible();
};
