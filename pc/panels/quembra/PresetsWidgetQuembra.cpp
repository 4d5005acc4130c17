/*
 * Shows the sablink of one amplifier channel and offers the choices for changing it, in two modes
 * that share the same option rows. refreshDisplay shows stored values as labels, while
 * showSpeakerOptions puts combos in their place; a model combo that is not hidden marks the
 * editing mode. Both call assignRows first, which gives the rows their option ids, and rowOption
 * then looks each id up in the record. Stored values come from the parameters in params, which,
 * like the data map, are listened to until detachProcessor lets go of them.
 */
#include "panels/quembra/PresetsWidgetQuembra.h"

#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "panels/PanelFont.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace zok::processor_ui {

namespace {

constexpr int presetsFormWidth = 245;
constexpr int presetsFormHeight = 314;
constexpr int presetsMaximumWidth = 190;
constexpr int presetsTitlePoints = 12;
constexpr int presetsSmallTitlePoints = 10;
constexpr int presetsLowDpi = 100;
constexpr int presetsBoldWeight = 75;
constexpr int presetsHighlightMargin = 9;
// Model names come from the amplifier: their combo asks for no more width than this
// and takes what the panel has.
constexpr int presetsComboCharacters = 4;
const char* const presetsHighlightStyle =
    "QWidget#widgetEditButtonContainer{background-color:#F0B010;border-radius:10%;}";
const char* const presetsWarningImage = ":/images/warningSymbol.png";

// The option rows in their order: the id, the widget names' suffix, the form's
// title and the grid row.
struct PresetsRowForm
{
    int id;
    const char* suffix;
    const char* title;
    int gridRow;
};
// The array order is the order in which assignRows hands out options, while gridRow sets the place
// on screen: the Parallel row comes last here but stands in grid row 2, above HPF in row 3. The
// titles are starting texts, replaced by the option's name or "Unused" when a row is shown.
constexpr std::array<PresetsRowForm, 5> presetsRowForms = {{
    {0, "0", "HPF", 3},
    {1, "1", "Size", 5},
    {2, "2", "Voicing", 6},
    {3, "3", "Air Loss", 7},
    {PresetsWidgetQuembra::countOptionId, "C", "Parallel", 2},
}};

// Channels are lettered in these paths: channel 2 turns "speaker_id_Ch%1" into "speaker_id_ChC".
QString presetsParameterPath(const char* pattern, int channel)
{
    return QString::fromLatin1(pattern).arg(QChar('A' + channel));
}

QLabel* presetsLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Undoes the bold font a child inherits from widgetPreset, so that the row titles stay bold while
// the values beside them do not.
void presetsNormalWeight(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(false);
    widget->setFont(font);
}

} // namespace

// Without a processor no form is built and no listener is added. Later methods test labelTitle or
// another widget pointer to learn whether there is a form to work on.
PresetsWidgetQuembra::PresetsWidgetQuembra(QuembraProcessor* quembra, QWidget* parent)
    : ProcWidget(parent), processor(quembra)
{
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    if (!processor)
        return;
    map = processor->dataMap();
    processor->addListener(this);
    if (map)
        map->addListener(this);
    // The unit and the font come before the form: option texts are made for the current unit, and
    // buildForm copies the panel's font into the Apply button.
    metric = isMetric();
    useInterfaceFont(this);
    buildForm();
    for (int c = 0; c < channelCount; ++c) {
        ChannelPresetParams& channel = params[std::size_t(c)];
        if (!map)
            continue;
        // The count and the speaker id use a channel letter, the sections a channel number:
        // section 1 of channel 2 is "spkr/preset/2/section#1_preset_index". A parameter the map
        // does not know stays null and is skipped from then on.
        channel.speakerCount = map->getParameter(presetsParameterPath("spkr/devices/nr_of_speakers_Ch%1", c));
        channel.speakerId = map->getParameter(presetsParameterPath("spkr/devices/speaker_id_Ch%1", c));
        for (int s = 0; s < ChannelPresetParams::sectionCount; ++s)
            channel.sections[std::size_t(s)] =
                map->getParameter(QStringLiteral("spkr/preset/%1/section#%2_preset_index").arg(c).arg(s));
        for (QuembraParameter* parameter : {channel.speakerCount, channel.speakerId})
            if (parameter)
                parameter->addListener(this);
        for (QuembraParameter* parameter : channel.sections)
            if (parameter)
                parameter->addListener(this);
    }
    connect(buttonApply, &QPushButton::clicked, this, &PresetsWidgetQuembra::onEditButtonClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &PresetsWidgetQuembra::onEditCancelled);
    connect(comboSpeakerModel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PresetsWidgetQuembra::onSpeakerModelChanged);
    // Filling the combo ends on "None", which hides the option area, so refreshDisplay has to
    // follow to bring back what the channel stores. The same pair runs in this order in setChannel
    // and nodeChanged.
    fillSpeakerModels();
    refreshDisplay();
    setMaximumWidth(int(dpiScale(presetsMaximumWidth)));
    WorkspaceSettings::instance()->addChangeListener(this);
    // Set only once the listener is in place, so that the destructor does not try to remove one
    // that was never added.
    settingsRegistered = true;
}

