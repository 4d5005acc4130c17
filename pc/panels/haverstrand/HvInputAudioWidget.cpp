/*
 * Builds the audio panel of one input and connects its controls to the amplifier. Only an analogue
 * input gets live controls; for other channels the sections are hidden. A sensitivity click writes
 * the value stored for that button, and a change reported for the parameter only checks the
 * matching button. The button for the EQ view writes nothing: it emits showEQClicked with its
 * checked state, and whoever listens opens or closes the view.
 */
#include "panels/haverstrand/HvInputAudioWidget.h"

#include "ui_InputChannelAudioWidget.h"

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "panels/BoxyWidget.h"
#include "panels/haverstrand/HvLinkGroupTag.h"
#include "panels/haverstrand/HvLinkTagFollower.h"

namespace zok::processor_ui {

namespace {

const char* const hvInputSensitivitySizingText = "14 dBu";
constexpr int hvInputSwitchFlags = SegmentNarrowPadding;
constexpr int hvInputSegmentFlags = 2;
// Right after the "EQ" label.
constexpr int hvInputTagPosition = 1;

} // namespace

HvInputAudioWidget::HvInputAudioWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent)
    : HvWidget(processor, channel, parent, false), form(std::make_unique<Ui::InputChannelAudioWidget>())
{
    form->setupUi(this);
    setMinimumWidth(dpiScaleRounded(minimumPanelWidth));
    if (logicalDpiX() < lowDpi)
        form->verticalLayout->setSpacing(lowDpiSpacing);
    const bool analog = channel.isInput() && channel.bank() == HvChannelInfo::Analog;
    if (analog) {
        replaceSpacerWithBoxyWidget(form->verticalLayout, form->widgetSensitivity);
        // Created without a parent: inserting it in the row's layout gives it one. The follower is
        // a member and so is destroyed before the base class deletes the tag it was given.
        tag = new HvLinkGroupTag;
        form->horizontalLayoutEQ->insertWidget(hvInputTagPosition, tag);
        follower = std::make_unique<HvLinkTagFollower>(processor, channel, tag);
    }
    replaceLayoutWithBoxyWidget(form->verticalLayout, form->verticalLayoutEQ);
    bindParameters();
    if (follower)
        follower->updateLinkTag();
    setFocus();
}

// Out of line because Ui::InputChannelAudioWidget and HvLinkTagFollower are only declared in the
// header, and deleting them needs the full types.
HvInputAudioWidget::~HvInputAudioWidget() = default;

QAbstractButton* HvInputAudioWidget::showEqButton() const
{
    return form->buttonShowEQ;
}

QAbstractButton* HvInputAudioWidget::sensitivityButton(int index) const
{
    QAbstractButton* const buttons[] = {form->buttonSensitivity0, form->buttonSensitivity1, form->buttonSensitivity2,
                                        form->buttonSensitivity3};
    // Valid for 0 to 3; another index gives null.
    return index >= 0 && index < sensitivityButtons ? buttons[index] : nullptr;
}

QAbstractButton* HvInputAudioWidget::enableEqButton() const
{
    return form->buttonEnableEQ;
}

QAbstractButton* HvInputAudioWidget::hpfButton() const
{
    return form->buttonEnableHPF;
}

