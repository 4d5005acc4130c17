// The QK5 parameters page: its form, which of the column page's controls it shows,
// and what they are connected to.

#include "assistant/QkParametersPage.h"

#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/DesignJobConnections.h"
#include "assistant/EngineErrorBox.h"
#include "assistant/FormWidget.h"
#include "assistant/YubParametersPage.h"
#include "core/Units.h"
#include "designview/ArrayPreview.h"
#include "gui/LoadedFormDialog.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <initializer_list>

namespace zok {

namespace {

// The rows of the other columns and the quantity boxes belong to the column page.
void hideColumnRows(QWidget* form)
{
    for (int row = 1; row <= ArrayDesignRequest::columnSlots; ++row) {
        formWidget<QLabel>(form, QStringLiteral("columnNumberLabel%1").arg(row))->hide();
        formWidget<QSpinBox>(form, QStringLiteral("quantitySpinBox%1").arg(row))->hide();
        if (row == 1)
            continue;
        formWidget<QDoubleSpinBox>(form, QStringLiteral("startSpinBox%1").arg(row))->hide();
        formWidget<QDoubleSpinBox>(form, QStringLiteral("endSpinBox%1").arg(row))->hide();
    }
}

} // namespace

QkParametersPage::QkParametersPage(Model* document_, ArraySettingsPage* settings, LineArray* edited,
                                   ArrayPreview* preview, QWidget* parent)
    : QWizardPage(parent)
    , document(document_)
    , settingsPage(settings)
    , editedArray(edited)
    , view(preview)
{
    // The form is the column page's own, so bindForm hides what this page does not show. The order
    // matters: bindForm fills w and sets the starting values, and connectWidgets comes after it,
    // so those values do not reach the update slots.
    form = layFormInto(this, YubParametersPage::formPath);
    bindForm();
    connectWidgets();
}

QkParametersPage::~QkParametersPage()
{
    endDesignJobs(worker, currentJob, this);
    // Without a designed array the preview is left with what it shows.
    if (view && designedArray_)
        view->setLineArray(nullptr);
}

// Fills w from the form's object names, then puts the controls into their starting state, first as
// for a new array and, past the check of editedArray, for an existing one. No pointer looked up
// here is null afterwards, so connectWidgets uses them untested.
void QkParametersPage::bindForm()
{
    w.optionsGroupBox = formWidget<QGroupBox>(form, "optionsGroupBox");
    w.alGroupBox = formWidget<QGroupBox>(form, "alGroupBox");
    w.splRequirementGroupBox = formWidget<QGroupBox>(form, "splRequirementGroupBox");
    w.coverageGoalGroupBox = formWidget<QGroupBox>(form, "coverageGoalGroupBox");
    w.airAbsorptionCompensationGroupBox = formWidget<QGroupBox>(form, "airAbsorptionCompensationGroupBox");
    w.matchSPLRadioButton = formWidget<QRadioButton>(form, "matchSPLRadioButton");
    w.dontMatchSPLRadioButton = formWidget<QRadioButton>(form, "dontMatchSPLRadioButton");
    w.splitBeamsCheckBox = formWidget<QCheckBox>(form, "splitBeamsCheckBox");
    w.allowTiltCheckBox = formWidget<QCheckBox>(form, "allowTiltCheckBox");
    w.modifyCoverageCheckBox = formWidget<QCheckBox>(form, "modifyCoverageCheckBox");
    w.horizontalCoverageLabel = formWidget<QLabel>(form, "horizontalCoverageLabel");
    w.horizontalCoverageSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoverageSpinBox");
    w.horizontalCoverageAimLabel = formWidget<QLabel>(form, "horizontalCoverageAimLabel");
    w.horizontalCoverageAimSpinBox = formWidget<QDoubleSpinBox>(form, "horizontalCoverageAimSpinBox");
    w.alFrontRefSpinBox = formWidget<QDoubleSpinBox>(form, "alFrontRefSpinBox");
    w.alRearRefSpinBox = formWidget<QDoubleSpinBox>(form, "alRearRefSpinBox");
    w.airlossWidget = formWidget<QWidget>(form, "airlossWidget");
    w.airlossModeUnchangedRadioButton = formWidget<QRadioButton>(form, "airlossModeUnchangedRadioButton");
    w.airlossMode1RadioButton = formWidget<QRadioButton>(form, "airlossMode1RadioButton");
    w.airlossMode2RadioButton = formWidget<QRadioButton>(form, "airlossMode2RadioButton");
    w.airlossMode3RadioButton = formWidget<QRadioButton>(form, "airlossMode3RadioButton");
    w.airlossMode4RadioButton = formWidget<QRadioButton>(form, "airlossMode4RadioButton");
    w.overshootWidget = formWidget<QWidget>(form, "overshootWidget");
    w.columnNumberLabel = formWidget<QLabel>(form, "columnNumberLabel");
    w.columnQuantityLabel = formWidget<QLabel>(form, "columnQuantityLabel");
    w.startBoundLabel = formWidget<QLabel>(form, "startBoundLabel");
    w.endBoundLabel = formWidget<QLabel>(form, "endBoundLabel");
    w.startSpinBox1 = formWidget<QDoubleSpinBox>(form, "startSpinBox1");
    w.endSpinBox1 = formWidget<QDoubleSpinBox>(form, "endSpinBox1");
    w.coverageGoalSlider = formWidget<QSlider>(form, "coverageGoalSlider");
    w.splRequirementSlider = formWidget<QSlider>(form, "splRequirementSlider");
    w.airAbsorptionCompensationSlider = formWidget<QSlider>(form, "airAbsorptionCompensationSlider");
    w.progressBar = formWidget<QProgressBar>(form, "progressBar");

    errorBox = makeEngineErrorBox(this, tr("Error"));

    // The element type is spelled out because the pointers are of different widget classes. Hidden
    // controls can still be given values and connections; airlossModeUnchangedRadioButton is shown
    // again below for an edited array.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w.matchSPLRadioButton, w.dontMatchSPLRadioButton, w.splitBeamsCheckBox, w.horizontalCoverageLabel,
             w.horizontalCoverageSpinBox, w.horizontalCoverageAimLabel, w.horizontalCoverageAimSpinBox,
             w.alFrontRefSpinBox, w.alRearRefSpinBox, w.airlossModeUnchangedRadioButton, w.overshootWidget,
             w.columnNumberLabel, w.columnQuantityLabel, w.airAbsorptionCompensationGroupBox, w.progressBar})
        hidden->hide();
    hideColumnRows(form);
    w.allowTiltCheckBox->show();
    w.modifyCoverageCheckBox->setChecked(false);
    w.modifyCoverageCheckBox->setText(tr("Modify Coverage"));
    w.airlossWidget->show();

    const QString angle = angleUnitSuffix();
    w.horizontalCoverageSpinBox->setSuffix(angle);
    w.horizontalCoverageAimSpinBox->setSuffix(angle);
    const QString length = lengthUnitSuffix();
    // With keyboard tracking off, valueChanged waits until the entry is finished: typing 12
    // reports 12 and not 1 first.
    for (QDoubleSpinBox* box : {w.alFrontRefSpinBox, w.alRearRefSpinBox, w.startSpinBox1, w.endSpinBox1}) {
        box->setSuffix(length);
        box->setKeyboardTracking(false);
    }
    // The start and end boxes are visible but start out disabled, while modifyCoverageCheckBox is
    // unchecked; its toggled signal goes to enableModifyCoverage.
    for (QWidget* disabled : std::initializer_list<QWidget*>{w.alFrontRefSpinBox, w.alRearRefSpinBox,
                                                             w.startSpinBox1, w.endSpinBox1, w.startBoundLabel,
                                                             w.endBoundLabel})
        disabled->setEnabled(false);

    // A QButtonGroup is exclusive by default, so one mode is chosen at a time. The buttons are
    // added without ids and get negative ones from Qt, which are no mode numbers.
    airlossButtons = new QButtonGroup(this);
    for (QRadioButton* button :
         {w.airlossMode1RadioButton, w.airlossMode2RadioButton, w.airlossMode3RadioButton, w.airlossMode4RadioButton})
        airlossButtons->addButton(button);
    w.airlossMode2RadioButton->setChecked(true);

    if (!editedArray)
        return;
    // Only an edited array has a mode to leave unchanged, so only then does this button join the
    // group. Checking it makes the exclusive group uncheck mode 2.
    w.airlossModeUnchangedRadioButton->show();
    airlossButtons->addButton(w.airlossModeUnchangedRadioButton);
    w.airlossModeUnchangedRadioButton->setChecked(true);
    // The array's values are turned into display units first. A spin box clamps to its range and
    // rounds to its decimals, so it can show a slightly different value than the array holds.
    w.horizontalCoverageAimSpinBox->setValue(toDisplayAngle(editedArray->aimAngle()));
    w.alFrontRefSpinBox->setValue(toDisplayLength(editedArray->airlossFrontDistance()));
    w.alRearRefSpinBox->setValue(toDisplayLength(editedArray->airlossBackDistance()));
    w.airAbsorptionCompensationSlider->setValue(editedArray->airAbsorptionCompensation());
}

