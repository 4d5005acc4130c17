#include "network/NetworkProcessor.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/Processor.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "model/AbstractNetworkDevice.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkStatusItem.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace zok {

using Notice = node::BaseNode::Notice;

namespace {

constexpr double rowHeightOfText = 1.22;
constexpr int meterHeightInRows = 8;
constexpr double meterWidth = 45.0;
// Between the inputs and the outputs.
constexpr int inputOutputGap = 2;
constexpr double outlineWidth = 2.0;
constexpr double cornerRadius = 2.0;
constexpr int darkestLightBase = 127;
constexpr int darkBaseLift = 30;
const QString titleFontFamily = QStringLiteral("Sans");
constexpr double lampMargin = 6.0;
constexpr double lampTop = 4.0;
constexpr int titlePointSize = 9;

int channelCount(const MeterRange& range)
{
    return range.last >= range.first ? range.last - range.first + 1 : 0;
}

// The meter layout of the product's first operating mode; empty without one.
MeterLayout firstMeterLayout(const AcousticData& acoustic)
{
    return acoustic.operatingModes.isEmpty() ? MeterLayout() : acoustic.operatingModes.first().meters;
}

} // namespace

QColor NetworkProcessor::itemColour{Qt::lightGray};
QColor NetworkProcessor::highlightColour{Qt::blue};
QColor NetworkProcessor::textColour{Qt::black};

void NetworkProcessor::setColours(const QPalette& palette)
{
    highlightColour = palette.color(QPalette::Highlight);
    textColour = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    itemColour = base.value() < darkestLightBase
                     ? QColor(std::min(base.red() + darkBaseLift, 255), std::min(base.green() + darkBaseLift, 255),
                              std::min(base.blue() + darkBaseLift, 255))
                     : QColor(Qt::lightGray);
}

NetworkProcessor::NetworkProcessor(Processor* processor, QWidget* view)
    : processorNode(processor), colour(itemColour), titleBandColour(itemColour)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    if (!processorNode)
        return;
    OnlineDeviceManager::instance()->addListener(this);
    connect(processorNode, &Processor::onlineDeviceChanged, this, &NetworkProcessor::onlineDeviceChanged);
    buildCommonInterface();
    // The item leaves with its node even when the product has no layout to show.
    processorNode->addListener(this);
    if (title)
        setTitle(processorNode->displayTitle(), textColour);
    bindDevice(processorNode->networkDevice());
    if (AbstractNetworkDevice* binding = processorNode->networkDevice()) {
        lamp = createNetworkStatusItem(view, binding);
        if (lamp) {
            lamp->setParentItem(this);
            placeStatusItem();
        }
    }
}

NetworkProcessor::~NetworkProcessor()
{
    leave();
}

void NetworkProcessor::leave()
{
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    detachMeters();
    if (processorNode) {
        processorNode->removeListener(this);
        disconnect(processorNode, nullptr, this, nullptr);
        processorNode = nullptr;
    }
}

NetworkStatusItem* NetworkProcessor::statusItem() const
{
    return lamp.data();
}

void NetworkProcessor::placeStatusItem()
{
    if (lamp)
        lamp->setPos(box.right() - dpiScale(lampMargin) - lamp->boundingRect().width(), dpiScaleRounded(lampTop));
}

void NetworkProcessor::buildCommonInterface()
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* definition =
        library ? library->findByIdent(productNameFromCode(processorNode->productCode())) : nullptr;
    if (!definition || !definition->acousticData)
        return;
    const MeterLayout layout = firstMeterLayout(*definition->acousticData);
    const int inputs = layout.inputs.isEmpty() ? 0 : channelCount(layout.inputs.first().input_range);
    const int outputs = layout.outputs.isEmpty() ? 0 : channelCount(layout.outputs.first().output_range);

    const QFont titleFont(titleFontFamily, titlePointSize);
    const int textHeight = QFontMetrics(titleFont).height();
    const double rowHeight = rowHeightOfText * textHeight;
    const double meterHeight = meterHeightInRows * textHeight;
    const QRectF meterRect(0, 0, dpiScaleRounded(meterWidth), meterHeight);

    // The title fills its row: the text in the measuring font, the rest of the row
    // shared above and below it.
    title = new QGraphicsTextItem(this);
    title->setFont(titleFont);
    title->document()->setDocumentMargin(std::floor((rowHeight - textHeight) / 2 + 0.5));
    title->setPos(0, 0);
    bank = new NetworkMeterBank(rowHeight, meterHeight, false, this);
    const auto addMeter = [this, &meterRect](int flags, AudioChannelInfo channel) {
        auto* meter = new NetworkLabelledMeter(nullptr, flags, meterRect);
        meter->bar()->setChannel(channel);
        bank->addMeter(meter);
        meter->setHasPrefix(true);
        return meter;
    };
    for (int n = 1; n <= inputs; ++n) {
        NetworkLabelledMeter* meter = addMeter(NetworkMeterFlag::ProcessorInput, AudioChannelInfo::input(n - 1));
        meter->setColourIndex(processorNode->isTovra() ? n : AudioLabelledMeterI::defaultColour);
    }
    bank->addWidth(inputOutputGap);
    for (int j = 0; j < outputs; ++j)
        addMeter(NetworkMeterFlag::ProcessorOutput, AudioChannelInfo::output(j));
    prepareGeometryChange();
    box = QRectF(0, 0, bank->rect().width(), meterHeightInRows * textHeight + rowHeight + 1);
}

