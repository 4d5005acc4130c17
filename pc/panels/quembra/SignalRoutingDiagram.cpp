/*
 * Mirrors the routing parameters of one channel into the texts and flags of five blocks and keeps
 * them current. setChannel listens to the channel's parameters, valueChanged and payloadChanged
 * bring later changes, and refresh turns backupMode and routedSignal into what is visible,
 * highlighted and named. Block geometry is not computed here: changes end in scheduleAdjust, whose
 * timer runs adjust. dropProcessor has to run while the processor still exists, because the
 * parameters go with it; a null QPointer marks the case where the processor went first.
 */
#include "panels/quembra/SignalRoutingDiagram.h"

#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/SRItems.h"
#include "panels/quembra/TinyMeter.h"

#include <QFontMetrics>

namespace zok::processor_ui {

namespace {

constexpr int diagramFontPoints = 12;
constexpr int diagramGainFontPoints = 8;
constexpr double diagramMuteFactor = 1.6;
constexpr double diagramMeterWidth = 12.0;
constexpr double diagramMeterHeight = 48.0;
constexpr double diagramLargeArrow = 6.0;
constexpr double diagramCompactArrow = 2.5;
// The digit of the channel in "ampli/0/..." and "spkr/0/...".
constexpr int ampliDigitPosition = 6;
constexpr int spkrDigitPosition = 5;
// With a routed generator or priority input the aux meter shows these entries.
constexpr int generatorMeterIndex = 0;
constexpr int priorityMeterIndex = 1;
constexpr int pilotMeterOffset = 2;

const char* const diagramMainInputKey = "ampli/routing_mtx/main_input_ChA";
const char* const diagramBackupInputKey = "ampli/routing_mtx/backup_input_ChA";
const char* const diagramPriorityInputKey = "ampli/routing_mtx/priority_input";
const char* const diagramBackupModeKey = "ampli/0/bkp_sett/mode";
const char* const diagramSignalTypeKey = "ampli/signal_gen/signal_type";
const char* const diagramLabelsPayload = "ampli/dev_labels";
const char* const diagramUnboundText = "--";

QString diagramChannelKey(const char* pattern, int position, QChar character)
{
    // A negative position means the last character. Position 6 with '2' turns
    // "ampli/0/bkp_sett/mode" into "ampli/2/bkp_sett/mode", and -1 with 'C' turns a key ending in
    // ChA into one ending in ChC. The pattern must not be empty and the position must lie inside
    // it.
    QString key = QLatin1String(pattern);
    key[position < 0 ? key.size() - 1 : position] = character;
    return key;
}

} // namespace

void DiagramBlock::addLine(int x1, int y1, int x2, int y2, int dashed)
{
    auto line = std::make_unique<DiagramLine>();
    *line = DiagramLine{x1, y1, x2, y2, dashed};
    lines.push_back(std::move(line));
}

SignalRoutingDiagram::SignalRoutingDiagram(QuembraProcessor* quembra, AudioChannelInfo shown, bool large,
                                           bool withMeters)
    : processor(quembra)
    , large(large)
{
    // With a single shot the timer is idle again after each layout, which scheduleAdjust relies on
    // to start the next one.
    relayoutTimer.setSingleShot(true);
    mainTitle = new SRTitle(this, tr("Main:"), large);
    backupTitle = new SRTitle(this, tr("Backup:"), large);
    setAutoFillBackground(false);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);

    if (large) {
        QFont diagramFont = font();
        diagramFont.setPointSize(diagramFontPoints);
        setFont(diagramFont);
        // Without meters, and in the compact form, block.meter stays null; the code that uses it
        // checks for that.
        if (withMeters) {
            createMeter(mainBlock, "status/ampli/base/main_input_Ch%1_meter");
            createMeter(backupBlock, "status/ampli/base/backup_input_Ch%1_meter");
            createMeter(auxBlock, "status/ampli/base/pilot_tone_Ch%1_meter");
        }
        const int fh = QFontMetrics(diagramFont).height();
        QFont gainFont = diagramFont;
        gainFont.setPointSize(diagramGainFontPoints);
        mainGain = new SRGain(this, QStringLiteral("ampli/0/main_gain/gain"), ampliDigitPosition, fh, gainFont);
        speakerGain = new SRGain(this, QStringLiteral("spkr/0/in_gain/gain"), spkrDigitPosition, fh, gainFont);
        backupGain = new SRGain(this, QStringLiteral("ampli/0/bkp_gain/gain"), ampliDigitPosition, fh, gainFont);
        speakerMute = new SRMute(this, QStringLiteral("spkr/0/in_mute/enable"), spkrDigitPosition);
        QFont muteFont = diagramFont;
        muteFont.setWeight(QFont::Bold);
        speakerMute->setFont(muteFont);
        const int side = int(fh * diagramMuteFactor);
        speakerMute->setGeometry(0, 0, side, side);
        for (SRTitle* title : {mainTitle, backupTitle}) {
            title->setFont(diagramFont);
            title->fitHeight();
            title->updateOffsets();
        }
    }
    mainTitle->setGeometry(mainTitle->x(), mainTitle->y(), width(), mainTitle->height());
    mainTitle->updateOffsets();

