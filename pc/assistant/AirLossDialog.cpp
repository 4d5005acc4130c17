/*
 * Lets the user set an array's air-loss reference distances and intensity, and writes them to the
 * array only on acceptance. The view holds the exact distances while the spin boxes show them
 * rounded in display units; slots pass changes both ways, with updating_ stopping the echo. The
 * constructor records the opening values last, and changed() and apply() measure against them.
 * Accept and Cancel set closeConfirmed_ before closing, whereas any other close goes through the
 * question in closeEvent().
 */
#include "assistant/AirLossDialog.h"

#include "assistant/AirLossDraggerItem.h"
#include "assistant/AirLossLimitsView.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "gui/ScrollBarRoom.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

const char* const airLossFormPath = ":/sonoplexisUiFiles/dialogs/airLossDialog/airLossDialog.ui";
constexpr float oneThird = 0.33333334f;
constexpr float twoThirds = 0.6666667f;
constexpr float half = 0.5f;

// The fraction to store for a distance: the stored one while the distance is the
// one the dialog opened with, so that a look without a change rewrites nothing.
float fractionToStore(double distance, double openedWith, float stored, float start, float end)
{
    if (distance == openedWith && std::isfinite(stored) && stored >= 0.0f && stored <= 1.0f)
        return stored;
    return float((distance - double(start)) / (double(end) - double(start)));
}

} // namespace

