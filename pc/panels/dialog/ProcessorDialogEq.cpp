/*
 * Builds the Tovra part of the processor dialog and keeps its panels on the selected channel.
 * buildTovraEqualizers creates the panels, puts them into four scroll areas and watches their
 * contents, so that eventFilter can queue fitControlAreas when a layout changes.
 * selectInputChannel and selectOutputChannel release the panels of the side being left, bind those
 * of the new side and finish in updateChannelSelection, which stores selectedChannel. The filter
 * slots write to the processor under that stored key. Panel pointers can be null, since not all
 * processors get the same panels, and the selection code tests them before use.
 */
#include "panels/dialog/ProcessorDialog.h"

#include "assistant/EqualizerView.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "definitions/ProductCodes.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/EQWidgetTovra.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/ProcWidgetData.h"
#include "panels/ProcessorInputDialogTovra.h"
#include "panels/SablinkWidget.h"
#include "panels/SignalRoutingWidget.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/quembra/PresetsWidgetQuembra.h"
#include "panels/quembra/ProcessorInputDialogQuembra.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "panels/quembra/SignalRoutingWidgetQuembra.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace zok {

namespace {

// The processor whose outputs have no amplifier.
const char* const processorWithoutAmp = "KV72";
// A routing row's button reads so while the row is closed.
constexpr int tovraControlsMinimumWidth = 392;

} // namespace

// Stacks the panels from top to bottom in the order given. Null entries are skipped, so a caller
// can list a panel that was not created. Adding a panel to the layout makes the inner widget its
// parent, and setWidget hands the inner widget to the area, so the whole stack is destroyed with
// the area.
QScrollArea* ProcessorDialog::fillControlArea(const char* name, const char* innerName,
                                             std::initializer_list<QWidget*> panels, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QLatin1String(name));
    area->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    area->setFrameShape(QFrame::NoFrame);
    area->setLineWidth(0);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget follows the viewport's size, so the rows stretch with the area instead of
    // staying at their size hint.
    area->setWidgetResizable(true);
    auto* inner = new QWidget;
    inner->setObjectName(QLatin1String(innerName));
    inner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 9, 0, 0);
    for (QWidget* panel : panels) {
        if (panel)
            layout->addWidget(panel);
    }
    // Takes up the spare height, so that a short stack of panels stays at the top.
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Preferred, QSizePolicy::Expanding));
    area->setWidget(inner);
    return area;
}

void ProcessorDialog::fitControlAreas()
{
    // Cleared before any width changes, so that a layout request caused by this pass can queue
    // another one.
    fitPending = false;
    // The four areas are created together, so testing the first covers the others.
    if (!outputArea)
        return;
    // Without a horizontal scroll bar an area must be as wide as its widest row, and
    // the window grows rather than cut them.
    for (QScrollArea* area : {outputArea, inputArea, outputControlsArea, inputControlsArea})
        area->setMinimumWidth(area->widget()->minimumSizeHint().width() +
                              area->verticalScrollBar()->sizeHint().width());
    // The larger of two widths holds: if the scaled constant is 392 and the layout needs 430, the
    // minimum becomes 430.
    QWidget* controls = outputArea->parentWidget();
    controls->setMinimumWidth(
        std::max(dpiScaleRounded(tovraControlsMinimumWidth), controls->layout()->minimumSize().width()));
    // The hint read next has to reflect the minimum widths just set, so the layout is brought up
    // to date first.
    layout()->activate();
    const int wanted = minimumSizeHint().width();
    // The window is only widened, never narrowed, and its height stays as it is.
    if (width() < wanted)
        resize(wanted, height());
}

bool ProcessorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The rows' sizes are known once their channel's labels and items are in and
    // their layout ran; the areas follow them after that.
    if (event->type() == QEvent::LayoutRequest && !fitPending) {
        for (QScrollArea* area : {outputArea, inputArea, outputControlsArea, inputControlsArea}) {
            if (area && watched == area->widget()) {
                // Stays set until fitControlAreas runs, so a burst of layout requests leads to one
                // queued call instead of one per request.
                fitPending = true;
                QMetaObject::invokeMethod(this, &ProcessorDialog::fitControlAreas, Qt::QueuedConnection);
                break;
            }
        }
    }
    // The event is only observed here and still reaches the watched widget unless the base class
    // filters it.
    return QDialog::eventFilter(watched, event);
}