    connect(&relayoutTimer, &QTimer::timeout, this, &SignalRoutingDiagram::adjust);
    const QFontMetrics metrics(font());
    // Room for seven text lines plus slack: a font height of 20 with a descent of 4 gives 140 + 16
    // + 7 = 163 pixels.
    setMinimumHeight(metrics.height() * 7 + metrics.descent() * 4 + 7);

    const double a = dpiScale(large ? diagramLargeArrow : diagramCompactArrow);
    // The tip lies at the origin and the head points right, so moving it to a line's end puts the
    // tip exactly there. With a = 6 the corners are (-18, -6), (-18, 6) and (0, 0).
    arrowHead << QPointF(-3 * a, -a) << QPointF(-3 * a, a) << QPointF(0, 0) << QPointF(-3 * a, -a);
    mainBlock.active = true;

    // The signal type does not depend on the channel, so it is bound once here and survives
    // setChannel. Its present value is read at once instead of waiting for a valueChanged.
    if (dataMap() && (signalTypeParam = listenTo(QLatin1String(diagramSignalTypeKey))))
        signalType = signalTypeParam->uintAt(0);
    layoutFrame();
    setChannel(shown);
}

SignalRoutingDiagram::~SignalRoutingDiagram()
{
    // Listening ends before the items are deleted, because detachParameters still calls unbind or
    // forget on them. If the QPointer is already null, dropProcessor returns at once and the call
    // after it clears the pointers.
    dropProcessor();
    // A processor that went without notice took its parameters along.
    detachParameters();
    // In the compact form these four are null, which delete accepts.
    delete mainGain;
    delete backupGain;
    delete speakerGain;
    delete speakerMute;
}

QuembraProcessor* SignalRoutingDiagram::boundProcessor() const
{
    return processor;
}

QuembraDataMap* SignalRoutingDiagram::dataMap() const
{
    return processor ? processor->dataMap() : nullptr;
}

// The result is null without a processor, too. Each successful call adds a listener, so the
// pointer has to be kept for stopListening and not overwritten while still registered.
QuembraParameter* SignalRoutingDiagram::listenTo(const QString& key)
{
    QuembraDataMap* map = dataMap();
    QuembraParameter* parameter = map ? map->getParameter(key) : nullptr;
    if (parameter)
        parameter->addListener(this);
    return parameter;
}

void SignalRoutingDiagram::stopListening(QuembraParameter*& parameter)
{
    // The parameter is touched only while the processor lives, since afterwards the pointer may
    // dangle. It is nulled in both cases, through the reference, so a second call does nothing.
    if (parameter && processor)
        parameter->removeListener(this);
    parameter = nullptr;
}

void SignalRoutingDiagram::createMeter(DiagramBlock& block, const char* key)
{
    block.meter = new TinyMeter;
    block.meter->setParent(this);
    block.meter->setFixedSize(int(dpiScale(diagramMeterWidth)), int(dpiScale(diagramMeterHeight)));
    // Hidden until setBlockFlags finds the block visible, the meters on and the processor able to
    // feed them.
    block.meter->hide();
    // The block keeps the pointer and no copy, so the key must live as long as the diagram, as a
    // string literal does.
    block.meterKey = key;
}