AirLossDialog::AirLossDialog(AbstractLineArray* array, QWidget* parent, Qt::WindowFlags flags, double temperature,
                             double humidity)
    : QDialog(parent, flags)
    , array_(array)
{
    setAttribute(Qt::WA_DeleteOnClose);
    applyThemedTitleBar(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    loadForm();
    findControls();
    setWindowTitle(tr("Air Loss Compensation - ") + QString::fromStdString(array_->name()));

    // Fills both members; the view, the box ranges, the presets and hasCoverageDepth() all depend
    // on them, so this comes before them.
    array_->coverageRange(coverageStart_, coverageEnd_);
    scene_ = new QGraphicsScene(this);
    view_ = new AirLossLimitsView(array_, scene_, this, float(temperature), float(humidity), coverageStart_,
                                  coverageEnd_);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (auto* area = form_->findChild<QHBoxLayout*>(QStringLiteral("dialogArea")))
        area->insertWidget(0, view_, 1);

    const QString suffix = isMetric() ? QStringLiteral("m") : QStringLiteral("ft");
    for (QDoubleSpinBox* box : {dsbRefFront_, dsbRefRear_}) {
        box->setSuffix(suffix);
        box->setDecimals(1);
    }
    connect(view_, &AirLossLimitsView::refFrontChanged, this, &AirLossDialog::draggerRefFrontUpdated);
    connect(dsbRefFront_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AirLossDialog::dsbRefFrontUpdated);
    connect(view_, &AirLossLimitsView::refRearChanged, this, &AirLossDialog::draggerRefRearUpdated);
    connect(dsbRefRear_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AirLossDialog::dsbRefRearUpdated);
    connect(view_, &AirLossLimitsView::headroomChangedMessage, lblHeadroom_, &QLabel::setText);
    connect(sliderLevel_, &QSlider::valueChanged, this, &AirLossDialog::intensityChanged);

    // A stored intensity that is no number leaves the slider at its nominal value.
    const float intensity = array_->airlossIntensity();
    // The conversion to int drops decimals, so a stored 6.7 shows as 6 where the slider's range
    // allows it. apply() leaves the stored value alone unless the slider has moved. The slider is
    // already connected, so a move here also reaches the plot through intensityChanged().
    if (std::isfinite(intensity))
        sliderLevel_->setValue(int(std::clamp(intensity, float(sliderLevel_->minimum()), float(sliderLevel_->maximum()))));

    connect(acceptButton_, &QPushButton::clicked, this, &AirLossDialog::acceptPressed);
    connect(cancelButton_, &QPushButton::clicked, this, &AirLossDialog::cancelPressed);
    view_->setExplanationLabel(explanation_);
    connect(presets_[0], &QPushButton::clicked, this, &AirLossDialog::btnPresetAClicked);
    connect(presets_[1], &QPushButton::clicked, this, &AirLossDialog::btnPresetBClicked);
    connect(presets_[2], &QPushButton::clicked, this, &AirLossDialog::btnPresetCClicked);
    connect(presets_[3], &QPushButton::clicked, this, &AirLossDialog::btnPresetDClicked);

    {
        // Showing the distances must not move the markers to the boxes' rounding.
        const QSignalBlocker blockFront(dsbRefFront_);
        const QSignalBlocker blockRear(dsbRefRear_);
        // Coverage may run from the larger distance to the smaller, but a spin box needs its lower
        // limit first.
        const double low = toDisplayLength(std::min(coverageStart_, coverageEnd_));
        const double high = toDisplayLength(std::max(coverageStart_, coverageEnd_));
        dsbRefFront_->setRange(low, high);
        dsbRefRear_->setRange(low, high);
        dsbRefFront_->setValue(toDisplayLength(float(view_->frontDistance())));
        dsbRefRear_->setValue(toDisplayLength(float(view_->rearDistance())));
    }
    view_->refFrontPositionChanged(view_->frontMarker()->x());
    view_->refRearPositionChanged(view_->rearMarker()->x());

    // Read after the marker and slider updates above, so that setting up the dialog does not count
    // as a change by the user.
    initialFront_ = view_->frontDistance();
    initialRear_ = view_->rearDistance();
    initialLevel_ = sliderLevel_->value();
    // A coverage of no depth has no fractions to keep.
    acceptButton_->setEnabled(hasCoverageDepth());
}

AirLossDialog::~AirLossDialog()
{
    // The plot's markers go before the scene that holds them.
    delete view_;
}

void AirLossDialog::loadForm()
{
    // The leading colons pick the global function; without them the name would mean this member,
    // which takes no arguments.
    form_ = ::loadForm(QString::fromLatin1(airLossFormPath), this);
    if (!form_)
        form_ = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
}

// Controls are found by object name, so these strings must match the names in the form;
// findChild() gives null for a name it does not find.
void AirLossDialog::findControls()
{
    ScrollBarRoom::keep(form_->findChild<QScrollArea*>(QStringLiteral("scrollArea")));
    dsbRefFront_ = form_->findChild<QDoubleSpinBox*>(QStringLiteral("dsbRefFront"));
    dsbRefRear_ = form_->findChild<QDoubleSpinBox*>(QStringLiteral("dsbRefRear"));
    lblHeadroom_ = form_->findChild<QLabel*>(QStringLiteral("lblHeadroom"));
    sliderLevel_ = form_->findChild<QSlider*>(QStringLiteral("sliderLevel"));
    const char* const presetNames[] = {"btnPresetA", "btnPresetB", "btnPresetC", "btnPresetD"};
    // The array order matters: the constructor connects index 0 to preset A and so on to index 3
    // for preset D.
    for (int i = 0; i < 4; ++i)
        presets_[i] = form_->findChild<QPushButton*>(QLatin1String(presetNames[i]));
    acceptButton_ = form_->findChild<QPushButton*>(QStringLiteral("pushButtonAccept"));
    cancelButton_ = form_->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"));
    explanation_ = form_->findChild<QLabel*>(QStringLiteral("lblExplanation"));
}

void AirLossDialog::dsbRefFrontUpdated(double v)
{
    if (updating_)
        return;
    updating_ = true;
    // Raising the rear box's minimum keeps it from going below the front. If that moves the rear
    // value, updating_ makes dsbRefRearUpdated() ignore the resulting signal.
    dsbRefRear_->setMinimum(v);
    view_->setRefFront(fromDisplayLength(float(v)));
    updating_ = false;
}

void AirLossDialog::dsbRefRearUpdated(double v)
{
    if (updating_)
        return;
    updating_ = true;
    dsbRefFront_->setMaximum(v);
    view_->setRefRear(fromDisplayLength(float(v)));
    updating_ = false;
}

// Shows a marker's distance without sending it back. A marker at 12.34 appears as 12.3 in the box,
// and without updating_ that rounded value would return through dsbRefFrontUpdated() and shift the
// marker.
void AirLossDialog::draggerRefFrontUpdated(double d)
{
    if (updating_)
        return;
    updating_ = true;
    const double v = toDisplayLength(float(d));
    dsbRefRear_->setMinimum(v);
    dsbRefFront_->setValue(v);
    updating_ = false;
}

void AirLossDialog::draggerRefRearUpdated(double d)
{
    if (updating_)
        return;
    updating_ = true;
    const double v = toDisplayLength(float(d));
    // The mirror of the front case: the rear distance becomes the upper limit of the front box,
    // set before the rear value is shown.
    dsbRefFront_->setMaximum(v);
    dsbRefRear_->setValue(v);
    updating_ = false;
}

void AirLossDialog::intensityChanged(int v)
{
    view_->setIntensity(float(v));
    view_->draggersUpdated();
}

void AirLossDialog::btnPresetAClicked()
{
    // Front goes first, so that it is already at the coverage start when the rear follows it
    // there.
    view_->setRefFront(coverageStart_);
    view_->setRefRear(coverageStart_);
    view_->draggersUpdated();
}

void AirLossDialog::btnPresetBClicked()
{
    const float span = coverageEnd_ - coverageStart_;
    // The rear is first opened to the far end, which leaves room for the front wherever the rear
    // stood before. For coverage from 10 to 40 the steps are rear 40, front 20, rear 30.
    view_->setRefRear(coverageEnd_);
    view_->setRefFront(coverageStart_ + oneThird * span);
    view_->setRefRear(coverageStart_ + twoThirds * span);
    view_->draggersUpdated();
}

void AirLossDialog::btnPresetCClicked()
{
    view_->setRefRear(coverageEnd_);
    view_->setRefFront(coverageStart_ + half * (coverageEnd_ - coverageStart_));
    view_->draggersUpdated();
}

void AirLossDialog::btnPresetDClicked()
{
    view_->setRefRear(coverageEnd_);
    view_->setRefFront(coverageStart_);
    view_->draggersUpdated();
}

void AirLossDialog::apply()
{
    float start = 0.0f;
    float end = 0.0f;
    // The range is read again because fractions must relate to the coverage the array has now,
    // which may differ from the one at opening.
    array_->coverageRange(start, end);
    if (!(std::isfinite(start) && std::isfinite(end)) || end == start || !hasCoverageDepth())
        return;
    const double front = view_->frontDistance();
    const double rear = view_->rearDistance();
    const float newFront = fractionToStore(front, initialFront_, array_->airlossFrontFraction(), start, end);
    const float newRear = fractionToStore(rear, initialRear_, array_->airlossBackFraction(), start, end);
    // The setters keep the front at or before the rear; taking them in this order
    // lets a front moved past the old rear get there.
    const double storedRear = double(start) + double(array_->airlossBackFraction()) * (double(end) - double(start));
    // Take coverage 0 to 40 with a stored back fraction of 0.5, so a stored rear of 20. For a new
    // front of 30 and rear of 35, the back fraction 0.875 is written first, and then 0.75 fits in
    // front of it. In the other case the front goes first, which lets the rear move to a place
    // before the old front.
    if (front > storedRear) {
        array_->setAirlossBackFraction(newRear);
        array_->setAirlossFrontFraction(newFront);
    } else {
        array_->setAirlossFrontFraction(newFront);
        array_->setAirlossBackFraction(newRear);
    }
    const int level = sliderLevel_->value();
    const float stored = array_->airlossIntensity();
    // A stored intensity that is not finite is replaced by the slider's level even if nobody moved
    // the slider.
    if (level != initialLevel_ || !std::isfinite(stored))
        array_->changeAirlossIntensity(float(level));
}

void AirLossDialog::acceptPressed()
{
    // Applying comes before close(), since the flag makes closeEvent() accept without a further
    // look at the changes.
    apply();
    closeConfirmed_ = true;
    close();
}

void AirLossDialog::cancelPressed()
{
    closeConfirmed_ = true;
    close();
}

// Goes through close() so that closeEvent() can ask. That handler must not call the QDialog
// version, which would itself call reject().
void AirLossDialog::reject()
{
    close();
}

bool AirLossDialog::changed() const
{
    // Exact comparison is enough because both sides come from the same getters; a marker put back
    // exactly where it was counts as unchanged.
    return view_->frontDistance() != initialFront_ || view_->rearDistance() != initialRear_
        || sliderLevel_->value() != initialLevel_;
}

void AirLossDialog::closeEvent(QCloseEvent* event)
{
    // Nothing can be kept of a coverage without depth, so there is nothing to ask.
    if (closeConfirmed_ || !hasCoverageDepth() || !changed()) {
        event->accept();
        return;
    }
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(parentWidget());
    box->setText(tr("Changes have been made."));
    box->setInformativeText(tr("Do you want to Accept your changes,\nor Discard them?"));
    QPushButton* acceptChoice = box->addButton(tr("Accept"), QMessageBox::AcceptRole);
    QPushButton* discardChoice = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->exec();
    // The answer is told by button pointer, not by the result of exec(). Cancel, or leaving the
    // box with Escape, matches neither choice and falls to the last branch, which keeps the dialog
    // open with its edits.
    QAbstractButton* choice = box->clickedButton();
    if (choice == acceptChoice) {
        apply();
        event->accept();
    } else if (choice == discardChoice) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace zok
