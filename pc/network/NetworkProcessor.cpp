#include "network/NetworkProcessor.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/processor/Processor.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "gui/ApplicationActions.h"
#include "gui/Theme.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMute.h"
#include "network/NetworkProcessorButtons.h"
#include "network/NetworkStatusItem.h"

#include <QAction>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>
#include <QTimer>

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
constexpr double itemMargin = 6.0;
constexpr double lampTop = 4.0;
constexpr int processorLightWindow = 127;
constexpr int processorWindowLift = 30;
const QString titleFontFamily = QStringLiteral("Sans");
constexpr int titlePointSize = 9;
// Room beside a mute button for a narrow Haverstrand output.
constexpr double muteSideRoom = 4.0;
const QColor busyColour(128, 16, 0);
const QString busySuffix = QStringLiteral(" -- BUSY --");

int channelCount(const MeterRange& range)
{
    return range.last >= range.first ? range.last - range.first + 1 : 0;
}

// The meter layout of the product's first operating mode; empty without one.
MeterLayout firstMeterLayout(const AcousticData& acoustic)
{
    return acoustic.operatingModes.isEmpty() ? MeterLayout() : acoustic.operatingModes.first().meters;
}

QString zoneLetter(int index)
{
    return QString(QChar('A' + index));
}

} // namespace

const QString NetworkProcessor::powerParameterPath = QStringLiteral("ampli/pwron_cmd/enable");
QColor NetworkProcessor::itemColour{Qt::lightGray};
QColor NetworkProcessor::buttonColour{192, 192, 192};
QColor NetworkProcessor::highlightColour{Qt::blue};
QColor NetworkProcessor::textColour{Qt::black};

void NetworkProcessor::setColours(const QPalette& palette)
{
    highlightColour = palette.color(QPalette::Highlight);
    textColour = palette.color(QPalette::WindowText);
    buttonColour = palette.color(QPalette::Button);
    // A light window keeps the grey of the light look; a dark one lifts its own colour.
    const QColor window = palette.color(QPalette::Window);
    itemColour = window.value() < processorLightWindow
                     ? QColor(std::min(window.red() + processorWindowLift, 255), std::min(window.green() + processorWindowLift, 255),
                              std::min(window.blue() + processorWindowLift, 255))
                     : QColor(Qt::lightGray);
}

NetworkProcessor::NetworkProcessor(Processor* processor, QWidget* view)
    : processorNode(processor), view(view), colour(itemColour), titleBandColour(itemColour)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    SelectionManager::instance()->addSelectionListener(this);
    if (!processorNode)
        return;
    if (processorNode->isQuembra()) {
        QuembraManager::instance()->addListener(this);
        if (auto* quembra = qobject_cast<QuembraProcessor*>(processorNode))
            connect(quembra, &QuembraProcessor::deviceBusyForDuration, this, &NetworkProcessor::disableForDuration);
    } else if (processorNode->isTovra()) {
        OnlineDeviceManager::instance()->addListener(this);
    } else if (processorNode->isHaverstrand()) {
        HaverstrandDeviceManager::instance()->addListener(this);
    }
    connect(processorNode, &Processor::onlineDeviceChanged, this, &NetworkProcessor::onlineDeviceChanged);
    buildCommonInterface();
    // The item leaves with its node even when the product has no layout to show.
    processorNode->addListener(this);
    if (title)
        setTitle(processorNode->displayTitle(), textColour);
    bindDevice(processorNode->networkDevice());
    connect(processorNode, &Processor::linkGroupChanged, this, &NetworkProcessor::onLinkGroupChanged);
    if (auto* model = dynamic_cast<Model*>(processorNode->findModel())) {
        linkGroupManager = model->linkGroups();
        if (linkGroupManager)
            linkGroupManager->addListener(this);
    }
    onChildResized();
}

NetworkProcessor::~NetworkProcessor()
{
    leave();
}

void NetworkProcessor::leave()
{
    leaving = true;
    if (SelectionManager* selection = SelectionManager::existingInstance())
        selection->removeSelectionListener(this);
    if (QuembraManager* manager = QuembraManager::existingInstance())
        manager->removeListener(this);
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    if (HaverstrandDeviceManager* manager = HaverstrandDeviceManager::existingInstance())
        manager->removeListener(this);
    detachMeters();
    stopListeningToLinkGroups();
    if (processorNode) {
        disconnect(processorNode, nullptr, this, nullptr);
        processorNode->removeListener(this);
        processorNode->removeParamListener(this);
        processorNode = nullptr;
    }
}