void SignalRoutingDiagram::setChannel(AudioChannelInfo shown)
{
    // Choosing the same channel again would only drop and add the same listeners.
    if (shown.kind() == channel.kind() && shown.index() == channel.index())
        return;
    channel = shown;
    // The old pointers are released before new ones overwrite them; otherwise the diagram would
    // stay registered with the former channel's parameters.
    detachParameters();
    const int index = channel.index();
    if (QuembraDataMap* map = dataMap()) {
        // Index 2 becomes the letter C in the routing keys and the digit 2 in the mode key below.
        // The digit form holds for indexes 0 to 9.
        const QChar letter('A' + index);
        mainInputParam = listenTo(diagramChannelKey(diagramMainInputKey, -1, letter));
        backupInputParam = listenTo(diagramChannelKey(diagramBackupInputKey, -1, letter));
        priorityInputParam = listenTo(QLatin1String(diagramPriorityInputKey));
        for (SRParam* item : std::initializer_list<SRParam*>{mainGain, backupGain, speakerGain, speakerMute})
            if (item)
                item->bind(map, channel);
        backupModeParam = listenTo(diagramChannelKey(diagramBackupModeKey, ampliDigitPosition, QChar('0' + index)));
        // The mode is read right after binding, and refresh runs only if it differs from the one
        // shown before.
        if (backupModeParam && int(backupModeParam->uintAt(0)) != backupMode) {
            backupMode = int(backupModeParam->uintAt(0));
            refresh();
        }
        // The output mode is not tied to a channel. detachParameters leaves it alone, so this
        // check keeps a channel change from registering a second time.
        if (!outputModeParam)
            outputModeParam = listenTo(QLatin1String(QuembraDataMap::outputModePath));
        refreshDeviceLabels();
    }
    if (large) {
        updateMeterIndex(mainBlock, index);
        updateMeterIndex(backupBlock, index);
        setAuxMeterIndex();
    }
    if (processor)
        setDspName(processor->channelLabel(channel));
    scheduleAdjust();
}

void SignalRoutingDiagram::updateMeterIndex(DiagramBlock& block, int channelIndex)
{
    QuembraDataMap* map = dataMap();
    if (!block.meter || !block.meterKey || !map)
        return;
    // For channel 1 the letter is 'A' + 1, so "main_input_Ch%1_meter" becomes
    // "main_input_ChB_meter". The meter then reads at that parameter's place in its payload; if
    // the map lacks the key, it keeps the index it had.
    const QString key = QLatin1String(block.meterKey).arg(QChar(block.meterLetterBase + channelIndex));
    if (const QuembraParameter* meter = map->getParameter(key))
        block.meter->setMeterIndex(meter->indexInPayload());
}

void SignalRoutingDiagram::setAuxMeterIndex()
{
    // One meter serves three signals. Generator and priority input each have a fixed entry for all
    // channels, while the pilot tone has one per channel and goes through the key. The index
    // therefore depends on both routedSignal and channel, and refresh and setChannel each set it
    // again.
    if (!auxBlock.meter)
        return;
    if (routedSignal == RoutedGenerator)
        auxBlock.meter->setMeterIndex(generatorMeterIndex);
    else if (routedSignal == RoutedPriority)
        auxBlock.meter->setMeterIndex(priorityMeterIndex);
    else
        updateMeterIndex(auxBlock, channel.index());
}

void SignalRoutingDiagram::setMetersActive(bool on)
{
    metersActive = on;
    for (DiagramBlock* block : {&mainBlock, &backupBlock, &auxBlock})
        if (block->meter)
            block->meter->setActive(on);
    // setActive does not show a meter. Its visibility follows from metersActive in setBlockFlags,
    // so the flag is stored first and refresh applies it.
    refresh();
}

void SignalRoutingDiagram::scheduleAdjust()
{
    // A running timer is left alone and not restarted, so a steady stream of changes cannot push
    // the layout back. It comes 10 ms after the first change and takes in those that arrived
    // meanwhile.
    if (!relayoutTimer.isActive())
        relayoutTimer.start(relayoutDelayMs);
}

void SignalRoutingDiagram::setBlockFlags(DiagramBlock& block, bool visible, bool active)
{
    block.visible = visible;
    block.active = active;
    if (!block.meter)
        return;
    const bool live = visible && metersActive;
    // A meter can be active and still hidden, because showing it also needs a processor with live
    // meters. The block's own active flag plays no part here; it chooses the pen in
    // paintBlockLines.
    block.meter->setVisible(live && processor && processor->hasLiveMeters());
    block.meter->setActive(live);
}

QString SignalRoutingDiagram::inputText(const QuembraParameter* input) const
{
    return input ? sourceLabel(input->uintAt(0)) : QLatin1String(diagramUnboundText);
}

