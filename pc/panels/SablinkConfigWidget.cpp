/*
 * Shows one CSablink as a page of widgets and keeps its own copy of it in step with them. A
 * control's signal leads to saveToConfiguration, which reads the widgets into the copy and then
 * calls refreshFromConfiguration, which rewrites the widgets from the copy with signals blocked. A
 * leg value that the save reads back must therefore also be set in its widget, or the next save
 * overwrites it. The free inputs and outputs come from the dialog, which works them out from the
 * pages' configurations, so an edit has to be saved before the page's signals reach the dialog.
 */
#include "panels/SablinkConfigWidget.h"

#include "core/WorkspaceSettings.h"
#include "definitions/ProductCodes.h"
#include "devices/processor/AmplifierSpec.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "panels/AddEditAmpDialog.h"
#include "panels/AmpGainCheck.h"
#include "panels/EditAmpsDialog.h"
#include "panels/SablinkDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace zok::processor_ui {

namespace {

// Item data of the two command entries in an amplifier combo. Amplifier entries carry their name
// as a string instead, and pageIsCommand tells the two kinds apart by type.
constexpr int pageNewAmplifierData = -1;
constexpr int pageEditAmplifiersData = -2;
constexpr double pageOwnAmplifierGain = 32.0;
constexpr double pageDefaultAmplifierGainMaximum = 50.0;
// Used for display only; the configuration holds metres. With the field's two decimals 10 m shows
// as 32.81 ft, and a save then stores 32.81 * 0.3048 = 10.000488 m, which shows as 32.81 ft again.
constexpr double pageFeetPerMetre = 3.28084;
constexpr double pageMetresPerFoot = 0.3048;
constexpr int pageDistanceDecimals = 2;
constexpr int pageGainDecimals = 1;
constexpr int pageHeaderWeight = 75;
constexpr int pageColumnCount = 6;
constexpr int pageDistanceColumn = 4;
const char* const pageAmplifierGainSuffix = "AmplifierGain";
const char* const pageSourceSelectSuffix = "SourceSelectSource";

// Six significant digits without trailing zeros, so 32.0 gives "32" and 0.775 gives "0.775".
QString pageNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString pageAmplifierText(const AmplifierSpec& amp)
{
    // One arg call with four strings fills the places in a single pass, so a "%2" inside an
    // amplifier's name stays as it is.
    return QStringLiteral("%1 (%2dB, %3W, %4ohm)")
        .arg(amp.name, pageNumber(amp.gain), pageNumber(amp.power), pageNumber(amp.impedance));
}

// The type is checked before the value, because an amplifier named "-1" would also convert to the
// number -1. The "None" entry has no data and so is no command.
bool pageIsCommand(const QVariant& data, int command)
{
    return data.userType() == QMetaType::Int && data.toInt() == command;
}

// The texts come from the Sablink file; the label shows rich text.
QString pageInfoText(const CSablink& configuration)
{
    // The notes drop out together with their separator when empty; the other three parts are shown
    // even without a value.
    QString text;
    if (!configuration.notes.isEmpty())
        text = SablinkConfigWidget::tr("<b>Notes:</b> %1").arg(configuration.notes.toHtmlEscaped()) +
               QStringLiteral(", ");
    text += SablinkConfigWidget::tr("<b>Focus Level:</b> %1").arg(configuration.focusLevel.toHtmlEscaped()) +
            QStringLiteral(", ") +
            SablinkConfigWidget::tr("<b>Author:</b> %1").arg(configuration.author.toHtmlEscaped()) +
            QStringLiteral(", ") +
            SablinkConfigWidget::tr("<b>Rev:</b> %1").arg(configuration.revision.toHtmlEscaped());
    return text;
}

QLabel* pageHeaderLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(pageHeaderWeight);
    label->setFont(font);
    return label;
}

// The item data is the channel, not the item's position: with 0 and 3 offered, "None" is item 0,
// channel 0 is item 1 and channel 3 is item 2. The entries follow the set's ascending order. A
// channel beyond the names gets an empty text.
void pageRebuildChannelCombo(QComboBox* combo, const std::set<int>& offered, const QStringList& names, int current)
{
    // Clearing and filling a combo changes its current index. Unblocked, that would start a save
    // while the rows are only partly rebuilt.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(SablinkConfigWidget::tr("None"), -1);
    for (int channel : offered)
        combo->addItem(channel >= 0 && channel < names.size() ? names[channel] : QString(), channel);
    // A current channel that is not among the items gives -1 from findData, which falls back to
    // "None" at item 0.
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
}

} // namespace

