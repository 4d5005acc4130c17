#include "panels/dialog/ProcessorDialog.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/OperatingMode.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"

#include <QBoxLayout>

namespace zok {

namespace {

constexpr int bankHeight = 200;
const QString inputKind = QStringLiteral("in");
const QString outputKind = QStringLiteral("out");
const QString digitalUnit = QStringLiteral("dbfs");
const QString reductionKind = QStringLiteral("gainreduce");
const QString defaultName = QStringLiteral("Custom");
const char* const gainReductionSuffix = "VxLimiterTmaxGainReduction";

// The dialog's scale where the product names none; its limiter range is the limiter's
// gain reduction.
AudioMeterSettings defaultMeterSettings()
{
    AudioMeterSettings settings;
    settings.top = 0;
    settings.redThreshold = -2;
    settings.yellowThreshold = -4;
    settings.bottom = -40;
    settings.rest = -40;
    settings.offset = 0;
    settings.reductionMinimum = 0;
    settings.reductionMaximum = 40;
    return settings;
}

// The meter layout of the product's first operating mode; null without one.
const MeterLayout* productMeterLayout(const Processor* processor)
{
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const ZokDefinitionFile* definition =
        processor && library ? library->findByIdent(productNameFromCode(processor->productCode())) : nullptr;
    if (!definition || !definition->acousticData || definition->acousticData->operatingModes.isEmpty())
        return nullptr;
    return &definition->acousticData->operatingModes.first().meters;
}

const MeterDefinition* firstDefinition(const MeterLayout* layout, bool isInput)
{
    const QVector<MeterDefinition>* list = layout ? (isInput ? &layout->inputs : &layout->outputs) : nullptr;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

int channelCount(const MeterRange& range)
{
    return range.last >= range.first ? range.last - range.first + 1 : 0;
}

// The definition's level entry of that kind and unit as a meter scale; the fallback,
// under the kind and unit given, when there is none.
AudioMeterSettings levelSettings(const MeterDefinition* definition, const QString& kind, const QString& unit,
                                 const AudioMeterSettings& fallback)
{
    AudioMeterSettings settings = fallback;
    settings.label = kind;
    settings.unit = unit;
    if (const MeterLevel* level = definition ? definition->findLevel(kind, unit) : nullptr) {
        settings.top = level->max;
        settings.redThreshold = level->clip;
        settings.yellowThreshold = level->limit;
        settings.bottom = level->min;
        settings.rest = level->defaultLevel;
        settings.offset = level->zero;
    }
    return settings;
}

} // namespace

void ProcessorDialog::buildMeters()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widgetBottom"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    bank = new AudioMeterBank;
    bank->setObjectName(QStringLiteral("meterBank"));
    auto* row = new QHBoxLayout(bank);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(3);
    stripLayout->addWidget(bank);
    strip->setFixedHeight(dpiScaleRounded(bankHeight));
    layout()->addWidget(strip);

    auto* tovra = dynamic_cast<TovraProcessor*>(processor.data());
    const bool quembra = processor && processor->isQuembra();
    const bool colouredInputs = tovra != nullptr;
    const MeterLayout* meterLayout = productMeterLayout(processor);
    for (bool isInput : {true, false}) {
        const MeterDefinition* definition = firstDefinition(meterLayout, isInput);
        if (!definition)
            continue;
        const MeterRange& range = isInput ? definition->input_range : definition->output_range;
        for (int index = 0; index < channelCount(range); ++index) {
            auto* meter = new AudioLabelledMeter(!isInput);
            meter->meter()->setChannelLabelId(isInput ? AudioChannelInfo::input(index).bits
                                                      : AudioChannelInfo::output(index).bits);
            if (isInput) {
                meter->setStatus(colouredInputs ? index + 1 : AudioLabelledMeterI::defaultColour);
                meter->setName(quembra ? QString() : defaultName);
            } else if (quembra) {
                meter->setHasPrefix(false);
                meter->setSelectable(false);
                meter->setName(QStringLiteral("%1 Out").arg(QChar('A' + index)));
            } else {
                meter->setName(defaultName);
            }
            meter->updateTitle();
            const AudioMeterSettings settings =
                levelSettings(definition, isInput ? inputKind : outputKind, digitalUnit, defaultMeterSettings());
            meter->setScale(settings);
            bank->addMeter(meter);
        }
    }
    configureMeterScales(processor, bank);
    // No name parameters are bound yet, so no meter is renamed here.
    for (int i = 0; i < bank->meterCount(); ++i)
        bank->meter(i)->setEditable(false);
    bank->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(bank, &AudioMeterBank::meterSelected, this, &ProcessorDialog::meterSelected);
    if (bank->meterCount() > 0)
        bank->selectMeter(bank->meter(0));

