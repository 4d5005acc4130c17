/*
 * Lets the user choose a zone's primary and priority inputs and how the priority input takes over,
 * and keeps those controls in step with the zone's parameters. The constructor builds the form,
 * connects its signals, binds the parameters and then decides which rows show. User actions pass
 * from the form through the slots into the parameters; parameter changes come back through
 * valueChanged. The input lists are built from the restriction panel's buttons, so they offer
 * inputs once setRestrictionsWidget has been given a panel. Row visibility is derived in one place
 * from the checked buttons.
 */
#include "panels/haverstrand/HvZoneSourceWidget.h"

#include "ui_HvSourceRoutingWidget.h"

#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/BoxyWidget.h"
#include "panels/haverstrand/HvRestrictButton.h"
#include "panels/haverstrand/HvZoneRestrictionsWidget.h"
#include "panels/haverstrand/HvZonePanelSupport.h"

#include <QSignalBlocker>

namespace zok::processor_ui {

namespace {

// The values of "DUCK.MODE" by item position, and the words that write them.
enum HvDuckMode : unsigned { HvDuckOff = 0, HvDuckDucker = 1, HvDuckOverride = 2 };
const char* const hvDuckOffWord = "OFF";
const char* const hvDuckDuckerWord = "DUCKER";
const char* const hvDuckOverrideWord = "OVERRIDE";
constexpr int hvSourceModeFlags = 2;
constexpr int hvSourceTimingFlags = SegmentFixedWidth;
const char* const hvSourceModeSizingText = "Priority";
const char* const hvSourceTimingSizingText = "Manual";
constexpr int hvSourceLevelDecimals = 1;
constexpr double hvSourceLevelStep = 0.1;

// Gives the number that the lists keep as item data. Without a parameter or a current item it is
// 0, which is also the data of "Off".
int hvSourceItemValue(const HvParameterPtr& source)
{
    const HvPDFEnumValue* item = source ? source->enumItem() : nullptr;
    return item ? item->intValue : 0;
}

// Selects the item of the value; "Off" when no other item has it.
void hvSourceSelect(QComboBox* list, int value)
{
    // findData gives -1 when nothing matches and 0 for "Off" itself; both end on index 0, so "Off"
    // has to be the first item.
    const int index = list->findData(value, Qt::UserRole, Qt::MatchExactly);
    list->setCurrentIndex(index > 0 ? index : 0);
}

// An amplifier's choice: the list selects it, and its own echo writes nothing new. A
// source the list does not offer shows as "Off" and writes nothing.
void hvSourceFollow(QComboBox* list, int value)
{
    const int index = list->findData(value, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0) {
        list->setCurrentIndex(index);
        return;
    }
    // Moving to "Off" would otherwise emit currentIndexChanged, and the connected slot would write
    // 0 over the source the amplifier has chosen.
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(0);
}

} // namespace

// Binding comes before the first visibility update because that update reads which mode and timing
// buttons are checked. The signals are already connected by then, but checking a button in code
// emits no buttonClicked, so showing the initial mode and timing writes nothing back.
HvZoneSourceWidget::HvZoneSourceWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, false), form(std::make_unique<Ui::HvSourceRoutingWidget>())
{
    form->setupUi(this);
    form->labelTitle->hide();
    replaceLayoutWithBoxyWidget(form->verticalLayout, form->verticalLayoutPrimary);
    replaceSpacerWithBoxyWidget(form->verticalLayout, form->widgetPriorityBody);
    if (logicalDpiX() < lowDpi)
        form->verticalLayout->setSpacing(lowDpiSpacing);
    styleButtonGroup({form->buttonPriorityOff, form->buttonPriorityPriority, form->buttonPriorityDucking},
                     hvSourceModeFlags, QLatin1String(hvSourceModeSizingText), 0, true);
    styleButtonGroup({form->buttonTAHRDefault, form->buttonTAHRManual}, hvSourceTimingFlags,
                     QLatin1String(hvSourceTimingSizingText), 0, true);
    connect(form->buttonGroupDucking, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &HvZoneSourceWidget::onPriorityButtonClicked);
    connect(form->buttonGroupTAHR, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &HvZoneSourceWidget::onTAHRButtonClicked);
    connect(form->comboBoxPrimaryInput, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HvZoneSourceWidget::onPrimaryInputChanged);
    connect(form->comboBoxPriorityInput, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &HvZoneSourceWidget::onPriorityInputChanged);
    bindParameters();
    onOverrideVolumeToggled(0);
    setFocus();
}

