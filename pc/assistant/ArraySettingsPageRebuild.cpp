// The deferred rebuild of the array-settings page's working design, and the page
// state that follows from it.

#include "assistant/ArraySettingsPage.h"

#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "designview/ArrayPreview.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace zok {

namespace {

constexpr int spaceDetailDecimals = 2;

// A type set to quantity 0 does not count, even if its product stays selected. The null checks
// come first, so an empty combo box simply answers false.
bool isSteerableChoice(const ZokDefinitionFile* product, int quantity)
{
    return product && quantity >= 1 && product->acousticData && product->acousticData->steerable;
}

} // namespace

// Rebuilds the working design from the controls as they stand now. One of the two builders makes
// the new objects, finishRebuild derives the page state from them, and completeChanged goes out
// last, so listeners see the finished state.
void ArraySettingsPage::updateLineArray()
{
    // The former objects are moved aside rather than destroyed, because the previews may still
    // show them while the builders run. They must outlive finishRebuild.
    Previous previous{std::move(workingArray_), std::move(workingGroup_), std::move(upperPreviewGroup_),
                      std::move(lowerPreviewGroup_)};
    const ArrayStackDescription stack = stackDescription();
    const bool qk5 = stack.upperProduct == QLatin1String(qk5Product) || stack.lowerProduct == QLatin1String(qk5Product);
    const bool steerable =
        isSteerableChoice(currentDefinition(w.topSpeakerComboBox), w.topSpeakerQuantitySpinBox->value())
        || isSteerableChoice(currentDefinition(w.bottomSpeakerComboBox), w.bottomSpeakerQuantitySpinBox->value());
    // Hidden only when a steerable product is chosen and neither type is the qk5 product.
    w.checkBoxUseSpecifiedNumSpeakers->setVisible(qk5 || !steerable);

    // A steerable product that is flown and not column capable still gets a line design; the same
    // product on the ground gets a column design.
    if (isColumnCapable() || (!qk5 && w.groundStackRadioButton->isChecked() && steerable))
        buildColumnDesign(stack, previous);
    else
        buildLineDesign(stack, previous);
    finishRebuild(stack);

    // Only now do the previews show none of the former objects.
    previous = Previous();
    emit completeChanged();
}

// Takes the trim in internal units. With signals blocked, writing the value does not ask for
// another rebuild, but nobody hears of it either, so the lower bound of the maximum hang is passed
// on by hand.
void ArraySettingsPage::setMinimumTrimFromArray(float hangMin)
{
    {
        const QSignalBlocker blocker(w.minTrimSpinBox);
        w.minTrimSpinBox->setValue(toDisplayLength(hangMin));
    }
    // Read back from the box because it rounds and clamps what it is given.
    updateMaxHangLowerBound(w.minTrimSpinBox->value());
}

void ArraySettingsPage::finishRebuild(const ArrayStackDescription& stack)
{
    if (hasAssignedModules()) {
        // The modules on the network are what they are: only the mounting may still
        // change, and only where the product can be hung and stacked.
        const auto* group = dynamic_cast<const LineArrayGroup*>(editedArray);
        const ZokDefinitionFile* upper = DefinitionLibrary::instance()->findByIdent(stack.upperProduct);
        const QStringList owned = inventory();
        // The mounting stays fixed for a group of two or more columns, for an unknown upper
        // product, or when the owned modules allow only one of the two mountings.
        const bool switchable = !(group && group->columns().size() >= 2) && upper && canMount(*upper, owned, true)
                                && canMount(*upper, owned, false);
        w.flownRadioButton->setEnabled(switchable);
        w.groundStackRadioButton->setEnabled(switchable);
        for (QWidget* choice : std::initializer_list<QWidget*>{w.topSpeakerComboBox, w.bottomSpeakerComboBox,
                                                               w.topSpeakerQuantitySpinBox,
                                                               w.bottomSpeakerQuantitySpinBox})
            choice->setEnabled(false);
        // As the final page it offers Finish, and validatePage then checks rigging and trim.
        setFinalPage(true);
    } else {
        setFinalPage(false);
    }

    const bool columns = isColumnCapable();
    w.aimAngleLabel->setVisible(!columns);
    w.aimAngleSpinBox->setVisible(!columns);
    // The spacing controls matter only for column designs with a subwoofer. This overrides the
    // visibility set when the mounting was switched.
    const bool space = columns && hasSubwoofer();
    for (QWidget* widget : std::initializer_list<QWidget*>{w.spaceXLabel, w.spaceYLabel, w.spaceXLabelDetails,
                                                           w.spaceYLabelDetails, w.spaceXSpinBox, w.spaceYSpinBox})
        widget->setVisible(space);

    // The spacing boxes count in box sizes, and the labels show the resulting length: a count of 3
    // with a box 0.5 deep gives 1.5. A product without corners gives 0.
    if (const ZokDefinitionFile* a = currentDefinition(w.topSpeakerComboBox)) {
        const std::vector<Point3D> corners = boxCorners(*a);
        const float depth = corners.empty() ? 0.0f : cornerExtentX(corners);
        const float width = corners.empty() ? 0.0f : cornerExtentY(corners);
        w.spaceXLabelDetails->setText(formatLength(float(w.spaceXSpinBox->value()) * depth, spaceDetailDecimals));
        w.spaceYLabelDetails->setText(formatLength(float(w.spaceYSpinBox->value()) * width, spaceDetailDecimals));
    }

    if (workingArray_) {
        // The first full-range item decides the horizontal coverage. An array without one keeps
        // the coverage it was built with.
        const LineArrayItem* main = workingArray_->firstFullRangeItem();
        const ZokDefinitionFile* product = main ? main->definition() : nullptr;
        if (product && product->acousticData)
            workingArray_->setHorizontalCoverage(float(product->acousticData->positive_horizontal),
                                                 float(product->acousticData->negative_horizontal));
    }
}

} // namespace zok
