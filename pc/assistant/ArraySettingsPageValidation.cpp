// Leaving the array-settings page as the assistant's last page: the working array
// must be riggable and fit between the trim limits.

#include "assistant/ArraySettingsPage.h"

#include "core/Point3D.h"
#include "core/Units.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"

#include <QDoubleSpinBox>

namespace zok {

namespace {

constexpr ViewProjection sideView{1, 0.0f, 0.0f, 0.0f};

} // namespace

// Returning false keeps the user on the page. The checks run in order and the first failure is the
// only one reported.
bool ArraySettingsPage::validatePage()
{
    // When other pages follow, the array is not final yet and is not checked here. A design held
    // as a group leaves workingArray_ empty and passes too.
    if (!isFinalPage() || !workingArray_)
        return true;
    const LineArray& array = *workingArray_;
    // Shows the message and returns false, so each check can report and leave in one statement.
    const auto refuse = [this](const QString& title, const QString& text) {
        showThemedMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
        return false;
    };
    const bool flown = array.isFlown();
    // One warning covers both mountings, but its meaning differs: an unloaded motor when flown, a
    // stack that may tip on the ground.
    if (array.hasRiggingWarning()) {
        if (flown)
            return refuse(tr("Chain motor has no load"),
                          tr("A chain motor has little or no load. Please correct this by reducing the number of "
                             "items in the array."));
        return refuse(tr("Array is unstable"), tr("Array is in an unstable position. Please correct this by "
                                                  "reducing the number of items in the array."));
    }
    if (array.exceedsRiggingLimits())
        return refuse(tr("Stress limit exceeded"), tr("One or more items is exceeding its stress limit. Please "
                                                      "correct this by reducing the number of items in the array."));
    // A ground stack has no trim limits. For a flown array, limits of 3 and 8 leave room for 5, so
    // a height of 6 is refused and exactly 5 passes.
    if (flown) {
        if (array.viewBounds(sideView, false).height() > trimRoom()) {
            // A single speaker cannot be reduced any further, so its message mentions only the
            // trim settings.
            const bool severalSpeakers = array.countLeadingSameProduct() + array.countSecondProduct() > 1;
            return refuse(tr("Array Height Exceeds Limits"),
                          severalSpeakers ? tr("The array will not fit within the Minimum Trim and Maximum Hang "
                                               "limits. Please correct this by adjusting those settings or "
                                               "reducing the size of the array.")
                                          : tr("The array will not fit within the Minimum Trim and Maximum Hang "
                                               "limits. Please correct this by adjusting those settings."));
        }
    }
    return true;
}

} // namespace zok