HvZoneSourceWidget::~HvZoneSourceWidget()
{
    // This listener was added directly on the parameter in bindParameters; left in place, it would
    // have the parameter call a destroyed widget.
    if (HvParameter* enable = overrideEnableBinding.parameter())
        enable->removeListener(this);
}

// Without a data map nothing is bound: the parameter pointers stay empty and the controls keep the
// state the form gave them.
void HvZoneSourceWidget::bindParameters()
{
    if (!hvZoneDataMap(*this))
        return;
    const auto parameter = [this](const char* key) { return hvZoneParameter(*this, key); };
    primarySource.reset(parameter("PRIMARY_SRC"), this);
    prioritySource.reset(parameter("PRIORITY_SRC"), this);
    mode.reset(parameter("DUCK.MODE"));
    // The button is set from the parameter first; the pointer is then reset again with this widget
    // as listener, so notices begin once the display matches. The timing flag below is handled the
    // same way.
    if (mode) {
        checkModeButton(mode->storedValue().toUInt());
        mode.reset(mode.get(), this);
    }
    automatic.reset(parameter("DUCK.AUTO"));
    if (automatic) {
        // One flag drives both buttons: true checks Default and unchecks Manual, false does the
        // reverse.
        const bool automaticTiming = automatic.toBool(true);
        form->buttonTAHRDefault->setChecked(automaticTiming);
        form->buttonTAHRManual->setChecked(!automaticTiming);
        automatic.reset(automatic.get(), this);
    }
    const QString dB = tr("dB");
    thresholdBinding.bind(parameter("DUCK.THRESHOLD"), form->doubleSpinBoxThreshold, hvSourceLevelDecimals, dB, 1.0f,
                          hvSourceLevelStep);
    depthBinding.bind(parameter("DUCK.DEPTH"), form->doubleSpinBoxDepth, hvSourceLevelDecimals, dB, 1.0f,
                      hvSourceLevelStep);
    hvBindZoneTime(attackBinding, parameter("DUCK.ATTACK"), form->doubleSpinBoxAttack, 3, 0.01);
    hvBindZoneTime(releaseBinding, parameter("DUCK.RELEASE"), form->doubleSpinBoxRelease, 3, 0.1);
    hvBindZoneTime(holdBinding, parameter("DUCK.HOLD"), form->doubleSpinBoxHold, 1, 0.1);
    overrideGainBinding.bind(parameter("DUCK.OVERRIDE_GAIN"), form->doubleSpinBoxOverrideVolume, hvSourceLevelDecimals,
                             dB, 1.0f, hvSourceLevelStep);
    overrideEnableBinding.setParameter(parameter("DUCK.OVERRIDE_GAIN_ENABLE"));
    overrideEnableBinding.setButton(form->checkBoxOverrideVolume);
    // Ticking the box decides whether the override volume shows, so this widget needs the
    // parameter's notices besides what the binding does with the box.
    if (HvParameter* enable = overrideEnableBinding.parameter())
        enable->addListener(this);
}

