/*
 * Builds the control window of one processor, keeps it in step with the document and takes it
 * apart again. The constructor lays out empty containers, fills them according to the processor's
 * family and then registers as a listener, so notices find the widgets already in place. Notices
 * from the processor and from the link group manager both arrive in nodeChanged, which refreshes
 * titles and badges or shuts the window. leaveProcessor undoes the registrations and must run
 * while the processor pointer is still set. A process-wide list of windows lets callers find the
 * one for a given processor.
 */
#include "panels/dialog/ProcessorDialog.h"

#include "assistant/AcousticView.h"
#include "assistant/EqualizerView.h"
#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraManager.h"
#include "panels/PanelFont.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/AmpWidgetTovra.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/EQWidget.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/SignalRoutingWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"
#include "panels/ProcessorTabBar.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/DanteRoutingWidget.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "panels/quembra/InOutSetupWidget.h"
#include "panels/quembra/PresetsWidgetQuembra.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SignalRoutingWidgetQuembra.h"

#include <QGraphicsScene>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

// A function-local static is constructed on first use, so the list is ready whichever code asks
// for it first. It holds plain pointers and owns no window: addOpenDialog puts one in, and
// leaveProcessor has to take it out before the window dies.
std::vector<ProcessorDialog*>& dialogList()
{
    static std::vector<ProcessorDialog*> dialogs;
    return dialogs;
}

// Kept apart from the windows, so the setting persists while none is open.
bool hideWarningsSwitch = false;

constexpr int windowMinimumWidth = 1024;
constexpr int windowMinimumHeight = 640;
constexpr int channelLinkMaximumWidth = 190;
// The Quembra inputs whose meters show their link group.
constexpr int linkedInputs = 4;
constexpr int controlsMinimumWidth = 392;
// The form's starting size, not scaled for the screen. buildPages then sets the scaled minimum,
// and Qt enlarges a window that is below it: at a scale of 1, 946 by 622 grows to 1024 by 640.
constexpr int formWidth = 946;
constexpr int formHeight = 622;
constexpr double tabHeight = 28;
// The themed image a button shows, for whoever asks which.
const char* const iconNameProperty = "iconName";
// The high byte of a channel word, carried along unchanged.
constexpr uint32_t channelCarriedBits = 0xFF000000u;

} // namespace

// The pages are built even without a processor, but then nothing is listened to. With one, the
// listeners are added after the widgets exist, and each family registers with its own device
// manager. A listener added here needs its counterpart in leaveProcessor.
ProcessorDialog::ProcessorDialog(QWidget* parent, Processor* processorNode) : QDialog(parent), processor(processorNode)
{
    processor_ui::useInterfaceFont(this);
    buildForm();
    applyThemedTitleBar(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildPages();
    if (!processor) {
        refreshLinkBadges();
        return;
    }
    if (auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data())) {
        QuembraManager::instance()->addListener(this);
        bindQuembraChannels(quembra);
        connect(quembra, &QuembraProcessor::deviceBusyForDuration, this, &ProcessorDialog::disableForDuration);
    } else if (processor->isTovra()) {
        OnlineDeviceManager::instance()->addListener(this);
    }
    processor->addListener(this);
    connect(processor, &Processor::linkGroupChanged, this, &ProcessorDialog::onLinkGroupChanged);
    updateDeviceName(processor->networkDevice());
    // The link group manager belongs to the document, so a processor outside any model leaves the
    // pointer null. It has to be looked up before the badges are refreshed below, since without it
    // they all come out as 0.
    if (Model* document = processor->findModel())
        if ((linkGroupManager = document->linkGroups()))
            linkGroupManager->addListener(this);
    refreshLinkBadges();
}