void NetworkProcessor::stopListeningToLinkGroups()
{
    if (linkGroupManager)
        linkGroupManager->removeListener(this);
    linkGroupManager = nullptr;
}

NetworkStatusItem* NetworkProcessor::statusItem() const
{
    return lamp.data();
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
    const bool haverstrand = processorNode->isHaverstrand();
    auto* quembra = qobject_cast<QuembraProcessor*>(processorNode);
    // A processor may answer for a family without being of its class.
    const auto* hvProcessor = qobject_cast<HaverstrandProcessor*>(processorNode);
    const HaverstrandDataMap* hvMap = hvProcessor ? hvProcessor->dataMap() : nullptr;

    const QFont titleFont(titleFontFamily, titlePointSize);
    const int h = QFontMetrics(titleFont).height();
    const double rowHeight = rowHeightOfText * h;
    const double meterHeight = meterHeightInRows * h;
    const double width = dpiScaleRounded(meterWidth);
    const double margin = dpiScale(itemMargin);
    const double v = std::floor((rowHeight - h) / 2 + 0.5);

    double titleX = 0;
    if (processorNode->isQuembra()) {
        power = new ProcessorPowerButton(QPixmap(theme::imagePath(QStringLiteral("power-off"))),
                                         QPixmap(theme::imagePath(QStringLiteral("power-on"))), QRectF(v, v, h, h),
                                         this);
        power->setPos(margin, v);
        titleX = margin + h + margin;
        if (const QuembraParameter* parameter = quembra ? quembra->getParameter(powerParameterPath) : nullptr) {
            power->paramId = parameter->id();
            processorNode->addParamListener(power->paramId, this);
        }
    }
    // The title fills its row: the text in the measuring font, the rest of the row
    // shared above and below it.
    title = new QGraphicsTextItem(this);
    title->setFont(titleFont);
    title->document()->setDocumentMargin(v);
    title->setPos(titleX, 0);
    bank = new NetworkMeterBank(rowHeight, meterHeight, haverstrand, this);
    if (haverstrand)
        connect(bank, &NetworkMeterBank::sigResized, this, &NetworkProcessor::onChildResized);

    double firstOutputWidth = 0;
    for (int n = 1; n <= inputs; ++n) {
        auto* meter = new NetworkLabelledMeter(nullptr, NetworkMeterFlag::ProcessorInput, QRectF(0, 0, width, meterHeight));
        meter->bar()->setChannel(AudioChannelInfo::input(n - 1));
        if (haverstrand) {
            const int z = n - 1;
            if (hvMap) {
                meter->meterIndex = hvMap->indexOfName(QStringLiteral("ZONE-") + zoneLetter(z));
                if (z % 2 == 0)
                    meter->secondMeterIndex = hvMap->indexOfName(QStringLiteral("ZONE-") + zoneLetter(z + 1));
            }
            meter->setHasPrefix(false);
            if (n == 1 && meter->muteButton())
                firstOutputWidth = meter->muteButton()->boundingRect().width() + muteSideRoom;
        } else if (processorNode->isQuembra()) {
            const QString letter = zoneLetter(n - 1);
            const QuembraParameter* name =
                !quembra ? nullptr
                         : quembra->getParameter(QStringLiteral("ampli/dev_labels/Ch%1_zone_name").arg(letter));
            meter->setChannelName(name ? name->value().toString() : QStringLiteral("Zone %1").arg(letter));
        }
        bank->addMeter(meter);
        if (!haverstrand)
            meter->setHasPrefix(true);
        meter->setStatus(processorNode->isTovra() ? n : AudioLabelledMeterI::defaultColour);
        connect(meter, &NetworkLabelledMeter::doubleClicked, this, &NetworkProcessor::meterDoubleClicked);
    }
    bank->addWidth(inputOutputGap);
    double outputWidth = haverstrand && firstOutputWidth > 0 ? firstOutputWidth : width;
    for (int j = 0; j < outputs; ++j) {
        const int flags = haverstrand ? NetworkMeterFlag::HaverstrandOutput : NetworkMeterFlag::ProcessorOutput;
        auto* meter = new NetworkLabelledMeter(nullptr, flags, QRectF(0, 0, outputWidth, meterHeight));
        meter->bar()->setChannel(AudioChannelInfo::output(j));
        if (haverstrand) {
            const HvChannelInfo channel = HvChannelInfo::output(j);
            int zone = -1;
            if (hvMap) {
                meter->meterIndex = hvMap->indexOfName(channel.toString());
                if (const HvParameter* source = hvMap->getChannelParameter(channel, QStringLiteral("SRC")))
                    zone = zoneOfText(source->value().toString(), hvMap->zones().size());
            }
            // Numbered like every output, whether or not it is paired.
            meter->updateLabel();
            bank->addGroupedMeter(meter, zone);
            if (j == 0)
                outputWidth = meter->muteButton() ? meter->muteButton()->boundingRect().width() + muteSideRoom
                                                  : width * 0.5;
        } else {
            if (processorNode->isQuembra()) {
                meter->setChannelName(QStringLiteral("Out"));
                meter->setStatus(AudioLabelledMeterI::defaultColour);
            }
            bank->addMeter(meter);
            meter->setHasPrefix(true);
        }
        connect(meter, &NetworkLabelledMeter::doubleClicked, this, &NetworkProcessor::meterDoubleClicked);
    }
    prepareGeometryChange();
    box = QRectF(0, 0, bank->rect().width(), meterHeightInRows * h + rowHeight + 1);

    edit = new ProcessorEditButton(QRectF(0, 0, 2 * h, h), titleFont, this);
    edit->setPos(bank->rect().width() - margin - 2 * h, v);
    if (AbstractNetworkDevice* binding = processorNode->networkDevice()) {
        lamp = createNetworkStatusItem(view, binding);
        if (lamp) {
            lamp->setParentItem(this);
            lamp->setPos(edit->x() - margin - h, dpiScaleRounded(lampTop));
        }
    }
}