// Needs eqView and widgetTopRight to exist, the latter with a box layout. The panels are created
// before the areas because fillControlArea takes them over as children.
void ProcessorDialog::buildTovraEqualizers(TovraProcessor* tovra)
{
    sablinkWidget = processor_ui::createSablinkWidget(tovra, this);
    if (sablinkWidget)
        connect(sablinkWidget, &processor_ui::SablinkWidget::sablinkDataChanged, this,
                &ProcessorDialog::handleSablinkDataChanged);
    limiterWidget = new processor_ui::LimiterWidgetTovra(tovra, this);
    // For the processor without an amplifier procWidget is not assigned, and its null entry is
    // then skipped when the third area is filled.
    if (productNameFromCode(tovra->productCode()) != QLatin1String(processorWithoutAmp))
        procWidget = new processor_ui::AmpWidgetTovra(tovra, this);
    auto* routing = new processor_ui::SignalRoutingWidgetTovra(tovra, this);
    connect(routing, &processor_ui::SignalRoutingWidgetTovra::inputDialogRequested, this,
            &ProcessorDialog::showInputDialog);
    signalRoutingWidget = routing;
    outputEqWidget = new processor_ui::EQWidgetOutputTovra(tovra, this);
    inputEqWidget = new processor_ui::EQWidgetInputTovra(tovra, this);
    for (processor_ui::EQWidget* panel : {outputEqWidget, inputEqWidget}) {
        panel->hostDialog = this;
        panel->configureButtons(false, false);
        connectEqualizer(panel);
    }
    QWidget* topRight = widgetTopRight;
    outputArea = fillControlArea("scrollControls1", "widgetControls1", {outputEqWidget}, topRight);
    inputArea = fillControlArea("scrollControls2", "widgetControls2", {inputEqWidget}, topRight);
    outputControlsArea =
        fillControlArea("scrollControls3", "widgetControls3", {sablinkWidget, limiterWidget, procWidget}, topRight);
    inputControlsArea = fillControlArea("scrollControls4", "widgetControls4", {signalRoutingWidget}, topRight);
    for (QScrollArea* area : {outputArea, inputArea, outputControlsArea, inputControlsArea}) {
        static_cast<QBoxLayout*>(topRight->layout())->addWidget(area, 1);
        // The filter sits on the inner widget, not on the area, because eventFilter compares the
        // watched object with area->widget().
        area->widget()->installEventFilter(this);
    }
    // The dialog starts on the output side; showControlAreas swaps the two pairs later.
    inputArea->hide();
    inputControlsArea->hide();

    // The unit actions belong to other top-level windows, so they are found by object name. A
    // window without them is passed over.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const char* name : {"actionSI_Units", "actionUS_Units"}) {
            if (auto* action = window->findChild<QAction*>(QLatin1String(name)))
                connect(action, &QAction::triggered, this, &ProcessorDialog::selectedUnitsChanged);
        }
    }
    // The panels were built without the Sablinks' hold on their channels.
    if (tovra->sablinkCount() > 0)
        TovraSablinkApplier(*tovra).applyAll();
}

// The amplifier rows are redrawn from the current data; with no amplifier panel or no data bound
// to it there is nothing to refresh.
void ProcessorDialog::handleSablinkDataChanged()
{
    if (procWidget)
        if (processor_ui::ProcWidgetData* data = procWidget->currentData())
            data->refreshRows();
}

// Links both directions: a filter picked in the view is passed to the panel, and one picked in the
// panel moves the view's selection. The input and output panels share the one view.
void ProcessorDialog::connectEqualizer(processor_ui::EQWidget* panel)
{
    connect(eqView, &EqualizerView::selectedFilterChanged, panel, &processor_ui::EQWidget::selectedFilterChanged);
    connect(panel, &processor_ui::EQWidget::currentFilterChanged, eqView, &EqualizerView::setSelectedDragger);
}

// Moves a panel to another channel in a fixed order: the old channel is closed while the panel
// still holds its key, then the new key and its filter are set, and only then is the new channel
// opened. A panel that already reports this key is left alone.
void ProcessorDialog::rebind(processor_ui::EQWidget* panel, AudioChannelInfo key)
{
    if (panel->currentChannelKey() == key)
        return;
    panel->closeChannel();
    panel->setCurrentChannel(key);
    panel->selectComboFilter();
    panel->openChannel();
}

void ProcessorDialog::showControlAreas(bool input)
{
    for (QScrollArea* area : {outputArea, outputControlsArea})
        if (area)
            area->setVisible(!input);
    for (QScrollArea* area : {inputArea, inputControlsArea})
        if (area)
            area->setVisible(input);
}

void ProcessorDialog::selectInputChannel(int index)
{
    if (!processor)
        return;
    showControlAreas(true);
    // selectedChannel still names the previous channel here, which tells whether the output panels
    // have to let go of their data. Going from one input to another skips this.
    if (selectedChannel.isOutput()) {
        if (outputEqWidget)
            outputEqWidget->closeChannel();
        if (limiterWidget)
            limiterWidget->detachData();
        if (procWidget)
            procWidget->detachData();
    }
    const AudioChannelInfo key = AudioChannelInfo::input(index);
    if (eqView)
        eqView->setEQData(processor->channelEQ(key));
    if (presetsWidget)
        presetsWidget->setChannel(key);
    if (quembraRouting)
        quembraRouting->setChannel(key);
    if (signalRoutingWidget)
        signalRoutingWidget->setChannel(int(key.bits));
    if (inputEqWidget)
        rebind(inputEqWidget, key);
    if (channelLink) {
        channelLink->setChannel(key);
        // A channel outside any link group shows as group number 0.
        if (eqView)
            eqView->setLinkCount(channelLink->linkGroup() ? channelLink->linkGroup()->number() : 0);
    }
    processor->selectChannel(key);
    // Comes last, because the test above needs the old value of selectedChannel.
    updateChannelSelection(key);
}