// The dialog must already have its channel names and distance limits, as the rows are filled from
// them here. The page is not in the dialog's tabs yet, so its own legs do not count as taken in
// this first fill; the dialog refreshes the pages once the tab is added.
SablinkConfigWidget::SablinkConfigWidget(const CSablink& sablink, SablinkDialog* owner)
    : dialog(owner), configuration(sablink), metric(isMetric())
{
    // Set before the build steps, which fetch this layout through layout() and cast it to
    // QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    buildTop();
    buildGrid();
    layout->addItem(new QSpacerItem(5, 5, QSizePolicy::Minimum, QSizePolicy::Expanding));
    warning = new QLabel(this);
    warning->setObjectName(QStringLiteral("labelWarning"));
    warning->setWordWrap(true);
    layout->addWidget(warning);
    // Comes last because it fills the combos and hands the warning label to the gain check.
    refreshFromConfiguration();
}

void SablinkConfigWidget::buildTop()
{
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    info = new QLabel(pageInfoText(configuration), this);
    info->setObjectName(QStringLiteral("labelInfo"));
    info->setTextFormat(Qt::RichText);
    info->setWordWrap(true);
    info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(info);
    deleteSablink = new QPushButton(tr("Delete"), this);
    deleteSablink->setObjectName(QStringLiteral("buttonDelete"));
    connect(deleteSablink, &QPushButton::clicked, this, &SablinkConfigWidget::handleDeleteSablinkClicked);
    top->addWidget(deleteSablink);
    static_cast<QVBoxLayout*>(layout())->addLayout(top);
}

