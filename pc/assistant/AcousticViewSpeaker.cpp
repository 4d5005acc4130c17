/*
 * Fills the panel's speaker options from the speakers the equalizer serves and writes the user's
 * choices back to them. setUpSpeakerOptions picks at most two speakers, one for each product
 * group, and has to run before fillPassFilterLists and finishSpeakerOptions, which read that
 * choice. Setting up a group records the product's kind and name, which later decide how an edit
 * is applied. An edit finds its group by comparing the combo box with those in groups_, then goes
 * to the modules that targetItems returns or straight to the equalizer's own speaker.
 * refreshSpeakerOptions goes the other way and shows the speaker's current settings.
 */
#include "assistant/AcousticView.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "assistant/services/EQData.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/OperatingMode.h"
#include "definitions/ParameterNames.h"
#include "definitions/ProductLineRules.h"
#include "definitions/XoverFilters.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/kestor/services/KestorAirLossOptimiser.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/AbstractLineArray.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/ParentWalks.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <map>

namespace zok {

namespace {

// The item data of the "Variable" entry in both crossover lists. It is the one setting under which
// a DMV speaker's pass filter can be edited here.
constexpr int variableCrossOver = 1;
constexpr int checkedState = Qt::Checked;
const char* const airLossParameter = "ePID_AIRLOSS_EQ_ENABLE";
const char* const voicingParameter = "ePID_DEVICE_ACTIVE_VOICING";
// applyCrossOver resolves these three by position into an array of the same length, so adding a
// name means enlarging that array and its loop as well.
const char* const crossOverParameters[] = {"ePID_XOVER_SPEAKER_XOVER_FREQ", "ePID_XOVER_SPEAKER_XOVER_SLOPE",
                                           "ePID_XOVER_SPEAKER_XOVER_RESPONSE"};
// The property under which the DMV L check boxes carry their product's ident, so that their slots
// know which modules to change.
const char* const productProperty = "spkr";

// Sums up a product for the group. The DMV test comes first, so a steerable DMV product still
// counts as DMV. Without a definition the defaults are returned, with an empty name that
// setUpGroup then fills in.
SpeakerOptionsInfo infoOf(const ZokDefinitionFile* product)
{
    SpeakerOptionsInfo info;
    if (!product)
        return info;
    info.productName = product->ident;
    info.isSubwoofer = product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
    info.kind = isDmvProductLine(*product)                              ? SpeakerOptionsInfo::DmvKind
              : product->acousticData && product->acousticData->steerable ? SpeakerOptionsInfo::SteerableKind
                                                                          : SpeakerOptionsInfo::PlainKind;
    return info;
}

const ZokDefinitionFile* productOf(const Speaker* speaker)
{
    return speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
}

// A speaker without a definition, or no speaker at all, counts as not DMV.
bool isDmvSpeaker(const Speaker* speaker)
{
    const ZokDefinitionFile* product = productOf(speaker);
    return product && isDmvProductLine(*product);
}

QString productNameOf(const LineArrayItem* item)
{
    return item ? item->productName() : QString();
}

void hideAll(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        if (widget)
            widget->hide();
}

// Gives -1 when there is no speaker or it has no crossover value, which callers tell apart from
// the real settings, 0 and up.
int storedCrossOver(const Speaker* speaker)
{
    Param value;
    return speaker && speaker->speakerParameter(CrossoverParameter, value) ? int(value.toInt()) : -1;
}

} // namespace

LineArray* AcousticView::lineArrayAbove() const
{
    return equalizer_ ? findParentLineArray(equalizer_) : nullptr;
}

// Needs equalizer_ to be set. It fills group 0 here and merely chooses the speaker of group 1,
// which finishSpeakerOptions sets up.
void AcousticView::setUpSpeakerOptions()
{
    if (LineArray* array = lineArrayAbove()) {
        groups_[0].lockEqualizers->setChecked(array->lockProc());
        groups_[0].opModeLock->setChecked(array->lockOp());
        groups_[0].switchLock->setChecked(array->lockSwitch());
        // Remembers which array this view was registered with as a listener.
        listenedArray_ = array;
        array->addListener(this);
    }
    auto* parentSpeaker = dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent());
    // Array mode means that the equalizer does not hang directly below a speaker, so its options
    // stand for several modules.
    const bool arrayMode = !parentSpeaker;
    if (parentSpeaker) {
        speakers_[0] = parentSpeaker;
    } else if (AbstractLineArray* array = dynamic_cast<AbstractLineArray*>(equalizer_->node::BaseNode::parent())) {
        const std::vector<LineArrayItem*> items = array->speakerItems(false);
        if (!items.empty()) {
            // An array's equalizer addresses all of the array's modules anyway, so locks that tie
            // modules together have nothing to decide.
            for (SpeakerGroup& g : groups_)
                hideAll({g.lockEqualizers, g.opModeLock, g.switchLock});
            speakers_[0] = items.front()->speaker();
            // The second group goes to the first module whose product differs from the front one.
            // Modules of products A, A, B, C give groups for A and B; C gets none.
            for (LineArrayItem* item : items)
                if (item->productName() != items.front()->productName()) {
                    speakers_[1] = item->speaker();
                    break;
                }
            for (int group = 0; group < 2; ++group)
                if (speakers_[group]) {
                    const LineArrayItem* item = findParentLineArrayItem(speakers_[group]);
                    groups_[group].box->setTitle(item->productDisplayName() + QLatin1Char(' ')
                                                 + groups_[group].box->title());
                }
        }
    }
    groups_[0].box->setVisible(speakers_[0] != nullptr);
    if (speakers_[0])
        setUpGroup(0, speakers_[0], arrayMode);
}