// Recomputes the badges from the link groups instead of applying a single change, so it can be
// called after any notice from the manager. It does nothing until there are a Quembra processor,
// its data map and a meter bank.
void ProcessorDialog::refreshLinkBadges()
{
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    if (!quembra || !quembra->dataMap() || !bank)
        return;
    for (int i = 0; i < linkedInputs; ++i) {
        const AudioChannelInfo input = AudioChannelInfo::input(int16_t(i));
        // The meter is looked up by the channel's whole word, not by its position in the bank. The
        // result may be null and is tested below together with the channel map.
        auto* meter = static_cast<AudioLabelledMeter*>(bank->meterForChannel(input.bits));
        QuembraChannelMap* channelMap = quembra->dataMap()->channelAt(input);
        if (!meter || !channelMap)
            continue;
        const LinkGroup* group =
            linkGroupManager ? linkGroupManager->findGroupOf(ProcessorLinkGroup::equalizerOf(channelMap)) : nullptr;
        // The number 0 stands for a channel in no group, which also clears a badge left from an
        // earlier group.
        const int number = group ? group->number() : 0;
        // Repaints just the meters whose number differs, as a notice may concern something else in
        // the manager.
        if (meter->meter()->badgeNumber() != number) {
            meter->meter()->setBadge(number);
            meter->meter()->update();
        }
        // The curve shows one channel at a time, so it takes the number of the selected input and
        // ignores the other three.
        if (eqView && selectedChannel == input)
            eqView->setLinkCount(number);
    }
}

void ProcessorDialog::onLinkGroupChanged(AudioChannelInfo chan, int groupId)
{
    if (bank)
        if (auto* meter = static_cast<AudioLabelledMeter*>(bank->meterForChannel(chan.bits)))
            if (meter->meter()->badgeNumber() != groupId) {
                meter->meter()->setBadge(groupId);
                meter->meter()->update();
            }
    if (eqView)
        eqView->setLinkCount(groupId);
}

void ProcessorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    startStatusListening();
}

void ProcessorDialog::hideEvent(QHideEvent* event)
{
    stopStatusListening();
    QDialog::hideEvent(event);
}

// Needs a processor, its device and an opener, and returns false if one of them is missing or no
// window results. The opener is handed this window's parent, not this window, because
// disableForDuration closes this one right after the call.
bool ProcessorDialog::openQuembraDiagnostics()
{
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    QuembraDevice* device = quembra ? quembra->device() : nullptr;
    DeviceWindowOpener* opener = deviceWindowOpener();
    QWidget* diagnostics = device && opener ? opener->openQuembraDiagnostics(device, parentWidget(), quembra) : nullptr;
    if (!diagnostics)
        return false;
    applyThemedTitleBar(diagnostics);
    diagnostics->show();
    diagnostics->activateWindow();
    return true;
}

// The duration itself is not used. Without a parent window the diagnostics are skipped and the
// window just closes.
void ProcessorDialog::disableForDuration(int)
{
    if (parentWidget())
        openQuembraDiagnostics();
    close();
}

void ProcessorDialog::onPowerButtonClicked()
{
    openQuembraDiagnostics();
}