// Takes the item position, which does not follow the wording of the buttons: 1 checks Ducking and
// 2 checks Priority. A value outside the three cases leaves the buttons as they are.
void HvZoneSourceWidget::checkModeButton(unsigned value)
{
    switch (value) {
    case HvDuckOff:
        form->buttonPriorityOff->setChecked(true);
        break;
    case HvDuckOverride:
        form->buttonPriorityPriority->setChecked(true);
        break;
    case HvDuckDucker:
        form->buttonPriorityDucking->setChecked(true);
        break;
    default:
        break;
    }
}

void HvZoneSourceWidget::setRestrictionsWidget(HvZoneRestrictionsWidget* panel)
{
    // The former panel must stop refilling the lists. If it was destroyed in the meantime, the
    // QPointer is already null and there is nothing to disconnect.
    if (restrictions)
        disconnect(restrictions, nullptr, this, nullptr);
    restrictions = panel;
    if (restrictions)
        connect(restrictions, &HvZoneRestrictionsWidget::restrictionChanged, this,
                &HvZoneSourceWidget::onRestrictionChanged);
    // The slot ignores its arguments, so empty ones do for a first fill. It also runs for a null
    // panel, which leaves just "Off" in both lists. The panel's buttons are read at this moment,
    // so they should have been built before.
    onRestrictionChanged(HvChannelInfo(), false, false);
}

// Writes the mode as a word, although checkModeButton reads it as a number. The rows are refreshed
// here directly instead of relying on a notice from the parameter.
void HvZoneSourceWidget::onPriorityButtonClicked(QAbstractButton* button)
{
    if (button == form->buttonPriorityOff)
        mode.setValue(QLatin1String(hvDuckOffWord));
    else if (button == form->buttonPriorityPriority)
        mode.setValue(QLatin1String(hvDuckOverrideWord));
    else if (button == form->buttonPriorityDucking)
        mode.setValue(QLatin1String(hvDuckDuckerWord));
    onOverrideVolumeToggled(0);
}

void HvZoneSourceWidget::onTAHRButtonClicked(QAbstractButton* button)
{
    automatic.setValue(QVariant(button == form->buttonTAHRDefault));
    onOverrideVolumeToggled(0);
}

// The argument is unused, so a call with 0 is a plain refresh. For example, Priority with Manual
// shows the threshold and the three times but no depth, Ducking with Manual adds the depth, and
// Ducking with Default leaves the threshold alone in view.
void HvZoneSourceWidget::onOverrideVolumeToggled(int)
{
    Ui::HvSourceRoutingWidget& f = *form;
    if (f.buttonPriorityOff->isChecked()) {
        for (QWidget* widget : {static_cast<QWidget*>(f.comboBoxPriorityInput), static_cast<QWidget*>(f.frameTAHR),
                                static_cast<QWidget*>(f.checkBoxOverrideVolume),
                                static_cast<QWidget*>(f.doubleSpinBoxOverrideVolume)})
            widget->hide();
        // The remaining rows keep their own state here; the next call in another mode sets each of
        // them again.
        return;
    }
    const bool priority = f.buttonPriorityPriority->isChecked();
    const bool ducking = f.buttonPriorityDucking->isChecked();
    const bool manual = f.buttonTAHRManual->isChecked();
    f.comboBoxPriorityInput->show();
    f.checkBoxOverrideVolume->setVisible(priority);
    // A tick left from earlier does not bring the volume box back while ducking, because Priority
    // mode is required as well.
    f.doubleSpinBoxOverrideVolume->setVisible(priority && f.checkBoxOverrideVolume->isChecked());
    f.frameTAHR->show();
    f.labelThreshold->show();
    f.doubleSpinBoxThreshold->show();
    for (QWidget* widget : {static_cast<QWidget*>(f.labelAttack), static_cast<QWidget*>(f.doubleSpinBoxAttack),
                            static_cast<QWidget*>(f.labelHold), static_cast<QWidget*>(f.doubleSpinBoxHold),
                            static_cast<QWidget*>(f.labelRelease), static_cast<QWidget*>(f.doubleSpinBoxRelease)})
        widget->setVisible(manual);
    f.labelDepth->setVisible(manual && ducking);
    f.doubleSpinBoxDepth->setVisible(manual && ducking);
}

