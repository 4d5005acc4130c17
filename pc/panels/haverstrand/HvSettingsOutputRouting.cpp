/*
 * Builds the output strips for one digital bank and keeps them in step with the device. A strip
 * ties two combo boxes and a gain slider to ROUT parameters: user edits go out through the
 * on...Changed slots, and device changes come back through valueChanged. The source list arrives
 * separately, from one HvSourceRoutingMonitor shared by the strips of a bank. Code that shows a
 * device value in a connected box or slider blocks its signals first, since those signals would
 * write the value straight back.
 */
#include "panels/haverstrand/HvSettingsOutputRouting.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/AudioMeterWidget.h"
#include "panels/GainSlider.h"
#include "panels/IdentNum.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

const char* const hvRoutingDanteIdentity = "SYSTEM.DANTE.MAC";
const char* const hvRoutingTitleStyle = "font-size:11pt;font-weight:bold;";
constexpr int hvRoutingSpdifBank = HvChannelInfo::Spdif;
constexpr int hvRoutingDanteBank = HvChannelInfo::Dante;
constexpr int hvRoutingGeneratorId = 400;
// Codes 500 to 599, both ends included, count as stereo even when the entry is not marked as
// paired.
constexpr int hvRoutingFirstMixId = 500;
constexpr int hvRoutingLastMixId = 599;
constexpr int hvRoutingSourceStretch = 2;
constexpr int hvRoutingSpacerSize = 4;

HaverstrandDataMap* hvRoutingMap(HaverstrandProcessor* processor)
{
    return processor ? processor->dataMap() : nullptr;
}

bool hvRoutingHasDante(HaverstrandProcessor* processor)
{
    HaverstrandDataMap* map = hvRoutingMap(processor);
    return map && map->findParameter(QLatin1String(hvRoutingDanteIdentity));
}

// Index 0 of the S/PDIF bank reads 1L and other indexes there read 1R, while Dante counts from
// one, so index 4 shows 5.
QString hvRoutingLabel(HvChannelInfo channel)
{
    if (channel.bank() == hvRoutingSpdifBank)
        return channel.index() == 0 ? QStringLiteral("1L") : QStringLiteral("1R");
    if (channel.bank() == hvRoutingDanteBank)
        return QString::number(channel.index() + 1);
    return QString();
}

} // namespace

HvSettingsOutputRoutingChannelWidget::HvSettingsOutputRoutingChannelWidget(HaverstrandProcessor* processor,
                                                                           HvChannelInfo channel)
    : HvWidget(processor, channel, nullptr, true)
{
    setBackgroundColour(palette().color(QPalette::Midlight));
    ident = new IdentNum(hvRoutingLabel(channel));
    sources = new QComboBox;
    sourceChannels = new QComboBox;
    auto* row = new QHBoxLayout;
    row->addWidget(ident);
    row->addWidget(sources, hvRoutingSourceStretch);
    row->addWidget(sourceChannels);

    meterWidget = new AudioMeterWidget(AudioMeterWidget::horizontalOrientation, false);
    AudioMeterSettings settings;
    settings.top = 3.0f;
    settings.redThreshold = 3.0f;
    settings.yellowThreshold = -3.0f;
    settings.bottom = -60.0f;
    settings.rest = -60.0f;
    meterWidget->setSettings(settings);
    gain = new GainSlider(float(minimumGainDb), float(maximumGainDb));

    auto* layout = new QVBoxLayout;
    layout->addLayout(row);
    layout->addWidget(meterWidget);
    layout->addWidget(gain);
    setLayout(layout);

    HaverstrandDataMap* map = hvRoutingMap(processor);
    // Returning here leaves the handles empty, meterRow at -1 and the signals unconnected, so the
    // strip appears but drives nothing.
    if (!map)
        return;
    // The output code is the bank number times codesPerBank plus the index, so neighbouring
    // outputs of a bank have consecutive codes. The same prefix names the meter row and, with a
    // suffix, the three parameters.
    const QString output = QStringLiteral("ROUT-%1").arg(channel.bank() * HvChannelInfo::codesPerBank + channel.index());
    meterRow = map->indexOfName(output);
    const auto parameter = [&](const char* suffix) { return map->findParameter(output + QLatin1String(suffix)); };
    sourceHandle.reset(parameter(".SRC"), this);
    connect(sources, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HvSettingsOutputRoutingChannelWidget::onSourceIndexChanged);
    sourceChannelHandle.reset(parameter(".SRC_CHANNEL"), this);
    connect(sourceChannels, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HvSettingsOutputRoutingChannelWidget::onSourceChannelIndexChanged);
    gainHandle.reset(parameter(".GAIN"), this);
    // The first value is set before valueChanged is connected, so opening the panel writes no
    // gain. Without a gain parameter the slider rests at -40 dB.
    gain->setGainValue(gainHandle ? double(gainHandle.toFloat(float(minimumGainDb))) : minimumGainDb);
    gain->setBackgroundRole(QPalette::Window);
    gain->restyleSpinBox();
    connect(gain, &GainSlider::valueChanged, this, &HvSettingsOutputRoutingChannelWidget::onGainSliderChanged);
    map->addMeterListener(this);
}