// Creates the nested containers that buildPages and its helpers fill: the curve's place on the
// left and, beside it, a container around the controls. The extra container is what lets
// buildTabFrame put a tab bar and a page stack where the controls stood.
void ProcessorDialog::buildForm()
{
    setObjectName(QStringLiteral("ProcessorDialog"));
    resize(formWidth, formHeight);
    setWindowTitle(QStringLiteral("ProcessorDialog"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    widgetTop = new QWidget(this);
    widgetTop->setObjectName(QStringLiteral("widgetTop"));
    auto* top = new QHBoxLayout(widgetTop);
    top->setObjectName(QStringLiteral("horizontalLayoutTop"));
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    widgetTopLeft = new QWidget(widgetTop);
    widgetTopLeft->setObjectName(QStringLiteral("widgetTopLeft"));
    top->addWidget(widgetTopLeft);
    topRightContainer = new QWidget(widgetTop);
    topRightContainer->setObjectName(QStringLiteral("widgetTopRightContainer"));
    auto* container = new QVBoxLayout(topRightContainer);
    container->setObjectName(QStringLiteral("verticalLayoutTopRightContainer"));
    container->setSpacing(0);
    container->setContentsMargins(0, 0, 0, 0);
    widgetTopRight = new QWidget(topRightContainer);
    widgetTopRight->setObjectName(QStringLiteral("widgetTopRight"));
    auto* right = new QHBoxLayout(widgetTopRight);
    right->setObjectName(QStringLiteral("layoutWidgetTopRight"));
    // The left margin stays as the style set it; the others are replaced.
    right->setContentsMargins(right->contentsMargins().left(), 0, 2, 0);
    right->setSpacing(6);
    container->addWidget(widgetTopRight);
    top->addWidget(topRightContainer);
    // The stretch of 1 gives the top part the spare height over items added to this layout without
    // a stretch.
    outer->addWidget(widgetTop, 1);
}

// Chooses the frame by family. The order matters: the curve comes first because the Tovra frame
// puts its button on it, the frame comes before the panels placed in it, and the meters come last.
void ProcessorDialog::buildPages()
{
    if (processor)
        setWindowTitle(processor->displayTitle());
    setMinimumSize(dpiScaleRounded(windowMinimumWidth), dpiScaleRounded(windowMinimumHeight));
    // Both the family flag and the actual type must agree. If they don't, or if there is no
    // processor, both pointers stay null and the Tovra frame is built.
    auto* quembra = processor && processor->isQuembra() ? dynamic_cast<QuembraProcessor*>(processor.data()) : nullptr;
    auto* haverstrand = !quembra && processor && processor->isHaverstrand()
                            ? dynamic_cast<HaverstrandProcessor*>(processor.data())
                            : nullptr;
    // A Haverstrand window gets no curve, so eqView stays null there and code shared by the
    // families has to test it.
    if (haverstrand) {
        widgetTopLeft->hide();
    } else {
        eqView = new EqualizerView(new QGraphicsScene(this), false, this);
        eqView->setObjectName(QStringLiteral("eqView"));
        eqView->setNoHoverHighlight(true);
        eqView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        widgetTopRight->setMinimumWidth(dpiScaleRounded(controlsMinimumWidth));
        auto* left = new QHBoxLayout(widgetTopLeft);
        left->setContentsMargins(0, 0, 0, 0);
        left->addWidget(eqView);
        connect(eqView, &EqualizerView::draggerFilterFreqChanged, this, &ProcessorDialog::filterFreqChanged);
        connect(eqView, &EqualizerView::draggerFilterGainChanged, this, &ProcessorDialog::filterGainChanged);
        connect(eqView, &EqualizerView::draggerFilterQFactorChanged, this, &ProcessorDialog::filterQFactorChanged);
        connect(eqView, &EqualizerView::draggerFilterEnabledChanged, this, &ProcessorDialog::filterEnabledChanged);
    }
    if (quembra || haverstrand)
        buildTabFrame(quembra, haverstrand);
    else
        buildTovraFrame();
    if (auto* tovra = dynamic_cast<TovraProcessor*>(processor.data()))
        buildTovraEqualizers(tovra);
    else if (quembra)
        buildQuembraPanels(quembra);
    buildMeters();
}

void ProcessorDialog::buildTovraFrame()
{
    eqToggleButton = new QToolButton(eqView);
    eqToggleButton->setObjectName(QStringLiteral("eqToggleButton"));
    eqToggleButton->setIcon(theme::icon(QStringLiteral("forward")));
    eqToggleButton->setProperty(iconNameProperty, QStringLiteral("forward"));
    // As wide as its preferred height, which makes the button about square.
    eqToggleButton->setFixedWidth(eqToggleButton->sizeHint().height());
    eqToggleButton->setCheckable(true);
    // Checked before the signal is connected below, so this first tick does not run toggleEQView
    // during construction.
    eqToggleButton->setChecked(true);
    eqView->installEventFilter(new EQResizeListener(eqToggleButton, eqView));
    connect(eqToggleButton, &QToolButton::toggled, this, &ProcessorDialog::toggleEQView);
    widgetTop->setBackgroundRole(QPalette::Dark);
    widgetTop->setAutoFillBackground(true);
}

// Swaps the plain row for tabbed pages. It must run before buildQuembraPanels, which uses the
// routing page created here.
void ProcessorDialog::buildTabFrame(QuembraProcessor* quembra, HaverstrandProcessor* haverstrand)
{
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("pageStack"));
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Just the Quembra window hands its curve area to the tab bar; for Haverstrand that area is
    // hidden.
    tabBar = new ProcessorTabBar(stack, topRightContainer, quembra ? widgetTopLeft : nullptr);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    auto* right = static_cast<QBoxLayout*>(widgetTopRight->layout());
    right->setContentsMargins(9, 0, 0, 0);
    right->setSpacing(0);
    widgetTop->setBackgroundRole(quembra ? QPalette::Dark : QPalette::Midlight);
    widgetTop->setAutoFillBackground(true);
    // The curve stands right of the controls.
    auto* top = static_cast<QBoxLayout*>(widgetTop->layout());
    // Taking the widget out and adding it again moves it to the end of the row, so the controls'
    // container becomes item 0 and the curve item 1. The stretch factors set further down rely on
    // these positions.
    top->removeWidget(widgetTopLeft);
    top->addWidget(widgetTopLeft);
    auto* container = static_cast<QBoxLayout*>(topRightContainer->layout());
    // The controls leave the container's layout because they become the first tab's page for
    // Quembra, or are hidden for Haverstrand.
    container->removeWidget(widgetTopRight);
    if (quembra) {
        tabBar->addTab(tr("Main/EQ"), widgetTopRight);
        tabBar->addTab(tr("In/Out"), new processor_ui::InOutSetupWidget(quembra));
        channelRoutingWidget = new processor_ui::ChannelRoutingWidget(quembra, AudioChannelInfo::input(0));
        tabBar->addTab(tr("Routing"), channelRoutingWidget);
        tabBar->addTab(tr("Dante"), new processor_ui::DanteRoutingWidget(quembra));
    } else {
        widgetTopRight->hide();
        buildHaverstrandPages(haverstrand);
    }
    container->addWidget(tabBar);
    container->addWidget(stack);
    // The controls get one part of the width and the curve three: a row 2000 pixels wide splits
    // into 500 and 1500, as long as the minimum widths allow it. With the curve hidden, as for
    // Haverstrand, the controls take the whole row.
    top->setStretch(0, 1);
    top->setStretch(1, 3);
    tabBar->setTabSize(dpiScaleRounded(controlsMinimumWidth), int(dpiScale(tabHeight)));
}

void ProcessorDialog::buildHaverstrandPages(HaverstrandProcessor* haverstrand)
{
    HaverstrandDataMap* map = haverstrand->dataMap();
    // Without a data map the count is 0: the main page gets no zone panels, but all five tabs are
    // still added.
    const int zones = map ? int(map->zones().size()) : 0;
    auto* main = new processor_ui::HvMainPageWidget(haverstrand);
    main->setColumnsPerView(processor_ui::HvMainPageWidget::mainColumnsPerView);
    // The status row stands just above the column area, the layout's last item.
    main->pageLayout()->insertWidget(main->pageLayout()->count() - 1,
                                     new processor_ui::HvMainStatusWidget(haverstrand, main));
    // Up to four zones fill two columns of two, more two columns of four.
    for (int i = 0; i < zones; ++i) {
        const HvChannelInfo zone = HvChannelInfo::zone(i);
        // With 4 zones, i = 0 to 3 is shifted by one and gives columns 0, 0, 1, 1. With 8 zones
        // the shift by two puts 0 to 3 in column 0 and 4 to 7 in column 1. The mask keeps the
        // column at 0 or 1, so a ninth zone would go back to column 0.
        const int column = (zones < 5 ? i >> 1 : i >> 2) & 1;
        main->addWidgetToColumn(column, new processor_ui::HvZoneInfoWidget(haverstrand, zone, main), 0, zone, 1, true);
    }
    main->setCurrentTabId(main->currentTab());
    tabBar->addTab(tr("Main"), main);
    tabBar->addTab(tr("Input"), new processor_ui::HvInputPageWidget(haverstrand));
    tabBar->addTab(tr("Zone"), new processor_ui::HvZonePageWidget(haverstrand));
    tabBar->addTab(tr("Output"), new processor_ui::HvOutputPageWidget(haverstrand));
    tabBar->addTab(tr("Settings"), new processor_ui::HvSettingsPageWidget(haverstrand));
}

// Creates the Quembra panels and sorts them into four scroll areas within the first tab's page.
// The routing page already exists and is given the main page's diagram here.
void ProcessorDialog::buildQuembraPanels(QuembraProcessor* quembra)
{
    presetsWidget = new processor_ui::PresetsWidgetQuembra(quembra, this);
    connect(presetsWidget, &processor_ui::PresetsWidgetQuembra::requestChannelChange, this,
            &ProcessorDialog::onRequestChannelChange);
    quembraRouting = new processor_ui::SignalRoutingWidgetQuembra(quembra, this);
    channelRoutingWidget->setMainPageDiagram(quembraRouting->routingDiagram());
    // The link panel may be null, so its width is set conditionally; fillControlArea then receives
    // the null in its list.
    if ((channelLink = processor_ui::createChannelLinkWidget(quembra)))
        channelLink->setMaximumWidth(dpiScaleRounded(channelLinkMaximumWidth));
    inputEqWidget = new processor_ui::EQWidgetInputQuembra(quembra, this);
    inputEqWidget->hostDialog = this;
    inputEqWidget->configureButtons(true, true);
    connectEqualizer(inputEqWidget);
    connect(inputEqWidget, &processor_ui::EQWidget::enableAllEQ, this, &ProcessorDialog::onEnableAllEQ);
    auto* right = widgetTopRight->layout();
    outputArea = fillControlArea("scrollControls1", "widgetControls1", {}, widgetTopRight);
    inputArea = fillControlArea("scrollControls2", "widgetControls2", {presetsWidget, quembraRouting}, widgetTopRight);
    outputControlsArea = fillControlArea("scrollControls3", "widgetControls3", {}, widgetTopRight);
    inputControlsArea = fillControlArea("scrollControls4", "widgetControls4", {inputEqWidget, channelLink}, widgetTopRight);
    // All four areas have the same stretch, so the ones visible at a given moment share the width
    // equally. Hidden areas take no room.
    for (QScrollArea* area : {outputArea, inputArea, outputControlsArea, inputControlsArea})
        static_cast<QBoxLayout*>(right)->addWidget(area, 1);
    // The window starts with the input pair showing. The output areas were filled with no panels
    // and stay hidden until an output's controls are to be shown.
    outputArea->hide();
    outputControlsArea->hide();
}

// isVisibleTo asks whether the controls would show if the window did, so the comparison also holds
// before the window is first shown. A repeated request returns early and leaves the icon alone,
// which already matches: "forward" with the controls showing, "back" without.
void ProcessorDialog::toggleEQView(bool show)
{
    if (widgetTopRight->isVisibleTo(this) == show)
        return;
    widgetTopRight->setVisible(show);
    const QString icon = show ? QStringLiteral("forward") : QStringLiteral("back");
    eqToggleButton->setIcon(theme::icon(icon));
    eqToggleButton->setProperty(iconNameProperty, icon);
}

void ProcessorDialog::onTabClicked(const QString& text)
{
    if (tabBar)
        tabBar->onTabClicked(text);
}

// Writes the bands one by one, so a listener to the equalizer may hear of as many changes as there
// are bands. A selected channel without an equalizer, or a processor of another family, is left
// alone.
void ProcessorDialog::onEnableAllEQ(bool on)
{
    EQData* data = processor && processor->isQuembra() ? processor->channelEQ(selectedChannel) : nullptr;
    if (!data)
        return;
    for (int band = 0; band < data->peqBandCount(); ++band)
        data->setPEQEnabled(band, on);
}

// Bridges two ways of counting: the panel's index starts at 0, while selectChannel expects 1 for
// the first. A request for input 0 thus becomes input 1 and selects the first input meter.
void ProcessorDialog::onRequestChannelChange(AudioChannelInfo channel)
{
    AudioChannelInfo next(channel.kind(), int16_t(channel.index() + 1));
    next.bits |= channel.bits & channelCarriedBits;
    selectChannel(next);
}

// Leaves the panel alone while it is being edited, so that a device notice does not overwrite the
// user's entries.
void ProcessorDialog::refreshPresetsFor(QuembraDevice* device)
{
    auto* quembra = dynamic_cast<QuembraProcessor*>(processor.data());
    if (!presetsWidget || !quembra || presetsWidget->isEditing())
        return;
    // Skips notices about some other amplifier. A null device, or a processor not yet tied to one,
    // does not count as a mismatch and lets the refresh go on.
    if (device && quembra->device() && quembra->device() != device)
        return;
    presetsWidget->fillSpeakerModels();
    presetsWidget->refreshDisplay();
}

// Detaches first, while the panels and listeners can still be reached. leaveProcessor may already
// have run from nodeChanged; a second run is harmless to the registrations, since the pointers it
// tests are null by then.
ProcessorDialog::~ProcessorDialog()
{
    leaveProcessor();
    // Scheduled, yet still the window's children, they go with it below: nothing of
    // theirs is left waiting for an event loop that may never come.
    for (QWidget* panel : std::initializer_list<QWidget*>{inputEqWidget, outputEqWidget, signalRoutingWidget,
                                                          quembraRouting, presetsWidget, limiterWidget, procWidget})
        if (panel)
            panel->deleteLater();
    inputEqWidget = outputEqWidget = nullptr;
    signalRoutingWidget = nullptr;
    quembraRouting = nullptr;
    presetsWidget = nullptr;
    limiterWidget = nullptr;
    procWidget = nullptr;
    meterBindings.clear();
    speakerIdParams.clear();
    deviceName.clear();
}

// Shared by the destructor and by nodeChanged when the processor is removed. Whoever calls it
// clears the processor pointer afterwards if needed, because the listeners are removed through
// that pointer.
void ProcessorDialog::leaveProcessor()
{
    setInterfaceEnabled(false);
    stopMeters();
    if (linkGroupManager)
        linkGroupManager->removeListener(this);
    linkGroupManager = nullptr;
    if (processor) {
        processor->removeListener(this);
        processor->removeParamListener(this);
    }
    if (speakerPayload)
        speakerPayload->removeListener(this);
    speakerPayload = nullptr;
    // Uses existingInstance and tests for null, unlike the constructor, because at shutdown the
    // manager need not exist any more. Both managers are asked whatever the family, so no family
    // check is needed here.
    if (QuembraManager* manager = QuembraManager::existingInstance())
        manager->removeListener(this);
    if (OnlineDeviceManager* manager = OnlineDeviceManager::existingInstance())
        manager->removeListener(this);
    setDeviceName(QString());
    // Gone from the list at once: the next edit of a processor must not find it.
    auto& dialogs = dialogList();
    // Erasing does nothing if the window was never listed or has already been taken out.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

const std::vector<ProcessorDialog*>& ProcessorDialog::openDialogs() { return dialogList(); }

// Ignores null and a window already listed, so calling it twice is harmless and one removal is
// enough.
void ProcessorDialog::addOpenDialog(ProcessorDialog* dialog)
{
    auto& dialogs = dialogList();
    if (dialog && std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
        dialogs.push_back(dialog);
}

// A null processor finds nothing. Without that test it would match a listed window that has no
// processor, as its pointer is null too.
ProcessorDialog* ProcessorDialog::openDialogFor(const Processor* processor)
{
    for (ProcessorDialog* dialog : dialogList())
        if (processor && dialog->processor == processor)
            return dialog;
    return nullptr;
}

void ProcessorDialog::setHideWarnings(bool hide)
{
    hideWarningsSwitch = hide;
    for (ProcessorDialog* dialog : dialogList())
        dialog->setWarningsHidden(hide);
}

bool ProcessorDialog::hideWarningsState() { return hideWarningsSwitch; }

// Reads the light itself, not the process-wide switch, so a window without a title bar reports
// false even while the switch is on.
bool ProcessorDialog::warningsHidden() const
{
    return titleBar && titleBar->statusLight()->hidesWarnings();
}

void ProcessorDialog::setWarningsHidden(bool hide)
{
    if (titleBar)
        titleBar->statusLight()->setHideWarnings(hide);
}

// Link group notices are dealt with first and end there; what remains concerns the processor or
// the nodes around it.
void ProcessorDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (linkGroupManager && notice.source &&
        (notice.source == linkGroupManager || notice.source->hasAncestor(linkGroupManager))) {
        // The manager itself is going away, so the pointer is dropped before it can dangle.
        // Removal of a single group falls through to the badge refresh.
        if (notice.kind == node::BaseNode::Notice::Removed && notice.source == linkGroupManager) {
            linkGroupManager->removeListener(this);
            linkGroupManager = nullptr;
            return;
        }
        refreshLinkBadges();
        return;
    }
    if (!processor)
        return;
    // The processor also leaves the document when a node above it is removed, so its ancestors are
    // checked against the removed node.
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source && processor->hasAncestor(notice.source)) {
        // The listeners must come off before the pointer is cleared, as leaveProcessor skips the
        // processor once it is null. The window is then closed at once but deleted later, since
        // this code is running inside one of its own methods.
        leaveProcessor();
        processor = nullptr;
        close();
        deleteLater();
        return;
    }
    if (notice.source == processor->networkDevice()) {
        updateDeviceName(processor->networkDevice());
        return;
    }
    // The device's name parameter may change below the processor.
    if (windowTitle() != processor->displayTitle())
        setWindowTitle(processor->displayTitle());
    // The title was compared above; the device name is read again just for a structural change of
    // the processor itself.
    if (notice.source == processor.data() && notice.kind == node::BaseNode::Notice::Changed &&
        (notice.flags & node::BaseNode::Notice::Structural))
        updateDeviceName(processor->networkDevice());
}

void ProcessorDialog::selectChannel(AudioChannelInfo channel)
{
    // The n-th meter of the channel's kind, counting from 1.
    const int wanted = channel.index();
    // Index 0 or below leaves the current selection as it is.
    if (wanted < 1)
        return;
    // There is no meter to go through, so the channel is shown directly, converted from counting
    // from 1 to counting from 0: output 2 becomes output index 1.
    if (!bank || bank->meterCount() == 0) {
        // A window or product without meters still has channels to show.
        showSelectedChannel(AudioChannelInfo(channel.kind(), int16_t(wanted - 1)));
        return;
    }
    int seen = 0;
    for (int i = 0; i < bank->meterCount(); ++i) {
        AudioLabelledMeter* meter = bank->meter(i);
        AudioChannelInfo meterChannel;
        meterChannel.bits = meter->meter()->channelLabelId();
        // The count goes up just for meters of the wanted kind, because the second test is not
        // evaluated for others. With four inputs followed by the outputs, output 2 is reached at i
        // = 5. If there are fewer meters of that kind, the loop ends and the selection stays.
        if (meterChannel.kind() == channel.kind() && ++seen == wanted) {
            bank->selectMeter(meter);
            return;
        }
    }
}

// Takes an index counting from 0, unlike selectChannel. A channel that is neither input nor output
// changes nothing.
void ProcessorDialog::showSelectedChannel(AudioChannelInfo channel)
{
    if (channel.isInput())
        selectInputChannel(channel.index());
    else if (channel.isOutput())
        selectOutputChannel(channel.index());
}

} // namespace zok