// Grid row 0 holds the input, row 1 a gap, row 2 the headers, and the legs start at firstLegRow.
// The clone buttons sit in the last column, which has no header and does not stretch.
void SablinkConfigWidget::buildGrid()
{
    gridLayout = new QGridLayout;
    inputLabel = pageHeaderLabel(tr("Input"), this);
    gridLayout->addWidget(inputLabel, 0, 0);
    input = new QComboBox(this);
    input->setObjectName(QStringLiteral("comboInput"));
    gridLayout->addWidget(input, 0, 1);
    gridLayout->addItem(new QSpacerItem(10, 10), 1, 0);
    const QString headers[] = {tr("Leg Label"), tr("Assign To"), tr("Amp Type"), tr("Amp Gain"),
                               tr("Listening Distance")};
    for (int column = 0; column < int(std::size(headers)); ++column) {
        QLabel* header = pageHeaderLabel(headers[column], this);
        gridLayout->addWidget(header, 2, column);
        gridLayout->setColumnStretch(column, 1);
        if (column == pageDistanceColumn)
            distanceHeader = header;
    }
    gridLayout->setColumnStretch(pageColumnCount - 1, 0);
    // Rows are made for the largest number of legs, so cloning only has to show a row that already
    // exists.
    for (int row = 0; row < maxLegs; ++row)
        buildLegRow(row);
    connect(input, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SablinkConfigWidget::handleComboIndexChanged);
    // The distance column collapses when no leg has a listening distance. A clone takes
    // hasListDist from its source, so cloning cannot bring the column back into use.
    const bool anyDistance = std::any_of(configuration.legSetups.begin(), configuration.legSetups.end(),
                                         [](const SablinkLegSetup& leg) { return leg.hasListDist; });
    if (!anyDistance) {
        gridLayout->setColumnStretch(pageDistanceColumn, 0);
        distanceHeader->hide();
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(gridLayout);
}

// Must be called with rising row numbers, since the widgets are appended to the lists and found
// again by row. Object names count from 1: row 0 has "comboOutput1".
void SablinkConfigWidget::buildLegRow(int row)
{
    const QString suffix = QString::number(row + 1);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("labelLeg") + suffix);
    // The leg name is shown literally, even if it looks like markup.
    label->setTextFormat(Qt::PlainText);
    auto* output = new QComboBox(this);
    output->setObjectName(QStringLiteral("comboOutput") + suffix);
    auto* amplifier = new QComboBox(this);
    amplifier->setObjectName(QStringLiteral("comboAmp") + suffix);
    auto* gain = new QDoubleSpinBox(this);
    gain->setObjectName(QStringLiteral("spinAmpGain") + suffix);
    gain->setDecimals(pageGainDecimals);
    gain->setSuffix(tr("dB"));
    // Holds the gain at 0 until an amplifier raises the maximum.
    gain->setRange(0.0, 0.0);
    auto* distance = new QDoubleSpinBox(this);
    distance->setObjectName(QStringLiteral("spinDistance") + suffix);
    // The value is reported when the entry is finished, not at each key. Otherwise the save after
    // the first digit would rewrite the field while the user is still typing.
    distance->setKeyboardTracking(false);
    distance->setDecimals(pageDistanceDecimals);
    distance->setSuffix(metric ? tr("m") : tr("ft"));
    // Set before the signals are connected, so moving the initial value up to the minimum does not
    // start a save.
    distance->setRange(toDisplay(SablinkDialog::listeningDistanceMinimum()),
                       toDisplay(SablinkDialog::listeningDistanceMaximum()));
    auto* clone = new QPushButton(this);
    clone->setObjectName(QStringLiteral("buttonClone") + suffix);
    clone->setIcon(theme::icon(QStringLiteral("copy")));
    clone->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    clone->setToolTip(tr("Clone"));

    const int gridRow = firstLegRow + row;
    gridLayout->addWidget(label, gridRow, 0);
    gridLayout->addWidget(output, gridRow, 1);
    gridLayout->addWidget(amplifier, gridRow, 2);
    gridLayout->addWidget(gain, gridRow, 3);
    gridLayout->addWidget(distance, gridRow, pageDistanceColumn);
    gridLayout->addWidget(clone, gridRow, 5, Qt::AlignCenter);
    labels.push_back(label);
    outputs.push_back(output);
    amplifiers.push_back(amplifier);
    gains.push_back(gain);
    distances.push_back(distance);
    clones.push_back(clone);

    const bool hasLeg = std::size_t(row) < configuration.legSetups.size();
    if (hasLeg) {
        label->setText(configuration.legSetups[std::size_t(row)].legName);
        // This visibility is decided here and in handleCloneClicked; refreshRow leaves the
        // distance field out when it shows or hides a row.
        distance->setVisible(configuration.legSetups[std::size_t(row)].hasListDist);
    } else {
        for (QWidget* widget : std::initializer_list<QWidget*>{label, output, amplifier, gain, distance, clone})
            widget->hide();
    }
    // This connection has to stay ahead of the next one. Slots run in the order they were
    // connected, so the new channel is in the configuration before outputChannelChanged makes the
    // dialog work out the free outputs.
    connect(output, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SablinkConfigWidget::handleComboIndexChanged);
    connect(output, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SablinkConfigWidget::outputChannelChanged);
    connect(amplifier, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SablinkConfigWidget::handleComboIndexChanged);
    connect(gain, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &SablinkConfigWidget::handleValueChanged);
    connect(distance, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SablinkConfigWidget::handleValueChanged);
    connect(clone, &QPushButton::clicked, this, &SablinkConfigWidget::handleCloneClicked);
}

double SablinkConfigWidget::toDisplay(double metres) const
{
    return metric ? metres : metres * pageFeetPerMetre;
}

double SablinkConfigWidget::toMetres(double shown) const
{
    return metric ? shown : shown * pageMetresPerFoot;
}

// Without a processor the page behaves as for external amplifiers.
bool SablinkConfigWidget::hasOwnAmplifier() const
{
    return dialog->processor() && dialog->processor()->hasBuiltInAmplifier();
}

std::vector<int> SablinkConfigWidget::selectedOutputs() const
{
    std::vector<int> list;
    // isVisibleTo ignores whether the page itself is on screen, so rows with a leg also count
    // while another tab is current. isVisible would leave them out.
    for (const QComboBox* combo : outputs)
        if (combo->isVisibleTo(this) && combo->currentData().toInt() != -1)
            list.push_back(combo->currentData().toInt());
    return list;
}