HvSettingsOutputRoutingChannelWidget::~HvSettingsOutputRoutingChannelWidget()
{
    if (HaverstrandDataMap* map = hvRoutingMap(processor()))
        map->removeMeterListener(this);
}

void HvSettingsOutputRoutingChannelWidget::onSourcesChanged()
{
    // The list is taken from the emitting monitor, so this works only as a slot: with another
    // sender or none, the cast gives null and nothing happens.
    if (auto* monitor = qobject_cast<HvSourceRoutingMonitor*>(sender()))
        sourcesUpdated(monitor->sources());
}

void HvSettingsOutputRoutingChannelWidget::sourcesUpdated(const std::vector<HvSourceEntry>& list)
{
    // Qt selects the first item added to an empty combo box and signals it. Unblocked, that would
    // send the first source to the device on a rebuild.
    const QSignalBlocker blocker(sources);
    sources->clear();
    const HvPDFEnumValue* current = sourceHandle ? sourceHandle->enumItem() : nullptr;
    for (const HvSourceEntry& entry : list) {
        if (entry.sourceCode == hvRoutingGeneratorId)
            continue;
        // An unpaired entry with code 512 is stereo because it lies in the mix range; an unpaired
        // 300 is not.
        const bool stereo =
            entry.paired || (entry.sourceCode >= hvRoutingFirstMixId && entry.sourceCode <= hvRoutingLastMixId);
        sources->addItem(entry.label, entry.sourceCode);
        // addItem stores the code under Qt::UserRole, which is sourceIdRole; the stereo flag needs
        // a role of its own beside it.
        sources->setItemData(sources->count() - 1, stereo, stereoRole);
        if (current && entry.sourceCode == current->intValue) {
            sources->setCurrentIndex(sources->count() - 1);
            updateSourceChannels(stereo);
        }
    }
}

void HvSettingsOutputRoutingChannelWidget::updateSourceChannels(bool is_stereo)
{
    // Showing the device's choice writes nothing back.
    const QSignalBlocker blocker(sourceChannels);
    sourceChannels->clear();
    // A mono source leaves the box empty, as clear() has already run, unless this strip's own
    // channel is an input of the Mix bank.
    const bool mix = channel().isInput() && channel().bank() == HvChannelInfo::Mix;
    if ((!is_stereo && !mix) || !sourceChannelHandle)
        return;
    // If the enumeration is not an HvEnum the loop adds nothing. The label is what the user reads,
    // the text is what is matched and written.
    const HvEnum* items = dynamic_cast<const HvEnum*>(sourceChannelHandle->enumeration());
    for (int i = 0; items && i < items->count(); ++i)
        sourceChannels->addItem(items->valueRecord(i)->label, items->valueRecord(i)->text);
    sourceChannels->setCurrentIndex(std::max(0, sourceChannels->findData(sourceChannelHandle->itemText())));
}

void HvSettingsOutputRoutingChannelWidget::onSourceIndexChanged(int index)
{
    // Index -1 means the box has no selection, so there is nothing to write. The channel box is
    // not refreshed here but when valueChanged reports the source.
    if (index >= 0)
        sourceHandle.setValue(QVariant(sources->itemData(index, sourceIdRole).toInt()));
}

