/*
 * Holds an overview tab and one page per Sablink, and shares out the processor's inputs and
 * outputs among the pages. What is free is worked out on demand from the pages' configurations, so
 * a page's change signal leads to refreshPages, which redraws the pages and refills the overview.
 * Air distances start from the program's values, are replaced as the device answers, and reach a
 * page when it is current or becomes so. Distance limits and channel names must be read before the
 * first page is built, since the page's fields take them over.
 */
#include "panels/SablinkDialog.h"

#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "gui/ThemedMessageBox.h"
#include "panels/SablinkConfigWidget.h"
#include "panels/SablinkOverviewWidget.h"
#include "panels/SablinkPickerDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zok::processor_ui {

namespace {

const char* const dialogBandNameSuffix = "BandName";
const char* const dialogBridgeSuffix = "AmpBridge";
const char* const dialogAirDistanceSuffix = "OutputInfoAirDistance";

constexpr double dialogDefaultDistanceMinimum = 1.0;
constexpr double dialogDefaultDistanceMaximum = 400.0;
// Shared by all dialogs and kept after one closes. They hold the defaults until readAirDistances
// finds an air distance parameter on a first output.
double dialogDistanceMinimum = dialogDefaultDistanceMinimum;
double dialogDistanceMaximum = dialogDefaultDistanceMaximum;

constexpr int dialogDialogWidth = 600;
constexpr int dialogDialogHeight = 400;

// Returns null both for a missing parameter and for one that is no PParam, so callers need a
// single check.
PParam* dialogParamEndingWith(TovraChanMap& channel, const char* suffix)
{
    int id = 0;
    if (!channel.findParamBySuffix(QLatin1String(suffix), &id))
        return nullptr;
    ProcParamI* parameter = channel.param(id);
    return parameter ? parameter->toPParam() : nullptr;
}

// The flag separates a channel without a band name parameter, which gets no entry in the lists,
// from one whose band name is empty, which is listed by its letter or number alone.
QString dialogBandName(TovraChanMap& channel, bool* found)
{
    const PParam* name = dialogParamEndingWith(channel, dialogBandNameSuffix);
    *found = name != nullptr;
    return name ? name->stringValue() : QString();
}

// A channel whose bridge setting is missing or cannot be read counts as not bridged.
bool dialogIsBridged(TovraChanMap& channel)
{
    int id = 0;
    QVariant value;
    return channel.findParamBySuffix(QLatin1String(dialogBridgeSuffix), &id) &&
           channel.getParam(id, &value, ParamManagerI::FromProgram) && value.toBool();
}

QString dialogWithBandName(QString name, const QString& band)
{
    if (!band.isEmpty())
        name += QLatin1Char(' ') + band;
    return name;
}

} // namespace