PresetsWidgetQuembra::~PresetsWidgetQuembra()
{
    if (settingsRegistered)
        if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
            settings->removeChangeListener(this);
    detachProcessor();
}

// Runs both on removal of the processor and from the destructor. A second call finds processor
// null and only clears pointers, so the two can follow each other.
void PresetsWidgetQuembra::detachProcessor()
{
    // The parameters and the data map go with their processor.
    if (!processor) {
        params = {};
        map = nullptr;
        return;
    }
    // Listeners are removed while the processor still holds its parameters and map, and only then
    // are the pointers cleared. Afterwards dataMap gives null and storedValue gives 0, so the form
    // can stay on screen without reading anything that has gone.
    for (ChannelPresetParams& channel : params) {
        for (QuembraParameter* parameter : {channel.speakerCount, channel.speakerId})
            if (parameter)
                parameter->removeListener(this);
        for (QuembraParameter* parameter : channel.sections)
            if (parameter)
                parameter->removeListener(this);
        channel = ChannelPresetParams();
    }
    if (map)
        map->removeListener(this);
    processor->removeListener(this);
    map = nullptr;
    processor = nullptr;
}

// Creates the widgets of both modes side by side: each option row holds a combo and a value label
// in one container, and the model has a combo above a label. Which of them can be seen is left to
// refreshDisplay and showSpeakerOptions.
void PresetsWidgetQuembra::buildForm()
{
    setObjectName(QStringLiteral("PresetsWidgetQuembra"));
    setWindowTitle(QStringLiteral("Form"));
    resize(presetsFormWidth, presetsFormHeight);
    auto* outer = new QVBoxLayout(this);

    auto* titleRow = new QWidget(this);
    titleRow->setObjectName(QStringLiteral("widget_3"));
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    labelTitle = presetsLabel("labelTitle", tr("Output Settings"), titleRow);
    QFont titleFont = labelTitle->font();
    // A screen of 96 dpi is below the limit of 100 and gets the 10 point title; from 100 dpi on it
    // has 12 points.
    titleFont.setPointSize(screenLogicalDpi < presetsLowDpi ? presetsSmallTitlePoints : presetsTitlePoints);
    titleFont.setWeight(presetsBoldWeight);
    labelTitle->setFont(titleFont);
    titleLayout->addWidget(labelTitle);
    outer->addWidget(titleRow);

    auto* model = new QWidget(this);
    model->setObjectName(QStringLiteral("widgetSpeakerModel"));
    auto* modelGrid = new QGridLayout(model);
    modelGrid->setContentsMargins(0, 0, 0, 0);
    QLabel* modelTitle = presetsLabel("labelSpeakerModelTitle", tr("Speaker Model"), model);
    QFont bold = modelTitle->font();
    bold.setWeight(presetsBoldWeight);
    modelTitle->setFont(bold);
    modelGrid->addWidget(modelTitle, 0, 0);
    comboSpeakerModel = new QComboBox(model);
    comboSpeakerModel->setObjectName(QStringLiteral("comboBoxSpeakerModel"));
    comboSpeakerModel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboSpeakerModel->setMinimumContentsLength(presetsComboCharacters);
    modelGrid->addWidget(comboSpeakerModel, 1, 0, 1, 2);
    labelSpeakerModel = presetsLabel("labelSpeakerModel", tr("None"), model);
    modelGrid->addWidget(labelSpeakerModel, 2, 0, 1, 2);
    outer->addWidget(model);

    widgetWarn = new QWidget(this);
    widgetWarn->setObjectName(QStringLiteral("widgetWarn"));
    auto* warnLayout = new QHBoxLayout(widgetWarn);
    warnLayout->setContentsMargins(0, 0, 0, 0);
    labelWarnSym = presetsLabel("labelWarnSym", QString(), widgetWarn);
    labelWarnSym->setScaledContents(false);
    labelWarnText = presetsLabel("labelWarnText", QStringLiteral("TextLabel"), widgetWarn);
    labelWarnText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelWarnText->setWordWrap(true);
    warnLayout->addWidget(labelWarnSym);
    warnLayout->addWidget(labelWarnText, 1);
    outer->addWidget(widgetWarn);

    widgetPreset = new QWidget(this);
    widgetPreset->setObjectName(QStringLiteral("widgetPreset"));
    // Set on the container so that the heading and the row titles inherit it; the combos and
    // values are put back to normal weight one by one.
    widgetPreset->setFont(bold);
    auto* presetGrid = new QGridLayout(widgetPreset);
    presetGrid->setObjectName(QStringLiteral("gridLayout_2"));
    presetGrid->setContentsMargins(0, 0, 0, 0);
    labelSablinkSettings = presetsLabel("labelSablinkSettings", tr("Sablink Settings"), widgetPreset);
    presetGrid->addWidget(labelSablinkSettings, 0, 0, 1, 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PresetsRowForm& form = presetsRowForms[i];
        PresetOptionRow& row = rows[i];
        // A starting id only: assignRows replaces it to suit the record being shown.
        row.id = form.id;
        const QString suffix = QLatin1String(form.suffix);
        row.title = new QLabel(tr(form.title), widgetPreset);
        row.title->setObjectName(QStringLiteral("labelTitleOpt") + suffix);
        row.container = new QWidget(widgetPreset);
        row.container->setObjectName(QStringLiteral("widgetOpt") + suffix);
        auto* rowLayout = new QHBoxLayout(row.container);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        row.combo = new QComboBox(row.container);
        row.combo->setObjectName(QStringLiteral("comboBoxOpt") + suffix);
        row.combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        presetsNormalWeight(row.combo);
        row.value = new QLabel(QStringLiteral("TextLabel"), row.container);
        row.value->setObjectName(QStringLiteral("labelOpt") + suffix);
        presetsNormalWeight(row.value);
        rowLayout->addWidget(row.combo, 1);
        rowLayout->addWidget(row.value, 1);
        presetGrid->addWidget(row.title, form.gridRow, 0);
        presetGrid->addWidget(row.container, form.gridRow, 1);
    }
    presetGrid->setColumnStretch(1, 1);
    outer->addWidget(widgetPreset);

    auto* buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("widgetButtonBar"));
    auto* barLayout = new QHBoxLayout(buttonBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addSpacerItem(new QSpacerItem(80, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    editContainer = new QWidget(buttonBar);
    editContainer->setObjectName(QStringLiteral("widgetEditButtonContainer"));
    auto* editLayout = new QHBoxLayout(editContainer);
    editLayout->setObjectName(QStringLiteral("horizontalLayoutEditContainer"));
    editLayout->setContentsMargins(0, 0, 0, 0);
    buttonApply = new QPushButton(tr("Apply"), editContainer);
    buttonApply->setObjectName(QStringLiteral("pushButtonApply"));
    // Its container's style sheet comes and goes; the button keeps the panel's font.
    buttonApply->setFont(font());
    editLayout->addWidget(buttonApply);
    barLayout->addWidget(editContainer);
    buttonCancel = new QPushButton(tr("Cancel"), buttonBar);
    buttonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    barLayout->addWidget(buttonCancel);
    outer->addWidget(buttonBar);
}

// Goes through processor because the map does not outlive it: once the processor is null, the
// stored map pointer must not be handed out.
QuembraDataMap* PresetsWidgetQuembra::dataMap() const
{
    return processor ? map : nullptr;
}

bool PresetsWidgetQuembra::isEditing() const
{
    // isHidden reports the combo's own hide state. isVisible would also turn false when a parent
    // is hidden, and the panel would seem to leave editing as soon as its page was covered.
    return comboSpeakerModel && !comboSpeakerModel->isHidden();
}

bool PresetsWidgetQuembra::hasSpeakerModel(int channel) const
{
    if (channel < 0 || channel >= channelCount)
        return false;
    const QuembraParameter* id = params[std::size_t(channel)].speakerId;
    // Id 0 means no model, the same value that the "None" entry of the model combo carries.
    return id && id->value().toInt() != 0;
}

void PresetsWidgetQuembra::setChannel(AudioChannelInfo channel)
{
    detachData();
    if (!labelTitle)
        return;
    // An edit under way is dropped before current changes, so the panel goes back to display mode
    // for the old channel first.
    if (isEditing())
        refreshDisplay();
    current = channel;
    // The models a channel can take depend on where it sits.
    fillSpeakerModels();
    refreshDisplay();
}

void PresetsWidgetQuembra::releaseChannel()
{
    detachData();
}

// The record the channel uses now, as opposed to selectedSpeaker, which gives the one picked in
// the combo. The result is null for a channel out of range or when there is no map.
const QuembraSablinkRecord* PresetsWidgetQuembra::recordOf(int channel) const
{
    QuembraDataMap* data = dataMap();
    if (!data || channel < 0 || channel >= channelCount)
        return nullptr;
    return data->channelSablink(AudioChannelInfo::input(channel).bits);
}

const QuembraSablinkRecord* PresetsWidgetQuembra::selectedSpeaker() const
{
    QuembraDataMap* data = dataMap();
    // "None" and a combo without a current entry both give 0, which yields no record.
    const int id = comboSpeakerModel ? comboSpeakerModel->currentData().toInt() : 0;
    return data && id != 0 ? data->sablinkLibrary().find(id) : nullptr;
}

const SpeakerSection* PresetsWidgetQuembra::optionOf(const QuembraSablinkRecord* record, int id) const
{
    if (!record || !record->source)
        return nullptr;
    // Options are matched by their index field, not by their place in the list. The result points
    // into the record's own sections and is good only as long as those stay as they are.
    for (const SpeakerSection& section : record->source->sections)
        if (section.index == id)
            return &section;
    return nullptr;
}

const SpeakerSection* PresetsWidgetQuembra::rowOption(const QuembraSablinkRecord* record,
                                                      const PresetOptionRow& row) const
{
    // A negative id marks a row left empty by assignRows. A speaker count with fewer than two
    // entries leaves nothing to choose, so it is treated as absent and its row reads "Unused".
    const SpeakerSection* option = row.id < 0 ? nullptr : optionOf(record, row.id);
    if (option && row.id == countOptionId && option->items.size() < 2)
        return nullptr;
    return option;
}

int PresetsWidgetQuembra::storedValue(int channel, int id) const
{
    if (channel < 0 || channel >= channelCount)
        return 0;
    const ChannelPresetParams& channelParams = params[std::size_t(channel)];
    const QuembraParameter* parameter = nullptr;
    // The count has a parameter of its own and is tested before the section range. An unknown id,
    // a channel out of range or a missing parameter gives 0, which a caller cannot tell from a
    // stored 0.
    if (id == countOptionId)
        parameter = channelParams.speakerCount;
    else if (id >= 0 && id < ChannelPresetParams::sectionCount)
        parameter = channelParams.sections[std::size_t(id)];
    return parameter ? parameter->value().toInt() : 0;
}

// Offers "None" and the library's records for the current channel, sorted by their text, then
// shows the options that belong to the selected entry.
void PresetsWidgetQuembra::fillSpeakerModels()
{
    if (!comboSpeakerModel)
        return;
    {
        // Clearing and refilling would otherwise run onSpeakerModelChanged on a half-filled list.
        const QSignalBlocker blocker(comboSpeakerModel);
        comboSpeakerModel->clear();
        comboSpeakerModel->addItem(tr("None"), 0);
        std::vector<std::pair<QString, const QuembraSablinkRecord*>> offered;
        if (QuembraDataMap* data = dataMap()) {
            // True for the first channel of each group of four. Index 4 gives 4 & 3 = 0 and is
            // offered records of mode 4; index 5 gives 1 and has them left out.
            const bool groupStart = (current.index() & 3) == 0;
            for (const auto& [id, record] : data->sablinkLibrary().records())
                if (groupStart || record->mode != 4)
                    offered.emplace_back(record->displayText(), record.get());
        }
        // Sorting comes before the "* " mark is added, so marked entries stand in their
        // alphabetical place. Records with equal texts keep the library's order.
        std::stable_sort(offered.begin(), offered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        auto* items = qobject_cast<QStandardItemModel*>(comboSpeakerModel->model());
        for (const auto& [text, record] : offered) {
            const bool ampOnly = record->origin == QuembraSablinkRecord::DeviceOnly;
            comboSpeakerModel->addItem(ampOnly ? QStringLiteral("* ") + text : text, record->id);
            // Records known only to the amplifier are listed but cannot be picked. The entry just
            // added is the last one, hence count() - 1.
            if (ampOnly && items)
                items->item(comboSpeakerModel->count() - 1)->setEnabled(false);
        }
    }
    // Adding the first item to an empty combo makes it current, so the index is normally already 0
    // and no change would be signalled. The options are then updated directly; with "None"
    // selected this hides the option area.
    if (comboSpeakerModel->currentIndex() != 0)
        comboSpeakerModel->setCurrentIndex(0);
    else
        showSpeakerOptions(selectedSpeaker(), 0);
}

void PresetsWidgetQuembra::setEditHighlight(bool on)
{
    if (!editContainer)
        return;
    // The container's fill shows only around the button, so the margin of 9 pixels is what makes
    // the highlight visible. Without it the button fills the container.
    const int margin = on ? presetsHighlightMargin : 0;
    editContainer->layout()->setContentsMargins(margin, margin, margin, margin);
    editContainer->setStyleSheet(on ? QLatin1String(presetsHighlightStyle) : QString());
}

// Puts the panel in display mode, whatever it showed before: the button reads "Edit", Cancel and
// the model combo go, and the labels show the channel's stored record.
void PresetsWidgetQuembra::refreshDisplay()
{
    if (!labelTitle)
        return;
    buttonApply->setText(tr("Edit"));
    buttonApply->show();
    buttonCancel->hide();
    const QuembraSablinkRecord* record = recordOf(current.index());
    widgetPreset->setVisible(record);
    comboSpeakerModel->hide();
    labelSpeakerModel->show();
    labelSpeakerModel->setText(record ? record->displayText() : tr("None"));
    // A channel without a sablink has its Edit button highlighted.
    setEditHighlight(!record);
    if (record && record->origin == QuembraSablinkRecord::DeviceOnly) {
        // The label starts as "TextLabel", so the picture is loaded and scaled to the height of a
        // row title on the first warning. While the text begins with "Amp" both are kept.
        if (!labelWarnText->text().startsWith(QLatin1String("Amp"))) {
            const QPixmap picture{QString::fromLatin1(presetsWarningImage)};
            labelWarnSym->setPixmap(picture.scaledToHeight(rows[0].title->sizeHint().height(),
                                                           Qt::SmoothTransformation));
            labelWarnText->setText(tr("Amp only sablink. Consider upgrading the amplifier or Sonoplexis."));
        }
        widgetWarn->show();
        // The option area was made visible above because a record exists, but the options of an
        // amplifier-only sablink are not shown.
        widgetPreset->hide();
        return;
    }
    widgetWarn->hide();
    if (!record)
        return;
    // The rows may still hold the ids of another record, so they are assigned before any option is
    // looked up.
    assignRows(record);
    for (const PresetOptionRow& row : rows) {
        row.combo->hide();
        row.title->show();
        row.container->show();
        row.value->show();
        showRowValue(row, rowOption(record, row));
    }
}

void PresetsWidgetQuembra::showRowValue(const PresetOptionRow& row, const SpeakerSection* option)
{
    if (!option) {
        row.title->setText(tr("Unused"));
        row.value->clear();
        return;
    }
    row.title->setText(optionTitleText(option->name));
    // The stored value is an index into the option's items; optionValueText turns it into text for
    // the current unit.
    row.value->setText(optionValueText(*option, storedValue(current.index(), row.id), metric, nullptr));
}

// Decides which option each row shows: those with a known name first, in slot order, then the
// others by id. With 0 = "Voicing", 1 = "HPF" and 2 = some other name, the rows receive the ids 1,
// 0, 2. The rows after them fall back to the ids of their forms.
void PresetsWidgetQuembra::assignRows(const QuembraSablinkRecord* record)
{
    static const std::array<const char*, 5> slotNames = {"Model", "HPF", "Voicing", "Size", "Air Loss"};
    std::array<const SpeakerSection*, 5> named{};
    std::vector<const SpeakerSection*> others;
    // The amplifier stores a value for the first four options only: an option past
    // them would offer a choice that Apply drops, and could push the speaker count out
    // of its row.
    const int optionCount = record && record->source ? int(record->source->sections.size()) : 0;
    for (int id = 0; id < std::min(optionCount, ChannelPresetParams::sectionCount); ++id) {
        const SpeakerSection* option = optionOf(record, id);
        if (!option)
            continue;
        int slot = -1;
        for (std::size_t s = 0; s < slotNames.size(); ++s)
            if (option->name == QLatin1String(slotNames[s]))
                slot = int(s);
        // LPF shares the slot of HPF. If a record has both, the one with the lower id takes the
        // slot and the other joins the unnamed options behind it.
        if (option->name == QLatin1String("LPF"))
            slot = 1;
        if (slot >= 0 && !named[std::size_t(slot)])
            named[std::size_t(slot)] = option;
        else
            others.push_back(option);
    }
    std::vector<int> ordered;
    for (const SpeakerSection* option : named)
        if (option)
            ordered.push_back(option->index);
    for (const SpeakerSection* option : others)
        ordered.push_back(option->index);
    // Rows past the options keep their own ids, unless an option took that id
    // already: then they show nothing rather than a second copy of it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < ordered.size()) {
            rows[i].id = ordered[i];
            continue;
        }
        // If a record with three sections has the indexes 0, 2 and 3, the loop above finds only 0
        // and 2. Row 2 would then repeat option 2 and gets -1 instead.
        const int own = presetsRowForms[i].id;
        rows[i].id = std::find(ordered.begin(), ordered.end(), own) == ordered.end() ? own : -1;
    }
}

// Entry i of the combo is item i of the option, the same numbering that stored values and defaults
// use, so an index can be passed between them unchanged.
void PresetsWidgetQuembra::fillRowCombo(const PresetOptionRow& row, const SpeakerSection& option)
{
    const QSignalBlocker blocker(row.combo);
    row.combo->clear();
    for (int i = 0; i < int(option.items.size()); ++i) {
        QVariant data;
        const QString text = optionValueText(option, i, metric, &data);
        row.combo->addItem(text, data);
    }
}

// The editing counterpart of the row loop in refreshDisplay: fills a combo for each option of the
// record and selects a starting entry. A null record hides the whole option area.
void PresetsWidgetQuembra::showSpeakerOptions(const QuembraSablinkRecord* record, int countEntry)
{
    if (!widgetPreset)
        return;
    widgetPreset->setVisible(record);
    if (!record)
        return;
    const bool hasOptions = record->source && !record->source->sections.empty();
    labelSablinkSettings->setText(hasOptions ? tr("Sablink Settings") : tr("Sablink Settings (Defaults)"));
    assignRows(record);
    // Stored values have a meaning only for the sablink they were stored with. If the record is
    // the channel's own, the combos start from them; for a different one they start from the
    // option's defaults.
    const bool currentRecord = record == recordOf(current.index());
    for (const PresetOptionRow& row : rows) {
        const SpeakerSection* option = rowOption(record, row);
        row.title->show();
        row.container->show();
        if (!option) {
            row.title->setText(tr("Unused"));
            row.combo->hide();
            row.value->show();
            row.value->clear();
            continue;
        }
        row.title->setText(optionTitleText(option->name));
        row.combo->show();
        row.value->hide();
        fillRowCombo(row, *option);
        const int entries = row.combo->count();
        int start = 0;
        if (row.id == countOptionId) {
            row.combo->setEnabled(entries > 1);
            // The count shows the entry the channel stores, so that an unchanged
            // Apply writes what was there.
            start = qBound(0, countEntry, entries - 1);
        } else {
            row.combo->setEnabled(true);
            start = currentRecord ? storedValue(current.index(), row.id) : option->defaultValue;
            // A value the option has no entry for, such as 7 with three entries, falls back to the
            // first one.
            if (start < 0 || start >= entries)
                start = 0;
        }
        const QSignalBlocker blocker(row.combo);
        row.combo->setCurrentIndex(start);
    }
}

// Rewrites the lengths after a change of unit and leaves the other options alone. The caller must
// have updated metric first, since the texts are made from it.
void PresetsWidgetQuembra::unitsChanged()
{
    if (!labelTitle)
        return;
    const bool editing = isEditing();
    // While editing, the rows belong to the model picked in the combo, which need not be the one
    // the channel uses.
    const QuembraSablinkRecord* record = editing ? selectedSpeaker() : recordOf(current.index());
    for (const PresetOptionRow& row : rows) {
        const SpeakerSection* option = rowOption(record, row);
        if (!option)
            continue;
        const QString& unit = option->units;
        if (unit.compare(QLatin1String("m"), Qt::CaseInsensitive) != 0
            && unit.compare(QLatin1String("ft"), Qt::CaseInsensitive) != 0)
            continue;
        if (!editing) {
            showRowValue(row, option);
            continue;
        }
        if (row.title->isHidden())
            continue;
        // Only the texts are replaced. Refilling the combo would lose the entry the user has
        // selected.
        for (int i = 0; i < row.combo->count(); ++i)
            row.combo->setItemText(i, optionValueText(*option, i, metric, nullptr));
    }
}

void PresetsWidgetQuembra::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!processor)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source == processor.data()) {
        // The notice is the moment to unregister, while the processor and its parameters can still
        // be reached.
        detachProcessor();
        return;
    }
    // A changed map may hold other records, so the model list is rebuilt before the display.
    // refreshDisplay also ends an edit that was under way.
    if (notice.kind == node::BaseNode::Notice::Changed && map && notice.source == map) {
        fillSpeakerModels();
        refreshDisplay();
    }
}

void PresetsWidgetQuembra::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != WorkspaceSettings::existingInstance())
        return;
    const bool now = isMetric();
    // The settings report other changes through the same callback; without a new unit there is
    // nothing to redraw.
    if (now == metric)
        return;
    metric = now;
    unitsChanged();
}

void PresetsWidgetQuembra::valueChanged(int parameterId, const QVariant&)
{
    // While editing, a refresh would replace the combos and the user's choices with the stored
    // values. The range check also protects the index into params below.
    if (isEditing() || current.index() < 0 || current.index() >= channelCount)
        return;
    const ChannelPresetParams& channel = params[std::size_t(current.index())];
    // The panel listens to the parameters of all channels, so the id is compared with those of the
    // channel on display and changes elsewhere cause no redraw.
    bool ours = (channel.speakerCount && channel.speakerCount->id() == parameterId)
                || (channel.speakerId && channel.speakerId->id() == parameterId);
    for (const QuembraParameter* section : channel.sections)
        ours = ours || (section && section->id() == parameterId);
    if (ours)
        refreshDisplay();
}

} // namespace zok::processor_ui
