/*
 * Runs the control column of one amplifier output: source, EQ switch, preset, delay and polarity.
 * bindParameters() ties each control to a parameter of the channel; user actions go through the
 * on...() slots to the parameters, and valueChanged() brings parameter changes back to the
 * controls. Lists are refilled with their signals blocked, so that showing a value is not taken
 * for a user's choice. The source list depends on the STEREO flags of the zone pairs, so it is
 * rebuilt when the source or one of those flags changes. The constructor creates the polarity
 * button before binding, because binding already shows a value on it.
 */
#include "panels/haverstrand/HvOutputWidget.h"

#include "ui_HvOutputChannelWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/BoxyWidget.h"
#include "panels/ProcessorButtons.h"
#include "panels/haverstrand/HvLinkGroupTag.h"
#include "panels/haverstrand/HvLinkTagFollower.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

namespace zok::processor_ui {

namespace {

const char* const hvOutputSwitchSizingText = "Enable";
// Stands in for a preset that names no mode, and is what the output returns to when its preset is
// cleared.
const char* const hvOutputDefaultMode = "8R";
// Makes the popup a scrolling list; in styles that open it like a menu, Qt ignores the maximum
// number of visible items.
const char* const hvOutputPresetsStyle = "QComboBox{combobox-popup:0;}";
constexpr int hvOutputMaxVisiblePresets = 16;
// The zones whose STEREO flag joins them with the next one: A, C, E and G.
const char* const hvOutputPairZones[] = {"ZONE-A", "ZONE-C", "ZONE-E", "ZONE-G"};
// Only the pairs A+B and C+D carry a channel choice.
constexpr int hvOutputChannelPairs = 2;
constexpr int hvOutputFewZones = 4;

// How a delay is shown in one unit. The parameter's seconds are multiplied by secondsScale, so
// 0.25 s appears as 250 with the scale of 1000 for milliseconds.
struct HvDelayFormat
{
    const char* suffix;
    int decimals;
    double step;
    float secondsScale;
};

// By unit list index. The step of 0.1 is the single-precision value, widened.
const HvDelayFormat hvDelayFormats[] = {
    {"ms", 2, double(0.1f), 1000.0f},
    {"ft", 1, double(0.1f), HvOutputWidget::speedOfSoundFeet},
    {"m", 2, double(0.1f), HvOutputWidget::speedOfSoundMeters},
    {"", 0, 1.0, HvOutputWidget::sampleRate},
};

// Tells whether the delay may be scaled as seconds; a delay in another unit, or without a
// definition, is shown with a scale of 1.
bool hvIsSecondsDelay(const HvParameter* delay)
{
    return delay && delay->definition() && delay->definition()->unit == HvPDFParameter::SecondsUnit;
}

QString hvZoneLetter(int index)
{
    return QString(QChar(ushort('A' + index)));
}

} // namespace

HvOutputWidget::HvOutputWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, false), form(std::make_unique<Ui::HvOutputChannelWidget>())
{
    form->setupUi(this);
    if (logicalDpiX() < lowDpi)
        form->verticalLayout->setSpacing(lowDpiSpacing);
    for (QWidget* row : {form->widgetSource, form->widgetEQ, form->widgetPreset, form->widgetDelay})
        replaceSpacerWithBoxyWidget(form->verticalLayout, row);
    polarity = new PolarityButton(PolarityButton::PlusMinusKind);
    polarity->setObjectName(QStringLiteral("buttonPolarity"));
    form->horizontalLayoutPolarity->addWidget(polarity, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Up to the width of "Enable" each, narrower where the column needs it: two fixed
    // widths ran past the box beside the label.
    styleButtonGroup({form->buttonEnableEQ, form->buttonShowEQ}, 0, QLatin1String(hvOutputSwitchSizingText), 0, false);
    bindParameters();
    // The follower receives the tag's pointer, so the tag is made first. Index 0 puts it to the
    // left of the polarity button.
    tag = new HvLinkGroupTag;
    form->horizontalLayoutPolarity->insertWidget(0, tag);
    follower = std::make_unique<HvLinkTagFollower>(processor, channel, tag);
    connect(form->buttonShowEQ, &QAbstractButton::clicked, this, &HvOutputWidget::onShowEQClicked);
    updateDelayInfo();
    updateSourceList();
    follower->updateLinkTag();
    setFocus();
}

// Defined here, where the form's generated class is complete, as unique_ptr needs the full type to
// delete it.
HvOutputWidget::~HvOutputWidget() = default;

// Binds what the processor offers. Without a data map the parameter controls stay unbound and the
// preset list holds just its "---" entry; without a processor the preset list is not filled
// either.
void HvOutputWidget::bindParameters()
{
    HaverstrandProcessor* hv = processor();
    HaverstrandDataMap* map = hv ? hv->dataMap() : nullptr;
    const HvChannelInfo ch = channel();
    if (map) {
        const auto key = [&](const char* name) { return map->getChannelParameter(ch, QLatin1String(name)); };
        HvParameter* delay = key("DELAY.TIME");
        // Feet and samples show the delay rounded; showing it must not change it.
        delayBinding.writesRounded = false;
        delayBinding.bind(delay, form->doubleSpinBoxDelay, 2, QStringLiteral("ms"),
                          hvIsSecondsDelay(delay) ? hvDelayFormats[DelayMilliseconds].secondsScale : 1.0f, 1.0);
        // The same parameter is held twice: the binding serves the spin box, and this handle
        // brings changes to valueChanged() for the text with all four units.
        delayHandle.reset(delay, this);
        delaySwitchBinding.setParameter(key("DELAY.BYPASS"));
        delaySwitchBinding.setButton(form->checkBoxDelay);
        // The parameters say "bypassed" while the switches say "on", so both bypass bindings are
        // inverted. The inversion is set before refresh(), which then shows the right state.
        delaySwitchBinding.inverted = true;
        delaySwitchBinding.refresh();
        polarityHandle.reset(key("POLARITY"), this);
        updatePolarity();
        connect(polarity, &QAbstractButton::clicked, this, &HvOutputWidget::onPolarityChanged);
        eqBinding.setParameter(key("EQ.BYPASS"));
        eqBinding.setButton(form->buttonEnableEQ);
        eqBinding.inverted = true;
        eqBinding.refresh();
        sourceHandle.reset(key("SRC"), this);
        connect(form->comboBoxSrc, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &HvOutputWidget::onSourceIndexChanged);
        sourceChannelHandle.reset(key("SRC_CHANNEL"), this);
        connect(form->comboBoxSrcChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &HvOutputWidget::onSourceChannelChanged);
        presetHandle.reset(key("PRESET.ID"), this);
        // With up to four zones half of the pairs are bound, otherwise all of them. The loop
        // indexes hvOutputPairZones, so that table needs a name for each pair counted by
        // stereoPairs.
        const int pairs = int(map->zones().size()) > hvOutputFewZones ? stereoPairs : stereoPairs / 2;
        for (int k = 0; k < pairs; ++k)
            zoneStereo[size_t(k)].reset(
                map->getParameter(QStringLiteral("%1.STEREO").arg(QLatin1String(hvOutputPairZones[k]))), this);
        // The order must match hvDelayFormats, which is indexed by the list position. The items go
        // in before the signal is connected, because the first one added changes the current index
        // and would run the slot.
        form->comboBoxDelayUnit->addItems({tr("ms"), tr("feet"), tr("meters"), tr("samples")});
        connect(form->comboBoxDelayUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &HvOutputWidget::onDelayUnitsIndexChanged);
    }
    if (!hv)
        return;
    connect(form->comboBoxPresets, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HvOutputWidget::onPresetIndexChanged);
    // Clearing goes through the index change, so applyPreset(0) does the work. If "---" is already
    // current, Qt sends no signal and nothing is written.
    connect(form->buttonPresetClear, &QAbstractButton::clicked, this, [this] { form->comboBoxPresets->setCurrentIndex(0); });
    form->comboBoxPresets->setMaxVisibleItems(hvOutputMaxVisiblePresets);
    form->comboBoxPresets->setStyleSheet(QLatin1String(hvOutputPresetsStyle));
    if (map)
        connect(map, &HaverstrandDataMap::sigPresetLibraryChanged, this, &HvOutputWidget::updatePresets);
    updatePresets();
}

bool HvOutputWidget::isSecondsDelay() const
{
    return hvIsSecondsDelay(delayBinding.parameter());
}

// Accepts any pair number; one out of range, like a pair whose flag was left unbound, counts as
// not stereo.
bool HvOutputWidget::pairIsStereo(int pair) const
{
    return pair >= 0 && pair < stereoPairs && zoneStereo[size_t(pair)].toBool(false);
}

QAbstractButton* HvOutputWidget::showEqButton() const
{
    return form->buttonShowEQ;
}

QAbstractButton* HvOutputWidget::enableEqButton() const
{
    return form->buttonEnableEQ;
}

QAbstractButton* HvOutputWidget::clearPresetButton() const
{
    return form->buttonPresetClear;
}

QAbstractButton* HvOutputWidget::delaySwitch() const
{
    return form->checkBoxDelay;
}

QComboBox* HvOutputWidget::presetList() const
{
    return form->comboBoxPresets;
}

QComboBox* HvOutputWidget::sourceList() const
{
    return form->comboBoxSrc;
}

QComboBox* HvOutputWidget::sourceChannelList() const
{
    return form->comboBoxSrcChannel;
}

QComboBox* HvOutputWidget::delayUnitList() const
{
    return form->comboBoxDelayUnit;
}

QDoubleSpinBox* HvOutputWidget::delayBox() const
{
    return form->doubleSpinBoxDelay;
}

QLabel* HvOutputWidget::delayInfo() const
{
    return form->labelDelayInfo;
}

void HvOutputWidget::onShowEQClicked()
{
    emit showEQClicked(form->buttonShowEQ->isChecked());
}

void HvOutputWidget::onSourceIndexChanged(int index)
{
    applySource(index);
}

void HvOutputWidget::onSourceChannelChanged(int index)
{
    sourceChannelHandle.setValue(form->comboBoxSrcChannel->itemData(index));
}

void HvOutputWidget::onDelayUnitsIndexChanged(int index)
{
    if (!delayBinding.parameter())
        return;
    // An index outside the table, such as the -1 of an empty selection, falls back to
    // milliseconds.
    const HvDelayFormat& format = hvDelayFormats[index >= 0 && index <= DelaySamples ? index : DelayMilliseconds];
    delayBinding.setFormat(format.decimals, QLatin1String(format.suffix), isSecondsDelay() ? format.secondsScale : 1.0f,
                           format.step);
}

void HvOutputWidget::onPresetIndexChanged(int index)
{
    applyPreset(index);
}

// Connected to clicked(), which setChecked() does not emit, so updatePolarity() can show the
// parameter without writing it again. Checked means inverted and is written as "-1".
void HvOutputWidget::onPolarityChanged(bool checked)
{
    polarityHandle.setValue(checked ? QStringLiteral("-1") : QStringLiteral("1"));
}

void HvOutputWidget::updateDelayInfo()
{
    // The value is taken as seconds: 0.25 gives "250.00 ms". Samples are rounded to a whole
    // number, the other units keep two decimals.
    const float t = delayHandle.toFloat(0.0f);
    form->labelDelayInfo->setText(QStringLiteral("%1 ms\n%2 samples\n%3 feet\n%4 meters")
                                      .arg(double(t * 1000.0f), 0, 'f', 2)
                                      .arg(qRound(t * sampleRate))
                                      .arg(double(t * speedOfSoundFeet), 0, 'f', 2)
                                      .arg(double(t * speedOfSoundMeters), 0, 'f', 2));
}

void HvOutputWidget::updatePolarity()
{
    if (!polarityHandle)
        return;
    if (const HvPDFEnumValue* item = polarityHandle->enumItem())
        polarity->setChecked(item->intValue < 0);
}

// Rebuilds the source list with a stereo pair merged into one entry, selects the parameter's zone
// and passes the selection to applySource(). With A+B stereo, the entry carries the data "A" and
// zone B has none of its own. An output set to "B" then shows the A+B entry through its partner
// letter, and an output with an odd index also gets "A" written to its source.
void HvOutputWidget::updateSourceList()
{
    bool stereo[stereoPairs];
    for (int k = 0; k < stereoPairs; ++k)
        stereo[k] = pairIsStereo(k);
    QComboBox* list = form->comboBoxSrc;
    int selected = 0;
    bool fallback = false;
    {
        // Clearing and refilling move the current index; unblocked, each move would run
        // onSourceIndexChanged() with a passing index.
        const QSignalBlocker blocker(list);
        QString current = sourceHandle ? sourceHandle->itemText() : QString();
        QString partner;
        if (current.size() == 1) {
            int u = current.at(0).unicode() - 'A';
            // The second output of a pair whose zone went stereo follows the pair.
            if (channel().index() % 2 != 0 && list->count() > 0 && list->findData(hvZoneLetter(u | 1)) < 0) {
                u |= 1;
                current = hvZoneLetter(u);
            }
            // Flipping the lowest bit gives the other zone of the pair: C (2) becomes D (3), and D
            // becomes C.
            partner = hvZoneLetter(u ^ 1);
        }
        list->clear();
        const ProcEnumI* items = sourceHandle ? sourceHandle->enumeration() : nullptr;
        const int count = items ? items->count() : 0;
        for (int i = 0; i < count; ++i) {
            const int pair = i / 2;
            const bool paired = pair < stereoPairs && stereo[pair];
            // The second zone of a stereo pair gets no entry, as the first one's entry stands for
            // both.
            if (i % 2 != 0 && paired)
                continue;
            QString text = HvChannelInfo::zone(i).displayName();
            if (paired)
                text = tr("%1+%2 (Stereo)").arg(text, hvZoneLetter(i + 1));
            list->addItem(text, items->item(i).text);
        }
        selected = list->findData(current);
        if (selected < 0 && !partner.isEmpty()) {
            selected = list->findData(partner);
            // Only the second output of a pair is moved onto the pair it belongs to.
            fallback = selected >= 0 && channel().index() % 2 != 0;
        }
        // When neither letter is found, the first entry is shown, but fallback stays false and the
        // parameter keeps its value.
        if (selected < 0)
            selected = 0;
        list->setCurrentIndex(selected);
    }
    applySource(selected, fallback);
}

// Refills the channel list for the chosen source and, if asked, writes the source. The channel
// list has entries and is enabled just for a stereo source: with A+B stereo, the data "A" fills
// it, while a mono zone leaves it empty and disabled.
void HvOutputWidget::applySource(int index, bool write)
{
    const QString data = form->comboBoxSrc->itemData(index).toString();
    bool stereo = false;
    // Pair k begins at letter 2 * k, so the two pairs checked are those of "A" and "C".
    for (int k = 0; k < hvOutputChannelPairs; ++k)
        stereo = stereo || (data == hvZoneLetter(2 * k) && pairIsStereo(k));
    QComboBox* channels = form->comboBoxSrcChannel;
    {
        const QSignalBlocker blocker(channels);
        channels->clear();
        const ProcEnumI* items = sourceChannelHandle ? sourceChannelHandle->enumeration() : nullptr;
        // The entries keep the enumeration's order, which lets the item's ordinal serve as the
        // list index below. The label is shown, and the text is kept as data for
        // onSourceChannelChanged() to write.
        if (stereo && items)
            for (int i = 0; i < items->count(); ++i)
                channels->addItem(items->item(i).label, items->item(i).text);
        channels->setEnabled(stereo);
        // Showing the amplifier's channel writes nothing back.
        if (stereo && sourceChannelHandle)
            if (const HvPDFEnumValue* item = sourceChannelHandle->enumItem())
                channels->setCurrentIndex(item->ordinal);
    }
    if (write)
        sourceHandle.setValue(data);
}

// Refills the preset list from the library, grouped by family, and selects the entry whose id the
// parameter holds. Each preset's id, plain name and mode are stored in item roles, from which
// applyPreset() reads them.
void HvOutputWidget::updatePresets()
{
    QComboBox* list = form->comboBoxPresets;
    const QString id = presetHandle.toString(QString());
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItem(QStringLiteral("---"));
    HaverstrandProcessor* hv = processor();
    HaverstrandDataMap* map = hv ? hv->dataMap() : nullptr;
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    const bool firstOfPair = channel().index() % 2 == 0;
    if (map) {
        for (const HvPresetCategory& family : map->presetLibrary().categories()) {
            bool headed = false;
            for (const HvPreset& preset : family.presets) {
                const QString mode = preset.mode.isEmpty() ? QLatin1String(hvOutputDefaultMode) : preset.mode;
                // A bridged or constant-voltage preset takes the pair's first output.
                if (mode != QLatin1String(hvOutputDefaultMode) && !firstOfPair)
                    continue;
                // The heading waits for the first preset that passes the mode check, so a family
                // with nothing for this output leaves no empty heading.
                if (!headed) {
                    list->addItem(tr("Family: %1").arg(family.name));
                    if (QStandardItem* header = model ? model->item(list->count() - 1) : nullptr) {
                        // A disabled item cannot be picked from the popup, which keeps the heading
                        // from being applied as a preset.
                        header->setEnabled(false);
                        header->setBackground(palette().color(QPalette::Dark));
                    }
                    headed = true;
                }
                const int at = list->count();
                // The " **" mark is for display; presetNameRole keeps the name without it, and
                // that is what gets written to the amplifier's parameter.
                list->addItem(preset.source == HvPreset::fromDevice ? preset.name + QLatin1String(" **") : preset.name);
                list->setItemData(at, family.name, familyRole);
                list->setItemData(at, preset.name, presetNameRole);
                list->setItemData(at, preset.presetId, presetIdRole);
                list->setItemData(at, mode, outputModeRole);
            }
        }
    }
    const int found = id.isEmpty() ? -1 : list->findData(id, presetIdRole);
    // Index 0 is the "---" entry, current since it was added, and it stays so when the id is empty
    // or not in the library.
    if (found > 0)
        list->setCurrentIndex(found);
}

// Writes mode, name and id, then requests the upload. Index 0 and the -1 of no selection both
// clear the preset: the mode goes back to "8R", and the name and id are empty.
void HvOutputWidget::applyPreset(int index)
{
    QString mode = QLatin1String(hvOutputDefaultMode);
    QString id;
    QString name;
    QComboBox* list = form->comboBoxPresets;
    if (index > 0) {
        mode = list->itemData(index, outputModeRole).toString();
        id = list->itemData(index, presetIdRole).toString();
        name = list->itemData(index, presetNameRole).toString();
    }
    HaverstrandProcessor* hv = processor();
    HaverstrandDataMap* map = hv ? hv->dataMap() : nullptr;
    if (!map)
        return;
    if (HvParameter* outputMode = map->getChannelParameter(channel(), QStringLiteral("OUTPUT_MODE")))
        outputMode->setValue(mode);
    if (HvParameter* presetName = map->getChannelParameter(channel(), QStringLiteral("PRESET.NAME")))
        presetName->setValue(name);
    presetHandle.setValue(id);
    // The upload counts outputs from 1, so channel index 0 is passed as 1.
    map->uploadPreset(id, channel().index() + 1);
}

// Brings a parameter change to its control. Each handle is tested before its id is compared, so an
// unbound one matches nothing.
void HvOutputWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (sourceHandle && parameterId == sourceHandle.id()) {
        updateSourceList();
    } else if (sourceChannelHandle && parameterId == sourceChannelHandle.id()) {
        const QSignalBlocker blocker(form->comboBoxSrcChannel);
        // findData() returns -1 for an unknown value, and max() turns that into the first entry.
        // The blocker keeps this from being written back as a choice.
        form->comboBoxSrcChannel->setCurrentIndex(std::max(0, form->comboBoxSrcChannel->findData(value)));
    } else if (delayHandle && parameterId == delayHandle.id()) {
        updateDelayInfo();
    } else if (presetHandle && parameterId == presetHandle.id()) {
        const QSignalBlocker blocker(form->comboBoxPresets);
        // An id without an entry shows "---". With signals blocked, applyPreset() does not run, so
        // a preset reported by the parameter is not uploaded again.
        form->comboBoxPresets->setCurrentIndex(std::max(0, form->comboBoxPresets->findData(value, presetIdRole)));
    } else if (polarityHandle && parameterId == polarityHandle.id()) {
        updatePolarity();
    } else {
        for (const HvParameterPtr& stereo : zoneStereo)
            if (stereo && parameterId == stereo.id()) {
                // A pair that turns stereo or mono changes which entries exist, so the whole
                // source list is rebuilt.
                updateSourceList();
                return;
            }
    }
}

} // namespace zok::processor_ui
