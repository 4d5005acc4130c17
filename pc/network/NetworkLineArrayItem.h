#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/BaseNode.h"
#include "core/SelectionListener.h"
#include "devices/dante/DanteManagerListener.h"
#include "network/NetworkChildItem.h"

#include <QObject>
#include <QWidget>
#include <QPointer>
#include <QRectF>
#include <QString>

class QGraphicsPixmapItem;
class SonoplexisNotificationArea;

namespace zok {

class LineArrayItem;
class NetworkDanteDevice;
class NetworkDanteStatusItem;

// One module position of an array item: a bar with the product icon, the position
// label and product name, the lamp of the bound Dante module and a sign while its
// subscription is unhealthy or its DSP software disagrees. Modules are assigned
// and unassigned from its menu or by dropping a device on it.
class NetworkLineArrayItem : public QObject,
                             public NetworkChildItem,
                             public node::BaseNode::Listener,
                             public DanteManagerListener,
                             public SelectionListener,
                             public AsynchronousUpdater
{
    Q_OBJECT

public:
    enum WarningLevel
    {
        NoWarning = 0,
        NotFinalized = 1,
        NetworkError = 2
    };
    static constexpr int warningDelayMs = 2000;
    static constexpr const char* errorSignImage = ":/images/RedCircleSlash40px.png";
    static constexpr const char* warningSymbolImage = ":/images/warningSymbol.png";

    NetworkLineArrayItem(LineArrayItem* item, QWidget* view, SonoplexisNotificationArea* area);
    ~NetworkLineArrayItem() override;

    // The warning level of a receive channel's subscription status code.
    static int levelOfStatus(quint32 code);
    static QString levelText(int level);
    static QString dspMismatchText();

    LineArrayItem* item() const { return lineItem; }
    NetworkDanteDevice* binding() const;
    int shownLevel() const { return levelShown; }
    QGraphicsPixmapItem* errorSign() const { return errorSignItem; }
    QGraphicsPixmapItem* warningSymbol() const { return warningSymbolItem; }
    NetworkDanteStatusItem* statusItem() const { return lamp; }
    QWidget* diagnosticsWindow() const { return diagnostics; }
    const QRectF& rect() const { return box; }

    void setWidth(double width);
    // The width that shows the whole text, in bold, beside the lamp.
    double fittingWidth() const;
    void updateStatus(DanteDevice* changed, DanteDevice* removed);
    void setWarning(int level, QString text);

    bool acceptsDrop(const QMimeData* mime) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;
    void handleAsyncUpdate() override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void buildChildren();
    QString labelText() const;
    void deleteIndicators();
    QGraphicsPixmapItem* makeIndicator(const char* image, double height, const QString& tip);

    LineArrayItem* lineItem;
    bool dmvLine = false;
    QRectF box;
    QWidget* view;
    int levelShown = NoWarning;
    QGraphicsPixmapItem* errorSignItem = nullptr;
    QGraphicsPixmapItem* warningSymbolItem = nullptr;
    QString extraMessage;
    bool danteRunning = false;
    int pendingLevel = NoWarning;
    QString pendingText;
    NetworkDanteStatusItem* lamp = nullptr;
    QGraphicsPixmapItem* iconItem = nullptr;
    QPointer<QWidget> diagnostics;
    SonoplexisNotificationArea* notificationArea;
};

} // namespace zok