// Records the group's product in speakerInfo1_ or speakerInfo2_, then fills the boxes that suit
// its kind. DMV products choose among profiles, others among operating modes.
void AcousticView::setUpGroup(int group, Speaker* speaker, bool arrayMode)
{
    SpeakerGroup& g = groups_[group];
    SpeakerOptionsInfo& info = group == 0 ? speakerInfo1_ : speakerInfo2_;
    const LineArrayItem* item = findParentLineArrayItem(speaker);
    info = infoOf(productOf(speaker));
    // applyOpMode and applySwitch pick modules by comparing this name, so without a definition the
    // module's own product name is used.
    if (info.productName.isEmpty())
        info.productName = productNameOf(item);
    if (group == 1 && item)
        if (const ZokDefinitionFile* found = DefinitionLibrary::instance()->findByIdent(item->productId()))
            info.productName = found->ident;

    // The switch row stays visible only when it was both set up for this kind of product and
    // filled with a choice.
    bool switchSetUp = false;
    bool switchFilled = false;
    if (info.kind == SpeakerOptionsInfo::DmvKind) {
        if (group == 0) {
            hideAll({peqEnableBox_, zoneControls_, processingEnable_});
            // Cleared as well as hidden, because the other methods take a null pointer to mean
            // that this panel lacks the control. The controls belong to the whole panel, so group
            // 0 alone decides.
            peqEnableBox_ = nullptr;
            processingEnable_ = nullptr;
        }
        fillProfiles(g.opMode, g.opModeLock, speaker);
        if (g.opModeLock) {
            g.opModeLock->setChecked(true);
            g.opModeLock->hide();
            // With the lock cleared, setKestorOpMode addresses all modules and setOpModeLock does
            // nothing.
            g.opModeLock = nullptr;
        }
        if (!arrayMode) {
            // Among DMV products the switch row holds the cardioid setting, so it is filled for a
            // subwoofer, and just when the equalizer belongs to a single speaker.
            if (info.isSubwoofer) {
                switchSetUp = true;
                switchFilled = fillSwitch(g.switchLabel, g.switchBox, g.switchLock, speaker);
            }
        }
    } else {
        if (group == 0) {
            hideAll({peqEnableAll_});
            peqEnableAll_ = nullptr;
        }
        fillOpModes(g.opMode, speaker);
        switchSetUp = true;
        switchFilled = fillSwitch(g.switchLabel, g.switchBox, g.switchLock, speaker);
        // In the second group a disabled box offers no choice, so its row is hidden too.
        if (group == 1 && !g.switchBox->isEnabled())
            switchFilled = false;
    }
    if (!switchSetUp || !switchFilled)
        hideAll({g.switchLabel, g.switchBox, g.switchLock});
}

// The first speaker's product decides between the two lists, so nothing happens until
// setUpSpeakerOptions has chosen one.
void AcousticView::fillPassFilterLists()
{
    if (!speakers_[0])
        return;
    const std::vector<PassFilterEntry>& list = isDmvSpeaker(speakers_[0]) ? dmvPassFilterTypes()
                                                                          : standardPassFilterTypes();
    for (QComboBox* combo : {highTypeBox_, lowTypeBox_}) {
        if (!combo)
            continue;
        // Emptying and refilling a combo box moves its current index, which would otherwise go out
        // as a change of filter type.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const PassFilterEntry& entry : list)
            combo->addItem(tr(entry.text), entry.code);
    }
}

