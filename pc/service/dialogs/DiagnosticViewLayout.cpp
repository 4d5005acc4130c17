// How the service window arranges its form for each device family: which
// areas and pages it keeps, and the service widgets it puts into them.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "gui/ApplicationActions.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "service/dialogs/DornetDriverTestWidget.h"
#include "service/dialogs/KestorDriverTestWidget.h"
#include "service/dialogs/LogWidget.h"
#include "service/dialogs/MaintenanceWidget.h"
#include "service/dialogs/MetersWidget.h"
#include "service/dialogs/MicSweepWidget.h"
#include "service/dialogs/QuembraStatusWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zok {

namespace {

enum : int { WindowWidth = 1180, WindowHeight = 780 };

const char* const diagnosticLedBoxes[] = {"checkBoxLEDGlobal", "checkBoxLEDPowerOn", "checkBoxLEDIdentify",
                                "checkBoxLEDLimit",  "checkBoxLEDFault",   "checkBoxLEDClip"};

// Stretch 1 gives the widget the page's spare room ahead of what the form already placed there. A
// null page, or one whose layout is no box layout, gets nothing inserted.
void diagnosticInsertAtTop(QWidget* page, QWidget* widget)
{
    if (auto* layout = page ? qobject_cast<QBoxLayout*>(page->layout()) : nullptr)
        layout->insertWidget(0, widget, 1);
}

// Null for a binding without a line array item as its parent, such as the one the window makes for
// itself.
LineArrayItem* diagnosticItemOf(NetworkDanteDevice* node)
{
    return node ? dynamic_cast<LineArrayItem*>(node->parent()) : nullptr;
}

} // namespace

// Looks up the form's widgets first, since the later steps work on these members and skip those
// that are null. The family step comes before the others because it may remove pages and clear the
// notes pointers.
void DiagnosticViewDialog::setUpLayout()
{
    tabs = formChild<QTabWidget>("tabWidget");
    metersTab = formChild<QWidget>("metersTab");
    maintenanceTab = formChild<QWidget>("maintenanceTab");
    tempLogTab = formChild<QWidget>("tempLogTab");
    impedanceLogTab = formChild<QWidget>("impedanceLogTab");
    errorLogTab = formChild<QWidget>("errorLogTab");
    micSweepTab = formChild<QWidget>("micSweepTab");
    notesEditor = formChild<QPlainTextEdit>("textEditNotes");
    saveNotesButton = formChild<QPushButton>("pushButtonSaveNotes");
    notesMessage = formChild<QLabel>("labelNotesMessage");
    firmwareUpdateButton = formChild<QPushButton>("pushButtonFWUpdate");

    // The action is looked up at each click and not kept, so the window holds no pointer to it. If
    // it is not found, the click does nothing.
    if (firmwareUpdateButton)
        connect(firmwareUpdateButton, &QPushButton::clicked, this, [] {
            if (QAction* action = findApplicationAction(QStringLiteral("actionFirmware_Manager")))
                action->trigger();
        });
    if (auto* button = formChild<QPushButton>("pushButtonClearLogs"))
        connect(button, &QPushButton::clicked, this, &DiagnosticViewDialog::clearLogs);
    if (auto* button = formChild<QPushButton>("pushButtonReset"))
        connect(button, &QPushButton::clicked, this, &DiagnosticViewDialog::reboot);
    // Hidden for all families at first; setUpAcousticTab() shows the dry contact and API areas
    // again where the device has them.
    for (const char* name : {"widgetWarningArea", "widgetDryContact", "widgetVelmaricAPI"})
        if (auto* widget = formChild<QWidget>(name))
            widget->hide();
    auto* scroll = formChild<QScrollArea>("scrollArea");
    auto* macLabel = formChild<QLabel>("labelMACAddress");
    // The sample text, measured in the label's own font, gives the area room for a full MAC
    // address with its caption whatever the font size.
    if (scroll && macLabel)
        scroll->setMinimumWidth(QFontMetrics(macLabel->font())
                                    .horizontalAdvance(QStringLiteral("---Dante MAC Address------00:00:00:00:00:00----")));
    showNotesMessage(QString());

    setUpFamilyLayout();
    setUpMaintenanceTab();
    setUpLogTabs();
    setUpAcousticTab();
    // Comes after setUpFamilyLayout(), which clears notesEditor for families without notes; no
    // filter is installed then.
    if (notesEditor)
        notesEditor->installEventFilter(this);
    setUpLedControls();
    // Measured at the end, when the side buttons added for the family already count in the width.
    fitSidebar();
}

