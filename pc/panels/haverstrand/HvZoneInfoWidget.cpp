/*
 * Shows one zone as a strip and keeps it in step with the processor's data map. The constructor
 * creates the controls, binds them to the zone's parameters and registers the strip for parameter
 * changes and meter tables; after that valueChanged passes a change on to the control or update
 * method it concerns, and metersUpdated moves the meter. Zones are paired by index: an even zone
 * leads the odd one after it, and both follow the STEREO parameter of the even zone. Without a
 * data map the controls are still created but stay unbound.
 */
#include "panels/haverstrand/HvZoneInfoWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvOutputInfoWidget.h"

#include <QBoxLayout>
#include <QLabel>

namespace zok::processor_ui {

namespace {

constexpr int hvZoneInfoFillerSize = 4;
constexpr float hvZoneInfoWarningDb = -6.0f;
constexpr float hvZoneInfoBottomDb = -60.0f;

QHBoxLayout* hvZoneInfoRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QFont hvZoneInfoFont(QFont font, int pointSize, int weight)
{
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace

HvZoneInfoWidget::HvZoneInfoWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, true)
{
    setObjectName(QStringLiteral("zoneInfo%1").arg(channel.index()));
    HaverstrandDataMap* map = dataMap();
    const int size = dpiScaleRounded(rowHeight);
    const int index = channel.index();
    const bool even = index % 2 == 0;
    // Index 2 gives the letter C and the partner D, so the badge's pair entry reads C+D. The mask
    // keeps the offset within one byte.
    const QChar letter('A' + (index & 0xff));
    const QChar partner(letter.unicode() + 1);

    // Only an even zone can lead a pair, so only its badge gets the two entries that updateStereo
    // switches between.
    if (even) {
        badgeLabel = new IdentNum;
        badgeLabel->setIdentText(singleEntry, letter);
        badgeLabel->setIdentText(pairEntry, QStringLiteral("%1+%2").arg(letter).arg(partner));
        badgeLabel->setIdent(singleEntry);
    } else {
        badgeLabel = new IdentNum(letter);
    }
    auto* name = new QLabel;
    name->setFont(hvZoneInfoFont(name->font(), namePointSize, QFont::Normal));
    nameBinding.setWidget(name);
    QHBoxLayout* first = hvZoneInfoRow();
    first->addWidget(badgeLabel);
    first->addWidget(name);
    if (map)
        nameBinding.setParameter(zoneParameter("NAME"));

    mute = new MuteButton;
    mute->setMinimumSize(size, size);
    muteBinding.setButton(mute);
    if (map) {
        muteBinding.setParameter(zoneParameter("MUTE"));
        muteEnable.reset(zoneParameter("MUTE_ENABLE"), this);
        // muteBinding must have its parameter by now: updateMuteEnable clears the mute through it
        // when muting is not allowed.
        updateMuteEnable();
    }

    meterWidget = new AudioMeterWidget(AudioMeterWidget::horizontalOrientation, false);
    meterWidget->setFixedHeight(size);
    meterWidget->setBackgroundRole(QPalette::Midlight);
    AudioMeterSettings settings;
    settings.top = 0.0f;
    settings.redThreshold = 0.0f;
    settings.yellowThreshold = hvZoneInfoWarningDb;
    settings.bottom = hvZoneInfoBottomDb;
    settings.rest = hvZoneInfoBottomDb;
    meterWidget->setSettings(settings);
    // Start from what the meter already shows, so that metersUpdated compares its first table with
    // the real display.
    shownLevel = float(meterWidget->level());
    shownSecondLevel = float(meterWidget->secondLevel());
    if (map) {
        const QString meterName = QStringLiteral("ZONE-%1").arg(letter);
        zoneMeter = map->indexOfName(meterName);
        // For index 2 the name ZONE-C becomes ZONE-D. An odd zone keeps partnerMeter at -1, and
        // metersUpdated then skips the second level.
        if (even)
            partnerMeter = map->indexOfName(meterName.left(meterName.size() - 1) + partner);
        // Registered after both meter indexes and the shown levels are set, since metersUpdated
        // reads them.
        map->addMeterListener(this);
    }
    QHBoxLayout* second = hvZoneInfoRow();
    second->addWidget(mute);
    second->addWidget(meterWidget);

    slider = new GainSlider(sliderMinimumDb, sliderMaximumDb);
    slider->taperMode = GainSlider::PowerTaper;
    slider->taperExponent = taperExponent;
    slider->setRange(sliderMinimumDb, sliderMaximumDb);
    // The ticks are rebuilt once the taper and the range are both in place.
    slider->rebuildTicks();
    slider->setBackgroundRole(QPalette::Window);
    slider->restyleSpinBox();
    gainBinding.attach(map ? zoneParameter("GAIN") : nullptr, slider);

    if (map)
        gpioVolumeControl.reset(zoneParameter("GPIO_VC"), this);

    auto* inputTitle = new QLabel(tr("Input"));
    inputTitle->setFont(hvZoneInfoFont(inputTitle->font(), inputPointSize, boldWeight));
    primarySource = new QLabel;
    primarySource->setTextFormat(Qt::PlainText);
    primarySource->setFont(hvZoneInfoFont(primarySource->font(), inputPointSize, QFont::Normal));
    outputs = new OutputInfoWidget(map, index);
    QHBoxLayout* third = hvZoneInfoRow();
    third->addWidget(inputTitle);
    third->addWidget(primarySource);
    third->addItem(new QSpacerItem(hvZoneInfoFillerSize, hvZoneInfoFillerSize, QSizePolicy::Expanding,
                                   QSizePolicy::Preferred));
    third->addWidget(outputs);
    outputs->refresh();
    if (map) {
        primarySourceHandle.reset(zoneParameter("PRIMARY_SRC"), this);
        if (primarySourceHandle)
            primarySource->setText(primarySourceHandle->enumText());
    }

    // The controls were created without a parent; adding the rows to the layout installed on this
    // strip makes them its children, which Qt deletes with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(first);
    layout->addLayout(second);
    layout->addWidget(slider);
    layout->addLayout(third);

    // Clearing the lowest bit leads both zones of a pair to the same parameter: indexes 2 and 3
    // both use zone 2.
    if (map)
        stereo.reset(map->getChannelParameter(HvChannelInfo::zone(index & ~1), QStringLiteral("STEREO")), this);
    connect(mute, &QAbstractButton::toggled, slider, &GainSlider::setDimmed);
    updateStereo();
    if (gpioVolumeControl)
        updateGpioVolumeControl();
    setFocus();
}

HvZoneInfoWidget::~HvZoneInfoWidget()
{
    // dataMap gives null once the processor is gone, so there may be no map left to leave.
    if (HaverstrandDataMap* map = dataMap())
        map->removeMeterListener(this);
}

HaverstrandDataMap* HvZoneInfoWidget::dataMap() const
{
    return processor() ? processor()->dataMap() : nullptr;
}

HvParameter* HvZoneInfoWidget::zoneParameter(const char* key) const
{
    HaverstrandDataMap* map = dataMap();
    return map ? map->getChannelParameter(channel(), QLatin1String(key)) : nullptr;
}

void HvZoneInfoWidget::updateStereo()
{
    const bool joined = stereo.toBool(false);
    // The second zone only shows or hides itself; its badge has no pair entry and its meter has no
    // partner.
    if (channel().index() % 2 != 0) {
        setVisible(!joined);
        return;
    }
    badgeLabel->setIdent(joined ? pairEntry : singleEntry);
    meterWidget->setDualBar(joined);
}

void HvZoneInfoWidget::updateMuteEnable()
{
    if (!mute)
        return;
    const bool enabled = muteEnable.toBool(true);
    mute->setEnabled(enabled);
    if (enabled) {
        mute->setToolTip(QString());
        return;
    }
    // A zone that may not be muted is also unmuted, so it cannot stay silent behind a button the
    // user cannot press.
    if (HvParameter* muted = muteBinding.parameter())
        muted->setValue(false);
    mute->setToolTip(tr(muteDisabledTip));
}

void HvZoneInfoWidget::updateGpioVolumeControl()
{
    // With no current item the slider keeps the caption and the lock it has. An item value of 0
    // clears the caption and unlocks the slider; a value of 1 shows the item's label and locks it.
    const HvPDFEnumValue* item = gpioVolumeControl ? gpioVolumeControl->enumItem() : nullptr;
    if (!item)
        return;
    // While a GPIO input sets the zone's volume, the slider is locked and says which.
    const bool external = item->intValue > 0;
    slider->setCaption(external ? item->label : QString());
    slider->update();
    slider->setEnabled(!external);
}

void HvZoneInfoWidget::valueChanged(int parameterId, const QVariant&)
{
    if (parameterId == 0)
        return;
    if (parameterId == primarySourceHandle.id())
        primarySource->setText(primarySourceHandle->enumText());
    else if (parameterId == stereo.id())
        updateStereo();
    else if (parameterId == muteEnable.id())
        updateMuteEnable();
    else if (parameterId == gpioVolumeControl.id())
        updateGpioVolumeControl();
}

void HvZoneInfoWidget::metersUpdated(const HaverstrandMeterFrame& meters)
{
    // Runs for every table the amplifier sends: the levels shown are kept here, so a
    // table that moves neither costs no repaint. A name the table lacks reads its
    // floor, which the meter clamps.
    const float level = meters.level(zoneMeter);
    if (level != shownLevel) {
        shownLevel = level;
        meterWidget->setLevel(level);
    }
    // An even zone follows its partner's level whether or not the pair is joined; updateStereo
    // switches the second bar on and off.
    if (partnerMeter >= 0 && meters.level(partnerMeter) != shownSecondLevel) {
        shownSecondLevel = meters.level(partnerMeter);
        meterWidget->setLevelB(shownSecondLevel);
    }
}

} // namespace zok::processor_ui
