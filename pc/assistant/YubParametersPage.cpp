// The column page: its form, what an edited group shows in it, and what the
// controls are connected to.

#include "assistant/YubParametersPage.h"

#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignJobConnections.h"
#include "assistant/EngineErrorBox.h"
#include "assistant/FormWidget.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <initializer_list>

namespace zok {

// Builds the column page and decides which control changes reach the design slots. The form is
// loaded and its widgets looked up by name, then an edited group's values are written into them,
// and only after that are the signals connected, so that filling the form starts no design. The
// state of the coverage check box is applied by a direct call, because its signal is not connected
// at that point. On the way out, the jobs are ended before the preview lets go of the designed
// group. The page is complete once a design has finished and left a group behind.
YubParametersPage::YubParametersPage(Model* document_, ArraySettingsPage* settings, LineArrayGroup* edited,
                                     ArrayPreview* preview, QWidget* parent)
    : QWizardPage(parent)
    , document(document_)
    , settingsPage(settings)
    , editedGroup(edited)
    , view(preview)
{
    errorBox = makeEngineErrorBox(this, tr("Error"));
    form = layFormInto(this, formPath);
    bindForm();
    showEditedGroup();
    enableModifyCoverage(w.modifyCoverageCheckBox->isChecked());
    connectWidgets();
}

// The jobs end first, while the members they work with still exist. The designed group is deleted
// with the members, after this body has run, so the preview has to drop its pointer here.
YubParametersPage::~YubParametersPage()
{
    endDesignJobs(worker, currentJob, this);
    // The preview is cleared only if this page has a group that could be shown there; otherwise
    // its content is left alone.
    if (view && designedGroup_)
        view->setLineArrayGroup(nullptr);
}

// Must run before anything else touches w, whose pointers are null until then. It also sets the
// starting visibility, units and button groups.
void YubParametersPage::bindForm()
{
    w.horizontalCoverageSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoverageSpinBox");
    w.horizontalCoverageAimSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoverageAimSpinBox");
    w.modifyCoverageCheckBox = formWidget<QCheckBox>(form, "modifyCoverageCheckBox");
    w.overshootWidget = formWidget<QWidget>(form, "overshootWidget");
    w.overshootLeftRadioButton = formWidget<QRadioButton>(form, "overshootLeftRadioButton");
    w.overshootBothRadioButton = formWidget<QRadioButton>(form, "overshootBothRadioButton");
    w.overshootRightRadioButton = formWidget<QRadioButton>(form, "overshootRightRadioButton");
    w.columnNumberLabel = formWidget<QLabel>(form, "columnNumberLabel");
    w.columnQuantityLabel = formWidget<QLabel>(form, "columnQuantityLabel");
    w.startBoundLabel = formWidget<QLabel>(form, "startBoundLabel");
    w.endBoundLabel = formWidget<QLabel>(form, "endBoundLabel");
    // The form numbers its rows from 1 and the array from 0: row 0 takes quantitySpinBox1,
    // startSpinBox1 and endSpinBox1. The form needs as many numbered rows as there are column
    // slots.
    for (int i = 0; i < ArrayDesignRequest::columnSlots; ++i) {
        ColumnRow& row = w.rows[size_t(i)];
        row.number = formWidget<QLabel>(form, QStringLiteral("columnNumberLabel%1").arg(i + 1));
        row.quantity = formWidget<QSpinBox>(form, QStringLiteral("quantitySpinBox%1").arg(i + 1));
        row.start = formWidget<QDoubleSpinBox>(form, QStringLiteral("startSpinBox%1").arg(i + 1));
        row.end = formWidget<QDoubleSpinBox>(form, QStringLiteral("endSpinBox%1").arg(i + 1));
    }
    w.matchSPLRadioButton = formWidget<QRadioButton>(form, "matchSPLRadioButton");
    w.dontMatchSPLRadioButton = formWidget<QRadioButton>(form, "dontMatchSPLRadioButton");
    w.splitBeamsCheckBox = formWidget<QCheckBox>(form, "splitBeamsCheckBox");
    w.allowTiltCheckBox = formWidget<QCheckBox>(form, "allowTiltCheckBox");
    w.airlossWidget = formWidget<QWidget>(form, "airlossWidget");
    w.airlossModeUnchangedRadioButton = formWidget<QRadioButton>(form, "airlossModeUnchangedRadioButton");
    w.airlossMode1RadioButton = formWidget<QRadioButton>(form, "airlossMode1RadioButton");
    w.airlossMode2RadioButton = formWidget<QRadioButton>(form, "airlossMode2RadioButton");
    w.airlossMode3RadioButton = formWidget<QRadioButton>(form, "airlossMode3RadioButton");
    w.airlossMode4RadioButton = formWidget<QRadioButton>(form, "airlossMode4RadioButton");
    w.alFrontRefSpinBox = formWidget<QDoubleSpinBox>(form, "alFrontRefSpinBox");
    w.alRearRefSpinBox = formWidget<QDoubleSpinBox>(form, "alRearRefSpinBox");
    w.airAbsorptionCompensationGroupBox = formWidget<QWidget>(form, "airAbsorptionCompensationGroupBox");
    w.coverageGoalSlider = formWidget<QSlider>(form, "coverageGoalSlider");
    w.splRequirementSlider = formWidget<QSlider>(form, "splRequirementSlider");
    w.airAbsorptionCompensationSlider = formWidget<QSlider>(form, "airAbsorptionCompensationSlider");
    w.progressBar = formWidget<QProgressBar>(form, "progressBar");

    // Hidden here are the controls that do not apply to every group. The unchanged button comes
    // back further down when a group is being edited.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w.splitBeamsCheckBox, w.allowTiltCheckBox, w.overshootWidget, w.columnQuantityLabel,
             w.airAbsorptionCompensationGroupBox, w.progressBar, w.alFrontRefSpinBox, w.alRearRefSpinBox,
             w.airlossModeUnchangedRadioButton})
        hidden->hide();
    // The rows start hidden, as the number of columns is not known before there is a group to
    // show.
    for (const ColumnRow& row : w.rows) {
        for (QWidget* hidden : std::initializer_list<QWidget*>{row.number, row.quantity, row.start, row.end})
            hidden->hide();
    }

    const QString angle = angleUnitSuffix();
    w.horizontalCoverageSpinBox->setSuffix(angle);
    w.horizontalCoverageAimSpinBox->setSuffix(angle);
    const QString length = lengthUnitSuffix();
    // Gathers the distance boxes so that the reference boxes and the bounds of all rows get the
    // same unit and the same typing behaviour.
    std::vector<QDoubleSpinBox*> distances{w.alFrontRefSpinBox, w.alRearRefSpinBox};
    for (const ColumnRow& row : w.rows) {
        distances.push_back(row.start);
        distances.push_back(row.end);
    }
    for (QDoubleSpinBox* box : distances) {
        box->setSuffix(length);
        // Without keyboard tracking a box reports a typed value only on Enter, on losing focus or
        // on a step. Otherwise typing 125 would report 1, 12 and 125 and start a design for each.
        box->setKeyboardTracking(false);
    }
    // The reference distances are for display; the user chooses them through the preset buttons.
    w.alFrontRefSpinBox->setEnabled(false);
    w.alRearRefSpinBox->setEnabled(false);
    w.airlossWidget->show();

    // A button group is exclusive by default, so checking one preset unchecks the others and
    // checkedButton gives the current choice.
    airlossButtons = new QButtonGroup(this);
    for (QRadioButton* button :
         {w.airlossMode1RadioButton, w.airlossMode2RadioButton, w.airlossMode3RadioButton, w.airlossMode4RadioButton})
        airlossButtons->addButton(button);
    overshootButtons = new QButtonGroup(this);
    for (QRadioButton* button : {w.overshootLeftRadioButton, w.overshootBothRadioButton, w.overshootRightRadioButton})
        overshootButtons->addButton(button);
    // The preset for a new group, which has no earlier distances to keep.
    w.airlossMode2RadioButton->setChecked(true);
    if (editedGroup) {
        w.airlossModeUnchangedRadioButton->show();
        // The button joins the group only when there is something to keep unchanged. Checking it
        // then unchecks mode 2, which was set just above.
        airlossButtons->addButton(w.airlossModeUnchangedRadioButton);
        w.airlossModeUnchangedRadioButton->setChecked(true);
    }
}