void DiagnosticViewDialog::fitWindow()
{
    // Room for the tables' columns beside the identity and the notes; a window
    // without pages is as large as its texts.
    auto* kestorArea = formChild<QWidget>("widgetKestorArea");
    // With pages the window is 1180 by 780. With only the Kestor area it keeps the width of 1180
    // and takes its height from the contents. isHidden() is asked because isVisible() would still
    // be false in a window not yet shown.
    if (tabs && tabs->count() > 0)
        resize(WindowWidth, WindowHeight);
    else if (kestorArea && !kestorArea->isHidden())
        resize(WindowWidth, sizeHint().height());
    else
        adjustSize();
}

void DiagnosticViewDialog::fitSidebar()
{
    auto* sidebar = formChild<QScrollArea>("scrollAreaSidebar");
    QWidget* contents = sidebar ? sidebar->widget() : nullptr;
    if (!contents)
        return;
    // Its buttons never scroll sideways: the bar is as wide as they need.
    const int scrollBar = sidebar->verticalScrollBar()->sizeHint().width();
    // For example, contents 200 wide, a scroll bar of 15 and a frame of 1 make 200 + 15 + 2 = 217.
    // The bar's width is included even while it is not shown, so its appearance does not narrow
    // the buttons.
    sidebar->setMinimumWidth(contents->sizeHint().width() + scrollBar + 2 * sidebar->frameWidth());
}

// QTabWidget::removeTab() only takes the page out and does not delete it, hence the delete. The
// pointer is passed by reference so that the member itself becomes null and later steps skip the
// page.
void DiagnosticViewDialog::removeTab(QWidget*& tab)
{
    if (!tab)
        return;
    if (tabs) {
        const int index = tabs->indexOf(tab);
        if (index >= 0)
            tabs->removeTab(index);
    }
    delete tab;
    tab = nullptr;
}

// For families without notes. Clearing the pointers makes later steps pass over the editor and its
// button, although the hidden widgets still exist in the form.
void DiagnosticViewDialog::dropNotesAndMeters()
{
    if (auto* area = formChild<QWidget>("widgetNotesArea"))
        area->hide();
    if (notesEditor)
        disconnect(notesEditor, nullptr, this, nullptr);
    if (saveNotesButton)
        disconnect(saveNotesButton, nullptr, this, nullptr);
    notesEditor = nullptr;
    saveNotesButton = nullptr;
    metersWidget = nullptr;
    removeTab(metersTab);
}

// Kestor is tested first, then the governor loudspeakers; what is left, the amplifiers included,
// loses the Kestor area, the notes and the meters page. Only the governor branch connects the
// notes editor and its save button.
void DiagnosticViewDialog::setUpFamilyLayout()
{
    if (isKestorDevice()) {
        // Must run before setUpKestorArea(): it sets metersWidget to null, which would lose the
        // widget created there.
        dropNotesAndMeters();
        setUpKestorArea();
        showMuteState();
        return;
    }
    if (isGovernorLoudspeaker()) {
        if (auto* area = formChild<QWidget>("widgetKestorArea"))
            area->hide();
        if (auto* area = formChild<QWidget>("widgetNotesArea"))
            area->show();
        setUpGovernorSidebar();
        if (saveNotesButton)
            connect(saveNotesButton, &QPushButton::clicked, this, &DiagnosticViewDialog::saveNotes);
        if (notesEditor)
            connect(notesEditor, &QPlainTextEdit::textChanged, this, &DiagnosticViewDialog::enableSaveButton);
        if (metersTab && metersTab->layout()) {
            metersWidget = new MetersWidget(metersTab, device, diagnosticItemOf(networkNode));
            metersTab->layout()->addWidget(metersWidget);
        }
        showMuteState();
        addQcTab();
        return;
    }
    if (auto* area = formChild<QWidget>("widgetKestorArea"))
        area->hide();
    dropNotesAndMeters();
}

// Puts the meters and the driver test into one area, since this family's meters page has been
// removed. An area that already has a layout is left as it is, so a second call adds nothing.
void DiagnosticViewDialog::setUpKestorArea()
{
    auto* area = formChild<QWidget>("widgetKestorArea");
    if (!area || area->layout() || !device)
        return;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    metersWidget = new MetersWidget(area, device, diagnosticItemOf(networkNode));
    metersWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    layout->addWidget(metersWidget);
    // Created without a parent; adding it to the layout makes it a child of the area, which then
    // deletes it.
    layout->addWidget(new KestorDriverTestWidget(device, networkNode));
    area->show();
}