void SignalRoutingDiagram::applyInputRow(DiagramBlock& block, SRTitle* title, const QuembraParameter* input,
                                         bool visible, bool active)
{
    // Block and title get the same text, so the row drawn in the diagram and its heading name the
    // same source.
    block.label = inputText(input);
    setBlockFlags(block, visible, active);
    title->inputName = block.label;
    title->updateSubtitle();
}

void SignalRoutingDiagram::refresh()
{
    // Both values are -1 until known. The tests against RoutedBoth let -1 through, so the gains
    // show before the routed signal is known and vanish for generator and priority (3 and 4).
    const int m = backupMode;
    const int r = routedSignal;
    setBlockFlags(dspBlock, true, false);
    if (mainGain)
        mainGain->setVisible(m != BackupOnly && r <= RoutedBoth);
    if (backupGain)
        backupGain->setVisible(m != MainOnly && r <= RoutedBoth);
    mainTitle->highlighted = r == RoutedMain || r == RoutedBoth;
    backupTitle->highlighted = r == RoutedBackup || r == RoutedBoth;
    mainTitle->update();
    backupTitle->update();

    if (r == RoutedGenerator) {
        auxBlock.label = tr("Signal Gen");
        setBlockFlags(auxBlock, true, false);
        modeBlock.label = signalType ? tr("Pink") : tr("Sine");
        setBlockFlags(modeBlock, true, true);
        setBlockFlags(mainBlock, false, false);
        setBlockFlags(backupBlock, false, false);
    } else if (r == RoutedPriority) {
        modeBlock.label = tr("Priority");
        setBlockFlags(modeBlock, true, true);
        priorityText = inputText(priorityInputParam);
        // The main block lends its place to the priority input. Its own label stays untouched,
        // while adjust sizes the row by priorityText and paintEvent draws that text.
        setBlockFlags(mainBlock, true, true);
        setBlockFlags(backupBlock, false, false);
        setBlockFlags(auxBlock, false, false);
    } else {
        // The range check guards the two five-entry tables, since the mode comes from a parameter
        // as a plain number and starts at -1. Mode 3 gives "Auto" with a "Pilot" block and mode 4
        // "Auto" with "AES"; for 0 to 2 the aux label is empty and its flag off.
        if (m >= MainOnly && m <= AutoAes) {
            static const char* const modeNames[] = {QT_TR_NOOP("Main"), QT_TR_NOOP("Backup"), QT_TR_NOOP("Mix"),
                                                    QT_TR_NOOP("Auto"), QT_TR_NOOP("Auto")};
            static const char* const auxNames[] = {"", "", "", QT_TR_NOOP("Pilot"), QT_TR_NOOP("AES")};
            modeBlock.label = tr(modeNames[m]);
            setBlockFlags(modeBlock, true, true);
            auxBlock.label = *auxNames[m] ? tr(auxNames[m]) : QString();
            setBlockFlags(auxBlock, m > Mix, false);
        } else {
            setBlockFlags(modeBlock, false, false);
            setBlockFlags(auxBlock, false, false);
        }
        // While the routed signal is unknown, the mode stands in for it: Mix marks both rows
        // active, MainOnly and BackupOnly their own row. The auto modes mark neither, since they
        // do not tell which input is in use.
        const bool before = r < 0;
        applyInputRow(mainBlock, mainTitle, mainInputParam, m != BackupOnly,
                      r == RoutedMain || r == RoutedBoth || (before && (m == MainOnly || m == Mix)));
        applyInputRow(backupBlock, backupTitle, backupInputParam, m != MainOnly,
                      r == RoutedBackup || r == RoutedBoth || (before && (m == BackupOnly || m == Mix)));
    }
    setAuxMeterIndex();
    scheduleAdjust();
}