// Runs for selections made in code as well as by the user. Index -1 means that nothing is selected
// and writes nothing.
void HvZoneSourceWidget::onPrimaryInputChanged(int index)
{
    if (index >= 0)
        primarySource.setValue(QVariant(form->comboBoxPrimaryInput->itemData(index, Qt::UserRole).toInt()));
}

void HvZoneSourceWidget::onPriorityInputChanged(int index)
{
    if (index >= 0)
        prioritySource.setValue(QVariant(form->comboBoxPriorityInput->itemData(index, Qt::UserRole).toInt()));
}

// Rebuilds both lists from the panel's buttons. The primary list takes an input when its button is
// checked, the priority list takes it either way. The source parameters themselves are left alone.
void HvZoneSourceWidget::onRestrictionChanged(HvChannelInfo, bool, bool)
{
    QComboBox* primaryList = form->comboBoxPrimaryInput;
    QComboBox* priorityList = form->comboBoxPriorityInput;
    // Clearing, adding the first item and selecting all move the current index. With signals on,
    // the slots would write "Off" or a passing value to the parameters during the rebuild.
    const QSignalBlocker primaryBlocker(primaryList);
    const QSignalBlocker priorityBlocker(priorityList);
    // Read from the parameters and not from the lists, so a source shown as "Off" while its input
    // was barred is selected again once that input is allowed.
    const int primaryCurrent = hvSourceItemValue(primarySource);
    const int priorityCurrent = hvSourceItemValue(prioritySource);
    const QString off = tr("Off");
    primaryList->clear();
    priorityList->clear();
    primaryList->addItem(off, 0);
    priorityList->addItem(off, 0);
    if (restrictions) {
        for (const HvRestrictButton* button : restrictions->buttons()) {
            const HvChannelInfo input = button->channel();
            // An item of no known bank names no input to choose.
            if (!input.isInput())
                continue;
            // This number is compared with the parameter's item value when selecting, and it is
            // what a user's choice writes, so both sides have to use the same coding.
            const int value = input.sourceCode();
            QString text = input.displayName();
            if (button->isPaired()) {
                // The pair's first input stands for both.
                if (input.index() % 2 != 0)
                    continue;
                // The index counts from 0 and the label from 1: index 0 gets "+2" and index 2 gets
                // "+4", while indexes 1 and 3 were skipped above.
                text += QStringLiteral("+%1 (Stereo)").arg(input.index() + 2);
            }
            if (button->isChecked())
                primaryList->addItem(text, value);
            priorityList->addItem(text, value);
        }
    }
    hvSourceSelect(primaryList, primaryCurrent);
    hvSourceSelect(priorityList, priorityCurrent);
}

void HvZoneSourceWidget::valueChanged(int parameterId, const QVariant& value)
{
    // The stored value is the item position that checkModeButton expects, so the value in the
    // notice is not used for the mode.
    if (mode && parameterId == mode.id()) {
        checkModeButton(mode->storedValue().toUInt());
        onOverrideVolumeToggled(0);
    } else if (automatic && parameterId == automatic.id()) {
        (value.toBool() ? form->buttonTAHRDefault : form->buttonTAHRManual)->setChecked(true);
        onOverrideVolumeToggled(0);
    } else if (overrideEnableBinding.parameter() && parameterId == overrideEnableBinding.parameter()->id()) {
        onOverrideVolumeToggled(0);
    } else if (primarySource && parameterId == primarySource.id()) {
        hvSourceFollow(form->comboBoxPrimaryInput, value.toInt());
    } else if (prioritySource && parameterId == prioritySource.id()) {
        hvSourceFollow(form->comboBoxPriorityInput, value.toInt());
    }
}

} // namespace zok::processor_ui