// Completes the options with the crossover boxes and the second group. A zone equalizer's panel
// skips all of this.
void AcousticView::finishSpeakerOptions()
{
    if (zoneEqualizer_)
        return;
    if (speakers_[0])
        groups_[0].crossOver = fillCrossOver(QStringLiteral("speakerCrossOverLabel"),
                                             QStringLiteral("speakerCrossOverComboBox"), speakers_[0]);
    else
        hideAll({groups_[0].crossOverLabel, form_->findChild<QComboBox*>(QStringLiteral("speakerCrossOverComboBox"))});
    groups_[1].box->setVisible(speakers_[1] != nullptr);
    const bool arrayMode = !dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent());
    if (speakers_[1])
        setUpGroup(1, speakers_[1], arrayMode);
    if (arrayMode) {
        for (int group = 0; group < 2; ++group) {
            const ZokDefinitionFile* product = productOf(speakers_[group]);
            if (product && isDmvLModel(*product)) {
                addDmvLCheckBoxes(groups_[group].box, speakers_[group]);
                // The first group with a DMV L product gets the pair of check boxes; a second such
                // group adds no further pair.
                break;
            }
        }
    }
    if (isDmvSpeaker(speakers_[0]) || isDmvSpeaker(speakers_[1]))
        hideAll({invertBox_});
    // Called even without a second speaker, because fillCrossOver then hides the second label and
    // box.
    groups_[1].crossOver = fillCrossOver(QStringLiteral("speakerCrossOverLabel_2"),
                                         QStringLiteral("speakerCrossOverComboBox_2"), speakers_[1]);
}

// Collects the profiles of all operating modes and shows the speaker's current one.
void AcousticView::fillProfiles(QComboBox* combo, QCheckBox* lock, Speaker* speaker)
{
    const ZokDefinitionFile* product = productOf(speaker);
    if (!product || !product->acousticData)
        return;
    // Several modes can list the same profile. Keying the map by number and name drops repeats and
    // sorts by number: 2 B, 1 A, 2 B gives the entries A, B.
    std::map<std::pair<int, QString>, bool> profiles;
    for (const OperatingMode& mode : product->acousticData->operatingModes)
        if (const ModifierGroup* group = mode.findModifier(Speaker::profileType))
            for (const Modifier& option : group->options)
                profiles[{option.value.toInt(), option.name}] = true;
    if (profiles.empty())
        return;
    const Modifier* current = speaker->currentModifierOption(Speaker::profileType);
    const int number = current ? current->value.toInt() : 0;
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& entry : profiles)
        combo->addItem(entry.first.second, entry.first.first);
    // A number that is not in the list gives -1, which is raised to 0 so the box shows its first
    // entry instead of a blank.
    combo->setCurrentIndex(std::max(0, combo->findData(number)));
    // A single profile leaves nothing to choose, so the box is disabled and the lock, if there is
    // one, hidden.
    if (combo->count() < 2) {
        combo->setEnabled(false);
        hideAll({lock});
    }
}

// Call this once for a box that already has one entry: the first mode takes over that entry's text
// and the others are appended, so a second call would list them twice.
void AcousticView::fillOpModes(QComboBox* combo, Speaker* speaker)
{
    const ZokDefinitionFile* product = productOf(speaker);
    if (!product || !product->acousticData || product->acousticData->operatingModes.isEmpty())
        return;
    const QSignalBlocker blocker(combo);
    const QVector<OperatingMode>& modes = product->acousticData->operatingModes;
    combo->setItemText(0, modes.front().name);
    for (int i = 1; i < modes.size(); ++i)
        combo->addItem(modes[i].name);
    const OperatingMode* current = speaker->operatingModeDefinition();
    // Without a known current mode the box is left blank, so it does not claim a mode the speaker
    // lacks.
    combo->setCurrentIndex(current ? combo->findText(current->name) : -1);
    if (QWidget* list = combo->view())
        list->setSizePolicy(QSizePolicy::Minimum, list->sizePolicy().verticalPolicy());
}