void HvSettingsOutputRoutingChannelWidget::onSourceChannelIndexChanged(int index)
{
    if (index >= 0)
        sourceChannelHandle.setValue(QVariant(sourceChannels->itemData(index).toString()));
}

void HvSettingsOutputRoutingChannelWidget::onGainSliderChanged(double dB)
{
    gainHandle.setValue(QVariant(dB));
}

void HvSettingsOutputRoutingChannelWidget::selectSource(int sourceId)
{
    {
        const QSignalBlocker blocker(sources);
        // findData gives -1 for an id missing from the list, and the maximum turns that into row
        // 0.
        sources->setCurrentIndex(std::max(0, sources->findData(sourceId, sourceIdRole)));
    }
    // The flag that sourcesUpdated stored for the row now selected decides whether channels are
    // offered. An empty box gives an invalid variant, which reads as false.
    updateSourceChannels(sources->currentData(stereoRole).toBool());
}

void HvSettingsOutputRoutingChannelWidget::valueChanged(int parameterId, const QVariant&)
{
    // Each parameter is read again; the control shows the device's value without
    // writing it back, also where the control's own range would clamp it.
    if (sourceHandle && parameterId == sourceHandle.id()) {
        // A new source may switch between stereo and mono, so this goes through selectSource,
        // which rebuilds the channel box too.
        const HvPDFEnumValue* item = sourceHandle->enumItem();
        selectSource(item ? item->intValue : 0);
    } else if (sourceChannelHandle && parameterId == sourceChannelHandle.id()) {
        const QSignalBlocker blocker(sourceChannels);
        sourceChannels->setCurrentIndex(std::max(0, sourceChannels->findData(sourceChannelHandle->itemText())));
    } else if (gainHandle && parameterId == gainHandle.id()) {
        const QSignalBlocker blocker(gain);
        gain->setGainValue(double(gainHandle.toFloat(float(minimumGainDb))));
    }
}

void HvSettingsOutputRoutingChannelWidget::metersUpdated(const HaverstrandMeterFrame& meters)
{
    if (meterRow >= 0)
        meterWidget->setLevel(double(meters.level(meterRow)));
}

HvSettingsOutputRoutingWidget::HvSettingsOutputRoutingWidget(HaverstrandProcessor* processor, int bank, QWidget* parent)
    : HvWidget(processor, HvChannelInfo(bank, 0), parent, bank != hvRoutingDanteBank || hvRoutingHasDante(processor))
{
    HaverstrandDataMap* map = hvRoutingMap(processor);
    sourceMonitor = std::make_unique<HvSourceRoutingMonitor>(map, QLatin1String(sourceParameter));
    auto* layout = new QVBoxLayout;
    QString title;
    if (bank == hvRoutingSpdifBank)
        title = tr("S/PDIF Outputs");
    else if (bank == hvRoutingDanteBank && hvRoutingHasDante(processor))
        title = tr("Dante Outputs");
    // A Dante bank on a device without the Dante identity has no title and gets a spacer in place
    // of heading and strips. The same goes for a bank that is neither S/PDIF nor Dante.
    if (title.isEmpty()) {
        layout->addItem(new QSpacerItem(hvRoutingSpacerSize, hvRoutingSpacerSize, QSizePolicy::MinimumExpanding,
                                        QSizePolicy::Preferred));
    } else {
        auto* heading = new QLabel(title);
        heading->setStyleSheet(QLatin1String(hvRoutingTitleStyle));
        layout->addWidget(heading);
        const int outputs = map ? map->inputCount(bank) : 0;
        for (int i = 0; i < outputs; ++i) {
            auto* strip = new HvSettingsOutputRoutingChannelWidget(processor, HvChannelInfo(bank, i));
            connect(sourceMonitor.get(), &HvSourceRoutingMonitor::sourcesChanged, strip,
                    &HvSettingsOutputRoutingChannelWidget::onSourcesChanged);
            layout->addWidget(strip);
            channelStrips.append(strip);
        }
    }
    setLayout(layout);
    // Runs last so that a list it announces finds the strips connected.
    sourceMonitor->updateSources();
}

HvSettingsOutputRoutingWidget::~HvSettingsOutputRoutingWidget()
{
    // Before the strips it tells.
    sourceMonitor.reset();
}

} // namespace zok::processor_ui
