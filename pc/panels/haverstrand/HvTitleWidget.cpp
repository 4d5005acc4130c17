/*
 * Runs the head of a channel column and keeps it in step with the device's parameters. The
 * constructor builds the rows that the part flags ask for, then channelChanged binds the widgets
 * to the current channel's parameters and looks up its meter indexes. Later changes arrive through
 * valueChanged, which passes each watched parameter to its refresh method, while level tables
 * arrive through metersUpdated. Stereo and bridge state decide whether the strip leads a pair,
 * stands alone or hides, and applyVisibility announces the outcome. Widgets must exist before
 * channelChanged runs, as it does not create them.
 */
#include "panels/haverstrand/HvTitleWidget.h"

#include "ui_HvTitleWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

namespace zok::processor_ui {

namespace {

constexpr int hvTitleLowDpi = 100;
constexpr int hvTitleLowDpiSpacing = 6;
constexpr double hvTitleLabelHeightFactor = 1.6;
constexpr int hvTitleKindWeight = 75;
// Inputs below this source code (analogue, S/PDIF and Dante) may be joined in pairs.
constexpr int hvTitleStereoCodeLimit = 400;

const char* const hvTitleNameStyle = "QLineEdit{background-color:rgba(255,255,255,0);"
                                     "selection-background-color:rgba(32,32,96,128);border-bottom:1px solid black;}";
const char* const hvTitleRowStyle = "background-color:#404040;color:white;border-radius:10%;";

QHBoxLayout* hvTitleRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The text of the channel next to this one: the last character moved by the step,
// which turns ZONE-A into ZONE-B and IN-100 into IN-101.
QString hvTitleNeighbour(QString text, int step)
{
    // Changes one character without a carry: stepping up from 9 would give a colon. The callers
    // step up from an even index and down from an odd one. Empty text is returned unchanged.
    if (!text.isEmpty())
        text[text.size() - 1] = QChar(text.at(text.size() - 1).unicode() + step);
    return text;
}

} // namespace

HvTitleWidget::HvTitleWidget(HaverstrandProcessor* processor, HvChannelInfo channel, int parts, QWidget* parent)
    : HvWidget(processor, channel, parent, true), form(std::make_unique<Ui::HvTitleWidget>()), flags(parts)
{
    form->setupUi(this);
    setMinimumWidth(dpiScaleRounded(minimumPanelWidth));
    // Below 100 dpi the rows get a spacing of 6; otherwise the form's own spacing stays.
    if (logicalDpiX() < hvTitleLowDpi)
        form->verticalLayout->setSpacing(hvTitleLowDpiSpacing);
    form->widgetTitle->hide();
    form->labelName->hide();

    const bool zone = channel.kind() == HvChannelInfo::Zone;
    const int index = channel.index();
    const bool even = index % 2 == 0;
    QString single;
    QString pair;
    // Zones are lettered and other channels numbered from one: index 2 gives C and C+D for a zone,
    // 3 and 3+4 otherwise. An odd index leads no pair, so its pair text stays empty and the badge
    // gets a single entry.
    if (zone) {
        const QChar letter('A' + index);
        single = letter;
        if (even)
            pair = QStringLiteral("%1+%2").arg(letter).arg(QChar(letter.unicode() + 1));
    } else {
        single = QString::number(index + 1);
        if (even)
            pair = QStringLiteral("%1+%2").arg(index + 1).arg(index + 2);
    }
    if (channel.kind() == HvChannelInfo::Output) {
        // Clearing the lowest bit makes both outputs of a pair watch the mode of the first: index
        // 3 reads the parameter of output 2.
        if (HaverstrandDataMap* map = dataMap())
            outputMode.reset(map->getChannelParameter(HvChannelInfo::output(index & ~1), QStringLiteral("OUTPUT_MODE")),
                             this);
    }

    if (pair.isEmpty()) {
        badgeLabel = new IdentNum(single);
    } else {
        badgeLabel = new IdentNum;
        badgeLabel->setIdentText(singleEntry, single);
        badgeLabel->setIdentText(pairEntry, pair);
        badgeLabel->setIdent(singleEntry);
    }
    QFont badgeFont = badgeLabel->font();
    if (badgeFont.pointSize() != badgePointSize) {
        badgeFont.setPointSize(badgePointSize);
        badgeLabel->setFont(badgeFont);
        // The badge is fitted again because its text now has another size.
        badgeLabel->fitSize();
    }
    form->horizontalLayoutName->insertWidget(0, badgeLabel);

    form->lineEditName->setStyleSheet(QLatin1String(hvTitleNameStyle));
    form->lineEditName->setFrame(false);
    form->toolButtonPrev->hide();
    form->toolButtonNext->hide();
    connect(form->toolButtonPrev, &QToolButton::clicked, this, &HvTitleWidget::onArrowClicked);
    connect(form->toolButtonNext, &QToolButton::clicked, this, &HvTitleWidget::onArrowClicked);

    // The meter row comes first because the gain row takes its button size from the meter. Stereo
    // sits beside the meter if there is one, mute beside the slider if there is one; with all four
    // parts, each row gets one button.
    if (flags & MeterPart)
        buildMeterRow();
    if (flags & GainPart)
        buildGainRow();

    nameBinding.setWidget(form->lineEditName);
    form->widgetTitle->setStyleSheet(QLatin1String(hvTitleRowStyle));
    form->labelChannelTitle->setMinimumHeight(int(hvTitleLabelHeightFactor * form->labelChannelTitle->fontMetrics().height()));

    // Binds everything built above; the name field had to be handed to its binding before this.
    channelChanged();
    refreshStereo();
    refreshBridge();
    setFocus();
}

HvTitleWidget::~HvTitleWidget()
{
    // Called whether or not a meter was built, so that the map holds no pointer to this strip once
    // it is gone.
    if (HaverstrandDataMap* map = dataMap())
        map->removeMeterListener(this);
}

HaverstrandDataMap* HvTitleWidget::dataMap() const
{
    return processor() ? processor()->dataMap() : nullptr;
}

QLineEdit* HvTitleWidget::nameEdit() const
{
    return form->lineEditName;
}

void HvTitleWidget::buildMeterRow()
{
    meterWidget = new AudioMeterWidget(AudioMeterWidget::horizontalOrientation, false);
    meterWidget->setFixedHeight(dpiScaleRounded(meterHeight));
    AudioMeterSettings settings;
    settings.top = 3.0f;
    settings.redThreshold = 3.0f;
    settings.yellowThreshold = -6.0f;
    settings.bottom = -60.0f;
    settings.rest = -60.0f;
    meterWidget->setSettings(settings);
    // Starting from the meter's own levels means that the first table is compared with what the
    // bars really show.
    shownLevel = float(meterWidget->level());
    shownSecondLevel = float(meterWidget->secondLevel());

    QHBoxLayout* row = addStereoButton(flags & StereoPart);
    // With a gain row to come, the mute button is left for that row.
    if ((flags & MutePart) && !(flags & GainPart))
        addMuteButton(row, meterWidget->minimumHeight());
    if (row) {
        row->addWidget(meterWidget);
        form->verticalLayout->addLayout(row);
    } else {
        form->verticalLayout->addWidget(meterWidget);
    }
    // Registered once the meter exists. Both indexes are still -1 in the constructor, so a table
    // has no effect until channelChanged has looked them up.
    if (HaverstrandDataMap* map = dataMap())
        map->addMeterListener(this);
}

void HvTitleWidget::buildGainRow()
{
    slider = new GainSlider(sliderMinimumDb, sliderMaximumDb);
    slider->taperMode = channel().kind() == HvChannelInfo::Zone ? GainSlider::LogarithmicTaper : GainSlider::LinearTaper;
    slider->setRange(sliderMinimumDb, sliderMaximumDb);
    // Follows the taper and the range, which the ticks have to match.
    slider->rebuildTicks();
    // Hands the slider to the binding and keeps the parameter it has; channelChanged supplies the
    // channel's gain.
    gainBinding.attach(gainBinding.parameter(), slider);

    // Skipped when the meter row has already taken the stereo button.
    QHBoxLayout* row = addStereoButton((flags & StereoPart) && !(flags & MeterPart));
    if (flags & MutePart)
        addMuteButton(row, meterWidget ? meterWidget->minimumHeight() : dpiScaleRounded(buttonSize));
    // Connected only in this row, because the slot does nothing but dim the slider.
    if (mute)
        connect(mute, &QAbstractButton::toggled, this, &HvTitleWidget::onMuteToggled);
    if (row) {
        row->addWidget(slider);
        form->verticalLayout->addLayout(row);
    } else {
        form->verticalLayout->addWidget(slider);
    }
}

// Returns a new row that starts with the button, or null when none is wanted; the callers then add
// their widget straight to the form's layout. Only the button is bound here, the parameter follows
// in bindStereo.
QHBoxLayout* HvTitleWidget::addStereoButton(bool wanted)
{
    if (!wanted)
        return nullptr;
    stereo = new StereoButton;
    const int side = meterWidget ? meterWidget->minimumHeight() : dpiScaleRounded(buttonSize);
    stereo->setMaximumSize(dpiScaleRounded(buttonSize), dpiScaleRounded(buttonSize));
    stereo->setMinimumSize(side, side);
    QHBoxLayout* row = hvTitleRow();
    row->addWidget(stereo);
    stereoBinding.setButton(stereo);
    return row;
}

// Takes the row by reference: when the stereo button made none, a new one is created and handed
// back to the caller.
void HvTitleWidget::addMuteButton(QHBoxLayout*& row, int side)
{
    mute = new MuteButton;
    mute->setMinimumSize(side, side);
    if (!row)
        row = hvTitleRow();
    row->addWidget(mute);
    muteBinding.setButton(mute);
}

bool HvTitleWidget::isGenerator() const
{
    return channel().kind() == HvChannelInfo::Input && channel().bank() == HvChannelInfo::Generator;
}

bool HvTitleWidget::isMixer() const
{
    return channel().kind() == HvChannelInfo::Input && channel().bank() == HvChannelInfo::Mix;
}

// Binds the strip to its present channel, from the constructor and again whenever the channel
// changes. Without a data map the lookups give null and the bindings are left without a parameter.
void HvTitleWidget::channelChanged()
{
    HaverstrandDataMap* map = dataMap();
    const HvChannelInfo ch = channel();
    const bool zone = ch.kind() == HvChannelInfo::Zone;
    const bool even = ch.index() % 2 == 0;
    const auto channelParameter = [map, ch](const char* key) -> HvParameter* {
        return map ? map->getChannelParameter(ch, QLatin1String(key)) : nullptr;
    };
    const auto namedParameter = [map](const QString& name) -> HvParameter* {
        return map ? map->getParameter(name) : nullptr;
    };

    // The generator's name, like its gain below, comes from the fixed IN-400 entry and not from
    // the channel's own key.
    nameBinding.setParameter(isGenerator() ? namedParameter(QStringLiteral("IN-400.NAME")) : channelParameter("NAME"));

    if ((flags & MutePart) && !isGenerator() && !isMixer()) {
        // Bound before MUTE_ENABLE is read, since refreshMuteEnable may write to this parameter at
        // once.
        muteBinding.setParameter(channelParameter("MUTE"));
        if (zone) {
            muteEnable.reset(channelParameter("MUTE_ENABLE"), this);
            refreshMuteEnable();
        }
    }

    const QString text = ch.toString();
    if (map && meterWidget) {
        firstMeter = map->indexOfName(text);
        // The first strip of a possible pair also looks up the next channel's level for its second
        // bar: IN-100 takes that of IN-101 too. Outputs have no second level.
        if ((ch.kind() == HvChannelInfo::Input || zone) && even)
            secondMeter = map->indexOfName(hvTitleNeighbour(text, 1));
    }

    if ((flags & StereoPart) && !isGenerator() && !isMixer()) {
        if (stereo)
            stereo->show();
        bindStereo();
    } else if (stereo) {
        stereo->hide();
    }

    if (ch.kind() == HvChannelInfo::Output)
        outputMode.attach();
    else
        outputMode.detach();

    if ((flags & GainPart) && !isMixer()) {
        if (slider)
            slider->show();
        if (zone)
            gpioVolumeControl.reset(channelParameter("GPIO_VC"), this);
        gainBinding.setParameter(isGenerator() ? namedParameter(QStringLiteral("IN-400.GAIN")) : channelParameter("GAIN"));
        if (zone) {
            // A zone carries its own limits. Where one is missing, the slider's limit is not
            // touched.
            gainMinimum.reset(channelParameter("GAIN_MIN"), this);
            if (gainMinimum && slider)
                slider->setLowerLimit(gainMinimum.toFloat(sliderMinimumDb));
            gainMaximum.reset(channelParameter("GAIN_MAX"), this);
            if (gainMaximum && slider)
                slider->setUpperLimit(gainMaximum.toFloat(sliderMaximumDb));
        }
    } else if (slider) {
        slider->hide();
    }

    form->labelChannelTitle->setText(ch.displayName());
    // The bridge state is applied after the stereo state, so it has the last word on badge and
    // visibility where a strip has both parameters.
    refreshStereo();
    refreshBridge();
    refreshGpioVolumeControl();
    update();
}

// Both strips of a pair share the STEREO parameter of the first, so an odd channel steps its name
// back: ZONE-B uses ZONE-A.STEREO. The binding serves the button, the handle brings changes to
// valueChanged.
void HvTitleWidget::bindStereo()
{
    QString text = channel().toString();
    if (channel().index() % 2 != 0 && !text.isEmpty() && text.at(text.size() - 1).isLetterOrNumber())
        text = hvTitleNeighbour(text, -1);
    HaverstrandDataMap* map = dataMap();
    HvParameter* parameter = map ? map->getParameter(text + QLatin1String(".STEREO")) : nullptr;
    // Leaves the existing registration in place when the channel still has the same parameter.
    if (parameter == stereoBinding.parameter())
        return;
    stereoBinding.setParameter(parameter);
    stereoHandle.reset(parameter, this);
}

void HvTitleWidget::applyVisibility(bool visible)
{
    // Asks whether the strip would show if its parent did. Plain isVisible would be false on a
    // page that is not open and would mislead the comparison.
    const bool shown = parentWidget() ? isVisibleTo(parentWidget()) : !isHidden();
    if (shown != visible)
        setVisible(visible);
    // Sent even when nothing changed, so receivers must accept the same value repeatedly.
    emit visibilityChanged(visible);
}

void HvTitleWidget::refreshStereo()
{
    const HvParameter* parameter = stereoBinding.parameter();
    if (!parameter)
        return;
    const HvChannelInfo ch = channel();
    const bool even = ch.index() % 2 == 0;
    // A true STEREO value counts only below the code limit: code 401 stays single whatever its
    // parameter says.
    const bool joined = ch.bank() * HvChannelInfo::codesPerBank + ch.index() < hvTitleStereoCodeLimit
                        && parameter->value().toBool();
    const bool visible = !(joined && !even);
    // The first strip stands for both channels when they are joined, with two bars and the pair's
    // badge; the second one hides.
    if (even) {
        if (meterWidget)
            meterWidget->setDualBar(joined);
        if (badgeLabel)
            badgeLabel->setIdent(joined ? pairEntry : singleEntry);
    }
    applyVisibility(visible);
}

bool HvTitleWidget::isBridged() const
{
    return HvChannelInfo::isBridgedOrConstantVoltageMode(outputMode.get());
}

void HvTitleWidget::refreshBridge()
{
    if (!outputMode)
        return;
    const bool bridged = isBridged();
    const bool even = channel().index() % 2 == 0;
    if (even && badgeLabel)
        badgeLabel->setIdent(bridged ? pairEntry : singleEntry);
    applyVisibility(!(bridged && !even));
}

// Works from the parameters and not from the strip's visibility, so it also holds while the page
// is hidden. An even channel is always active, and an odd one stays active when its pair has no
// stereo parameter.
bool HvTitleWidget::isChannelActive() const
{
    const HvChannelInfo ch = channel();
    const bool odd = ch.index() % 2 != 0;
    if (!odd)
        return true;
    const bool pairedInput = ch.kind() == HvChannelInfo::Input && ch.bank() >= HvChannelInfo::Analog
                             && ch.bank() <= HvChannelInfo::Dante;
    if (pairedInput || ch.kind() == HvChannelInfo::Zone) {
        const HvParameter* parameter = stereoBinding.parameter();
        return !(parameter && parameter->value().toBool());
    }
    if (ch.kind() == HvChannelInfo::Output)
        return !isBridged();
    return true;
}

void HvTitleWidget::refreshMuteEnable()
{
    if (!mute || !muteEnable)
        return;
    const bool enabled = muteEnable.toBool(true);
    mute->setEnabled(enabled);
    // Writes to the device's parameter, not just the button: a zone left muted could not be
    // released with a disabled button.
    if (!enabled && muteBinding.parameter())
        muteBinding.parameter()->setValue(false);
}

void HvTitleWidget::refreshGpioVolumeControl()
{
    if (!gpioVolumeControl || !slider)
        return;
    const HvPDFEnumValue* item = gpioVolumeControl->enumItem();
    if (!item)
        return;
    // A value above zero hands the volume to an external control. The slider is then locked and
    // captioned with the item's label; at zero the caption is emptied and the slider works again.
    const bool external = item->intValue > 0;
    slider->setCaption(external ? item->label : QString());
    slider->setEnabled(!external);
    slider->update();
}

void HvTitleWidget::valueChanged(int parameterId, const QVariant&)
{
    // Dropped before the comparisons, so that 0 cannot match a handle whose own id is 0.
    if (parameterId == 0)
        return;
    if (parameterId == stereoHandle.id()) {
        refreshStereo();
    } else if (parameterId == gainMinimum.id()) {
        if (slider)
            slider->setLowerLimit(gainMinimum.toFloat(sliderMinimumDb));
    } else if (parameterId == gainMaximum.id()) {
        if (slider)
            slider->setUpperLimit(gainMaximum.toFloat(sliderMaximumDb));
    } else if (parameterId == muteEnable.id()) {
        refreshMuteEnable();
    } else if (parameterId == outputMode.id()) {
        refreshBridge();
    } else if (parameterId == gpioVolumeControl.id()) {
        refreshGpioVolumeControl();
    }
}

void HvTitleWidget::metersUpdated(const HaverstrandMeterFrame& meters)
{
    // Runs for every table the amplifier sends, for every strip: a table that changes
    // neither level returns here, before anything is saved or called.
    if ((firstMeter >= 0 && meters.level(firstMeter) != shownLevel)
        || (secondMeter >= 0 && meters.level(secondMeter) != shownSecondLevel))
        showLevels(meters);
}

// Tests each level again, because a change in one is enough to get here and the other bar should
// be left alone. The meter needs no null check: the indexes leave -1 only when it exists.
void HvTitleWidget::showLevels(const HaverstrandMeterFrame& meters)
{
    // The levels shown are kept beside the indexes, to be compared without the meter.
    if (firstMeter >= 0 && meters.level(firstMeter) != shownLevel) {
        shownLevel = meters.level(firstMeter);
        meterWidget->setLevel(shownLevel);
    }
    if (secondMeter >= 0 && meters.level(secondMeter) != shownSecondLevel) {
        shownSecondLevel = meters.level(secondMeter);
        meterWidget->setLevelB(shownSecondLevel);
    }
}

void HvTitleWidget::setShown(bool shown)
{
    setVisible(shown);
    if (shown) {
        // Showing the strip may be wrong for the second channel of a pair, so both states are
        // applied again and may hide it at once.
        refreshStereo();
        refreshBridge();
    }
}

void HvTitleWidget::setArrowsShown(bool shown)
{
    form->toolButtonPrev->setVisible(shown);
    form->toolButtonNext->setVisible(shown);
}

void HvTitleWidget::onArrowClicked()
{
    // One slot serves both arrows and tells them apart by sender; a direct call has none and emits
    // nothing. The strip keeps its channel and leaves the step to the receiver.
    const QObject* from = sender();
    if (from == form->toolButtonNext)
        emit nextChannel(channel().index(), 1);
    else if (from == form->toolButtonPrev)
        emit nextChannel(channel().index(), -1);
}

void HvTitleWidget::onMuteToggled(bool muted)
{
    if (slider)
        slider->setDimmed(muted);
}

void HvTitleWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the category name lies on top of its background.
    HvWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont kindFont = font();
    kindFont.setPointSize(kindPointSize);
    kindFont.setWeight(hvTitleKindWeight);
    painter.setFont(kindFont);
    painter.setPen(palette().color(QPalette::Midlight));
    const QString kind = channel().categoryName();
    const QFontMetricsF metrics(kindFont);
    // Right-aligned, with the baseline one capital height down so that capitals touch the top
    // edge. In a strip 300 wide, a text of 90 starts at 210.
    painter.drawText(QPointF(width() - metrics.horizontalAdvance(kind), metrics.capHeight()), kind);
}

} // namespace zok::processor_ui
