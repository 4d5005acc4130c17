#pragma once

#include "core/BaseNode.h"

#include <QGraphicsItem>
#include <QObject>
#include <QPointer>

namespace zok {

class AbstractNetworkDevice;
class ModuleHealthReports;
class ParameterSyncSources;

// The small square lamp on the item of a device binding: dark grey while the
// family's network layer is off; else dark green, bright green for 100 ms after
// each message, orange while the present device stops answering, red when the
// bound device is absent and yellow when the binding names none (the last three
// dark green while warnings are hidden). Its tooltip names the device. The lamp
// listens to its binding and deletes itself when the binding goes. GUI thread only.
class NetworkStatusItem : public QObject, public QGraphicsItem, public node::BaseNode::Listener
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    static constexpr int flashMs = 100;

    NetworkStatusItem(QWidget* view, AbstractNetworkDevice* binding);
    ~NetworkStatusItem() override;

    virtual void setUnresponsive(bool unresponsive);
    virtual bool showsQuestionMark() const { return false; }
    virtual bool networkRunning() const = 0;
    virtual bool devicePresent() const = 0;
    virtual bool deviceConnected() const = 0;
    virtual bool hasDeviceId() const;

    bool isUnresponsive() const { return unresponsive; }
    bool isFlashing() const { return blinkTimer != 0; }
    bool hidesWarnings() const { return hideWarnings; }
    // The main window's hide-warnings mode; the caller repaints.
    void setHideWarnings(bool hidden) { hideWarnings = hidden; }
    AbstractNetworkDevice* binding() const { return bindingNode; }
    // The binding's device id, empty without binding.
    QString bindingId() const;
    // The binding's device name, empty without binding.
    QString bindingName() const;
    // The colour the lamp paints now.
    QColor lampColour() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Restarts the flash; a lamp already bright is not repainted.
    void flash();
    void timerEvent(QTimerEvent* event) override;
    // Stops listening to the binding and deletes the lamp when the notice is the
    // binding's removal; true then, and the caller returns at once.
    bool deletedForBindingRemoval(const node::BaseNode::Notice& notice);
    // The status-bar indicators under the view's top-level window; null without.
    ParameterSyncSources* syncSources() const;
    ModuleHealthReports* healthReports() const;

    QPointer<QWidget> view;
    bool unresponsive = false;

private:
    AbstractNetworkDevice* bindingNode;
    QRectF rect;
    int blinkTimer = 0;
    bool hideWarnings = false;
};

// The lamp of a processor's binding, by the binding's family; null for another
// binding. The caller owns the lamp and makes it a child item.
NetworkStatusItem* createNetworkStatusItem(QWidget* view, AbstractNetworkDevice* binding);

} // namespace zok