void HvInputAudioWidget::bindParameters()
{
    const HvChannelInfo ch = channel();
    // Returning here leaves sensitivity unbound, so its click and change handlers both return at
    // once.
    if (!(ch.isInput() && ch.bank() == HvChannelInfo::Analog)) {
        form->widgetSensitivity->hide();
        form->widgetEQ->hide();
        return;
    }
    // idClicked comes from clicks and not from setChecked, so checking a button in valueChanged
    // does not write the value back.
    connect(form->buttonGroupSensitivity, &QButtonGroup::idClicked, this, &HvInputAudioWidget::onInputSensitivityClicked);
    HaverstrandProcessor* hv = processor();
    if (HaverstrandDataMap* map = hv ? hv->dataMap() : nullptr) {
        hpfBinding.setParameter(map->getChannelParameter(ch, QStringLiteral("HPF_ENABLE")));
        hpfBinding.setButton(form->buttonEnableHPF);
        // The parameter says bypass, the button says EQ on, hence inverted: a bypass of true
        // belongs to an unchecked button. The refresh follows because inverted is set after the
        // button is attached.
        eqBinding.setParameter(map->getChannelParameter(ch, QStringLiteral("EQ.BYPASS")));
        eqBinding.setButton(form->buttonEnableEQ);
        eqBinding.inverted = true;
        eqBinding.refresh();
        sensitivity.reset(map->getChannelParameter(ch, QStringLiteral("SENS")), this);
        // Without a value list the buttons keep the form's texts and the stored values stay
        // invalid, so clicks write nothing.
        if (sensitivity && sensitivity->enumeration()) {
            const unsigned current = sensitivity.toUInt();
            for (int i = 0; i < sensitivityButtons; ++i)
                setupSensitivityButton(i, sensitivityButton(i), current);
        }
    }
    connect(form->buttonShowEQ, &QAbstractButton::clicked, this, &HvInputAudioWidget::onShowEQClicked);
    // Each as wide as its own text needs, up to the longest one's: three fixed widths
    // of "Enable" cut "HPF 100Hz" and do not fit beside the label in a column.
    styleButtonGroup({form->buttonEnableEQ, form->buttonEnableHPF, form->buttonShowEQ}, hvInputSwitchFlags,
                     form->buttonEnableHPF->text(), 0, false);
    styleButtonGroup({form->buttonSensitivity0, form->buttonSensitivity1, form->buttonSensitivity2,
                      form->buttonSensitivity3},
                     hvInputSegmentFlags, QLatin1String(hvInputSensitivitySizingText), 0, true);
}

// Needs a bound parameter with an enumeration, which bindParameters checks before the call.
void HvInputAudioWidget::setupSensitivityButton(int index, QAbstractButton* button, unsigned current)
{
    const ProcEnumI* items = sensitivity->enumeration();
    QVariant value;
    if (index < items->count()) {
        button->setText(items->item(index).label);
        items->valueAt(index, value);
    }
    // Stays invalid when the list is shorter than the row of buttons: with three items, the button
    // at index 3 has no value behind it.
    sensitivityValues[size_t(index)] = value;
    form->buttonGroupSensitivity->setId(button, index);
    const QString text = button->text();
    // Only a leading digit gets the sign: 14 dBu becomes +14 dBu, while a text starting with a
    // minus stays as it is.
    if (!text.isEmpty() && text.at(0).isDigit())
        button->setText(QStringLiteral("+%1").arg(text));
    // The parameter's number is taken as a position in the list, unlike in valueChanged, which
    // compares values.
    button->setChecked(unsigned(index) == current);
}

void HvInputAudioWidget::onInputSensitivityClicked(int id)
{
    // A button with no item of the list behind it has nothing to write.
    if (!sensitivity || id < 0 || id >= sensitivityButtons || !sensitivityValues[size_t(id)].isValid())
        return;
    sensitivity.setValue(sensitivityValues[size_t(id)]);
}

void HvInputAudioWidget::onShowEQClicked()
{
    emit showEQClicked(form->buttonShowEQ->isChecked());
}

void HvInputAudioWidget::setShown(bool shown)
{
    // click() rather than setChecked(false), because it also runs onShowEQClicked, which emits
    // showEQClicked(false). This happens on showing as well as on hiding, and before the base
    // class acts.
    if (form->buttonShowEQ->isChecked())
        form->buttonShowEQ->click();
    HvWidget::setShown(shown);
}

void HvInputAudioWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (!sensitivity || parameterId != sensitivity.id())
        return;
    for (int i = 0; i < sensitivityButtons; ++i) {
        // The validity test keeps an empty slot from matching an invalid value. A value that no
        // button stands for leaves the checked button as it was.
        if (sensitivityValues[size_t(i)].isValid() && sensitivityValues[size_t(i)] == value) {
            if (QAbstractButton* button = form->buttonGroupSensitivity->button(i))
                button->setChecked(true);
            return;
        }
    }
}

} // namespace zok::processor_ui