// Returns null when the neighbour is null or not in the sidebar's grid, so callers test the result
// before connecting it.
QPushButton* DiagnosticViewDialog::addSideButton(QPushButton* beside, const QString& text, const char* name)
{
    auto* contents = formChild<QWidget>("scrollAreaSidebarContents");
    auto* grid = contents ? qobject_cast<QGridLayout*>(contents->layout()) : nullptr;
    const int index = grid && beside ? grid->indexOf(beside) : -1;
    if (index < 0)
        return nullptr;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    auto* button = new QPushButton(text, contents);
    button->setObjectName(QLatin1String(name));
    // The neighbour has to leave the grid before it is added again with a narrower span;
    // removeWidget() does not delete it. One at row 3, column 0 over two columns ends at (3, 0)
    // with one column, and the new button goes to (3, 1).
    grid->removeWidget(beside);
    grid->addWidget(beside, row, column, rowSpan, 1);
    grid->addWidget(button, row, 1, rowSpan, 1);
    return button;
}

// If the form has no calibrate button, addSideButton() returns null and there is no clear button
// either.
void DiagnosticViewDialog::setUpGovernorSidebar()
{
    auto* calibrate = formChild<QPushButton>("pushButtonCalibrateTilt");
    if (calibrate)
        connect(calibrate, &QPushButton::clicked, this, &DiagnosticViewDialog::calibrateTiltSensor);
    if (QPushButton* clear = addSideButton(calibrate, tr("Clear Tilt"), "pushButtonClearTilt"))
        connect(clear, &QPushButton::clicked, this, &DiagnosticViewDialog::clearTiltSensor);
}

// A Quembra window gets a status page and power buttons; a Dante window gets the maintenance
// widget, told whether there is an impedance log. A Haverstrand window has neither pointer, so its
// page is left unchanged.
void DiagnosticViewDialog::setUpMaintenanceTab()
{
    if (quembraDevice) {
        statusWidget = new QuembraStatusWidget(maintenanceTab, quembraDevice);
        diagnosticInsertAtTop(maintenanceTab, statusWidget);
        if (tabs && maintenanceTab)
            tabs->setTabText(tabs->indexOf(maintenanceTab), QStringLiteral("Status"));
        // The form's tilt button is reused as Power On and stays connected to
        // calibrateTiltSensor(), so that slot also serves this window. setUpGovernorSidebar() does
        // not run for an amplifier, so the button is connected once.
        powerOnButton = formChild<QPushButton>("pushButtonCalibrateTilt");
        if (powerOnButton) {
            connect(powerOnButton, &QPushButton::clicked, this, &DiagnosticViewDialog::calibrateTiltSensor);
            powerOnButton->setText(QStringLiteral("Power On"));
        }
        powerOffButton = addSideButton(powerOnButton, tr("Power Off"), "pushButtonPowerOff");
        if (powerOffButton)
            connect(powerOffButton, &QPushButton::clicked, this, &DiagnosticViewDialog::setPowerOff);
        auto* rhs = formChild<QWidget>("overviewWidgetRHS");
        auto* warning = formChild<QWidget>("widgetWarningArea");
        auto* info = formChild<QWidget>("widgetInfoArea");
        auto* infoLayout = info ? qobject_cast<QBoxLayout*>(info->layout()) : nullptr;
        if (rhs && warning && infoLayout) {
            // The move gives the warning area a new parent, so hiding the right-hand side on the
            // next step does not hide the warnings with it.
            infoLayout->insertWidget(0, warning);
            rhs->hide();
        }
        checkFirmwareSupport();
        return;
    }
    if (device && maintenanceTab)
        diagnosticInsertAtTop(maintenanceTab, new MaintenanceWidget(maintenanceTab, device, hasImpedanceLog()));
}

void DiagnosticViewDialog::setUpLogTabs()
{
    struct Page
    {
        QWidget* tab;
        const char* file;
        const char* fetch;
        const char* exportName;
        const char* importName;
    };
    // Has to come before the table below, which copies the tab pointers: removeTab() sets the
    // member to null, and the loop skips null tabs.
    if (!hasImpedanceLog())
        removeTab(impedanceLogTab);
    const Page pages[] = {
        {tempLogTab, "TemperatureLog.dat", "tempGetLogButton", "tempExportLogButton", "tempImportLogButton"},
        {impedanceLogTab, "ImpedanceLog.dat", "impedanceGetLogButton", "impedanceExportLogButton",
         "impedanceImportLogButton"},
        {errorLogTab, "ErrorLog.dat", "errorGetLogButton", "errorExportLogButton", "errorImportLogButton"}};
    for (const Page& page : pages) {
        if (!page.tab)
            continue;
        auto* fetch = formChild<QPushButton>(page.fetch);
        // The buttons below are connected to the log widget itself, so those connections end when
        // forgetDanteDevice() deletes it.
        auto* log = new LogWidget(page.tab, device, QLatin1String(page.file), fetch);
        diagnosticInsertAtTop(page.tab, log);
        if (auto* button = formChild<QPushButton>(page.importName))
            connect(button, &QPushButton::clicked, log, &LogWidget::importLog);
        if (auto* button = formChild<QPushButton>(page.exportName))
            connect(button, &QPushButton::clicked, log, &LogWidget::exportLog);
    }
}

