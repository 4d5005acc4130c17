#include "panels/haverstrand/HvInputMixerWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/AudioMeterWidget.h"
#include "panels/BoxyWidget.h"
#include "panels/CollapseWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"
#include "panels/ProcessorButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

const char* const hvMixerDanteIdentity = "SYSTEM.DANTE.MAC";
constexpr int hvMixerGroupIndent = 9;

// The level a strip's meter shows before the amplifier sends any.
AudioMeterSettings hvMixerMeterSettings()
{
    AudioMeterSettings settings;
    settings.top = 3.0f;
    settings.redThreshold = 3.0f;
    settings.yellowThreshold = -3.0f;
    settings.bottom = -60.0f;
    settings.rest = -60.0f;
    return settings;
}

} // namespace

HvInputMixerWidget::HvInputMixerWidget(HaverstrandProcessor* processor, HvChannelInfo mixer, QWidget* parent)
    : HvWidget(processor, mixer, parent, false)
{
    setObjectName(QStringLiteral("inputMixer%1").arg(mixer.index()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    HaverstrandDataMap* map = processor ? processor->dataMap() : nullptr;
    if (!map)
        return;
    addGroup(*map, tr("Analog"), HvChannelInfo::Analog);
    addGroup(*map, tr("SPDIF"), HvChannelInfo::Spdif);
    if (map->findParameter(QLatin1String(hvMixerDanteIdentity)))
        addGroup(*map, tr("Dante"), HvChannelInfo::Dante);
}

void HvInputMixerWidget::addGroup(HaverstrandDataMap& map, const QString& title, int bank)
{
    auto* group = new QWidget;
    auto* strips = new QVBoxLayout(group);
    strips->setContentsMargins(hvMixerGroupIndent, 0, 0, 0);
    const int count = map.inputCount(bank);
    for (int j = 0; j < count; ++j) {
        auto* strip = new HvSingleMixerWidget(processor(), channel(), HvChannelInfo(bank, j), group);
        strips->addWidget(strip);
        stripList.append(strip);
    }
    auto* box = new CollapseWidget(title, group);
    box->setObjectName(QStringLiteral("mixerGroup%1").arg(bank));
    // Open, so that the tab shows the strips until the user folds a group away.
    box->button()->setChecked(true);
    groupBoxes.append(box);
    layout()->addWidget(wrapInBoxyWidget(box));
}

HvSingleMixerWidget::HvSingleMixerWidget(HaverstrandProcessor* hv, HvChannelInfo mixerChannel,
                                         HvChannelInfo sourceChannel, QWidget* parent)
    : QWidget(parent), processor(hv), mixer(mixerChannel), source(sourceChannel)
{
    setMinimumWidth(dpiScaleRounded(HvWidget::minimumPanelWidth));
    // As high as its rows: a column of many strips scrolls rather than squeezing them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(logicalDpiX() < HvWidget::lowDpi ? HvWidget::lowDpiSpacing : rowSpacing);
    buildHeader(layout);

    slider = new GainSlider(sliderMinimumDb, sliderMaximumDb);
    meterWidget = new AudioMeterWidget(AudioMeterWidget::horizontalOrientation, false);
    layout->addWidget(meterWidget);
    layout->addWidget(slider);
    connect(slider, &GainSlider::valueChanged, this, &HvSingleMixerWidget::onGainSliderChanged);
    meterWidget->setSettings(hvMixerMeterSettings());

    if (HaverstrandDataMap* map = dataMap())
        bindParameters(*map);
    updateStereoMono();
    setFocus();
}

HvSingleMixerWidget::~HvSingleMixerWidget()
{
    if (HaverstrandDataMap* map = dataMap())
        map->removeMeterListener(this);
}

HaverstrandDataMap* HvSingleMixerWidget::dataMap() const
{
    return processor ? processor->dataMap() : nullptr;
}

void HvSingleMixerWidget::buildHeader(QLayout* layout)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(headerSpacing);
    const int n = source.index() + 1;
    if (source.index() % 2 == 0) {
        badgeLabel = new IdentNum;
        badgeLabel->setIdentText(singleEntry, QString::number(n));
        badgeLabel->setIdentText(pairEntry, QStringLiteral("%1+%2").arg(n).arg(n + 1));
        badgeLabel->setIdent(singleEntry);
    } else {
        badgeLabel = new IdentNum(QString::number(n));
    }
    header->addWidget(badgeLabel);
    name = new QLabel;
    name->setObjectName(QStringLiteral("labelMixerSourceName"));
    header->addWidget(name, 1);
    nameBinding.setWidget(name);
    static_cast<QVBoxLayout*>(layout)->addLayout(header);
}

void HvSingleMixerWidget::bindParameters(HaverstrandDataMap& map)
{
    const int code = source.sourceCode();
    gainHandle.reset(map.getChannelParameter(mixer, QStringLiteral("GAIN-%1").arg(code)), this);
    if (gainHandle)
        setGain(gainHandle.toFloat(sliderMinimumDb));
    nameBinding.setParameter(map.getChannelParameter(source, QStringLiteral("NAME")));
    stereoHandle.reset(map.findParameter(QStringLiteral("IN-%1.STEREO").arg(code & ~1)), this);
    sourceMeter = map.indexOfName(source.toString());
    if (source.index() % 2 == 0)
        partnerMeter = map.indexOfName(HvChannelInfo(source.bank(), source.index() + 1).toString());
    map.addMeterListener(this);
}

void HvSingleMixerWidget::onGainSliderChanged(double gain)
{
    if (gainHandle)
        gainHandle.setValue(QVariant(gain));
}

void HvSingleMixerWidget::setGain(float gain)
{
    const QSignalBlocker quiet(slider);
    slider->setGainValue(gain);
}

void HvSingleMixerWidget::updateStereoMono()
{
    const bool stereo = stereoHandle.toBool(false);
    const bool even = source.index() % 2 == 0;
    const bool visible = even || !stereo;
    if (isHidden() == visible)
        setVisible(visible);
    if (!even)
        return;
    if (meterWidget->hasOption(AudioMeterWidget::DualBar) != stereo)
        meterWidget->setDualBar(stereo);
    badgeLabel->setIdent(stereo ? pairEntry : singleEntry);
}

void HvSingleMixerWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (parameterId == 0)
        return;
    if (parameterId == gainHandle.id())
        setGain(value.toFloat());
    else if (parameterId == stereoHandle.id())
        updateStereoMono();
}

void HvSingleMixerWidget::metersUpdated(const HaverstrandMeterFrame& meters)
{
    if (isHidden())
        return;
    const float level = meters.level(sourceMeter);
    if (double(level) != meterWidget->level())
        meterWidget->setLevel(level);
    if (!stereoHandle.toBool(false))
        return;
    const float second = meters.level(partnerMeter);
    if (double(second) != meterWidget->secondLevel())
        meterWidget->setLevelB(second);
}

} // namespace zok::processor_ui
