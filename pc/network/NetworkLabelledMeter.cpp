/*
 * Shows the level bar of one channel with an optional title, mute button, colour box and channel
 * link, and switches its scale between analog and Dante units. createParts() builds the parts that
 * the flags ask for, and layoutParts() stacks them from the bottom up, again each time a mute or
 * link comes or goes. News of the input type arrives from a Kestor listener or an
 * InputTypeChangeWatcher and ends in setInputUnitMode(), which picks among the scales kept by
 * addScale(). Bridged meters hide one another, and updateLabel() joins their channels into one
 * label.
 */
#include "network/NetworkLabelledMeter.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "network/ColorBox.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkChannelLink.h"
#include "network/NetworkChildItem.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkMute.h"
#include "panels/services/AudioMeterSettings.h"
#include "service/InputTypeChangeWatcher.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

namespace zok {

namespace {

constexpr double meterTitlePointSize = 8.0;
constexpr double muteSide = 25.0;
constexpr double colourBoxHeight = 8.0;
constexpr double linkOfBarWidth = 0.85;
// Used only for the size a link is created with. The layout that follows at once sets its width by
// linkOfBarWidth instead.
constexpr double firstLinkOfBarWidth = 0.75;
constexpr double linkOfMuteHeight = 0.8;
constexpr double linkHeightWithoutMute = 23.0;
constexpr double frameRadius = 5.0;
// Tested as a pair, so the right-hand flag has no effect on the alignment unless the title flag is
// set too.
constexpr int titleRightFlags = NetworkMeterFlag::Title | NetworkMeterFlag::TitleRight;
// Compared letter for letter with the unit of each scale, so a scale must spell its unit in just
// this way to be found.
const QString analogUnit = QStringLiteral("dbu");
const QString danteUnit = QStringLiteral("dbfs");
// The input type that is analog when the module does not say.
constexpr int analogInputType = 1;
// A Kestor module's input mode and routing.
constexpr int kestorAnalogMode = 2;
constexpr int kestorDanteMode = 3;
constexpr int kestorDanteRouting = 3000;

int scaled(double value)
{
    return dpiScaleRounded(value);
}

// Shown under its parent, whatever the parent's own state.
bool isShown(const QGraphicsItem* item)
{
    // Asks relative to the parent, since isVisible() is false for each child of a hidden parent
    // and would make bridged meters look hidden.
    return item->isVisibleTo(item->parentItem());
}

} // namespace

NetworkLabelledMeter::NetworkLabelledMeter(NetworkMute* mute, int flags, const QRectF& rect, QGraphicsItem* parent)
    : NetworkChildItem(parent), meterFlags(flags), framed(flags & NetworkMeterFlag::Framed), area(rect), mute(mute)
{
    createParts();
}

NetworkLabelledMeter::~NetworkLabelledMeter()
{
    // Child items are deleted by the graphics item's own destructor, after this body, so the mute
    // is cut off while the meter is still whole.
    if (mute)
        disconnect(mute, nullptr, this, nullptr);
    stopWatchingInput();
}

void NetworkLabelledMeter::createParts()
{
    if (meterFlags & NetworkMeterFlag::Title)
        setupTitle();
    // A mute passed in becomes a child, but its clicks are not connected here. Only a mute made by
    // the meter reports to muteButtonClicked().
    if (mute) {
        mute->setParentItem(this);
    } else if (meterFlags & NetworkMeterFlag::OwnMute) {
        mute = new NetworkMute(QRectF(0, 0, scaled(muteSide), scaled(muteSide)), this);
        connect(mute, &NetworkMute::muteClicked, this, &NetworkLabelledMeter::muteButtonClicked);
    }
    if (meterFlags & NetworkMeterFlag::ColourBox) {
        colourBox = new ColorBox(this);
        setStatus(colour);
    }
    // A QRect built from two corners includes both, so this is 10 by 20. The size is provisional,
    // as layoutParts() sets the real one, and the bar must exist before that call.
    meterBar = new NetAudioMeter(NetAudioMeter::vertical, meterFlags, QRectF(QRect(QPoint(0, 0), QPoint(9, 19))), this);
    layoutParts();
}

void NetworkLabelledMeter::setupTitle()
{
    titleLine.font = QGuiApplication::font();
    titleLine.font.setPointSizeF(meterTitlePointSize);
    const double height = QFontMetricsF(titleLine.font).height();
    // Inset by 2 on each side: at a scale of 1, an area 40 wide gives a title 36 wide.
    titleLine.rect = QRectF(area.x() + dpiScale(2), area.y(), area.width() - dpiScale(4), height + dpiScale(2));
    titleLine.alignment = (meterFlags & titleRightFlags) == titleRightFlags ? Qt::AlignRight | Qt::AlignVCenter
                                                                            : Qt::AlignLeft | Qt::AlignVCenter;
    // The shown text follows a change of the program's font.
    if (titleLine.shown.font() != titleLine.font)
        titleLine.shown = NetworkMeterText(titleLine.text, titleLine.font);
}

void NetworkLabelledMeter::layoutParts()
{
    setFlag(ItemIsSelectable);
    framed = meterFlags & NetworkMeterFlag::Framed;
    double titleBottom = 0;
    if (meterFlags & NetworkMeterFlag::Title) {
        setupTitle();
        titleBottom = titleLine.rect.y() + titleLine.rect.height();
    }
    // bottom moves up as parts are placed. At a scale of 1, for an area from 0 to 200: the colour
    // box starts at 193 and bottom becomes 192; a mute 25 high goes to 192 - 1 - 25 = 166, which
    // is the new bottom; the bar then ends at 166 - 1 - 1 = 164. Without a mute or colour box, the
    // bar takes that space.
    double bottom = area.y() + area.height();
    if (colourBox) {
        colourBox->setRect(QRectF(area.x(), bottom - scaled(colourBoxHeight) + 1, area.width(), scaled(colourBoxHeight)));
        bottom -= scaled(colourBoxHeight);
    }
    if (mute) {
        mute->setRect(QRectF(0, 0, scaled(muteSide), scaled(muteSide)));
        const double y = bottom - scaled(1) - mute->rect().height();
        mute->setPos(qRound(area.width() - mute->rect().width() - dpiScale(2)), y);
        bottom = y;
    }
    meterBar->setPos(0, 0);
    meterBar->setGeometry(NetAudioMeter::vertical, QRectF(QRect(QPoint(0, int(titleBottom)),
                                                                QPoint(int(area.width()) - 1, int(bottom - scaled(1) - 1)))));
    // Set on each layout, because the mute may have been added or removed since the last one.
    meterBar->setMutedLook(mute && mute->isMuted());
    if (link) {
        const double width = linkOfBarWidth * (meterBar ? meterBar->rect().width() : link->rect().width());
        const double height =
            mute ? linkOfMuteHeight * mute->boundingRect().height() : dpiScale(linkHeightWithoutMute);
        link->setRect(QRectF(0, 0, width, height));
        double y = bottom - scaled(4);
        // The link stands 2 from the right edge. If it would start left of the mute's right edge,
        // it is moved to just above the mute and made opaque. With an area 40 wide, a link 34 wide
        // starts at 4 and a mute ends at 13 + 25 = 38, so the link is moved.
        if (mute && area.width() - 2 - width < mute->x() + mute->boundingRect().width()) {
            y = mute->y() - height;
            link->setFillOpacity(1.0);
        }
        link->setPos(area.width() - 2 - width, y);
    }
    update();
}

// Keeps a copy and returns a pointer to it. Each copy has its own allocation, so the pointer stays
// valid as the list grows, until clearSettings(). The bar does not change until the scale is
// selected by its unit.
AudioMeterSettings* NetworkLabelledMeter::addScale(const AudioMeterSettings& settings)
{
    auto kept = std::make_unique<AudioMeterSettings>();
    *kept = settings;
    settingsList.push_back(std::move(kept));
    return settingsList.back().get();
}

void NetworkLabelledMeter::clearSettings()
{
    settingsList.clear();
    selectedIndex = 0;
}

void NetworkLabelledMeter::addOwnMute()
{
    if (mute)
        return;
    mute = new NetworkMute(QRectF(0, 0, scaled(muteSide), scaled(muteSide)), this);
    connect(mute, &NetworkMute::muteClicked, this, &NetworkLabelledMeter::muteButtonClicked);
    layoutParts();
}

// Deletes whichever mute the meter holds. The member is cleared first, so the new layout finds no
// mute and gives its space to the bar.
void NetworkLabelledMeter::removeOwnMute()
{
    NetworkMute* going = mute;
    mute = nullptr;
    if (going) {
        disconnect(going, nullptr, this, nullptr);
        delete going;
    }
    layoutParts();
}

// The first scale with the unit wins. Without a match, the selection and the bar stay as they are.
void NetworkLabelledMeter::selectSettingsByUnit(const QString& unit)
{
    for (std::size_t i = 0; i < settingsList.size(); ++i) {
        if (settingsList[i]->unit != unit)
            continue;
        selectedIndex = int(i);
        meterBar->applySettings(*settingsList[i]);
        return;
    }
}

void NetworkLabelledMeter::setStatus(int index)
{
    colour = index;
    if (!colourBox)
        return;
    int shown = index;
    // Indexes above 4 reuse the colours from 1 on with two stripes: 6 is drawn as colour 2,
    // striped. An index without a valid colour takes the view's background.
    if (index > 4) {
        colourBox->setStripeCount(2);
        shown = index - 4;
    }
    const QColor channelColour = networkChannelColour(shown);
    colourBox->setColour(channelColour.isValid() ? channelColour : networkMeterColours().viewBackground);
}

void NetworkLabelledMeter::setName(const QString& text)
{
    titleLine.text = text;
    titleLine.shown = NetworkMeterText(text, titleLine.font);
    update();
}

void NetworkLabelledMeter::setLevel(double level)
{
    meterBar->setLevel(level);
}

void NetworkLabelledMeter::setReduction(double value)
{
    meterBar->setReduction(value);
}

void NetworkLabelledMeter::setChannelName(const QString& name)
{
    channelName = name;
    setName(fullLabel(prefixLabel));
}

void NetworkLabelledMeter::setHasPrefix(bool on)
{
    hasPrefix = on;
    updateLabel();
}

// Joins this channel with the hidden meters bridged to it. Inputs use letters, so index 0 with a
// hidden index 1 gives "AB"; other kinds count from one and give "1+2".
void NetworkLabelledMeter::updateLabel()
{
    prefixLabel.clear();
    if (hasPrefix) {
        const AudioChannelInfo channel = meterBar->channel();
        const bool lettered = channel.kind() == AudioChannelInfo::Input;
        prefixLabel = lettered ? QString(QChar('A' + channel.index())) : QString::number(channel.index() + 1);
        for (const NetworkLabelledMeter* other : bridged) {
            // A meter that is shown carries its own label, so the joining stops at the first one.
            if (isShown(other))
                break;
            const int index = other->bar()->channel().index();
            prefixLabel = lettered ? prefixLabel + QChar('A' + index)
                                   : QStringLiteral("%1+%2").arg(prefixLabel).arg(index + 1);
        }
    }
    setName(fullLabel(prefixLabel));
}

QString NetworkLabelledMeter::fullLabel(const QString& label) const
{
    if (channelName.isEmpty())
        return label;
    if (label.isEmpty())
        return channelName;
    return QStringLiteral("%1 %2").arg(label, channelName);
}

// Zero removes the link. Another number creates it if needed; a mere change of number keeps the
// place and skips the layout.
void NetworkLabelledMeter::setChannelLink(int number)
{
    if (number == 0) {
        delete link;
        link = nullptr;
        layoutParts();
        return;
    }
    const bool created = !link;
    if (created) {
        const QRect corners(QPoint(0, 0), QPoint(int(firstLinkOfBarWidth * meterBar->boundingRect().width()) - 1,
                                                 int(area.width() / 2) - 1));
        link = new NetworkChannelLink(QRectF(corners), this);
    }
    link->setNumber(number);
    if (created)
        layoutParts();
}

void NetworkLabelledMeter::setBridged(bool on, bool)
{
    setBridged(on);
}

// Works on this meter and the first bridged one, and hides the one with the higher channel index.
// With this at 1 and the other at 0, switching on hides this meter and the other gets the joint
// label.
void NetworkLabelledMeter::setBridged(bool on)
{
    if (bridged.empty())
        return;
    NetworkLabelledMeter* first = bridged.front();
    const bool thisHides = meterBar->channel().index() >= first->bar()->channel().index();
    NetworkLabelledMeter* hidden = thisHides ? this : first;
    NetworkLabelledMeter* other = thisHides ? first : this;
    const bool wasShown = isShown(hidden);
    hidden->setVisible(!on);
    // Must come after the change of visibility, because updateLabel() joins only hidden meters.
    other->updateLabel();
    if (wasShown != isShown(hidden))
        emit hidden->sigResized();
}

// Modes below 1 hide this meter. Partners before position mode - 1 are hidden in modes 2 and 4 and
// shown in mode 3. From that position on, partners are shown until one is found that already was,
// and those after it are left alone. In mode 2, for example, partner 0 is hidden and partner 1
// shown.
void NetworkLabelledMeter::setBridgeMode(int mode)
{
    setVisible(mode >= 1);
    for (std::size_t i = 0; i < bridged.size(); ++i) {
        NetworkLabelledMeter* other = bridged[i];
        const bool reached = int(i) >= mode - 1;
        if (reached && isShown(other))
            break;
        other->setVisible(reached || (mode != 2 && mode != 4));
    }
    updateLabel();
}

void NetworkLabelledMeter::setInputUnitMode(int mode)
{
    // A repeated mode returns before the scale is looked up, so the scales must be added before
    // the mode first changes.
    if (mode == unitMode)
        return;
    unitMode = mode;
    selectSettingsByUnit(mode == DanteInput ? danteUnit : analogUnit);
    update();
}

// Names other than these spellings leave the unit as it is.
void NetworkLabelledMeter::setInputTypeName(const QString& name)
{
    if (name == QLatin1String("analog") || name == QLatin1String("Analog"))
        setInputUnitMode(AnalogInput);
    else if (name == QLatin1String("dante") || name == QLatin1String("Dante"))
        setInputUnitMode(DanteInput);
}

// Undoes both ways of watching and may be called when neither is active. The source device must
// still exist at this point, as its specifics are asked for.
void NetworkLabelledMeter::stopWatchingInput()
{
    if (watcher) {
        disconnect(watcher, nullptr, this, nullptr);
        delete watcher;
        watcher = nullptr;
    }
    if (inputSource) {
        if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(inputSource->specifics()))
            kestor->removeInputListener(this);
    }
    inputSource = nullptr;
}