// Fills the row with cardioid options for a DMV subwoofer and with the current operating mode's
// switch options otherwise. It returns whether there is a choice to offer, and setUpGroup hides
// the row on false. As in fillOpModes, the box must come with one entry.
bool AcousticView::fillSwitch(QLabel* label, QComboBox* combo, QCheckBox* lock, Speaker* speaker)
{
    const QSignalBlocker blocker(combo);
    const ZokDefinitionFile* product = productOf(speaker);
    const bool cardioid = product && isDmvProductLine(*product) && speaker->isSubwoofer();
    const OperatingMode* mode = speaker->operatingModeDefinition();
    if (cardioid) {
        label->setText(tr("Cardioid"));
        hideAll({lock});
        const QStringList options = Speaker::cardioidOptions(speaker, false);
        if (options.isEmpty())
            return false;
        combo->setItemText(0, options.front());
        // The option's number is kept as item data; applySwitch hands it to selectOptionByIndex.
        combo->setItemData(0, 0);
        for (int i = 1; i < options.size(); ++i)
            combo->addItem(options[i], i);
        combo->setCurrentIndex(std::max(0, options.indexOf(speaker->settingText(Speaker::cardioidType))));
        return true;
    }
    const ModifierGroup* group = mode ? mode->findModifier(Speaker::switchType) : nullptr;
    if (!group || group->options.isEmpty())
        return false;
    // A first option named "None" marks a mode without a switch, so the box is disabled and the
    // row reported as unfilled.
    if (group->options.front().name == QLatin1String("None")) {
        combo->setItemText(0, tr("n/a"));
        combo->setEnabled(false);
        return false;
    }
    combo->setItemText(0, group->options.front().name);
    combo->setItemData(0, 0);
    for (int i = 1; i < group->options.size(); ++i)
        combo->addItem(group->options[i].name, i);
    const Modifier* current = speaker->currentModifierOption(Speaker::switchType);
    combo->setCurrentIndex(current ? std::max(0, combo->findText(current->name)) : 0);
    return true;
}

// Fills one crossover box and applies the stored setting to the panel. It returns null when a
// widget is not found or the row is hidden, and callers keep that result as the group's crossover
// box.
QComboBox* AcousticView::fillCrossOver(const QString& labelName, const QString& comboName, Speaker* speaker)
{
    auto* label = form_->findChild<QLabel*>(labelName);
    auto* combo = form_->findChild<QComboBox*>(comboName);
    if (!label || !combo)
        return nullptr;
    // The crossover is offered just for a DMV speaker, and then only if the equalizer lies below a
    // speaker; an array's own equalizer has no such row.
    if (!speaker || !isDmvSpeaker(speaker) || !findParentSpeaker(equalizer_)) {
        hideAll({label, combo});
        return nullptr;
    }
    label->show();
    combo->show();
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        // The stored setting is the item data, not the position. Value 2 stands first in the
        // subwoofer list but last in the other, while "Variable" is 1 in both.
        if (speaker->isSubwoofer()) {
            const ZokDefinitionFile* product = productOf(speaker);
            const bool dmvName = product && product->ident.startsWith(QLatin1String("DMV"));
            combo->addItem(dmvName ? tr("With DMV Top") : tr("Fixed"), 2);
            combo->addItem(tr("Variable"), 1);
        } else {
            combo->addItem(tr("Full Range"), 0);
            combo->addItem(tr("Variable"), 1);
            combo->addItem(tr("With DMV Sub"), 2);
        }
    }
    const int stored = storedCrossOver(speaker);
    if (stored >= 0) {
        // applyCrossOver recognises a box by its entry in groups_, and the caller's assignment
        // happens after this method returns, so the box has to be registered before the call.
        if (combo == form_->findChild<QComboBox*>(QStringLiteral("speakerCrossOverComboBox")))
            groups_[0].crossOver = combo;
        else
            groups_[1].crossOver = combo;
        // A stored 2 selects position 0 for a subwoofer and position 2 otherwise. The value then
        // equals the stored one, so the call updates the pass filter group and the curve without
        // writing to the modules.
        applyCrossOver(combo, std::max(0, combo->findData(stored)));
    }
    return combo;
}

