// The cross-section marker's panel: its spin boxes, which of its widgets each view
// shows, where they stand, and the dialog of the follow mode.
#include "designview/DesignViewSPLPosition.h"

#include "designview/AbstractDesignView.h"

#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "model/SplPosition.h"
#include "spinbox/ClampingSpinBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

constexpr double boxLimit = 50000000.0;
constexpr int boxDecimals = 1;
constexpr double boxWidthFactor = 1.81;

QString lengthSuffix()
{
    return isMetric() ? QStringLiteral("m") : QStringLiteral("ft");
}

QString angleSuffix()
{
    return displayUnit(QuantityKind::Angle) == UnitCode::Degrees ? QStringLiteral("°") : QString();
}

// Writes the node's value without a valueChanged signal, which would come back through
// updateSplPosition or updateSplAngle as if the user had typed it.
void setBoxValue(QDoubleSpinBox* box, double value)
{
    if (box->value() == value)
        return;
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

void setBoxSuffix(QDoubleSpinBox* box, const QString& suffix)
{
    if (box->suffix() != suffix)
        box->setSuffix(suffix);
}

} // namespace

QDoubleSpinBox* DesignViewSPLPosition::makeSpinBox(double step, bool angle)
{
    auto* box = new ClampingDoubleSpinBox(view());
    box->setRange(-boxLimit, boxLimit);
    box->setDecimals(boxDecimals);
    box->setSingleStep(step);
    // valueChanged comes once the entry is finished, by Enter or loss of focus, not at each key:
    // typing 125 must not move the section to 1 and 12 on the way.
    box->setKeyboardTracking(false);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    box->setSuffix(angle ? angleSuffix() : lengthSuffix());
    return box;
}

void DesignViewSPLPosition::updatePanel()
{
    // Without a node the mode counts as Free, which makes all the view flags below false and hides
    // every widget.
    const int mode = position_ ? view()->viewMode() : ViewMode::Free;
    const bool shown = !panelHidden_;
    const bool slice = mode == ViewMode::Slice;
    const bool front = mode == ViewMode::Front;
    const bool side = mode == ViewMode::Side;
    const bool vertical = slice || front || side;
    // Every box keeps the node's values, also those the view hides: a box typed in
    // later sends them all.
    if (position_) {
        const Point3D point = position_->position();
        setBoxValue(xBox_, double(toDisplayLength(point.x)));
        setBoxValue(yBox_, double(toDisplayLength(point.y)));
        setBoxValue(angleBox_, double(toDisplayAngle(position_->rotXY())));
    }
    setBoxSuffix(xBox_, lengthSuffix());
    setBoxSuffix(yBox_, lengthSuffix());
    setBoxSuffix(angleBox_, angleSuffix());
    // Slice shows all three boxes, Front just X, Side just Y; paintOverlay places the same sets
    // and must change along with this.
    angleBox_->setVisible(slice && shown);
    xBox_->setVisible((slice || front) && shown);
    xLabel_->setVisible((slice || front) && shown);
    yBox_->setVisible((slice || side) && shown);
    yLabel_->setVisible((slice || side) && shown);
    // The two buttons ignore the folded state, since the toggle is the way to unfold the panel.
    modeButton_->setVisible(vertical);
    toggleButton_->setVisible(vertical);
}

void DesignViewSPLPosition::hideControls()
{
    panelHidden_ = !panelHidden_;
    toggleButton_->setIcon(QIcon(theme::imagePath(panelHidden_ ? QStringLiteral("back") : QStringLiteral("forward"))));
    updatePanel();
}

void DesignViewSPLPosition::paintOverlay(QPainter*)
{
    const int mode = view()->viewMode();
    // The range test counts on Slice lying between Front and Side in ViewMode. A folded panel is
    // not laid out; its buttons stay where they were last put.
    if (!position_ || mode < ViewMode::Front || mode > ViewMode::Side || panelHidden_)
        return;
    const int right = view()->width() - std::max(dpiScaleRounded(30), 40);
    const int top = std::max(dpiScaleRounded(6), 11);
    const QFontMetrics metrics(xBox_->font());
    // Follows the font: a sample text 100 pixels wide gives boxes of 181.
    const int boxWidth = int(boxWidthFactor * metrics.horizontalAdvance(QStringLiteral("50000.0ft")));
    const int boxHeight = metrics.height() + 2 * dpiScaleRounded(4);

    // The mode button is sized first, as its text changes with the follow mode and its height sets
    // the square toggle. With right = 760, a height of 24 and a width of 90, the toggle stands at
    // x = 736 and the mode button at 646.
    modeButton_->resize(modeButton_->sizeHint());
    const int buttonHeight = modeButton_->height();
    toggleButton_->setGeometry(right - buttonHeight, top, buttonHeight, buttonHeight);
    modeButton_->move(toggleButton_->x() - modeButton_->width(), top);

    int row = top + buttonHeight;
    // Right-aligns the box with the buttons, puts its label, if it has one, directly to the left,
    // and moves row down, so the order of the calls is the order on screen.
    const auto place = [&](QDoubleSpinBox* box, QLabel* label) {
        box->setGeometry(right - boxWidth, row, boxWidth, boxHeight);
        if (label) {
            const int labelWidth = label->sizeHint().width();
            label->setGeometry(box->x() - labelWidth, row, labelWidth, boxHeight);
        }
        row += boxHeight;
    };
    if (mode == ViewMode::Slice) {
        place(xBox_, xLabel_);
        place(yBox_, yLabel_);
        place(angleBox_, nullptr);
    } else if (mode == ViewMode::Front) {
        place(xBox_, xLabel_);
    } else {
        place(yBox_, yLabel_);
    }
}

void DesignViewSPLPosition::execModeDialog()
{
    QDialog dialog(view());
    dialog.setWindowTitle(tr("Update method"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Update cross-section position when:"), &dialog));
    auto* choices = new QComboBox(&dialog);
    choices->addItem(tr("Array Selected"), FollowArray);
    choices->addItem(tr("Surface Selected"), FollowSurface);
    choices->addItem(tr("Array Or Surface Selected"), FollowEither);
    choices->addItem(tr("Never Update"), FollowNever);
    // findData gives -1 for a type not in the list; the first entry is shown then.
    choices->setCurrentIndex(std::max(0, choices->findData(followType_)));
    layout->addWidget(choices);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setFixedSize(dialog.minimumSizeHint());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The entry's data is the type, not its index: "Array Selected" is entry 0 but FollowArray is
    // 1, and "Never Update" is entry 3 but FollowNever is 0.
    const int chosen = choices->currentData().toInt();
    if (chosen >= FollowNever && chosen <= FollowEither)
        setFollowType(chosen);
}

} // namespace zok