void ProcessorDialog::selectOutputChannel(int index)
{
    if (!processor)
        return;
    showControlAreas(false);
    // The mirror of the step in selectInputChannel: the input panels are released only when an
    // input was selected until now.
    if (selectedChannel.isInput()) {
        if (inputEqWidget)
            inputEqWidget->closeChannel();
        if (presetsWidget)
            presetsWidget->releaseChannel();
        if (signalRoutingWidget)
            signalRoutingWidget->detachData();
    }
    const AudioChannelInfo key = AudioChannelInfo::output(index);
    if (eqView)
        eqView->setEQData(processor->channelEQ(key));
    if (outputEqWidget)
        rebind(outputEqWidget, key);
    if (sablinkWidget) {
        sablinkWidget->setCurrentChannel(key);
        // Refreshed after the channel is set, so that the information belongs to the new output.
        sablinkWidget->updateSablinkInfo();
    }
    if (limiterWidget)
        limiterWidget->setCurrentChannel(key);
    if (procWidget)
        procWidget->setCurrentChannel(key);
    processor->selectChannel(key);
    updateChannelSelection(key);
}

void ProcessorDialog::updateChannelSelection(AudioChannelInfo key)
{
    selectedChannel = key;
    if (presetsWidget) {
        const int index = key.index();
        // The speaker model is asked for only with an index from 0 to 3; a key outside that range
        // disables the controls without the query.
        setChannelControlsEnabled(index >= 0 && index <= 3 && presetsWidget->hasSpeakerModel(index));
    }
    if (!channelRoutingWidget)
        return;
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    QuembraDataMap* map = quembra ? quembra->dataMap() : nullptr;
    if (const QuembraParameter* mode = map ? map->getParameter(QLatin1String(QuembraDataMap::outputModePath)) : nullptr)
        channelRoutingWidget->applyOutputMode(mode->uintAt(0));
    for (int i = 0; i < processor_ui::ChannelRoutingWidget::stripCount; ++i) {
        processor_ui::SingleChannelWidget* strip = channelRoutingWidget->strip(i);
        strip->current = i == key.index();
        strip->updateTitleStyle();
    }
    // A negative value means that no strip is shown. If strip 1 is shown and channel index 2 gets
    // selected, the shown strip moves from 1 to 2; if they already agree, nothing moves.
    const int shown = channelRoutingWidget->shownStrip();
    if (shown >= 0 && shown != key.index())
        channelRoutingWidget->moveShownChannel(shown, key.index());
}

// Switches the controls that edit a channel together. The presets panel is left out, so a speaker
// model can still be chosen while the others are disabled.
void ProcessorDialog::setChannelControlsEnabled(bool on)
{
    for (QWidget* widget : {static_cast<QWidget*>(inputEqWidget), static_cast<QWidget*>(channelLink),
                            static_cast<QWidget*>(quembraRouting), static_cast<QWidget*>(eqView)})
        if (widget)
            widget->setEnabled(on);
    // An empty text removes the overlay once the channel is enabled.
    if (eqView)
        eqView->setOverlayText(on ? QString() : tr("Select a Speaker Model\nto enable channel."));
}

// Like the three slots after it, writes to selectedChannel and passes the filter index on
// unchanged; without a processor the edit is dropped.
void ProcessorDialog::filterFreqChanged(int eqDataFilterIndex, float freq)
{
    if (processor)
        processor->setFilterFrequency(selectedChannel, eqDataFilterIndex, freq);
}

void ProcessorDialog::filterGainChanged(int eqDataFilterIndex, float gain)
{
    if (processor)
        processor->setFilterGain(selectedChannel, eqDataFilterIndex, gain);
}

void ProcessorDialog::filterQFactorChanged(int eqDataFilterIndex, float q)
{
    if (processor)
        processor->setFilterQ(selectedChannel, eqDataFilterIndex, q);
}

void ProcessorDialog::filterEnabledChanged(int eqDataFilterIndex, bool enb)
{
    if (processor)
        processor->setFilterEnabled(selectedChannel, eqDataFilterIndex, enb);
}

// Both panels are updated, also the one in a hidden area, so that it shows the right units when
// its side is selected.
void ProcessorDialog::selectedUnitsChanged()
{
    for (processor_ui::EQWidget* panel : {inputEqWidget, outputEqWidget}) {
        if (panel)
            panel->applyUnitSystem();
    }
}

void ProcessorDialog::showInputDialog()
{
    // The guarded pointer turns null if the dialog destroys itself during exec, which makes the
    // delete at the end harmless.
    QPointer<processor_ui::ProcessorInputDialog> dialog;
    if (auto* tovra = dynamic_cast<TovraProcessor*>(processor.data()))
        dialog = new processor_ui::ProcessorInputDialogTovra(tovra, this);
    else if (auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data()))
        dialog = new processor_ui::ProcessorInputDialogQuembra(quembra, this);
    // A processor of neither type has no input dialog, so the request ends here.
    if (!dialog)
        return;
    dialog->exec();
    // It deletes itself on close; one closed otherwise goes here.
    delete dialog;
}

} // namespace zok