int NetworkProcessor::zoneOfText(const QString& text, std::size_t zoneCount)
{
    if (text.isEmpty())
        return -1;
    const int zone = text.at(0).unicode() - 'A';
    return zone >= 0 && std::size_t(zone) < zoneCount ? zone : -1;
}

void NetworkProcessor::onChildResized()
{
    if (!bank)
        return;
    const double margin = dpiScale(itemMargin);
    double needed = 2 * margin;
    // The title shown, after the power indicator, is never cut by the buttons. Room
    // for the longest name a family carries would leave an empty area beside a bank
    // narrower than it; the item grows when a longer name comes instead.
    if (title)
        needed = std::max(needed, title->x() + title->boundingRect().width() + margin);
    if (edit)
        needed += margin + edit->rect().width();
    if (lamp)
        needed += margin + lamp->boundingRect().width();
    prepareGeometryChange();
    box.setWidth(std::max(needed, bank->rect().width()));
    const double e = box.x() + box.width() - margin;
    const double bandHeight = bank->rect().y();
    if (edit)
        edit->setPos(e - edit->rect().width(), (bandHeight - edit->rect().height()) / 2);
    if (lamp && edit) {
        const QRectF lampRect = lamp->boundingRect();
        lamp->setPos(e - edit->rect().width() - margin - lampRect.width(), (bandHeight - lampRect.height()) / 2);
    }
    if (scene())
        scene()->update();
}

void NetworkProcessor::setTitle(const QString& text, const QColor& textColour)
{
    if (!title || !enabled)
        return;
    title->setPlainText(text);
    title->setDefaultTextColor(textColour);
    // A longer title, a busy mark among them, widens the item rather than running
    // under its buttons.
    onChildResized();
}

void NetworkProcessor::refreshTitle()
{
    if (title && processorNode && title->toPlainText() != processorNode->displayTitle())
        setTitle(processorNode->displayTitle(), textColour);
}

void NetworkProcessor::disableForDuration(int ms)
{
    if (!processorNode)
        return;
    if (ms < 1) {
        enableInterface();
        return;
    }
    if (edit)
        edit->setEnabledFlag(false);
    setTitle(processorNode->displayTitle() + busySuffix, busyColour);
    enabled = false;
    QTimer::singleShot(ms, this, &NetworkProcessor::enableInterface);
}

void NetworkProcessor::enableInterface()
{
    enabled = true;
    if (edit)
        edit->setEnabledFlag(true);
    if (processorNode)
        setTitle(processorNode->displayTitle(), textColour);
}

void NetworkProcessor::selectAlone()
{
    // The main window opens the window of the first selected processor, so another
    // one selected beside this would open instead; as a plain click on the item does,
    // this becomes the only selection.
    const std::vector<Processor*> selected = SelectionManager::instance()->selectedProcessors();
    if (isSelected() && selected.size() == 1 && selected.front() == processorNode)
        return;
    if (QGraphicsScene* owner = scene())
        owner->clearSelection();
    setSelected(true);
}