void QkParametersPage::connectWidgets()
{
    // Both signals can be overloaded, so the wanted one is picked by its argument type.
    // buttonClicked follows clicks and not setChecked, so checking a mode in code does not call
    // the slots.
    const auto doubleChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    const auto clicked = qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked);
    connect(w.splitBeamsCheckBox, &QCheckBox::toggled, this, &QkParametersPage::updateSplitBeamsCheckBox);
    connect(w.allowTiltCheckBox, &QCheckBox::toggled, this, &QkParametersPage::updateAllowTiltCheckBox);
    connect(w.modifyCoverageCheckBox, &QCheckBox::toggled, this, &QkParametersPage::enableModifyCoverage);
    connect(w.horizontalCoverageSpinBox, doubleChanged, this, &QkParametersPage::updateHorizontalCoverageSpinBox);
    connect(w.horizontalCoverageAimSpinBox, doubleChanged, this,
            &QkParametersPage::updateHorizontalCoverageAimSpinBox);
    connect(w.alFrontRefSpinBox, doubleChanged, this, &QkParametersPage::updateAlFrontRefSpinBox);
    connect(w.alRearRefSpinBox, doubleChanged, this, &QkParametersPage::updateAlRearRefSpinBox);
    // Both slots hang on the same signal and run in the order connected: updateAirlossButtonGroup
    // first, then updateButtonGroup.
    connect(airlossButtons, clicked, this, &QkParametersPage::updateAirlossButtonGroup);
    connect(airlossButtons, clicked, this, &QkParametersPage::updateButtonGroup);
    if (QButtonGroup* matchSpl = w.matchSPLRadioButton->group())
        connect(matchSpl, clicked, this, &QkParametersPage::updateButtonGroup);
    connect(w.startSpinBox1, doubleChanged, this, &QkParametersPage::updateCoverageStartSpinBox);
    connect(w.endSpinBox1, doubleChanged, this, &QkParametersPage::updateCoverageEndSpinBox);
    connect(w.coverageGoalSlider, &QSlider::valueChanged, this, &QkParametersPage::updateCoverageGoalSlider);
    connect(w.splRequirementSlider, &QSlider::valueChanged, this, &QkParametersPage::updateSPLRequirementSlider);
    connect(w.airAbsorptionCompensationSlider, &QSlider::valueChanged, this,
            &QkParametersPage::updateAirAbsorptionCompensationSlider);
}

// QWizard asks this to enable its Next or Finish button and asks again on completeChanged, so code
// that changes designDone or designedArray_ has to emit that signal for the button to follow.
bool QkParametersPage::isComplete() const
{
    return designDone && designedArray_;
}

// -1 tells QWizard that no page follows, so this one is final and offers Finish.
int QkParametersPage::nextId() const
{
    return -1;
}

} // namespace zok
