// The slots of the array-settings page: the setters of its controls and what the
// controls' changes do. Most changes only ask for the deferred rebuild, so that
// any number of them in one pass of the event loop rebuilds once.

#include "assistant/ArraySettingsPage.h"

#include "core/Units.h"
#include "definitions/DefinitionLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace zok {

void ArraySettingsPage::setArrayName(QString name)
{
    w.arrayNameLineEdit->setText(name);
}

void ArraySettingsPage::setSpeakerAComboBox(int index)
{
    w.topSpeakerComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setSpeakerAQuantitySpinBox(int value)
{
    w.topSpeakerQuantitySpinBox->setValue(value);
}

void ArraySettingsPage::setSpeakerAOpModeComboBox(int index)
{
    w.topSpeakerOpModeComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setSpeakerBComboBox(int index)
{
    w.bottomSpeakerComboBox->setCurrentIndex(index);
}

// The operating mode follows the value the box really holds after clamping, not the argument. With
// quantity 0 there is no second type whose mode could be chosen.
void ArraySettingsPage::setSpeakerBQuantitySpinBox(int value)
{
    w.bottomSpeakerQuantitySpinBox->setValue(value);
    w.bottomSpeakerOpModeComboBox->setEnabled(w.bottomSpeakerQuantitySpinBox->value() >= 1);
}

void ArraySettingsPage::setSpeakerBOpModeComboBox(int index)
{
    w.bottomSpeakerOpModeComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setFlyBarComboBox(int index)
{
    w.flyBarComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setFlyBarTypebComboBox(int index)
{
    w.flyBarTypebComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setFlyBarQuantitySpinBox(int value)
{
    w.flyBarQuantitySpinBox->setValue(value);
}

void ArraySettingsPage::setFlyBarTypebQuantitySpinBox(int value)
{
    w.flyBarTypebQuantitySpinBox->setValue(value);
}

void ArraySettingsPage::setHangStyleTypeaComboBox(int index)
{
    w.hangStyleComboBox->setCurrentIndex(index);
}

void ArraySettingsPage::setHangStyleTypebComboBox(int index)
{
    w.hangStyleTypebComboBox->setCurrentIndex(index);
}

// The length and angle setters take internal units and convert them for display, while the update
// slots below receive values already in display units.
void ArraySettingsPage::setHangPointXSpinBox(double value)
{
    w.hangPointXSpinBox->setValue(toDisplayLength(float(value)));
}

void ArraySettingsPage::setHangPointYSpinBox(double value)
{
    w.hangPointYSpinBox->setValue(toDisplayLength(float(value)));
}

// The box clamps to its present range, so a trim above the maximum last set by
// updateMinTrimUpperBound is cut down to it. When both limits change, the order of the calls
// matters.
void ArraySettingsPage::setMinTrimSpinBox(double value)
{
    w.minTrimSpinBox->setValue(toDisplayLength(float(value)));
}

void ArraySettingsPage::setMaxHangSpinBox(double value)
{
    w.maxHangSpinBox->setValue(toDisplayLength(float(value)));
}

void ArraySettingsPage::setSurfaceHeightBox(double value)
{
    w.surfaceHeightSpinBox->setValue(toDisplayLength(float(value)));
}

void ArraySettingsPage::setAimAngleValue(double value)
{
    w.aimAngleSpinBox->setValue(toDisplayAngle(float(value)));
}

// A count of box depths, not a length, so no unit conversion applies.
void ArraySettingsPage::setSpaceXSpinBox(int value)
{
    w.spaceXSpinBox->setValue(value);
}

void ArraySettingsPage::setSpaceYSpinBox(int value)
{
    w.spaceYSpinBox->setValue(value);
}

void ArraySettingsPage::updateArrayName(QString)
{
    triggerAsyncUpdate(0, 0);
}

// Reads the mounting from the radio button, so the argument is not needed. Labels and visibility
// change at once; the array itself follows with the deferred rebuild.
void ArraySettingsPage::updateFlownGroundStackButtonGroup(QAbstractButton*)
{
    const bool ground = w.groundStackRadioButton->isChecked();
    // Only a first answer: finishRebuild shows the spacing boxes again or hides them, depending on
    // the product.
    w.spaceXSpinBox->setVisible(ground);
    w.spaceYSpinBox->setVisible(ground);
    // A ground stack stands where it is put: its point is a place on the floor.
    w.hangPointXLabel->setText(ground ? tr("X") : tr("Hang Point X"));
    w.hangPointYLabel->setText(ground ? tr("Y") : tr("Hang Point Y"));
    if (!ground)
        w.minTrimLabel->setText(tr("Min Trim"));
    // Trim limits apply to a hung array only, and a surface height only to a ground stack, so the
    // two sets of controls replace one another.
    for (QWidget* trim : std::initializer_list<QWidget*>{w.minTrimLabel, w.minTrimSpinBox, w.maxHangLabel,
                                                         w.maxHangSpinBox})
        trim->setVisible(!ground);
    w.surfaceHeightLabel->setVisible(ground);
    w.surfaceHeightSpinBox->setVisible(ground);
    updateSpeakerAList(nullptr);
    triggerAsyncUpdate(0, 0);
}

// Brings everything that depends on the first speaker type in line with the new choice: its
// quantity, operating modes and frames, then the second type's list and the connections between
// both. The rebuild is requested after these lists are refilled.
void ArraySettingsPage::updateSpeakerAValue(int)
{
    const QString upper = stackDescription().upperProduct;
    if (!upper.isEmpty()) {
        const DefinitionLibrary* library = DefinitionLibrary::instance();
        const bool flown = isFlownChoice();
        // A product that lists itself in none of its connection lists cannot be
        // joined to one of its own kind.
        const bool stacksOnItself = library->connectionIdents(upper, flown, false).count(upper) != 0
                                    || library->connectionIdents(upper, flown, true).count(upper) != 0;
        // The quantity is reset before the box is locked. A product that cannot join its own kind,
        // left at 4, would otherwise stay at 4 with no way for the user to lower it.
        if (!stacksOnItself)
            w.topSpeakerQuantitySpinBox->setValue(1);
        w.topSpeakerQuantitySpinBox->setEnabled(stacksOnItself);
    }
    updateSpeakerAOpModeList();
    updateFlyBarList(false);
    updateSpeakerBList();
    // Comes after the second type's list is refilled, since the connections concern the pair of
    // types.
    updateSpeakerConnectionsList();
    triggerAsyncUpdate(0, 0);
    emit selectedSpeakerChanged();
}

// Turns a forbidden 0 back into 1. With no second type, 0 becomes 1; with a column-capable choice
// and a lower quantity of 2, the 0 stands and a rebuild is requested.
void ArraySettingsPage::updateSpeakerAQuantityValue(int value)
{
    updateSpeakerConnectionsList();
    // Type A may be 0 only while a column design has a second type.
    if (value == 0 && !(lowerQuantity() >= 1 && isColumnCapable()))
        w.topSpeakerQuantitySpinBox->setValue(1);
    else
        triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateSpeakerAOpModeValue(int)
{
    triggerAsyncUpdate(0, 0);
}

// The quantity slot is called directly because a new product need not change the quantity, and the
// box would then send no signal. That call also refreshes the connections and requests the
// rebuild.
void ArraySettingsPage::updateSpeakerBValue(int)
{
    updateSpeakerBOpModeList();
    updateFlyBarList(true);
    updateSpeakerBQuantityValue(w.bottomSpeakerQuantitySpinBox->value());
    emit selectedSpeakerChanged();
}

void ArraySettingsPage::updateSpeakerBQuantityValue(int)
{
    updateSpeakerConnectionsList();
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateSpeakerBOpModeValue(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateUseSpecifiedNumSpeakers(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateConnectionAB(int)
{
    triggerAsyncUpdate(0, 0);
}

// Serves both frame combo boxes and tells them apart by the sender; whatever is not the second
// frame's box counts as the first.
void ArraySettingsPage::updateFlyBarValue(int index)
{
    const bool flybarB = sender() == w.flyBarTypebComboBox;
    updateHangStyleList(flybarB);
    QSpinBox* quantity = flybarB ? w.flyBarTypebQuantitySpinBox : w.flyBarQuantitySpinBox;
    // A new frame starts again at one piece and locked, so a count chosen for the former frame
    // cannot carry over to one that may be used only once.
    quantity->setValue(1);
    quantity->setEnabled(false);
    // Frames that stand beside one another in columns may be used several times.
    if (index != -1 && standsInColumns(definitionAt(frameBox(flybarB), index), isFlownChoice()))
        quantity->setEnabled(true);
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateFlyBarQuantityValue(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateHangStyleValue(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateHangPointXValue(double)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateHangPointYValue(double)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateMinTrimValue(double)
{
    triggerAsyncUpdate(0, 0);
}

// Together with updateMaxHangLowerBound this keeps the minimum trim from passing the maximum hang,
// so trimRoom does not turn negative. Lowering the bound also moves the value: a trim of 5 under a
// new maximum of 4 becomes 4.
void ArraySettingsPage::updateMinTrimUpperBound(double value)
{
    w.minTrimSpinBox->setMaximum(value);
}

void ArraySettingsPage::updateMaxHangValue(double)
{
    triggerAsyncUpdate(0, 0);
}

// The counterpart for the other limit. A minimum above the current maximum hang pushes that value
// up. setMinimumTrimFromArray calls this itself, as its own change is silent.
void ArraySettingsPage::updateMaxHangLowerBound(double value)
{
    w.maxHangSpinBox->setMinimum(value);
}

void ArraySettingsPage::updateAimAngleValue(double)
{
    triggerAsyncUpdate(0, 0);
}

// The length shown beside the count is refreshed by finishRebuild, not here.
void ArraySettingsPage::updateSpaceXValue(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateSpaceYValue(int)
{
    triggerAsyncUpdate(0, 0);
}

void ArraySettingsPage::updateDoubleValue(double)
{
    triggerAsyncUpdate(0, 0);
}

} // namespace zok