void NetworkProcessor::editButtonClicked()
{
    selectAlone();
    if (QAction* action = findApplicationAction(QStringLiteral("actionEditProcessor"))) {
        action->setData(QVariant());
        action->trigger();
    }
}

void NetworkProcessor::meterDoubleClicked()
{
    auto* meter = qobject_cast<NetworkLabelledMeter*>(sender());
    if (!enabled || !meter || !bank || !processorNode)
        return;
    AudioChannelInfo channel = meter->bar()->channel();
    if (processorNode->isQuembra() && channel.kind() == AudioChannelInfo::Output)
        channel = AudioChannelInfo::input(channel.index());
    // Counted among the meters of the channel's kind, so that the hidden partner of
    // a bridged pair names the visible one and an output never names an input. The
    // control window counts the meters of a kind from 1, so the index is one higher
    // than the channel's own.
    QVariant data;
    for (int p = channel.index(); p >= 0; --p) {
        const NetworkLabelledMeter* shown = bank->findMeter(AudioChannelInfo(channel.kind(), int16_t(p)));
        if (shown && shown->isVisible()) {
            registerAudioChannelInfoMetaType();
            data = QVariant::fromValue(AudioChannelInfo(channel.kind(), int16_t(p + 1)));
            break;
        }
    }
    selectAlone();
    if (QAction* action = findApplicationAction(QStringLiteral("actionEditProcessor"))) {
        action->setData(data);
        action->trigger();
        action->setData(QVariant());
    }
}

void NetworkProcessor::meterMuteClicked(int paramId, bool muted)
{
    auto* meter = qobject_cast<NetworkLabelledMeter*>(sender());
    if (!enabled || !processorNode || !meter)
        return;
    processorNode->setChannelParamBool(meter->bar()->channel(), paramId, muted);
}

void NetworkProcessor::onlineDeviceChanged()
{
    rebind();
    // A processor without a name of its own is named by the device it follows.
    refreshTitle();
}

void NetworkProcessor::rebind()
{
    if (processorNode)
        bindDevice(processorNode->networkDevice());
}

void NetworkProcessor::onLinkGroupChanged(AudioChannelInfo channel, int number)
{
    if (!bank)
        return;
    if (NetworkLabelledMeter* meter = bank->findMeter(channel))
        meter->setChannelLink(number);
}

int NetworkProcessor::linkNumberOf(const node::BaseNode* equalizer) const
{
    if (!linkGroupManager || !equalizer)
        return 0;
    const LinkGroup* group = linkGroupManager->findGroupOf(equalizer);
    return group ? group->number() : 0;
}

void NetworkProcessor::nodeChanged(const Notice& notice)
{
    if (!processorNode || leaving)
        return;
    if (notice.source == processorNode) {
        if (notice.kind == Notice::Removed) {
            // Out of every list now, while the walk that tells it can still go on;
            // deleted once the walk is over.
            releaseParameters();
            leave();
            if (scene())
                scene()->removeItem(this);
            deleteLater();
            return;
        }
        if (notice.kind == Notice::Changed && (notice.flags & Notice::Structural))
            refreshTitle();
    } else if (notice.source && notice.source == processorNode->networkDevice()) {
        if (notice.kind == Notice::Changed) {
            rebind();
            update();
        }
    } else if (linkGroupManager && notice.source == linkGroupManager) {
        if (notice.kind == Notice::Removed)
            stopListeningToLinkGroups();
        updateChannelLinks();
    } else if (notice.kind == Notice::Changed && dynamic_cast<const LinkGroup*>(notice.source)) {
        updateChannelLinks();
    }
}

void NetworkProcessor::selectionChanged(int kind, node::BaseNode* node)
{
    if (!processorNode || node != processorNode)
        return;
    const bool select = kind == SelectionListener::Selected;
    if (isSelected() != select)
        setSelected(select);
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
    if (processorNode && !leaving) {
        if (change == ItemSelectedHasChanged) {
            SelectionManager* selection = SelectionManager::instance();
            if (value.toBool()) {
                if (!selection->isSelected(processorNode))
                    selection->select(processorNode, false);
            } else {
                selection->deselect(processorNode);
            }
        } else if (change == ItemPositionHasChanged) {
            if (parentItem())
                processorNode->removeViewMetadata(networkPositionKey);
            else
                processorNode->setViewMetadata(networkPositionKey, pos());
        }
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

} // namespace zok