void NetworkLabelledMeter::setInputSource(DanteDevice* device)
{
    stopWatchingInput();
    inputSource = device;
    if (!device)
        return;
    // Kestor devices report their input themselves; a watcher is created only for the others, so
    // just one of the two is active.
    if (auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics())) {
        kestor->addInputListener(this);
        return;
    }
    watcher = new InputTypeChangeWatcher(device);
    connect(watcher, &InputTypeChangeWatcher::inputTypeChanged, this, &NetworkLabelledMeter::handleInputTypeChange);
}

void NetworkLabelledMeter::handleInputTypeChange(int inputType)
{
    DanteDeviceSpecifics* specifics = inputSource ? inputSource->specifics() : nullptr;
    // With specifics at hand, the device decides. Without them, type 1 means analog and any other
    // type Dante.
    const bool digital = specifics ? specifics->supportsInputType(inputType) : inputType != analogInputType;
    setInputUnitMode(digital ? DanteInput : AnalogInput);
}

void NetworkLabelledMeter::inputChanged(int mode, int routing, bool)
{
    // The mode decides where it can: 2 is analog and 3 is Dante, whatever the routing. For other
    // modes the routing decides, so mode 1 with routing 3000 is Dante and with routing 0 analog.
    const bool analog = mode == kestorAnalogMode || (mode != kestorDanteMode && routing != kestorDanteRouting);
    setInputTypeName(analog ? QStringLiteral("analog") : QStringLiteral("dante"));
}