    if (tovra) {
        connect(tovra, &Processor::onlineDeviceChanged, this, &ProcessorDialog::followMeteredDevice);
        followMeteredDevice();
    }
}

void ProcessorDialog::configureMeterScales(Processor* processor, AudioMeterBank* bank)
{
    if (!bank)
        return;
    AudioMeterSettings fallback = defaultMeterSettings();
    if (auto* tovra = dynamic_cast<TovraProcessor*>(processor)) {
        PParam reduction;
        TovraChanMap* firstOutput = tovra->chanMapForKey(AudioChannelInfo::output(0));
        if (firstOutput && firstOutput->copyParamBySuffix(QLatin1String(gainReductionSuffix), &reduction)) {
            fallback.reductionMinimum = reduction.minimum().toFloat();
            fallback.reductionMaximum = reduction.maximum().toFloat();
        }
    }
    const MeterLayout* meterLayout = productMeterLayout(processor);
    applyMeterSettings(inputKind, digitalUnit, fallback, true, bank, meterLayout);
    applyMeterSettings(outputKind, digitalUnit, fallback, false, bank, meterLayout);
    bank->selectScale(digitalUnit);
}

void ProcessorDialog::applyMeterSettings(const QString& kind, const QString& unit, const AudioMeterSettings& fallback,
                                         bool isInput, AudioMeterBank* bank, const MeterLayout* layout)
{
    const MeterDefinition* definition = firstDefinition(layout, isInput);
    if (!bank || !definition)
        return;
    const MeterDefinition* inputs = firstDefinition(layout, true);
    const int start = isInput || !inputs ? 0 : channelCount(inputs->input_range);
    const int count = channelCount(isInput ? definition->input_range : definition->output_range);
    AudioMeterSettings settings = levelSettings(definition, kind, unit, fallback);
    if (const MeterLevel* reduction = definition->findLevel(reductionKind, digitalUnit)) {
        settings.reductionMinimum = reduction->min;
        settings.reductionMaximum = reduction->max;
    }
    for (int i = start; i < start + count; ++i)
        if (AudioLabelledMeter* meter = bank->meter(i))
            meter->setScale(settings);
}

void ProcessorDialog::followMeteredDevice()
{
    auto* tovra = dynamic_cast<TovraProcessor*>(processor.data());
    OnlineDevice* device = tovra ? tovra->onlineDevice() : nullptr;
    if (device == meteredDevice)
        return;
    if (meteredDevice)
        meteredDevice->subscribeToMeters(false, this);
    meteredDevice = device;
    if (device)
        device->subscribeToMeters(true, this);
    else
        bank->resetLevels();
}

void ProcessorDialog::metersUpdated(OnlineDevice* device, const OnlineMeterValues& values)
{
    onlineMetersReceived(device, values);
}

void ProcessorDialog::onlineMetersReceived(OnlineDevice* device, const OnlineMeterValues& values)
{
    if (!device || device != meteredDevice || !bank)
        return;
    for (int i = 0; i < values.size() && i < bank->meterCount(); ++i) {
        AudioMeterWidget* meter = bank->meter(i)->meter();
        meter->setLevel(values[i].level);
        if (values[i].hasLimiter)
            meter->setLimiterValue(values[i].limiter);
    }
}

void ProcessorDialog::meterSelected(AudioLabelledMeter* meter)
{
    if (!meter)
        return;
    AudioChannelInfo channel;
    channel.bits = meter->meter()->channelLabelId();
    if (channel != selectedChannel)
        selectChannel(channel);
}

} // namespace zok