// Governor loudspeakers get either the microphone sweep or, on a Dornet device, the driver test in
// the same tab. For other families the tab is removed.
void DiagnosticViewDialog::setUpAcousticTab()
{
    if (!isGovernorLoudspeaker()) {
        removeTab(micSweepTab);
        return;
    }
    auto* measure = formChild<QPushButton>("micSweepPushButton");
    auto* calibrate = formChild<QPushButton>("calibratePushButton");
    auto* cancel = formChild<QPushButton>("cancelMicSweepPushButton");
    auto* toggle = formChild<QPushButton>("toggleSelectionPushButton");
    if (cancel)
        cancel->setEnabled(false);
    auto* governor = device ? dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
    // Needs live specifics. A loudspeaker recognised only from its design definition leaves the
    // API area hidden and its box unconnected.
    if (governor && governor->supportsApiState()) {
        if (auto* area = formChild<QWidget>("widgetVelmaricAPI"))
            area->show();
        if (auto* box = formChild<QCheckBox>("checkBoxVelmaricAPIEnable"))
            connect(box, &QCheckBox::toggled, this, &DiagnosticViewDialog::updateVelmaricAPI);
    }
    // The sweep's buttons are hidden because the driver test takes over the page. The return
    // matters: without it, a sweep widget would be added to the same page.
    if (isDornetDevice()) {
        for (QPushButton* button : {measure, calibrate, cancel, toggle})
            if (button)
                button->hide();
        if (auto* area = formChild<QWidget>("widgetDryContact"))
            area->show();
        // The three boxes and the source combo share one slot that takes no argument, so a signal
        // does not tell it which control has changed.
        for (const char* name :
             {"checkBoxDCInputOverrideEnable", "checkBoxDCPresetSelectEnable", "checkBoxDCFaultEnable"})
            if (auto* box = formChild<QCheckBox>(name))
                connect(box, &QCheckBox::toggled, this, &DiagnosticViewDialog::updateDryContactInterface);
        if (auto* combo = formChild<QComboBox>("comboBoxDCOverrideSource"))
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &DiagnosticViewDialog::updateDryContactInterface);
        if (tabs && micSweepTab)
            tabs->setTabText(tabs->indexOf(micSweepTab), QStringLiteral("Driver Test"));
        if (device && micSweepTab) {
            driverTestWidget = new DornetDriverTestWidget(device);
            diagnosticInsertAtTop(micSweepTab, driverTestWidget);
        }
        return;
    }
    // The sweep widget is given all four buttons, so it is built only when the form has each of
    // them.
    if (device && micSweepTab && measure && calibrate && cancel && toggle) {
        micSweepWidget = new MicSweepWidget(this, device, measure, calibrate, cancel, toggle);
        diagnosticInsertAtTop(micSweepTab, micSweepWidget);
    }
}

// A dynamic_cast of null gives null, so an amplifier or a device without specifics falls through
// to the end, where the logo area is hidden.
void DiagnosticViewDialog::setUpLedControls()
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    if (dynamic_cast<DanteDeviceSpecificsYub*>(specifics)) {
        if (auto* area = formChild<QWidget>("widgetKestorLED"))
            area->hide();
        // All six boxes lead to one slot, which receives only the new state and not which box was
        // toggled.
        for (const char* name : diagnosticLedBoxes)
            if (auto* box = formChild<QCheckBox>(name))
                connect(box, &QCheckBox::toggled, this, &DiagnosticViewDialog::updateLEDOptions);
        checkFirmwareMismatch();
        return;
    }
    if (dynamic_cast<DanteDeviceSpecificsKestor*>(specifics)) {
        // The idle flags are the governor loudspeakers'; this line has its logo only.
        for (const char* name : diagnosticLedBoxes)
            if (auto* box = formChild<QCheckBox>(name))
                box->hide();
        setUpLogoCombo();
        return;
    }
    if (auto* area = formChild<QWidget>("widgetKestorLED"))
        area->hide();
}

} // namespace zok