// Falls back to 50 dB when there is no processor, no output, or no parameter with the expected
// suffix.
float SablinkConfigWidget::maxAmplifierGain() const
{
    TovraProcessor* processor = dialog->processor();
    TovraParamMap* map = processor ? processor->paramMap() : nullptr;
    int id = 0;
    if (!map || map->outputCount() == 0 || !map->output(0)->findParamBySuffix(QLatin1String(pageAmplifierGainSuffix), &id))
        return float(pageDefaultAmplifierGainMaximum);
    ProcParamI* parameter = map->output(0)->param(id);
    return parameter ? parameter->maximum().toFloat() : float(pageDefaultAmplifierGainMaximum);
}

// The amplifier combos are filled before the rows, because refreshRow looks up each leg's
// amplifier among their items. The gain check comes last so that it sees the final values. The
// free outputs are fetched once and shared by the rows.
void SablinkConfigWidget::refreshFromConfiguration()
{
    refreshInput();
    const std::set<int> free = dialog->freeOutputChannels();
    rebuildAmplifierCombos();
    for (int row = 0; row < maxLegs; ++row)
        refreshRow(row, free);
    runGainCheck();
}

void SablinkConfigWidget::refreshInput()
{
    std::set<int> offered = dialog->freeInputs();
    // The dialog leaves out this page's own input because the page holds it, so it is added back.
    // Zero means that no input is assigned.
    const int own = inputNumber(configuration.inputLetter);
    if (own != 0)
        offered.insert(own);
    const QStringList names = dialog->inputNames();
    const QSignalBlocker blocker(input);
    input->clear();
    input->addItem(tr("None"), -1);
    // Input numbers count from 1 and the names from 0: number 2 takes names[1]. "None" carries -1.
    for (int number : offered)
        input->addItem(number - 1 < names.size() ? names[number - 1] : QString(), number);
    input->setCurrentIndex(own != 0 ? std::max(0, input->findData(own)) : 0);
    // inputChosen returns to this index when the user declines the change.
    lastInputIndex = input->currentIndex();
}

void SablinkConfigWidget::refreshRow(int row, const std::set<int>& free)
{
    const std::size_t i = std::size_t(row);
    const bool hasLeg = i < configuration.legSetups.size();
    const QStringList names = dialog->outputNames();
    std::set<int> offered = free;
    const int channel = hasLeg ? configuration.legSetups[i].outputChannel : -1;
    // The leg's own channel counts as taken in the free set, since this page holds it. Without
    // adding it back, the combo would fall to "None" and the next save would drop the assignment.
    if (channel >= 0 && channel < names.size())
        offered.insert(channel);
    pageRebuildChannelCombo(outputs[i], offered, names, channel);
    for (QWidget* widget : std::initializer_list<QWidget*>{labels[i], outputs[i], amplifiers[i], gains[i], clones[i]})
        widget->setVisible(hasLeg);
    if (!hasLeg)
        return;
    const SablinkLegSetup& leg = configuration.legSetups[i];
    labels[i]->setText(leg.legName);
    QDoubleSpinBox* gain = gains[i];
    // Lowering the maximum can change the value too, so the blocker is needed before the range is
    // touched and not just around setValue.
    const QSignalBlocker gainBlocker(gain);
    if (hasOwnAmplifier()) {
        gain->setEnabled(false);
        // The range grows before the value is set, because a spin box clamps to its range: with
        // the initial maximum of 0 the gain would stay 0.
        gain->setMaximum(std::max(gain->maximum(), pageOwnAmplifierGain));
        gain->setValue(pageOwnAmplifierGain);
    } else {
        QComboBox* amplifier = amplifiers[i];
        if (!leg.ampName.isEmpty()) {
            // A name that the stored amplifier list lacks is not found, and the gain field then
            // keeps its earlier range and state.
            const int index = amplifier->findData(leg.ampName);
            if (index >= 0) {
                const QSignalBlocker blocker(amplifier);
                amplifier->setCurrentIndex(index);
                rememberedAmplifier[amplifier] = index;
                gain->setEnabled(true);
                // The amplifier's own gain is the upper limit; the leg's gain, set below, may be
                // smaller.
                gain->setMaximum(amplifierAt(leg.ampName).gain);
            }
        } else {
            gain->setEnabled(false);
            gain->setMaximum(0.0);
            gain->setPalette(distances.front()->palette());
        }
        gain->setValue(leg.ampGain);
    }
    const QSignalBlocker distanceBlocker(distances[i]);
    distances[i]->setValue(toDisplay(leg.listDist));
}