// Expects bound widgets and unconnected signals: the values are written without blockers, and once
// connected they would set off the update slots.
void YubParametersPage::showEditedGroup()
{
    if (!editedGroup)
        return;
    w.horizontalCoverageSpinBox->setValue(toDisplayAngle(editedGroup->settings().horizontalCoverage));
    w.horizontalCoverageAimSpinBox->setValue(toDisplayAngle(editedGroup->aimAngle()));
    w.alFrontRefSpinBox->setValue(toDisplayLength(editedGroup->airlossFrontDistance()));
    w.alRearRefSpinBox->setValue(toDisplayLength(editedGroup->airlossBackDistance()));
    const std::vector<LineArray*> columns = editedGroup->columns();
    // Becomes true as soon as one shown column has coverage that does not follow the floors. With
    // three columns of which only the second was set by hand, the box ends up checked for the
    // whole group.
    bool byHand = false;
    // Guards both sides: a group may have fewer columns than the form has rows, or more, in which
    // case the extra columns are not shown and do not count towards byHand.
    const size_t shown = std::min(columns.size(), w.rows.size());
    for (size_t i = 0; i < shown; ++i) {
        float start = 0.0f, end = 0.0f;
        columns[i]->coverageRange(start, end);
        w.rows[i].start->setValue(toDisplayLength(start));
        w.rows[i].end->setValue(toDisplayLength(end));
        byHand = byHand || !columns[i]->coverageFollowsFloors();
    }
    // The form has one goal and one requirement for the whole group, so the first column stands
    // for all. An empty group leaves the sliders as the form set them.
    if (!columns.empty()) {
        const LineArray::DesignerSettings stored = columns.front()->designerSettings();
        // The sliders hold whole numbers, so any fraction is cut off, and a value outside a
        // slider's range is moved to its nearest end.
        w.coverageGoalSlider->setValue(int(stored.coverageGoal));
        w.splRequirementSlider->setValue(int(stored.splReq));
    }
    w.airAbsorptionCompensationSlider->setValue(editedGroup->airAbsorptionCompensation());
    if (editedGroup->settings().matchSPL)
        w.matchSPLRadioButton->setChecked(true);
    else
        w.dontMatchSPLRadioButton->setChecked(true);
    // The constructor reads this box right afterwards to enable or disable the bounds to match.
    w.modifyCoverageCheckBox->setChecked(byHand);
}

