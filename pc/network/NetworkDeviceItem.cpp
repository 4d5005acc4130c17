/*
 * Provides the rows of the online-devices tree, each tied to one device node by a listener. A row
 * registers when it is built and unregisters when it is destroyed or when the node announces its
 * removal, after which its pointer is null. Dante rows also choose their text colour in refresh(),
 * from the device's silent polls and the document's bindings, using one colour set shared by all
 * of them. The amplifier rows share a single implementation that holds a plain node and casts it
 * back to the wanted type on request.
 */
#include "network/NetworkDeviceItem.h"

#include "core/NaturalCompare.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/tarix/OnlineDevice.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"

#include <QPalette>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

// Shared by every Dante row and starting with the light theme's colours, in the order not bound,
// bound, not responding.
DanteRowColours danteRowColours{Qt::black, Qt::darkGreen, QColor(QStringLiteral("orange"))};

} // namespace

bool NaturalSortStandardItem::operator<(const QStandardItem& other) const
{
    return naturalLessLocal8Bit(text(), other.text());
}

NetworkDeviceItem::NetworkDeviceItem(Model* document, const QString& text)
    : NaturalSortStandardItem(text), document(document)
{
    setEditable(false);
}

DanteRowColours DanteRowColours::forTheme(bool dark, const QPalette& palette)
{
    // Only the dark theme reads the palette, and only for unbound rows.
    if (dark)
        return {palette.color(QPalette::WindowText), Qt::green, QColor(QStringLiteral("darkorange"))};
    return {Qt::black, Qt::darkGreen, QColor(QStringLiteral("orange"))};
}

NetworkDanteDeviceItem::NetworkDanteDeviceItem(Model* document, DanteDevice* device, const QString& text)
    : NetworkDeviceItem(document, text), danteDevice(device)
{
    if (danteDevice)
        danteDevice->addListener(this);
    refresh();
}

NetworkDanteDeviceItem::~NetworkDanteDeviceItem()
{
    detach();
}

// Can be called more than once: the pointer is null after the first call, so the destructor does
// not unregister a second time.
void NetworkDanteDeviceItem::detach()
{
    if (danteDevice)
        danteDevice->removeListener(this);
    danteDevice = nullptr;
}

void NetworkDanteDeviceItem::setRowColours(const DanteRowColours& colours)
{
    danteRowColours = colours;
}

const DanteRowColours& NetworkDanteDeviceItem::rowColours()
{
    return danteRowColours;
}

node::BaseNode* NetworkDanteDeviceItem::deviceNode() const
{
    return danteDevice;
}

// Walks the document's bindings on each call. Without a document, a device or a device id the row
// counts as not bound; an empty id must not match a binding whose id is empty too.
bool NetworkDanteDeviceItem::isBound() const
{
    // By the device's key: names repeat and change, the key does not.
    if (!document || !danteDevice || danteDevice->id().isEmpty())
        return false;
    const std::string key = danteDevice->id().toStdString();
    for (const AbstractNetworkDevice* binding : bindingsInTree(*document)) {
        if (binding->id() == key)
            return true;
    }
    return false;
}

void NetworkDanteDeviceItem::refresh()
{
    if (!danteDevice)
        return;
    DanteDeviceSpecifics* specifics = danteDevice->specifics();
    // Silence outranks the binding: a bound device with two missed polls shows the not-responding
    // colour. A device without specifics is never shown as silent.
    if (specifics && specifics->governorSilentCount() >= notRespondingPolls) {
        setForeground(danteRowColours.notResponding);
        setToolTip(tr("Not Responding"));
        return;
    }
    setForeground(isBound() ? danteRowColours.bound : danteRowColours.notBound);
    // Clears the "Not Responding" text left from an earlier refresh.
    setToolTip(QString());
}

// Only a change of the device's specifics recolours the row. A change of the document's bindings
// does not arrive here, so refresh() has to be called for it.
void NetworkDanteDeviceItem::nodeChanged(const Notice& notice)
{
    if (!danteDevice)
        return;
    if (notice.kind == Notice::Removed && notice.source == danteDevice) {
        danteDevice->removeListener(this);
        // The source test for null matters because specifics() may be null as well, and two nulls
        // would compare equal.
        danteDevice = nullptr;
    } else if (notice.kind == Notice::Changed && notice.source && notice.source == danteDevice->specifics()) {
        refresh();
    }
}

NetworkOnlineDeviceItem::NetworkOnlineDeviceItem(Model* document, OnlineDevice* device, const QString& text)
    : NetworkOnlineDeviceItem(document, static_cast<node::BaseNode*>(device), text)
{
}

NetworkOnlineDeviceItem::NetworkOnlineDeviceItem(Model* document, node::BaseNode* device, const QString& text)
    : NetworkDeviceItem(document, text), followed(device)
{
    if (followed)
        followed->addListener(this);
}

NetworkOnlineDeviceItem::~NetworkOnlineDeviceItem()
{
    if (followed)
        followed->removeListener(this);
}

OnlineDevice* NetworkOnlineDeviceItem::device() const
{
    // Null when no node is followed or when the node is of another type, as the derived rows may
    // hold.
    return dynamic_cast<OnlineDevice*>(followed);
}

void NetworkOnlineDeviceItem::nodeChanged(const Notice& notice)
{
    if (!followed || notice.source != followed)
        return;
    if (notice.kind == Notice::Removed) {
        followed->removeListener(this);
        followed = nullptr;
    } else if (notice.kind == Notice::Changed) {
        // The refresh() inherited here does nothing, so a change shows only in a class that
        // overrides it.
        refresh();
    }
}

NetworkQuembraDeviceItem::NetworkQuembraDeviceItem(Model* document, QuembraDevice* device, const QString& text)
    : NetworkOnlineDeviceItem(document, static_cast<node::BaseNode*>(device), text)
{
}

// Hides the base's device(), which is not virtual, so the type of the pointer used for the call
// decides which cast is made.
QuembraDevice* NetworkQuembraDeviceItem::device() const
{
    return dynamic_cast<QuembraDevice*>(deviceNode());
}

NetworkHaverstrandDeviceItem::NetworkHaverstrandDeviceItem(Model* document, HaverstrandDevice* device,
                                                           const QString& text)
    : NetworkOnlineDeviceItem(document, static_cast<node::BaseNode*>(device), text)
{
}

HaverstrandDevice* NetworkHaverstrandDeviceItem::device() const
{
    return dynamic_cast<HaverstrandDevice*>(deviceNode());
}

} // namespace zok