// Each combo keeps its selection by name, not by index, because the list may have changed since it
// was filled. A renamed amplifier is followed through the map; one that no longer exists falls
// back to "None".
void SablinkConfigWidget::rebuildAmplifierCombos(const QMap<QString, QString>& renames)
{
    if (hasOwnAmplifier()) {
        const QString model = productNameFromCode(dialog->processor()->productCode());
        for (QComboBox* combo : amplifiers) {
            const QSignalBlocker blocker(combo);
            combo->clear();
            // The single item has no data, so a save stores no amplifier name for the leg. The
            // dialog's validation does not ask for one when the processor has its own amplifier.
            combo->addItem(model);
            combo->setEnabled(false);
        }
        return;
    }
    const std::vector<AmplifierSpec> list = loadAmplifierList();
    for (QComboBox* combo : amplifiers) {
        QString name = combo->currentData().toString();
        if (renames.contains(name))
            name = renames.value(name);
        const QSignalBlocker blocker(combo);
        combo->clear();
        // With three amplifiers the items are "None" at 0, a separator at 1, the amplifiers at 2
        // to 4, a separator at 5, and the two commands at 6 and 7.
        combo->addItem(tr("None"));
        combo->insertSeparator(combo->count());
        for (const AmplifierSpec& amp : list)
            combo->addItem(pageAmplifierText(amp), amp.name);
        combo->insertSeparator(combo->count());
        combo->addItem(tr("<New...>"), pageNewAmplifierData);
        combo->addItem(tr("<Edit...>"), pageEditAmplifiersData);
        const int index = name.isEmpty() ? 0 : combo->findData(name);
        combo->setCurrentIndex(std::max(0, index));
        // The index may have moved with the list, so the one to return to after a command is
        // renewed as well.
        rememberedAmplifier[combo] = combo->currentIndex();
    }
}

void SablinkConfigWidget::runGainCheck()
{
    std::vector<AmpGainCheck::Row> rows;
    for (int row = 0; row < maxLegs; ++row)
        rows.push_back({amplifiers[std::size_t(row)], gains[std::size_t(row)]});
    AmpGainCheck(std::move(rows), warning).check(configuration.legSetups);
}

// Reads every leg's row, not just the edited one, so the widgets of all rows must be up to date
// when it is called. The refresh at the end blocks signals and so does not lead back here.
void SablinkConfigWidget::saveToConfiguration()
{
    configuration.inputLetter = inputLetter(input->currentData().toInt());
    for (std::size_t i = 0; i < configuration.legSetups.size() && i < std::size_t(maxLegs); ++i) {
        SablinkLegSetup& leg = configuration.legSetups[i];
        leg.legName = labels[i]->text();
        leg.outputChannel = outputs[i]->currentData().toInt();
        const AmplifierSpec amp = amplifierAt(amplifiers[i]->currentData().toString());
        // An empty name stands for no amplifier; the leg then gets a maximum gain of 0 and the
        // voltage and impedance of a default AmplifierSpec.
        const bool chosen = !amp.name.isEmpty();
        leg.ampName = chosen ? amp.name : QString();
        leg.ampGainMax = chosen ? amp.gain : 0.0;
        leg.ampVoltage = chosen ? amp.voltage : AmplifierSpec().voltage;
        leg.ampImpedance = chosen ? amp.impedance : AmplifierSpec().impedance;
        leg.ampGain = gains[i]->value();
        leg.listDist = toMetres(distances[i]->value());
    }
    refreshFromConfiguration();
}

void SablinkConfigWidget::setAirDistance(float distance, int output)
{
    for (std::size_t i = 0; i < outputs.size() && i < configuration.legSetups.size(); ++i) {
        if (outputs[i]->currentData().toInt() != output)
            continue;
        // Stored directly as well, because setValue sends no signal when the field already shows
        // this value. If the field does change, the save replaces this with the field's rounded
        // and clamped value.
        configuration.legSetups[i].listDist = distance;
        // The field's change saves and checks the page as an edit does.
        distances[i]->setValue(toDisplay(distance));
    }
}

// Serves the gain and distance fields alike. The value itself is not needed, since the save reads
// the widgets.
void SablinkConfigWidget::handleValueChanged(double)
{
    saveToConfiguration();
}