void NetworkProcessor::setTitle(const QString& text, const QColor& textColour)
{
    title->setPlainText(text);
    title->setDefaultTextColor(textColour);
}

void NetworkProcessor::refreshTitle()
{
    if (title && processorNode && title->toPlainText() != processorNode->displayTitle())
        setTitle(processorNode->displayTitle(), textColour);
}

OnlineDevice* NetworkProcessor::boundDevice() const
{
    return deviceId.isEmpty() ? nullptr : OnlineDeviceManager::instance()->findTarixDevice(deviceId);
}

bool NetworkProcessor::isBound(const OnlineDevice* device) const
{
    return device && (device == meteredDevice || device == boundDevice());
}

void NetworkProcessor::bindDevice(const AbstractNetworkDevice* binding)
{
    const QString id = binding ? QString::fromStdString(binding->id()) : QString();
    if (id == deviceId) {
        attachMeters();
    } else {
        detachMeters();
        deviceId = id;
        attachMeters();
    }
    update();
}

void NetworkProcessor::attachMeters()
{
    if (attached || !bank)
        return;
    OnlineDevice* device = boundDevice();
    if (!device || !device->isConnected())
        return;
    device->subscribeToMeters(true, this);
    meteredDevice = device;
    bank->setOffline(false);
    attached = true;
}

void NetworkProcessor::detachMeters()
{
    if (attached && meteredDevice)
        meteredDevice->subscribeToMeters(false, this);
    meteredDevice = nullptr;
    attached = false;
    if (!bank)
        return;
    for (NetworkLabelledMeter* meter : bank->meters())
        meter->bar()->resetLevels();
    bank->setOffline(true);
}

void NetworkProcessor::onlineDeviceChanged()
{
    if (processorNode)
        bindDevice(processorNode->networkDevice());
}

void NetworkProcessor::nodeChanged(const Notice& notice)
{
    if (!processorNode)
        return;
    if (notice.source == processorNode) {
        if (notice.kind == Notice::Removed) {
            delete this;
            return;
        }
        if (notice.kind == Notice::Changed && (notice.flags & Notice::Structural))
            refreshTitle();
    } else if (notice.source && notice.source == processorNode->networkDevice() && notice.kind == Notice::Changed) {
        bindDevice(processorNode->networkDevice());
    }
}

void NetworkProcessor::stopped()
{
    detachMeters();
}

void NetworkProcessor::deviceAdded(OnlineDevice*)
{
    if (processorNode)
        bindDevice(processorNode->networkDevice());
}

void NetworkProcessor::deviceRemoved(OnlineDevice* device)
{
    // The device is about to go: its meters are let go, and the manager is not asked
    // for it again.
    if (device && device == meteredDevice)
        detachMeters();
}

void NetworkProcessor::deviceChanged(OnlineDevice* device)
{
    if (!isBound(device) || !processorNode)
        return;
    bindDevice(processorNode->networkDevice());
    refreshTitle();
}

void NetworkProcessor::deviceGoConnected(OnlineDevice* device)
{
    if (!isBound(device) || !processorNode)
        return;
    bindDevice(processorNode->networkDevice());
    attachMeters();
}

void NetworkProcessor::deviceGoDisconnecting(OnlineDevice* device)
{
    if (isBound(device))
        detachMeters();
}

void NetworkProcessor::deviceGoDisconnected(OnlineDevice* device)
{
    if (isBound(device))
        detachMeters();
}

void NetworkProcessor::metersUpdated(OnlineDevice* device, const OnlineMeterValues& values)
{
    if (!bank || device != meteredDevice)
        return;
    // By channel, so that a device listing more or other channels than the product's
    // layout still feeds each meter its own level.
    for (const OnlineMeterValue& value : values) {
        const AudioChannelInfo channel = value.kind == OnlineMeterValue::Input
                                             ? AudioChannelInfo::input(value.channel - 1)
                                             : AudioChannelInfo::output(value.channel - 1);
        NetworkLabelledMeter* meter = bank->findMeter(channel);
        if (!meter)
            continue;
        meter->bar()->setLevel(value.level);
        if (value.hasLimiter)
            meter->bar()->setReduction(value.limiter);
    }
}

bool NetworkProcessor::storedPosition(QPointF& out) const
{
    const QVariant stored = processorNode ? processorNode->viewMetadata(networkPositionKey) : QVariant();
    if (!stored.isValid())
        return false;
    out = stored.toPointF();
    return true;
}

QVariant NetworkProcessor::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged && processorNode) {
        if (parentItem())
            processorNode->removeViewMetadata(networkPositionKey);
        else
            processorNode->setViewMetadata(networkPositionKey, pos());
    }
    return NetworkChildItem::itemChange(change, value);
}

void NetworkProcessor::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    event->ignore();
}

QRectF NetworkProcessor::boundingRect() const
{
    return box.adjusted(-1, -1, 1, 1);
}

void NetworkProcessor::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(isSelected() ? highlightColour : itemColour, dpiScale(outlineWidth)));
    painter->setBrush(colour);
    painter->drawRoundedRect(box, cornerRadius, cornerRadius);
    if (titleBandColour != colour && bank)
        painter->fillRect(QRectF(0, 0, box.width(), bank->rect().y()), titleBandColour);
}

NetworkProcessor* createNetworkProcessor(Processor* processor, QWidget* view)
{
    if (!processor || !(processor->isTovra() || processor->isQuembra() || processor->isHaverstrand()))
        return nullptr;
    return new NetworkProcessor(processor, view);
}

} // namespace zok