void SignalRoutingDiagram::valueChanged(int parameterId, const QVariant& value)
{
    // Unbound parameters are null and match no id, so a notice for them falls through every
    // branch.
    auto is = [parameterId](const QuembraParameter* parameter) { return parameter && parameter->id() == parameterId; };
    if (is(mainInputParam) || is(backupInputParam)) {
        // With generator or priority routed the two inputs do not feed the picture. applyInputRow
        // reads the parameters themselves, so the next refresh that shows the rows has the new
        // source.
        if (routedSignal <= RoutedBoth) {
            refreshDeviceLabels();
            refresh();
        }
    } else if (is(priorityInputParam)) {
        if (routedSignal == RoutedPriority)
            refresh();
    } else if (is(backupModeParam)) {
        const int mode = int(value.toUInt());
        if (mode != backupMode) {
            backupMode = mode;
            refresh();
        }
    } else if (is(outputModeParam)) {
        if (processor)
            setDspName(processor->channelLabel(channel));
    } else if (is(signalTypeParam)) {
        const unsigned type = value.toUInt();
        if (type != signalType) {
            signalType = type;
            if (routedSignal == RoutedGenerator) {
                // Only the label needs setting here. The box tint depends on signalType as well,
                // but adjust ends in a repaint that picks it up.
                modeBlock.label = signalType ? tr("Pink") : tr("Sine");
                scheduleAdjust();
            }
        }
    }
}

void SignalRoutingDiagram::payloadChanged(QuembraPayload* payload)
{
    if (!payload || labelsPayloadId < 0 || payload->id() != labelsPayloadId)
        return;
    const std::vector<QuembraParameter>& members = payload->members();
    const struct
    {
        const QuembraParameter* input;
        SRTitle* title;
        DiagramBlock* block;
    } rows[] = {{mainInputParam, mainTitle, &mainBlock}, {backupInputParam, backupTitle, &backupBlock}};
    for (const auto& row : rows) {
        if (!row.input)
            continue;
        const std::size_t n = row.input->uintAt(0);
        // The label of source n is member n + 1, so source 3 needs at least five members and takes
        // members[4]. A source beyond the end leaves title and block as they were.
        if (n + 1 >= members.size())
            continue;
        row.title->labelText = members[n + 1].toString();
        row.title->inputName = sourceLabel(unsigned(n));
        row.title->updateSubtitle();
        row.block->label = row.title->inputName;
        scheduleAdjust();
    }
}

void SignalRoutingDiagram::refreshDeviceLabels()
{
    QuembraDataMap* map = dataMap();
    if (!map)
        return;
    QuembraPayload* labels = nullptr;
    if (labelsPayloadId < 0) {
        // The id returned by the map is also the payload's index in payloads(). Keeping it makes
        // later calls fetch the payload without registering again; a negative id means no
        // registration, and the next call tries once more.
        labelsPayloadId = map->addPayloadListener(QLatin1String(diagramLabelsPayload), this);
        if (labelsPayloadId >= 0)
            labels = map->payloads()[std::size_t(labelsPayloadId)];
    } else if (labelsPayloadId < int(map->payloads().size())) {
        labels = map->payloads()[std::size_t(labelsPayloadId)];
    }
    // Takes the same path as a notice from the device, so labels already present show up at once.
    if (labels)
        payloadChanged(labels);
}

void SignalRoutingDiagram::setDspName(const QString& name)
{
    // A name of one character is too short to stand alone: "A" becomes "DSP A" on one line. Longer
    // names get a separate "DSP" heading, for which adjust makes the box taller.
    if (name.size() < 2) {
        dspBlock.label = tr("DSP %1").arg(name);
        dspHeading = false;
    } else {
        dspBlock.label = name;
        dspHeading = true;
    }
    scheduleAdjust();
}

void SignalRoutingDiagram::detachParameters()
{
    // Covers just what depends on the channel. outputModeParam and signalTypeParam stay bound
    // across a channel change and are released in dropProcessor.
    for (QuembraParameter** parameter : {&mainInputParam, &backupInputParam, &priorityInputParam, &backupModeParam})
        stopListening(*parameter);
    for (SRParam* item : std::initializer_list<SRParam*>{mainGain, backupGain, speakerGain, speakerMute})
        if (item) {
            if (processor)
                item->unbind();
            else
                item->forget();
        }
}

void SignalRoutingDiagram::dropProcessor()
{
    if (!processor)
        return;
    // The processor pointer must be cleared last, because stopListening, unbind's branch and
    // dataMap() all test it. Cleared earlier, the listeners would stay registered with a living
    // processor.
    detachParameters();
    stopListening(outputModeParam);
    stopListening(signalTypeParam);
    if (labelsPayloadId >= 0 && dataMap())
        dataMap()->removePayloadListener(labelsPayloadId, this);
    labelsPayloadId = -1;
    processor = nullptr;
    scheduleAdjust();
}

} // namespace zok::processor_ui
