/*
 * Builds the meter strip at the bottom of the dialog and feeds it. buildMeters creates the bank
 * with the input meters first and the outputs after them, and the level code relies on these
 * positions. bindMeters records in meterBindings which parameter drives which aspect of a meter;
 * changes then arrive through paramValueChanged, while mute clicks and name edits go back to the
 * processor through the same table. Levels take a separate path, from Quembra status groups or
 * from the online device straight to the bars. Without a bank the level handlers return at once.
 */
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
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/SablinkWidget.h"

#include <QBoxLayout>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace zok {

namespace {

constexpr int bankHeight = 200;
const QString inputKind = QStringLiteral("in");
const QString outputKind = QStringLiteral("out");
const QString digitalUnit = QStringLiteral("dbfs");
const QString reductionKind = QStringLiteral("gainreduce");
const QString defaultName = QStringLiteral("Custom");
const char* const gainReductionSuffix = "VxLimiterTmaxGainReduction";
const QString driverProtectName = QStringLiteral("DriverProtect");
const QString bridgeName = QStringLiteral("AmpBridge");
constexpr int titleBarHeight = 24;
constexpr int quembraChannels = 4;
const char* const outputModePath = "spkr/devices/output_mode";
const char* const powerPath = "ampli/pwron_cmd/enable";
const char* const speakerIdPath = "spkr/devices/speaker_id_Ch%1";
const char* const ampStatusPath = "status/ampli/base";
// Filled with a number from 0 to 3, whereas the speaker ID path above takes a letter from A to D.
const char* const speakerStatusPath = "status/spkr/%1/ext";
// Entries of the amplifier status group: per channel the analog and digital input
// levels, the input selector and the output level.
constexpr int ampAnalogEntry = 6;
// Each block holds four consecutive entries, one per channel: channel index 2 uses analog entry 8,
// digital entry 12, selector entry 16 and output entry 20.
constexpr int ampDigitalEntry = 10;
constexpr int ampSelectorEntry = 14;
constexpr int ampOutputEntry = 18;
// The speaker status group's two entries that add up to the second bar.
constexpr int speakerFirstEntry = 12;
// The plain and the compressed range meet at the knee, as 40 * 0.25 + 30 = 40, so the bar does not
// jump there. A sum of 60 shows as 45. Changing one of the three values means adjusting the others
// to keep this.
constexpr float speakerKnee = 40.0f;
constexpr float speakerCompression = 0.25f;
constexpr float speakerOffset = 30.0f;
constexpr int nameLabelKind = 1;
constexpr int muteLabelKind = 2;
// The channel parameter that carries an output's colour number, by position.
constexpr int colourParameterIndex = 1;
const char* const mutedMeterStyle =
    "color:white;background-color:red; border:2px solid #700;border-radius:3px";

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
    // Points into the definition's own list, so the caller does not own it and must not keep it
    // beyond the definition's life.
    return &definition->acousticData->operatingModes.first().meters;
}

// Only the first definition of a side is used. A null layout and an empty list both give null,
// which the callers treat as a side without meters.
const MeterDefinition* firstDefinition(const MeterLayout* layout, bool isInput)
{
    const QVector<MeterDefinition>* list = layout ? (isInput ? &layout->inputs : &layout->outputs) : nullptr;
    return list && !list->isEmpty() ? &list->first() : nullptr;
}

// Both ends count: 1 to 8 gives eight channels and 3 to 3 gives one. A range that ends before it
// starts is empty, never negative.
int channelCount(const MeterRange& range)
{
    return range.last >= range.first ? range.last - range.first + 1 : 0;
}

