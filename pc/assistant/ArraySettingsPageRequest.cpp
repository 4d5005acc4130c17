// What the array-settings page puts into the design requests of the pages after it.

#include "assistant/ArraySettingsPage.h"

#include "core/Point3D.h"
#include "core/Units.h"
#include "model/LineArray.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace zok {

// Fields A and B follow the stacking order, not the page's types: if the connection data puts type
// B on top, it arrives here as productA. Lengths and the aim angle are converted from display
// units to internal ones.
void ArraySettingsPage::fillDesignRequest(ArrayDesignRequest& request) const
{
    request.arrayName = w.arrayNameLineEdit->text();
    request.groundStack = !w.flownRadioButton->isChecked();
    const ArrayStackDescription stack = stackDescription();
    request.productA = stack.upperProduct;
    request.productB = stack.lowerProduct;
    request.operatingModeA = stack.upperOperatingMode;
    request.operatingModeB = stack.lowerOperatingMode;
    request.quantityA = stack.upperQuantity;
    request.quantityB = stack.lowerQuantity;
    request.flybarA = stack.upperFlybar;
    request.flybarB = stack.lowerFlybar;
    request.hangStyleA = stack.upperHangStyle;
    request.hangStyleB = stack.lowerHangStyle;
    request.useExactQuantity = w.checkBoxUseSpecifiedNumSpeakers->isChecked();
    request.flybarQuantity = w.flyBarQuantitySpinBox->value();
    request.minTrim = fromDisplayLength(float(w.minTrimSpinBox->value()));
    request.maxHang = fromDisplayLength(float(w.maxHangSpinBox->value()));
    request.hangPoint[0] = fromDisplayLength(float(w.hangPointXSpinBox->value()));
    request.hangPoint[1] = fromDisplayLength(float(w.hangPointYSpinBox->value()));
    request.spaceRestriction = spacing();
    request.aimAngle = fromDisplayAngle(float(w.aimAngleSpinBox->value()));
}

// The height between the two trim limits, in internal units: a maximum hang of 10 and a minimum
// trim of 3 leave 7. Both values are converted before subtracting, so the result can be compared
// with model heights directly.
double ArraySettingsPage::trimRoom() const
{
    return double(fromDisplayLength(float(w.maxHangSpinBox->value())))
           - fromDisplayLength(float(w.minTrimSpinBox->value()));
}

// An array exactly as high as the room still fits. The bounds are taken with the second argument
// true, whereas validatePage passes false, so the two heights need not agree.
bool ArraySettingsPage::fitsTrimRoom(const AbstractLineArray& array) const
{
    constexpr ViewProjection sideView{1, 0.0f, 0.0f, 0.0f};
    return array.viewBounds(sideView, true).height() <= trimRoom();
}

} // namespace zok