// Gives -1 for a control outside the list, which lets handleComboIndexChanged find out which kind
// of combo sent the signal.
int SablinkConfigWidget::rowOf(QObject* control, const std::vector<QComboBox*>& list) const
{
    const auto found = std::find(list.begin(), list.end(), control);
    return found == list.end() ? -1 : int(found - list.begin());
}

void SablinkConfigWidget::handleComboIndexChanged(int index)
{
    // The sender decides what happens, so this slot has an effect only when a combo's signal calls
    // it; a direct call finds no matching control.
    QObject* from = sender();
    if (from == input) {
        inputChosen();
        return;
    }
    if (const int row = rowOf(from, amplifiers); row >= 0) {
        amplifierChosen(row, index);
        return;
    }
    // Saving is enough here: the combo's second connection tells the dialog afterwards.
    if (rowOf(from, outputs) >= 0)
        saveToConfiguration();
}

// Used when the user picks an amplifier, so the gain starts at the amplifier's full value.
// refreshRow, in contrast, restores the gain stored in the leg.
void SablinkConfigWidget::showAmplifierGain(int row, const QString& name)
{
    QDoubleSpinBox* gain = gains[std::size_t(row)];
    const QSignalBlocker blocker(gain);
    const std::vector<AmplifierSpec> list = loadAmplifierList();
    const auto amp = std::find_if(list.begin(), list.end(), [&name](const AmplifierSpec& spec) {
        return !name.isEmpty() && spec.name == name;
    });
    if (amp == list.end()) {
        gain->setValue(0.0);
        gain->setEnabled(false);
        return;
    }
    gain->setEnabled(true);
    gain->setMaximum(amp->gain);
    gain->setValue(amp->gain);
}

// The two commands are entries of the combo itself, so choosing one has already moved the
// selection off the amplifier. Each path leaves a real entry selected again before the index is
// remembered and the page saved.
void SablinkConfigWidget::amplifierChosen(int row, int index)
{
    QComboBox* combo = amplifiers[std::size_t(row)];
    const QVariant data = combo->itemData(index);
    if (pageIsCommand(data, pageNewAmplifierData)) {
        addAmplifier(row, index);
    } else if (pageIsCommand(data, pageEditAmplifiersData)) {
        {
            const QSignalBlocker blocker(combo);
            // Goes back to the amplifier before the editor opens, because rebuildAmplifierCombos
            // reads the current item's data as the name to keep.
            combo->setCurrentIndex(rememberedAmplifier.value(combo));
        }
        EditAmpsDialog editor;
        editor.setGainMaximum(maxAmplifierGain());
        editor.exec();
        // Runs whatever way the editor was closed. It must come before the save below, which takes
        // the leg's new amplifier name from the rebuilt combo.
        rebuildAmplifierCombos(editor.renames());
    } else {
        showAmplifierGain(row, data.toString());
    }
    rememberedAmplifier[combo] = combo->currentIndex();
    saveToConfiguration();
}

// The index is that of the "new" command, so the added item goes in just before it. It is selected
// there only so that rebuildAmplifierCombos can read its name and find it again at its place in
// the stored list.
void SablinkConfigWidget::addAmplifier(int row, int index)
{
    QComboBox* combo = amplifiers[std::size_t(row)];
    // An unnamed amplifier of the usual values.
    AddEditAmpDialog editor(this, AmplifierSpec());
    editor.setGainMaximum(maxAmplifierGain());
    QStringList names;
    for (const AmplifierSpec& amp : loadAmplifierList())
        names << amp.name;
    editor.setExistingNames(names);
    // Stays in force through the rebuild below: the blocker used there restores the state it
    // found, which is blocked.
    const QSignalBlocker blocker(combo);
    if (editor.exec() != QDialog::Accepted) {
        combo->setCurrentIndex(rememberedAmplifier.value(combo));
        return;
    }
    const AmplifierSpec amp = editor.spec();
    // Stored before the rebuild, which loads the list anew.
    saveAmplifier(amp);
    combo->insertItem(index, pageAmplifierText(amp), amp.name);
    combo->setCurrentIndex(index);
    rebuildAmplifierCombos();
    QDoubleSpinBox* gain = gains[std::size_t(row)];
    const QSignalBlocker gainBlocker(gain);
    gain->setEnabled(true);
    gain->setMaximum(amp.gain);
    // The save in amplifierChosen reads this field, so the leg gets the new amplifier's gain and
    // not the previous one's.
    gain->setValue(amp.gain);
}