// Adds two check boxes below the group's existing rows. Without a grid layout or a product
// definition nothing is added.
void AcousticView::addDmvLCheckBoxes(QGroupBox* box, Speaker* speaker)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const ZokDefinitionFile* product = productOf(speaker);
    if (!grid || !product)
        return;
    auto* lengthBox = new QCheckBox(tr("Array Length Optimization"), box);
    lengthBox->setChecked(speaker->isThrowEnabled());
    Param airLoss;
    auto* airLossBox = new QCheckBox(tr("Air Loss Compensation"), box);
    // Air loss compensation shows as on when the speaker has no such parameter.
    airLossBox->setChecked(!speaker->speakerParameterByName(QLatin1String(airLossParameter), airLoss)
                           || airLoss.toFloat() != 0.0f || airLoss.toBool());
    for (QCheckBox* check : {lengthBox, airLossBox}) {
        check->setProperty(productProperty, product->ident);
        // The row count is read afresh for each box, so the second lands below the first.
        grid->addWidget(check, grid->rowCount(), 0, 1, 2, Qt::AlignLeft);
    }
    // Connected after the initial states are set, so that showing them does not count as a user's
    // change and trigger a recompute.
    connect(lengthBox, &QCheckBox::stateChanged, this, &AcousticView::onArrayLengthOptEnableChanged);
    connect(airLossBox, &QCheckBox::stateChanged, this, &AcousticView::onAirLossCompEnableChanged);
}

// Chooses the modules an edit reaches. For a speaker's equalizer, false means its own module and
// true the whole array around it. For an array's equalizer the argument makes no difference: the
// result is all its modules. Without an equalizer or a fitting parent it is empty.
std::vector<LineArrayItem*> AcousticView::targetItems(bool all) const
{
    if (!equalizer_)
        return {};
    node::BaseNode* parent = equalizer_->node::BaseNode::parent();
    if (auto* speaker = dynamic_cast<Speaker*>(parent)) {
        if (!all) {
            LineArrayItem* item = findParentLineArrayItem(speaker);
            return item ? std::vector<LineArrayItem*>{item} : std::vector<LineArrayItem*>{};
        }
        AbstractLineArray* array = findParentAbstractLineArray(speaker);
        return array ? array->speakerItems(false) : std::vector<LineArrayItem*>{};
    }
    auto* array = dynamic_cast<AbstractLineArray*>(parent);
    return array ? array->speakerItems(false) : std::vector<LineArrayItem*>{};
}

// sender() is meaningful only while a signal is being delivered, so this slot and the next two
// just look up the box. Code that acts without a signal, such as setOpModeLock, calls the apply
// methods with the box itself.
void AcousticView::setOpMode(int index)
{
    applyOpMode(qobject_cast<QComboBox*>(sender()), index);
}

void AcousticView::setSwitch(int index)
{
    applySwitch(qobject_cast<QComboBox*>(sender()), index);
}

void AcousticView::setKestorCrossOver(int index)
{
    applyCrossOver(qobject_cast<QComboBox*>(sender()), index);
}

void AcousticView::applyOpMode(QComboBox* combo, int index)
{
    // The box must be non-null to match, since a group may have no box and null would then equal
    // null. An unknown box ends the call.
    const int group = combo && combo == groups_[0].opMode ? 0 : combo && combo == groups_[1].opMode ? 1 : -1;
    if (group < 0 || !equalizer_)
        return;
    const SpeakerOptionsInfo& info = group == 0 ? speakerInfo1_ : speakerInfo2_;
    if (info.kind == SpeakerOptionsInfo::DmvKind) {
        setKestorOpMode(combo, index);
        return;
    }
    const QString text = combo->itemText(index);
    if (text.isEmpty())
        return;
    // A speaker's equalizer changes that speaker. An array's equalizer, below, changes the modules
    // of this group's product, so the other group's modules keep their mode.
    if (auto* speaker = dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent())) {
        speaker->setOperatingMode(text, true);
        return;
    }
    for (LineArrayItem* item : targetItems(true))
        if (item->productName() == info.productName)
            item->speaker()->setOperatingMode(text, true);
}

// Applies a DMV profile to one module or to all of them, depending on the lock.
void AcousticView::setKestorOpMode(QComboBox* combo, int index)
{
    const int group = combo && combo == groups_[0].opMode ? 0 : combo && combo == groups_[1].opMode ? 1 : -1;
    if (group < 0 || index < 0 || index >= combo->count())
        return;
    // Makes the box agree with a call that did not come from the box, without signalling the
    // change again.
    if (combo->currentIndex() != index) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    const QString text = combo->itemText(index);
    const QCheckBox* lock = groups_[group].opModeLock;
    // A lock that setUpGroup has cleared counts as closed, so the profile goes to all modules.
    const bool all = !lock || lock->isChecked();
    if (text.isEmpty())
        return;
    for (LineArrayItem* item : targetItems(all))
        item->speaker()->setProfile(text, true);
}