// The definition's level entry of that kind and unit as a meter scale; the fallback,
// under the kind and unit given, when there is none.
AudioMeterSettings levelSettings(const MeterDefinition* definition, const QString& kind, const QString& unit,
                                 const AudioMeterSettings& fallback)
{
    // Starts from a full copy, so that values a level entry does not set, such as the gain
    // reduction range, keep the fallback's numbers.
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

// The order of the later steps matters: the meters are created, then scaled by
// configureMeterScales, then bound, because bindMeters adjusts the scales it finds. The bank's
// signals are connected before the first meter is selected, so that meterSelected can already hear
// of it.
void ProcessorDialog::buildMeters()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widgetBottom"));
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    titleBar = new ProcessorMetersTitleBar(processor);
    titleBar->setObjectName(QStringLiteral("metersTitleBar"));
    titleBar->setFixedHeight(dpiScaleRounded(titleBarHeight));
    titleBar->statusLight()->setHideWarnings(hideWarningsState());
    stripLayout->addWidget(titleBar);
    layout()->addWidget(strip);
    // A Haverstrand processor that is not a Quembra gets the title bar alone; everything from the
    // bank on is left out for it.
    if (processor && processor->isHaverstrand() && !processor->isQuembra())
        return;
    bank = new AudioMeterBank;
    bank->setObjectName(QStringLiteral("meterBank"));
    auto* row = new QHBoxLayout(bank);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(3);
    bank->setFixedHeight(dpiScaleRounded(bankHeight));
    stripLayout->addWidget(bank);

    auto* tovra = dynamic_cast<TovraProcessor*>(processor.data());
    const bool quembra = processor && processor->isQuembra();
    const bool colouredInputs = tovra != nullptr;
    const MeterLayout* meterLayout = productMeterLayout(processor);
    for (bool isInput : {true, false}) {
        const MeterDefinition* definition = firstDefinition(meterLayout, isInput);
        // A side without a definition gets no meters. With a null processor both sides end here,
        // since productMeterLayout then returns null.
        if (!definition)
            continue;
        const MeterRange& range = isInput ? definition->input_range : definition->output_range;
        for (int index = 0; index < channelCount(range); ++index) {
            auto* meter = new AudioLabelledMeter(!isInput);
            // The label id stores the bits of the channel key, from which meterChannel rebuilds
            // the key later.
            meter->meter()->setChannelLabelId(isInput ? AudioChannelInfo::input(index).bits
                                                      : AudioChannelInfo::output(index).bits);
            if (isInput) {
                // Tovra inputs take their colour from their position, 1 for the first. A Tovra
                // output gets its colour in bindMeters, from a parameter.
                meter->setStatus(colouredInputs ? index + 1 : AudioLabelledMeterI::defaultColour);
                meter->setName(quembra ? QString() : defaultName);
            } else if (quembra) {
                meter->setHasPrefix(false);
                meter->setSelectable(false);
                // Index 0 becomes "A Out" and index 3 becomes "D Out".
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
    bindMeters();
    if (auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data()))
        bindQuembraMeters(quembra);
    bank->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(bank, &AudioMeterBank::meterSelected, this, &ProcessorDialog::meterSelected);
    connect(bank, &AudioMeterBank::muteClicked, this, &ProcessorDialog::meterMuteToggled);
    connect(bank, &AudioMeterBank::channelNameChanged, this, &ProcessorDialog::meterNameChanged);
    // Gives the dialog a selected channel from the start, the first input where the product has
    // inputs.
    if (bank->meterCount() > 0)
        bank->selectMeter(bank->meter(0));
}

namespace {

// The id of the channel's parameter at that position; false without one.
bool tovraParameterAt(TovraProcessor* tovra, AudioChannelInfo channel, int index, int* id)
{
    TovraChanMap* map = tovra ? tovra->chanMapForKey(channel) : nullptr;
    // The position is checked against the map's size before std::next, because stepping past the
    // end is undefined. The id is written only on success, so callers must test the result before
    // using it.
    if (!map || index < 0 || size_t(index) >= map->params().size())
        return false;
    *id = std::next(map->params().begin(), index)->first;
    return true;
}

// Reverses what buildMeters stored in the label id, so no separate table from meter to channel is
// needed.
AudioChannelInfo meterChannel(const AudioLabelledMeter* meter)
{
    AudioChannelInfo channel;
    channel.bits = meter->meter()->channelLabelId();
    return channel;
}

// An empty style sheet takes the red style off again when the mute ends. The button's look is set
// apart from the meter's own mute state, so both have to change together here.
void showMuted(AudioLabelledMeter* meter, bool muted)
{
    meter->setMute(muted);
    meter->muteButton()->setStyleSheet(muted ? QLatin1String(mutedMeterStyle) : QString());
}

} // namespace

// Adds one row per role and meter. With listen false the row can still be matched by
// paramValueChanged, but the dialog is not registered for the parameter here. Listening needs a
// non-null processor.
void ProcessorDialog::addMeterBinding(int role, int paramId, AudioLabelledMeter* meter, bool listen)
{
    meterBindings.push_back({role, paramId, meter});
    if (listen)
        processor->addParamListener(paramId, this);
}

// Looks a parameter up from the meter's side, for edits made in the dialog. Null means the meter
// has no parameter in that role, and the callers then drop the edit.
const ProcessorDialog::MeterBinding* ProcessorDialog::findBinding(int role, const AudioLabelledMeter* meter) const
{
    for (const MeterBinding& binding : meterBindings)
        if (binding.role == role && binding.meter == meter)
            return &binding;
    return nullptr;
}

// Asks the processor which parameters each channel has. A parameter that is found gets a binding
// for later changes, and in most roles its present value is shown at once, without waiting for a
// change. One ProcParamInfo is reused for all queries, so its content counts only right after a
// query that succeeded.
void ProcessorDialog::bindMeters()
{
    if (!processor)
        return;
    auto* tovra = dynamic_cast<TovraProcessor*>(processor.data());
    for (int i = 0; i < bank->meterCount(); ++i) {
        AudioLabelledMeter* meter = bank->meter(i);
        const AudioChannelInfo channel = meterChannel(meter);
        ProcParamInfo info;
        if (processor->channelLabelInfo(channel, muteLabelKind, &info)) {
            addMeterBinding(MeterBinding::Mute, info.id, meter, true);
            showMuted(meter, info.value.toBool());
        }
        const bool named = processor->channelLabelInfo(channel, nameLabelKind, &info);
        if (named) {
            addMeterBinding(MeterBinding::Name, info.id, meter, true);
            meter->setName(info.value.toString());
            // For the name parameter choiceCount serves as the length limit. At least one
            // character is allowed, so a count of zero does not lock the editor.
            meter->nameEditor()->setMaxLength(std::max(1, int(info.choiceCount)));
        }
        // Without a name parameter there is nowhere to store a new name, so the meter cannot be
        // edited.
        meter->setEditable(named);
        // A Quembra output shows the colour of the input that feeds it, which its
        // processor gives by output mode and speakers.
        if (!channel.isOutput() || !tovra) {
            meter->updateTitle();
            continue;
        }
        int colourId = 0;
        if (tovraParameterAt(tovra, channel, colourParameterIndex, &colourId) &&
            processor->channelParamInfo(channel, colourId, &info)) {
            addMeterBinding(MeterBinding::Colour, info.id, meter, true);
            meter->setStatus(info.value.toInt());
        }
        AudioMeterWidget* bar = meter->meter();
        // The driver protection of a built-in amplifier is preferred, and the limiter's own
        // parameter is tried only when it is not found. An output thus gets at most one gain
        // reduction binding.
        if (tovra->hasBuiltInAmplifier() && processor->paramInfoByName(channel, driverProtectName, &info)) {
            addMeterBinding(MeterBinding::GainReduction, info.id, meter, false);
            // Taken from the bar instead of the defaults, so that the level scale set by
            // configureMeterScales stays and only the reduction range changes.
            AudioMeterSettings scale = bar->settings();
            scale.reductionMinimum = info.minimum.toFloat();
            scale.reductionMaximum = info.maximum.toFloat();
            meter->setScale(scale);
            bar->setOption(AudioMeterWidget::LimiterIndicator, true);
            bar->setOption(AudioMeterWidget::InvertedIndicator, true);
            // The inverted indicator starts at the top of its range, not at zero.
            bar->setLimiterValue(info.maximum.toDouble());
        } else if (processor->paramInfoByName(channel, QLatin1String(gainReductionSuffix), &info)) {
            addMeterBinding(MeterBinding::GainReduction, info.id, meter, false);
            bar->setOption(AudioMeterWidget::InvertedIndicator, false);
            bar->setOption(AudioMeterWidget::LimiterIndicator, true);
        }
        if (processor->paramInfoByName(channel, bridgeName, &info)) {
            addMeterBinding(MeterBinding::Bridge, info.id, meter, true);
            // Outputs pair by position: 1 with 2, 3 with 4.
            const int outputPosition = channel.index();
            // i - outputPosition is the bank position of the first output, and ^ 1 swaps the two
            // members of a pair. With four inputs, output index 2 sits at 6 and leads to 4 + 3 =
            // 7, while index 3 at 7 leads back to 6.
            const int neighbour = i - outputPosition + (outputPosition ^ 1);
            AudioLabelledMeter* other = bank->meter(neighbour);
            // The last of an odd number of outputs has no neighbour and gets no partner. Both
            // directions are set at once, before the bridge state is announced.
            if (other && meterChannel(other).isOutput()) {
                meter->setBridgePartner(other);
                other->setBridgePartner(meter);
            }
            meter->announceBridged(info.value.toBool());
        }
        meter->updateTitle();
    }
}

// Adds what a Quembra has beyond the per-meter bindings: the output mode, the power switch and the
// speaker of each channel. Each parameter is optional; where one is not found, its listener and
// its control are left out.
void ProcessorDialog::bindQuembraMeters(QuembraProcessor* quembra)
{
    if (QuembraParameter* mode = quembra->getParameter(QLatin1String(outputModePath))) {
        // The bank keeps the id, and paramValueChanged compares with it to recognise a change of
        // the output mode.
        bank->setOutputModeParameterId(mode->id());
        quembra->addParamListener(mode->id(), this);
        quembra->setRoutingMode(bank, mode->value().toInt());
    }
    if (QuembraParameter* power = quembra->getParameter(QLatin1String(powerPath))) {
        titleBar->addPowerButton(power->id());
        titleBar->setPowerOn(power->value().toBool());
        quembra->addParamListener(power->id(), this);
        connect(titleBar, &ProcessorMetersTitleBar::powerOnClicked, this, &ProcessorDialog::onPowerButtonClicked);
    }
    for (int channel = 0; channel < quembraChannels; ++channel) {
        QuembraParameter* speaker =
            quembra->getParameter(QString::fromLatin1(speakerIdPath).arg(QChar('A' + channel)));
        if (!speaker)
            continue;
        quembra->addParamListener(speaker->id(), this);
        // The channel is stored with the id, because a channel without this parameter leaves a gap
        // and the position in the list would then name the wrong channel.
        speakerIdParams.emplace_back(channel, speaker->id());
    }
}

// Does nothing for other processors or while the amplifier listener is registered, so a repeated
// call adds no second set. stopStatusListening resets the ids and so allows a new start.
void ProcessorDialog::startStatusListening()
{
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    QuembraDataMap* map = quembra ? quembra->dataMap() : nullptr;
    if (!map || ampStatusListenerId >= 0)
        return;
    // The ids have to be stored before the present payloads are read below, because
    // quembraMetersReceived drops a group whose id it does not know.
    ampStatusListenerId = map->addMeterListener(QLatin1String(ampStatusPath), this);
    for (int i = 0; i < quembraChannels; ++i)
        speakerStatusListenerIds[i] = map->addMeterListener(QString::fromLatin1(speakerStatusPath).arg(i), this);
    // A group another window already observes sends nothing new until it changes:
    // the meters start from what it holds.
    QStringList paths{QLatin1String(ampStatusPath)};
    for (int i = 0; i < quembraChannels; ++i)
        paths << QString::fromLatin1(speakerStatusPath).arg(i);
    for (const QString& path : paths)
        if (const QuembraPayload* payload = map->findPayload(path))
            quembraMetersReceived(payload->meters());
    if (channelRoutingWidget)
        channelRoutingWidget->setStatusListening(true);
}

// The ids and levels are reset even when the data map is gone; only the removal of the listeners
// needs the map.
void ProcessorDialog::stopStatusListening()
{
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    QuembraDataMap* map = quembra ? quembra->dataMap() : nullptr;
    if (map) {
        if (ampStatusListenerId >= 0)
            map->removeMeterListener(ampStatusListenerId, this);
        // Negative ids stand for listeners that were not registered and are skipped.
        for (int id : speakerStatusListenerIds)
            if (id >= 0)
                map->removeMeterListener(id, this);
    }
    if (channelRoutingWidget)
        channelRoutingWidget->setStatusListening(false);
    ampStatusListenerId = -1;
    std::fill(std::begin(speakerStatusListenerIds), std::end(speakerStatusListenerIds), -1);
    // Clears the bars, which would otherwise keep showing the last levels received.
    if (bank)
        bank->resetLevels();
}

void ProcessorDialog::metersUpdated(QuembraMeters* meters)
{
    quembraMetersReceived(meters);
}

// Sorts a group by its payload id: the amplifier group sets the first bar of inputs and outputs, a
// speaker group the second bar of one output. A group that matches no registered listener is
// ignored.
void ProcessorDialog::quembraMetersReceived(QuembraMeters* group)
{
    if (!group || !bank)
        return;
    // The sign is tested as well, because -1 marks an inactive listener and a group with that id
    // would otherwise match it.
    const int id = group->payloadId();
    if (id >= 0 && id == ampStatusListenerId) {
        for (int i = 0; i < quembraChannels; ++i) {
            // Selector 0 or 2 shows the analog level, 1 the digital level, and any other value
            // entry 0 of the group. Channel index 1 with selector 1 thus reads entry 11, and with
            // selector 0 entry 7.
            const int selector = int(group->value(ampSelectorEntry + i));
            const float source = selector == 0 || selector == 2 ? group->value(ampAnalogEntry + i)
                                 : selector == 1               ? group->value(ampDigitalEntry + i)
                                                               : group->value(0);
            // Values for meters the bank lacks are dropped.
            if (AudioLabelledMeter* input = bank->meter(i))
                input->meter()->setLevel(source);
            // The outputs follow the four inputs in the bank, so channel index 1 has its output at
            // meter 5.
            if (AudioLabelledMeter* output = bank->meter(quembraChannels + i))
                output->meter()->setLevel(group->value(ampOutputEntry + i));
        }
        return;
    }
    const int channel = group->channelIndex();
    // The channel's range is checked before it is used as an index into the listener ids.
    if (channel < 0 || channel >= quembraChannels || id < 0 || id != speakerStatusListenerIds[channel])
        return;
    const float sum = group->value(speakerFirstEntry) + group->value(speakerFirstEntry + 1);
    // Beyond the knee the value is compressed by four.
    const float shown = sum <= speakerKnee ? sum : sum * speakerCompression + speakerOffset;
    if (AudioLabelledMeter* output = bank->meter(quembraChannels + channel))
        output->meter()->setLevelB(shown);
}

void ProcessorDialog::valueChanged(int parameterId, const QVariant& value)
{
    paramValueChanged(parameterId, value);
}

// Searches the meter bindings first and the Quembra's own parameters after them. The first match
// ends the search, so a change is applied once, to one meter or one control. An id that matches
// nothing is ignored.
void ProcessorDialog::paramValueChanged(int paramId, const QVariant& value)
{
    for (const MeterBinding& binding : meterBindings) {
        if (binding.paramId != paramId)
            continue;
        AudioLabelledMeter* meter = binding.meter;
        switch (binding.role) {
        case MeterBinding::Mute:
            showMuted(meter, value.toBool());
            break;
        case MeterBinding::Colour:
            meter->setStatus(value.toInt());
            break;
        case MeterBinding::Name:
            meter->setName(value.toString());
            break;
        case MeterBinding::Bridge:
            meter->announceBridged(value.toBool());
            // The Sablink panel is refreshed along with the meter when the bridge state changes.
            if (sablinkWidget)
                sablinkWidget->updateSablinkInfo();
            break;
        case MeterBinding::GainReduction:
            // The parameter can be a plain switch as well as a number; a switch shows as 0 or 1.
            meter->meter()->setLimiterValue(value.type() == QVariant::Bool ? (value.toBool() ? 1.0 : 0.0)
                                                                          : value.toDouble());
            break;
        }
        meter->updateTitle();
        return;
    }
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    if (!quembra || !bank)
        return;
    if (paramId == bank->outputModeParameterId()) {
        quembra->setRoutingMode(bank, value.toInt());
        return;
    }
    // The title bar has a power button only if bindQuembraMeters found the parameter, so the
    // button is tested before its id is compared.
    if (PowerButton* power = titleBar->powerSwitch(); power && power->parameterId() == paramId) {
        titleBar->setPowerOn(value.toBool());
        return;
    }
    for (const auto& [channel, id] : speakerIdParams) {
        if (id == paramId) {
            // The stored channel tells the bank which speaker changed, since the parameter id
            // alone does not.
            quembra->applyOutputMode(bank, channel, value.toInt());
            return;
        }
    }
}

// Sends the toggle to the processor and leaves the meter as it is here; showMuted runs when the
// changed value comes back through paramValueChanged.
void ProcessorDialog::meterMuteToggled(AudioLabelledMeter* meter)
{
    if (const MeterBinding* binding = processor ? findBinding(MeterBinding::Mute, meter) : nullptr)
        processor->toggleChannelParam(binding->paramId, meterChannel(meter));
}

void ProcessorDialog::meterNameChanged(AudioLabelledMeter* meter)
{
    // Spaces around the typed name are cut before it is sent, so " Left " is stored as "Left".
    if (const MeterBinding* binding = processor ? findBinding(MeterBinding::Name, meter) : nullptr)
        processor->setChannelParamText(binding->paramId, meterChannel(meter),
                                       meter->nameEditor()->text().trimmed());
}

void ProcessorDialog::configureMeterScales(Processor* processor, AudioMeterBank* bank)
{
    if (!bank)
        return;
    // The reduction range is settled in steps: the defaults of 0 to 40, then the range of the
    // first output's limiter on a Tovra, and last the product's own entry in applyMeterSettings.
    // The limiter found on the first output stands for the whole bank.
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

// Gives one side of the bank a common scale. The positions are worked out from the same ranges
// that buildMeters used to create the meters, so the two must keep counting alike.
void ProcessorDialog::applyMeterSettings(const QString& kind, const QString& unit, const AudioMeterSettings& fallback,
                                         bool isInput, AudioMeterBank* bank, const MeterLayout* layout)
{
    const MeterDefinition* definition = firstDefinition(layout, isInput);
    if (!bank || !definition)
        return;
    const MeterDefinition* inputs = firstDefinition(layout, true);
    // Outputs start after the inputs: with 4 inputs and 8 outputs they take positions 4 to 11.
    // Where the product defines no inputs, they start at 0.
    const int start = isInput || !inputs ? 0 : channelCount(inputs->input_range);
    const int count = channelCount(isInput ? definition->input_range : definition->output_range);
    AudioMeterSettings settings = levelSettings(definition, kind, unit, fallback);
    // The range is looked up under the digital unit, whichever unit the level scale was asked for.
    if (const MeterLevel* reduction = definition->findLevel(reductionKind, digitalUnit)) {
        settings.reductionMinimum = reduction->min;
        settings.reductionMaximum = reduction->max;
    }
    for (int i = start; i < start + count; ++i)
        if (AudioLabelledMeter* meter = bank->meter(i))
            meter->setScale(settings);
}

void ProcessorDialog::metersUpdated(OnlineDevice* device, const OnlineMeterValues& values)
{
    onlineMetersReceived(device, values);
}

// Takes values by position, in the order of the bank. Values from any device other than the
// metered one are dropped.
void ProcessorDialog::onlineMetersReceived(OnlineDevice* device, const OnlineMeterValues& values)
{
    if (!device || device != meteredDevice || !bank)
        return;
    // Stops at the shorter of the two lists: eight values for six meters fill six, and four values
    // leave the last two meters unchanged.
    for (int i = 0; i < values.size() && i < bank->meterCount(); ++i) {
        AudioMeterWidget* meter = bank->meter(i)->meter();
        meter->setLevel(values[i].level);
        // An entry without a limiter value leaves the indicator where it was instead of setting it
        // to zero.
        if (values[i].hasLimiter)
            meter->setLimiterValue(values[i].limiter);
    }
}

void ProcessorDialog::meterSelected(AudioLabelledMeter* meter)
{
    if (!meter)
        return;
    const AudioChannelInfo channel = meterChannel(meter);
    // Choosing the meter of the channel already shown does not switch the panels again.
    if (channel != selectedChannel)
        showSelectedChannel(channel);
}

} // namespace zok