// Asks first if outputs without a loaded Sablink take their source from the chosen input. Those
// outputs are listed counting from 1, so map index 2 appears as "3".
void SablinkConfigWidget::inputChosen()
{
    const int chosen = input->currentData().toInt();
    QStringList users;
    TovraProcessor* processor = dialog->processor();
    TovraParamMap* map = processor ? processor->paramMap() : nullptr;
    for (int i = 0; map && i < map->outputCount(); ++i) {
        TovraChanMap& output = *map->output(i);
        int id = 0;
        QVariant source;
        if (output.isSablinkLoaded() || !output.findParamBySuffix(QLatin1String(pageSourceSelectSuffix), &id) ||
            !output.getParam(id, &source, ParamManagerI::FromProgram) || source.toInt() != chosen)
            continue;
        users << QString::number(i + 1);
    }
    if (!users.isEmpty()) {
        const QString name = input->currentText();
        const int answer = showSablinkWarning(
            this, tr("Input %1 already in use").arg(name),
            tr("This will unassign input %1 from any outputs to which it is currently assigned (%2).")
                .arg(name, users.join(QStringLiteral(", "))));
        if (answer != QMessageBox::Ok) {
            const QSignalBlocker blocker(input);
            // The configuration has not been touched yet, so putting the combo back undoes the
            // choice completely.
            input->setCurrentIndex(lastInputIndex);
            return;
        }
    }
    // Saved before the signal, because the dialog works out the free inputs from the
    // configurations.
    saveToConfiguration();
    emit inputChannelChanged();
}

// Appends a copy of the leg and also copies the source row's widgets, as the closing save reads
// the new leg back from its row. With two legs, cloning row 0 fills row 2. A full page is left as
// it is.
void SablinkConfigWidget::handleCloneClicked()
{
    const int row = int(std::find(clones.begin(), clones.end(), sender()) - clones.begin());
    std::vector<SablinkLegSetup>& legs = configuration.legSetups;
    if (legs.size() < std::size_t(maxLegs) && row < int(legs.size())) {
        SablinkLegSetup copy = legs[std::size_t(row)];
        // The copy starts without outputs, so that it does not claim the channel of its source.
        // Its output combo already stands at "None" from the last refresh of the unused row.
        copy.outputChannel = -1;
        copy.outputChannel2 = -1;
        legs.push_back(copy);
        if (legs.size() == std::size_t(maxLegs))
            for (QPushButton* button : clones)
                button->setEnabled(false);
        const std::size_t from = std::size_t(row);
        const std::size_t to = legs.size() - 1;
        labels[to]->setText(copy.legName);
        {
            const QSignalBlocker blocker(amplifiers[to]);
            // The index can be carried over because rebuildAmplifierCombos gives the amplifier
            // combos the same items.
            amplifiers[to]->setCurrentIndex(amplifiers[from]->currentIndex());
            rememberedAmplifier[amplifiers[to]] = amplifiers[to]->currentIndex();
        }
        {
            const QSignalBlocker blocker(gains[to]);
            gains[to]->setEnabled(gains[from]->isEnabled());
            // The maximum goes first, or the copied value would be clamped to the unused row's old
            // range.
            gains[to]->setMaximum(gains[from]->maximum());
            gains[to]->setValue(gains[from]->value());
        }
        {
            const QSignalBlocker blocker(distances[to]);
            distances[to]->setValue(distances[from]->value());
        }
        for (QWidget* widget : std::initializer_list<QWidget*>{labels[to], outputs[to], amplifiers[to], gains[to],
                                                              clones[to]})
            widget->show();
        // isHidden tells whether the field itself was hidden, regardless of whether the page is on
        // screen.
        distances[to]->setVisible(!distances[from]->isHidden());
    }
    saveToConfiguration();
}

// Only asks and reports; the dialog takes the page out of its tabs and deletes it later, as this
// method is still running when the signal arrives.
void SablinkConfigWidget::handleDeleteSablinkClicked()
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(
        QMessageBox::NoIcon, tr("Delete Sablink"),
        tr("Are you sure you want to delete the\nsablink \"%1\"?").arg(sablinkName()),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    if (box->exec() == QMessageBox::Ok)
        emit deleteRequested();
}

} // namespace zok::processor_ui