// Called once, at the end of construction; a second call would connect each signal again and run
// the slots twice.
void YubParametersPage::connectWidgets()
{
    // The overloads are picked explicitly because a signal or slot name with several signatures is
    // ambiguous as a plain member pointer.
    const auto doubleChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    const auto intChanged = qOverload<int>(&QSpinBox::valueChanged);
    // buttonClicked is emitted for a click and not for setChecked, so buttons checked from code
    // start no design.
    const auto clicked = qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked);
    connect(w.splitBeamsCheckBox, &QCheckBox::toggled, this, &YubParametersPage::updateSplitBeamsCheckBox);
    // Goes to the enabling slot, because a change of this box has to switch the bound controls as
    // well.
    connect(w.modifyCoverageCheckBox, &QCheckBox::toggled, this, &YubParametersPage::enableModifyCoverage);
    connect(w.horizontalCoverageSpinBox, doubleChanged, this, &YubParametersPage::updateHorizontalCoverageSpinBox);
    connect(w.horizontalCoverageAimSpinBox, doubleChanged, this,
            &YubParametersPage::updateHorizontalCoverageAimSpinBox);
    connect(w.alFrontRefSpinBox, doubleChanged, this, &YubParametersPage::updateAlFrontRefSpinBox);
    connect(w.alRearRefSpinBox, doubleChanged, this, &YubParametersPage::updateAlRearRefSpinBox);
    connect(airlossButtons, clicked, this, &YubParametersPage::updateAirlossButtonGroup);
    connect(airlossButtons, clicked, this, &YubParametersPage::updateButtonGroup);
    // These two buttons get no group from this page, so one exists only if the form defines it;
    // group() is null otherwise and the connection is left out.
    if (QButtonGroup* matchSpl = w.matchSPLRadioButton->group())
        connect(matchSpl, clicked, this, &YubParametersPage::updateButtonGroup);
    connect(overshootButtons, clicked, this, &YubParametersPage::updateButtonGroup);
    for (const ColumnRow& row : w.rows) {
        // The signals carry the new value but not the column, so the overload with one argument is
        // chosen, which goes by the sender.
        connect(row.quantity, intChanged, this, qOverload<int>(&YubParametersPage::updateColumnQuantitySpinBox));
        connect(row.start, doubleChanged, this, qOverload<double>(&YubParametersPage::updateColumnStartSpinBox));
        connect(row.end, doubleChanged, this, qOverload<double>(&YubParametersPage::updateColumnEndSpinBox));
    }
    connect(w.coverageGoalSlider, &QSlider::valueChanged, this, &YubParametersPage::updateCoverageGoalSlider);
    connect(w.splRequirementSlider, &QSlider::valueChanged, this, &YubParametersPage::updateSPLRequirementSlider);
    connect(w.airAbsorptionCompensationSlider, &QSlider::valueChanged, this,
            &YubParametersPage::updateAirAbsorptionCompensationSlider);
}

bool YubParametersPage::isComplete() const
{
    // Both are needed: a design still running leaves designDone false, and an engine that gave up
    // delivers no group. Whoever changes either must emit completeChanged, or the wizard's button
    // keeps its old state.
    return designDone && designedGroup_;
}

} // namespace zok