// Sends the cardioid choice by number and an ordinary switch choice by its text. A negative index,
// as from an emptied box, is dropped.
void AcousticView::applySwitch(QComboBox* combo, int index)
{
    const int group = combo && combo == groups_[0].switchBox ? 0 : combo && combo == groups_[1].switchBox ? 1 : -1;
    if (group < 0 || index < 0 || !equalizer_)
        return;
    const SpeakerOptionsInfo& info = group == 0 ? speakerInfo1_ : speakerInfo2_;
    const QString text = combo->itemText(index);
    if (info.isSubwoofer && info.kind == SpeakerOptionsInfo::DmvKind) {
        const int value = combo->itemData(index).toInt();
        for (LineArrayItem* item : targetItems(false))
            item->speaker()->selectOptionByIndex(Speaker::cardioidType, value);
        return;
    }
    if (text.isEmpty())
        return;
    if (auto* speaker = dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent())) {
        speaker->applySetting(Speaker::switchType, text, true);
        return;
    }
    // The switch text belongs to this group's product, so modules of the other product are passed
    // over.
    for (LineArrayItem* item : targetItems(true))
        if (item->productName() == info.productName)
            item->speaker()->applySetting(Speaker::switchType, text, true);
}

// Shows or hides the pass filter controls for the chosen crossover, writes a changed setting to
// the matching modules and updates the curve. It takes effect for a speaker's equalizer and
// returns early for an array's. Example: a top moving from 2 to 1 shows the high pass group, and
// every module that is not a subwoofer receives the 1.
void AcousticView::applyCrossOver(QComboBox* combo, int index)
{
    const int group = combo && combo == groups_[0].crossOver ? 0 : combo && combo == groups_[1].crossOver ? 1 : -1;
    if (group < 0 || index < 0 || index >= combo->count() || !equalizer_)
        return;
    if (combo->currentIndex() != index) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    const int value = combo->itemData(index).toInt();
    const SpeakerOptionsInfo& info = group == 0 ? speakerInfo1_ : speakerInfo2_;
    auto* speaker = dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent());
    if (value < 0 || !speaker)
        return;
    // Read before the loop below overwrites it. A speaker with no stored value counts as
    // unchanged, so nothing is written to the modules for it.
    const int stored = storedCrossOver(speaker);
    const bool changed = stored >= 0 && stored != value;
    const ZokDefinitionFile* product = productOf(speaker);
    XoverFilterSetting setting;
    xoverFilterFor(product, value, setting);

    // The crossover edge of a subwoofer is its low pass, that of any other speaker its high pass.
    if (QGroupBox* pass = info.isSubwoofer ? lowPassGroup_ : highPassGroup_)
        pass->setVisible(value == variableCrossOver);

    if (changed) {
        struct Resolved
        {
            bool found = false;
            int group = 0;
            int id = 0;
            Param value;
        } resolved[3];
        const LoudspeakerParameterFile* parameters = loudspeakerParameters(product);
        // Names are resolved once for all modules; one that cannot be resolved is skipped in the
        // loop below.
        for (int i = 0; i < 3; ++i)
            resolved[i].found = parameters && parseParameterName(*parameters, QLatin1String(crossOverParameters[i]),
                                                                 resolved[i].group, resolved[i].id,
                                                                 resolved[i].value);
        for (LineArrayItem* item : targetItems(true)) {
            Speaker* target = item->speaker();
            // The setting means different things for subwoofers and other speakers, so it goes to
            // modules of the same role alone.
            if (!target || target->isSubwoofer() != info.isSubwoofer)
                continue;
            target->setSpeakerParameter(CrossoverParameter, intParameter(value));
            for (const Resolved& parameter : resolved) {
                if (!parameter.found)
                    continue;
                // Variable writes the parsed values to the module. A fixed setting just marks the
                // entries by group and id, without passing a value.
                if (value == variableCrossOver)
                    target->setSpeakerParameterById(parameter.group, parameter.id, parameter.value);
                else
                    target->markParameterEntry(parameter.group, parameter.id);
            }
            if (target->equalizer())
                applyXoverFilterSetting(setting, target->equalizer());
        }
    }
    eq_data::FilterT key;
    // Looks up the equalizer's own band for the crossover's filter kind. The curve shows that
    // filter while the crossover is variable and hides it otherwise.
    if (data_ && data_->findFilterKey(eq_data::FilterT(uint8_t(setting.kind), 0, 0), 0, &key)) {
        const int flat = data_->indexOfBand(data_->bandForFilter(key));
        curveView_->setFilterHidden(flat, value != variableCrossOver);
        if (value == variableCrossOver)
            curveView_->setFilterEnabled(flat, true);
    }
}

