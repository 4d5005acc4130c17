#include "network/NetworkLineArray.h"

#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "network/NetworkInput.h"
#include "network/NetworkLineArrayItem.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr double margin = 5;
constexpr double cornerRadius = 8;

} // namespace

NetworkLineArray::NetworkLineArray(LineArray* array, QWidget* view, SonoplexisNotificationArea* area)
    : lineArray(array)
{
    if (!lineArray)
        return;
    name = QString::fromStdString(lineArray->name());
    lineArray->addListener(this);
    for (LineArrayItem* item : lineArray->speakerItems(lineArray->containsSubwoofer()))
        moduleItems.push_back(new NetworkLineArrayItem(item, view, area));
    for (const QPointer<NetworkLineArrayItem>& module : moduleItems)
        module->setParentItem(this);
    mainInput = new NetworkInput(nullptr, lineArray, view, area, NetworkInput::AllModules);
    mainInput->setParentItem(this);
    updateBounds();
}

NetworkLineArray::~NetworkLineArray()
{
    if (lineArray)
        lineArray->removeListener(this);
}

void NetworkLineArray::updateBounds()
{
    const double m = dpiScaleRounded(margin);
    double y = m + QFontMetrics(QFont()).height() + m;
    double width = NetworkInput::defaultSize().width();
    for (const QPointer<NetworkLineArrayItem>& module : moduleItems) {
        if (module)
            width = std::max(width, module->fittingWidth());
    }
    if (mainInput) {
        mainInput->setWidth(float(width));
        mainInput->setPos(m, y);
        y += mainInput->boundingRect().height() + m;
    }
    for (const QPointer<NetworkLineArrayItem>& module : moduleItems) {
        if (!module)
            continue;
        module->setWidth(width);
        module->setPos(m, y);
        y += module->rect().height() + m;
    }
    prepareGeometryChange();
    box = QRectF(0, 0, width + 2 * m, y);
}

bool NetworkLineArray::storedPosition(QPointF& out) const
{
    const QVariant stored = lineArray ? lineArray->viewMetadata(networkPositionKey) : QVariant();
    if (!stored.isValid())
        return false;
    out = stored.toPointF();
    return true;
}

QRectF NetworkLineArray::boundingRect() const
{
    return box;
}

void NetworkLineArray::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const NetworkItemColours& colours = networkItemColourSet();
    const int radius = dpiScaleRounded(cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(isSelected() ? colours.selection : colours.text, dpiScale(1)));
    painter->setBrush(colours.arrayFill);
    painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->setPen(colours.text);
    const double m = dpiScaleRounded(margin);
    const QRectF title(m, m, box.width() - 2 * m, QFontMetrics(painter->font()).height());
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(name, Qt::ElideRight, int(title.width())));
}

void NetworkLineArray::nodeChanged(const Notice& notice)
{
    if (notice.source != lineArray)
        return;
    if (notice.kind == Notice::Removed) {
        lineArray->removeListener(this);
        lineArray = nullptr;
        delete this;
        return;
    }
    const QString current = QString::fromStdString(lineArray->name());
    if (current != name) {
        name = current;
        update();
    }
}

QVariant NetworkLineArray::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged && lineArray && !parentItem())
        lineArray->setViewMetadata(networkPositionKey, pos());
    // The texts are measured in the font of the view that shows them.
    if (change == ItemSceneHasChanged && scene())
        updateBounds();
    return NetworkChildItem::itemChange(change, value);
}

} // namespace zok