// Returns the button that closed the box. The text may contain names and paths of Sablink files,
// so it is shown as plain text.
int showSablinkWarning(QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(QMessageBox::Warning, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    return box->exec();
}

double SablinkDialog::listeningDistanceMinimum() { return dialogDistanceMinimum; }

double SablinkDialog::listeningDistanceMaximum() { return dialogDistanceMaximum; }

// Pages are built one after another, so an early page cannot know what the later ones hold; the
// refresh at the end brings the offered channels of all of them up to date. If several
// configurations use the selected output, the last one's tab ends up current.
SablinkDialog::SablinkDialog(QWidget* parent, TovraProcessor* processor, const std::vector<CSablink>& configurations,
                             int selectedOutput)
    : QDialog(parent), tovra(processor)
{
    setObjectName(QStringLiteral("SablinkDialog"));
    setWindowTitle(tr("Sablink Configuration"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    applyThemedTitleBar(this);
    readAirDistances();

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // The action role triggers neither accepted nor rejected, so this button is handled through
    // the box's clicked signal.
    addSablinkButton = buttons->addButton(tr("Add Sablink..."), QDialogButtonBox::ActionRole);
    addSablinkButton->setObjectName(QStringLiteral("buttonAddSablink"));
    connect(buttons, &QDialogButtonBox::clicked, this, &SablinkDialog::buttonBoxClicked);
    // OK leads to the check instead of straight to accept, so the dialog stays open while
    // something is unassigned.
    connect(buttons, &QDialogButtonBox::accepted, this, &SablinkDialog::validateConfiguration);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    tabs->setTabsClosable(false);
    overview = new SablinkOverviewWidget(this, tabs);
    tabs->addTab(overview, tr("Overview"));
    connect(tabs, &QTabWidget::tabCloseRequested, this, &SablinkDialog::handleTabCloseRequested);
    connect(tabs, &QTabWidget::currentChanged, this, &SablinkDialog::handleTabChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
    resize(dialogDialogWidth, dialogDialogHeight);

    buildChannelNames();
    for (const CSablink& configuration : configurations) {
        SablinkConfigWidget* page = addPage(configuration);
        const bool holdsOutput =
            selectedOutput != -1 &&
            std::any_of(configuration.legSetups.begin(), configuration.legSetups.end(),
                        [selectedOutput](const SablinkLegSetup& leg) { return leg.outputChannel == selectedOutput; });
        if (holdsOutput)
            tabs->setCurrentWidget(page);
    }
    handleOutputChannelChange();
}

// The pages are searched as children and not through the tabs, which also finds a page that
// removePage has taken out but that is still waiting for its deletion.
SablinkDialog::~SablinkDialog()
{
    // Pages going with the dialog must not rebuild what is already gone.
    for (SablinkConfigWidget* page : findChildren<SablinkConfigWidget*>())
        page->disconnect(this);
    // The answers still due would reach a dialog that is gone.
    if (askedDevice)
        askedDevice->forgetListener(this);
}

void SablinkDialog::readAirDistances()
{
    TovraParamMap* map = tovra ? tovra->paramMap() : nullptr;
    if (!map)
        return;
    // One entry per output, with the output channel as its index. An entry whose id stays 0
    // belongs to an output without an air distance and is passed over elsewhere.
    airDistances.resize(std::size_t(map->outputCount()));
    for (int i = 0; i < map->outputCount(); ++i) {
        TovraChanMap& output = *map->output(i);
        const PParam* distance = dialogParamEndingWith(output, dialogAirDistanceSuffix);
        if (!distance)
            continue;
        AirDistance& pair = airDistances[std::size_t(i)];
        pair.id = distance->id();
        QVariant value;
        if (output.getParam(pair.id, &value, ParamManagerI::FromProgram))
            pair.metres = value.toFloat();
        // The first output's limits serve for all outputs.
        if (i == 0) {
            dialogDistanceMinimum = distance->minimum().toDouble();
            dialogDistanceMaximum = distance->maximum().toDouble();
        }
        // The program's value is used until the answer arrives in paramUpdated. The device is
        // remembered only if a request was made, so that the destructor can withdraw this
        // listener.
        if (output.requestParamFromDevice(pair.id, this))
            askedDevice = tovra->onlineDevice();
    }
}

void SablinkDialog::buildChannelNames()
{
    TovraParamMap* map = tovra ? tovra->paramMap() : nullptr;
    if (!map)
        return;
    for (int i = 0; i < map->inputCount(); ++i) {
        bool found = false;
        const QString band = dialogBandName(*map->input(i), &found);
        // Inputs are lettered by their index, so index 2 with the band "Low" becomes "C Low".
        if (found)
            inputNameList << dialogWithBandName(QString(QChar(QLatin1Char('A').unicode() + i)), band);
    }
    for (int i = 0; i < map->outputCount(); ++i) {
        TovraChanMap& output = *map->output(i);
        bool found = false;
        const QString band = dialogBandName(output, &found);
        if (!found)
            continue;
        const bool bridge = dialogIsBridged(output);
        QString name = QString::number(i + 1);
        // Flipping the lowest bit gives the partner within a pair: index 2 is named "3-4" and
        // index 3 "4-3".
        if (bridge)
            name += QLatin1Char('-') + QString::number((i ^ 1) + 1);
        outputNameList << dialogWithBandName(name, band);
        // Grows together with outputNameList, so one index fits both.
        bridged.push_back(bridge);
    }
}

// The caller has to refresh the pages afterwards, because the other pages and the overview do not
// learn of the new one here.
SablinkConfigWidget* SablinkDialog::addPage(const CSablink& configuration)
{
    auto* page = new SablinkConfigWidget(configuration, this);
    // The name comes from the file: an ampersand in it is shown, not taken as a shortcut.
    tabs->addTab(page, QString(page->sablinkName()).replace(QLatin1Char('&'), QLatin1String("&&")));
    connect(page, &SablinkConfigWidget::outputChannelChanged, this, &SablinkDialog::handleOutputChannelChange);
    // When this arrives after removePage, the page has already left the tabs, so the refresh
    // neither touches it nor counts its channels as taken.
    connect(page, &QObject::destroyed, this, &SablinkDialog::handleOutputChannelChange);
    connect(page, &SablinkConfigWidget::inputChannelChanged, this, &SablinkDialog::handleInputChannelChange);
    connect(page, &SablinkConfigWidget::deleteRequested, this, &SablinkDialog::handleWidgetDeleteRequest);
    return page;
}

// The tabs are the only record of the pages. The cast passes over the overview, and the result
// follows the tab order.
std::vector<SablinkConfigWidget*> SablinkDialog::configPages() const
{
    std::vector<SablinkConfigWidget*> list;
    for (int i = 0; i < tabs->count(); ++i)
        if (auto* page = qobject_cast<SablinkConfigWidget*>(tabs->widget(i)))
            list.push_back(page);
    return list;
}

// Needs no save first, since a page's edits go into its configuration as they are made. The list
// holds copies.
std::vector<CSablink> SablinkDialog::editedConfigurations() const
{
    std::vector<CSablink> list;
    for (const SablinkConfigWidget* page : configPages())
        list.push_back(page->sablinkConfiguration());
    return list;
}

// Example with four outputs, the last two bridged, and a leg on channel 0: the set starts as 0 to
// 3, loses 0 to the leg and 3 to the bridge, and leaves 1 and 2. A leg without output has channel
// -1, which is not in the set, so erasing it changes nothing. A page must add its own channels
// back.
std::set<int> SablinkDialog::freeOutputChannels() const
{
    std::set<int> free;
    for (int i = 0; i < outputNameList.size(); ++i)
        free.insert(i);
    for (const SablinkConfigWidget* page : configPages())
        for (const SablinkLegSetup& leg : page->sablinkConfiguration().legSetups)
            free.erase(leg.outputChannel);
    // A bridged pair is addressed by its even output.
    for (std::size_t i = 1; i < bridged.size(); i += 2)
        if (bridged[i])
            free.erase(int(i));
    return free;
}

std::set<int> SablinkDialog::freeInputs() const
{
    std::set<int> free;
    // Only numbers above 0 are inserted, so a page without an input, whose number is 0, removes
    // nothing below.
    for (const QString& name : inputNameList)
        if (const int number = inputNumber(name); number > 0)
            free.insert(number);
    for (const SablinkConfigWidget* page : configPages())
        free.erase(inputNumber(page->sablinkConfiguration().inputLetter));
    return free;
}

void SablinkDialog::paramUpdated(OnlineDevice*, int id, const QVariant& value)
{
    for (std::size_t i = 0; i < airDistances.size(); ++i) {
        // Entries with id 0 have no parameter and must not match.
        if (airDistances[i].id == 0 || airDistances[i].id != id)
            continue;
        // The value is kept for every output, but only the current page is updated at once; other
        // pages get it from handleTabChanged when they are selected.
        airDistances[i].metres = value.toFloat();
        if (auto* page = qobject_cast<SablinkConfigWidget*>(tabs->currentWidget()))
            page->setAirDistance(airDistances[i].metres, int(i));
        return;
    }
}

void SablinkDialog::parameterValue(OnlineDevice* device, int id, const QVariant& value)
{
    paramUpdated(device, id, value);
}

// This signal also comes for OK and Cancel, which are handled by their own connections, so other
// buttons are ignored.
void SablinkDialog::buttonBoxClicked(QAbstractButton* button)
{
    if (button == addSablinkButton)
        addSablink();
}

// A cancelled picker changes nothing, and a file that cannot be loaded ends in a warning without a
// new page.
void SablinkDialog::addSablink()
{
    SablinkPickerDialog picker;
    if (picker.exec() != QDialog::Accepted)
        return;
    SablinkPickerDialog::SablinkFileNameDetails details;
    if (const QListWidgetItem* item = picker.sablinkList()->currentItem())
        details = item->data(Qt::UserRole).value<SablinkPickerDialog::SablinkFileNameDetails>();
    std::unique_ptr<CSablink> configuration = loadSablinkFile(details.absolutePath, details.identifier);
    if (!configuration) {
        showSablinkWarning(this, tr("Error Loading Sablink File"),
                           tr("The Sablink file, %1, could not be loaded").arg(details.absolutePath));
        return;
    }
    configuration->id = details.identifier;
    configuration->nodeIndex = -1;
    tabs->setCurrentWidget(addPage(*configuration));
    // Redraws the other pages and the overview with the new page counted in.
    handleOutputChannelChange();
}

void SablinkDialog::removePage(QWidget* page)
{
    // The overview has index 0 and a widget outside the tabs gives -1, so neither is removed. A
    // second request for the same page therefore does nothing.
    const int index = tabs->indexOf(page);
    if (index <= 0 || !qobject_cast<SablinkConfigWidget*>(page))
        return;
    // Taken out of the tabs at once, which releases its input and outputs for the next refresh.
    // The deletion has to wait, because the request may come from a signal that the page is still
    // sending.
    tabs->removeTab(index);
    // Its destroyed signal rebuilds the overview.
    page->deleteLater();
}

void SablinkDialog::handleWidgetDeleteRequest()
{
    removePage(qobject_cast<QWidget*>(sender()));
}

void SablinkDialog::handleTabCloseRequested(int index)
{
    removePage(tabs->widget(index));
}

// The pages can be refreshed in any order, since the free channels depend on the configurations
// and not on what the widgets show. Their refresh blocks the combos' signals, so it does not call
// this again. The overview is emptied first, or the assignments would be added to the old ones.
void SablinkDialog::refreshPages()
{
    const std::vector<SablinkConfigWidget*> list = configPages();
    for (SablinkConfigWidget* page : list)
        page->refreshFromConfiguration();
    overview->clearAssignments();
    for (const SablinkConfigWidget* page : list)
        overview->addAssignments(page->sablinkConfiguration());
}

void SablinkDialog::handleOutputChannelChange() { refreshPages(); }

void SablinkDialog::handleInputChannelChange() { refreshPages(); }

void SablinkDialog::handleTabChanged(int)
{
    auto* page = qobject_cast<SablinkConfigWidget*>(tabs->currentWidget());
    if (!page)
        return;
    // Brings in distances that arrived while another tab was current. Setting one can save and
    // redraw the page, but the loop runs over a list of its own. Outputs without an air distance
    // are skipped.
    for (int output : page->selectedOutputs())
        if (output >= 0 && std::size_t(output) < airDistances.size() && airDistances[std::size_t(output)].id != 0)
            page->setAirDistance(airDistances[std::size_t(output)].metres, output);
}

// Each Sablink needs an input and at least one leg with an output, and each leg with an output
// needs an amplifier unless the processor has its own. A leg without an output is not checked
// further: with legs on channels 0 and -1, only the first needs an amplifier.
void SablinkDialog::validateConfiguration()
{
    QStringList withoutAmplifier;
    QStringList unassigned;
    const bool ownAmplifier = tovra && tovra->hasBuiltInAmplifier();
    for (const CSablink& configuration : editedConfigurations()) {
        bool anyOutput = false;
        for (const SablinkLegSetup& leg : configuration.legSetups) {
            if (leg.outputChannel == -1)
                continue;
            anyOutput = true;
            if (!ownAmplifier && leg.ampName.isEmpty())
                withoutAmplifier << configuration.name;
        }
        if (inputNumber(configuration.inputLetter) == 0 || !anyOutput)
            unassigned << configuration.name;
    }
    const QString newline = QStringLiteral("\n");
    // Missing assignments are reported first and alone; missing amplifiers come up at the next OK.
    // Either warning leaves the dialog open with its edits kept.
    if (!unassigned.isEmpty()) {
        showSablinkWarning(this, tr("Problem with configuration"),
                           tr("The following sablinks do not have inputs and/or outputs assigned:\n\n") +
                               unassigned.join(newline));
        return;
    }
    if (!withoutAmplifier.isEmpty()) {
        showSablinkWarning(this, tr("Problem with configuration"),
                           tr("The following sablinks have one or more output channels assigned to legs that "
                              "don't have an amplifier selected:\n\n") +
                               withoutAmplifier.join(newline));
        return;
    }
    accept();
}

} // namespace zok::processor_ui