void NetworkLabelledMeter::valueChanged(int parameterId, const QVariant& value)
{
    if (parameterId != reductionParameterId)
        return;
    // A bool counts as full or no reduction, 1 or 0. A value that Qt cannot convert to a number
    // comes out as 0.
    meterBar->setReduction(value.type() == QVariant::Bool ? (value.toBool() ? 1.0 : 0.0) : value.toFloat());
}

// Sets button and bar together without emitting muteClicked() itself; that signal is sent from
// muteButtonClicked().
void NetworkLabelledMeter::setMute(bool muted)
{
    if (mute)
        mute->setMute(muted);
    meterBar->setMutedLook(muted);
}

void NetworkLabelledMeter::muteButtonClicked(bool muted)
{
    meterBar->setMutedLook(muted);
    emit muteClicked(muteParameterId, muted);
}

void NetworkLabelledMeter::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*)
{
    emit doubleClicked();
}

QRectF NetworkLabelledMeter::boundingRect() const
{
    return area;
}

void NetworkLabelledMeter::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (framed) {
        const NetworkMeterColours& colours = networkMeterColours();
        // In the light look the frame is drawn with the pen and brush the painter already has.
        if (colours.dark) {
            const QColor fill = networkItemColourSet().groupFill;
            painter->setPen(fill.darker(125));
            painter->setBrush(fill);
        }
        painter->drawRoundedRect(boundingRect(), frameRadius, frameRadius);
    }
    if (titleLine.text.isEmpty())
        return;
    const QColor& colour = networkItemColourSet().text;
    // Placed as the alignment places it, and cut at the title's rectangle when too long.
    const QSizeF size = titleLine.shown.size();
    const QRectF& line = titleLine.rect;
    // A right-aligned title that is too long starts left of its rectangle and loses its beginning:
    // 50 wide in 36, it starts 14 too far left. A left-aligned one loses its end.
    const double x = titleLine.alignment & Qt::AlignRight ? line.right() - size.width() : line.left();
    const QPointF origin(x, line.center().y() - size.height() / 2);
    if (size.width() <= line.width() && size.height() <= line.height()) {
        titleLine.shown.draw(painter, origin, colour);
        return;
    }
    // The saved state keeps the clip from reaching later drawing, and intersecting respects a clip
    // already set.
    painter->save();
    painter->setClipRect(line, Qt::IntersectClip);
    titleLine.shown.draw(painter, origin, colour);
    painter->restore();
}

} // namespace zok