// Gives -1 when there is no crossover box or nothing is selected, which equals none of the
// settings.
int AcousticView::crossOverInForce() const
{
    QComboBox* combo = groups_[0].crossOver;
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
}

// For a DMV speaker with a crossover box, a pass filter edit goes to the whole array, and is
// dropped unless the crossover is variable. Otherwise it changes this equalizer alone.
void AcousticView::setPassFreqChanged(eq_data::FilterT ftype, double freq)
{
    if (!data_ || !std::isfinite(freq))
        return;
    if (groups_[0].crossOver && firstGroupIsDmv()) {
        if (crossOverInForce() == variableCrossOver)
            writePassFreqToArray(ftype, freq);
        return;
    }
    data_->setFilterFreq(int(ftype.index()), float(freq));
}

// Follows the same rule as setPassFreqChanged, for the filter type.
void AcousticView::setPassTypeChanged(eq_data::FilterT ftype, uint32_t filter_type)
{
    if (!data_)
        return;
    if (groups_[0].crossOver && firstGroupIsDmv()) {
        if (crossOverInForce() == variableCrossOver)
            writePassTypeToArray(ftype, filter_type);
        return;
    }
    data_->setFilterSubtype(int(ftype.index()), filter_type);
}

void AcousticView::writePassFreqToArray(eq_data::FilterT key, double freq)
{
    node::BaseNode* parent = equalizer_->node::BaseNode::parent();
    // The equalizer's parent may be the array itself or something below it, so both are tried.
    LineArray* array = dynamic_cast<LineArray*>(parent);
    if (!array)
        array = findParentLineArray(parent);
    if (!array)
        return;
    // The same filter can sit at a different index in each equalizer, so the key is cut down to
    // its kind and looked up again in each one.
    const eq_data::FilterT kind(key.kind(), 0, 0);
    eq_data::FilterT found;
    if (Equalizer* own = array->equalizer())
        if (own->findFilterKey(kind, 0, &found))
            own->setFilterFreq(found, float(freq));
    for (LineArrayItem* item : array->speakerItems(false)) {
        Equalizer* target = item->speaker() ? item->speaker()->equalizer() : nullptr;
        if (target && target->findFilterKey(kind, 0, &found))
            target->setFilterFreq(target->indexOfBand(target->bandForFilter(found)), float(freq));
    }
}

void AcousticView::writePassTypeToArray(eq_data::FilterT key, uint32_t subtype)
{
    const eq_data::FilterT kind(key.kind(), 0, 0);
    // As with the frequency, each module's filter is found by kind; a module without an equalizer
    // or without that filter is passed over.
    for (LineArrayItem* item : targetItems(true)) {
        Equalizer* target = item->speaker() ? item->speaker()->equalizer() : nullptr;
        eq_data::FilterT found;
        if (target && target->findFilterKey(kind, 0, &found))
            target->setFilterSubtype(target->indexOfBand(target->bandForFilter(found)), subtype);
    }
}

// Writes the new state to the modules of the product stored on the check box. Called without a
// sender, it finds no product and does nothing.
void AcousticView::onAirLossCompEnableChanged(int checkBoxState)
{
    const QString product = sender() ? sender()->property(productProperty).toString() : QString();
    if (product.isEmpty())
        return;
    for (LineArrayItem* item : targetItems(true))
        if (item->speaker() && item->productName() == product)
            item->speaker()->setSpeakerParameterByName(QLatin1String(airLossParameter),
                                                       boolParameter(checkBoxState != 0));
    // An array's equalizer then recomputes, after its modules have taken the new state. The state
    // goes in the second argument here but in the fourth in onArrayLengthOptEnableChanged, so keep
    // the two calls apart.
    if (auto* array = dynamic_cast<LineArray*>(equalizer_->node::BaseNode::parent()))
        computeAirLossOptimisation(0,
                                   checkBoxState != 0 ? KestorAirLossOptimiser::MajorityOn
                                                      : KestorAirLossOptimiser::MajorityOff,
                                   *array, KestorAirLossOptimiser::ThrowAfterRecompute);
}

// The counterpart of onAirLossCompEnableChanged for array length: it sets the throw state of the
// product's modules, then recomputes with the two states in exchanged places.
void AcousticView::onArrayLengthOptEnableChanged(int checkBoxState)
{
    const QString product = sender() ? sender()->property(productProperty).toString() : QString();
    if (product.isEmpty())
        return;
    for (LineArrayItem* item : targetItems(true))
        if (item->speaker() && item->productName() == product)
            item->speaker()->setThrowEnabled(checkBoxState != 0);
    if (auto* array = dynamic_cast<LineArray*>(equalizer_->node::BaseNode::parent()))
        computeAirLossOptimisation(0, KestorAirLossOptimiser::ThrowAfterRecompute, *array,
                                   checkBoxState != 0 ? KestorAirLossOptimiser::MajorityOn
                                                      : KestorAirLossOptimiser::MajorityOff);
}

void AcousticView::setOpModeLock(int locked)
{
    if (!groups_[0].opModeLock)
        return;
    // The entry shown before the lock aligns the modules is the one they then take:
    // the alignment's notices show the first module's mode in the box meanwhile.
    const int shown = groups_[0].opMode->currentIndex();
    LineArray* array = lineArrayAbove();
    // The mode is applied only when setLockOp returns true. If the box was blank, the index is -1
    // and no text is found, so nothing is applied.
    if (array && array->setLockOp(locked == checkedState))
        applyOpMode(groups_[0].opMode, shown);
}

// Any state other than fully checked counts as unlocked; the other two lock slots follow the same
// rule.
void AcousticView::setSwitchLock(int locked)
{
    if (LineArray* array = lineArrayAbove())
        array->setLockSwitch(locked == checkedState);
}

void AcousticView::setLockProc(int locked)
{
    if (LineArray* array = lineArrayAbove())
        array->setLockProc(locked == checkedState);
}

// Shows the speaker's current options after a change from elsewhere. An array's equalizer has no
// single speaker to read, so nothing is refreshed for it.
void AcousticView::refreshSpeakerOptions()
{
    auto* speaker = equalizer_ ? dynamic_cast<Speaker*>(equalizer_->node::BaseNode::parent()) : nullptr;
    LineArrayItem* item = speaker ? findParentLineArrayItem(speaker) : nullptr;
    if (!item)
        return;
    const QString name = item->productName();
    // The kind comes from the group whose product name matches the module's; a name that matches
    // neither is handled as not DMV.
    const bool dmv = name == speakerInfo1_.productName   ? speakerInfo1_.kind == SpeakerOptionsInfo::DmvKind
                   : name == speakerInfo2_.productName ? speakerInfo2_.kind == SpeakerOptionsInfo::DmvKind
                                                         : false;
    SpeakerGroup& g = groups_[0];
    if (dmv) {
        if (const Modifier* profile = speaker->currentModifierOption(Speaker::profileType)) {
            // A profile that is not in the list leaves the selection as it is.
            const int entry = g.opMode->findText(profile->name);
            if (entry >= 0)
                g.opMode->setCurrentIndex(entry);
        }
        Param voicing;
        // isVisibleTo asks whether the row would show along with the panel, so the test also works
        // while the panel itself is not on screen.
        if (g.switchBox->isVisibleTo(this) && speaker->speakerParameterByName(QLatin1String(voicingParameter), voicing))
            g.switchBox->setCurrentIndex(std::max(0, g.switchBox->findData(int(voicing.toInt()))));
        if (g.crossOver && g.crossOver->isVisibleTo(this))
            g.crossOver->setCurrentIndex(std::max(0, g.crossOver->findData(storedCrossOver(speaker))));
        if (LineArray* array = lineArrayAbove()) {
            // Blocked so that showing the array's lock does not set it again through setLockProc.
            const QSignalBlocker blocker(g.lockEqualizers);
            g.lockEqualizers->setChecked(array->lockProc());
        }
        return;
    }
    if (const OperatingMode* mode = speaker->operatingModeDefinition()) {
        const int entry = g.opMode->findText(mode->name);
        if (entry >= 0)
            g.opMode->setCurrentIndex(entry);
    }
    if (const Modifier* option = speaker->currentModifierOption(Speaker::switchType)) {
        const int entry = g.switchBox->findText(option->name);
        if (entry >= 0)
            g.switchBox->setCurrentIndex(entry);
    }
}

} // namespace zok
