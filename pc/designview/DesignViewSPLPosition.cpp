/*
 * Keeps three copies of one cross-section in step: the node's point and angle, the view's section
 * centre and angle, and the numbers in the panel's boxes. Edits in the boxes go to the view and
 * the node; a notice from the node comes back through nodeChanged, which refreshes the view and
 * then the panel. A newly selected array or surface enters by moveSection if the follow mode
 * admits it. The node pointer may be null from the start or become so when the node is removed, so
 * the paths that use it test it first.
 */
#include "designview/DesignViewSPLPosition.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewTurns.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "gui/ThemeColors.h"
#include "model/AbstractLineArray.h"
#include "model/SplPosition.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace zok {

namespace {

const char* const followSetting = "splYFollowType";
constexpr double lengthStep = 0.1;
constexpr double angleStep = 1.0;

QString buttonStyle(const QWidget* view)
{
    return QStringLiteral("QPushButton{background-color:%1;color:%2;}")
        .arg(colorToRgbString(view->palette().color(QPalette::Button)),
             colorToRgbString(view->palette().color(QPalette::WindowText)));
}

QString labelStyle(const QWidget* view)
{
    return QStringLiteral("QLabel{background-color:%1;color:%2;font-weight:bold;}")
        .arg(colorToRgbString(themeColor(QStringLiteral("DesignView"))),
             colorToRgbString(view->palette().color(QPalette::WindowText)));
}

} // namespace

DesignViewSPLPosition::DesignViewSPLPosition(AbstractDesignView* view, SplPosition* position)
    : DesignViewItem(view), position_(position), panelParent_(view)
{
    const QString buttons = buttonStyle(view);
    const QString labels = labelStyle(view);
    xLabel_ = new QLabel(QStringLiteral(" X "), view);
    yLabel_ = new QLabel(QStringLiteral(" Y "), view);
    xLabel_->setStyleSheet(labels);
    yLabel_->setStyleSheet(labels);
    xBox_ = makeSpinBox(lengthStep, false);
    yBox_ = makeSpinBox(lengthStep, false);
    angleBox_ = makeSpinBox(angleStep, true);
    modeButton_ = new QPushButton(tr("Sel Surface"), view);
    toggleButton_ = new QPushButton(view);
    toggleButton_->setIcon(QIcon(theme::imagePath(QStringLiteral("forward"))));
    modeButton_->setStyleSheet(buttons);
    toggleButton_->setStyleSheet(buttons);
    setFollowType(WorkspaceSettings::instance()->value(QLatin1String(followSetting)).toInt());

    connect(xBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DesignViewSPLPosition::updateSplPosition);
    connect(yBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DesignViewSPLPosition::updateSplPosition);
    connect(angleBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DesignViewSPLPosition::updateSplAngle);
    connect(modeButton_, &QPushButton::clicked, this, &DesignViewSPLPosition::execModeDialog);
    connect(toggleButton_, &QPushButton::clicked, this, &DesignViewSPLPosition::hideControls);

    if (position_)
        position_->addListener(this);
    WorkspaceSettings::instance()->addChangeListener(this);
    syncView();
    updatePanel();
}

DesignViewSPLPosition::~DesignViewSPLPosition()
{
    if (position_)
        position_->removeListener(this);
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance()) {
        // setFollowType changes just the member and the button, so a mode chosen in the dialog
        // reaches the settings here, when the item goes.
        settings->settings->setValue(QLatin1String(followSetting), followType_);
        settings->removeChangeListener(this);
    }
    // The widgets are children of the view, which can outlive this item when the scene is rebuilt,
    // so they are deleted here; Qt then drops each from the view's child list.
    delete xBox_;
    delete yBox_;
    delete angleBox_;
    delete modeButton_;
    delete toggleButton_;
    delete xLabel_;
    delete yLabel_;
}

ModelNode* DesignViewSPLPosition::modelNode() const
{
    return position_;
}

node::BaseNode* DesignViewSPLPosition::documentNode() const
{
    return position_;
}

void DesignViewSPLPosition::repaint()
{
    update();
}

void DesignViewSPLPosition::accept(DVVisitor* visitor)
{
    visitor->visitSplPosition(this);
}

void DesignViewSPLPosition::setUpdateMethod(int method)
{
    if (method >= FollowNever && method <= FollowEither)
        setFollowType(method);
}

void DesignViewSPLPosition::setFollowType(int type)
{
    followType_ = type;
    switch (type) {
    case FollowNever:
        modeButton_->setText(tr("No Select"));
        break;
    case FollowArray:
        modeButton_->setText(tr("Sel Array"));
        break;
    case FollowSurface:
        modeButton_->setText(tr("Sel Surface"));
        break;
    case FollowEither:
        modeButton_->setText(tr("Sel Any"));
        break;
    default:
        break;
    }
}

void DesignViewSPLPosition::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.source != position_)
        return;
    // After a removal the view keeps its last section, as syncView is skipped; updatePanel finds
    // no node and hides the whole panel.
    if (notice.kind == node::BaseNode::Notice::Removed) {
        position_->removeListener(this);
        position_ = nullptr;
    } else {
        syncView();
    }
    updatePanel();
}

void DesignViewSPLPosition::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updatePanel();
}

void DesignViewSPLPosition::viewModeChanged()
{
    // The section's angle depends on the view mode: a node turned by 0.5 gives 0.5 in the slice
    // view and 0 in the front view, so a mode switch must set it again.
    syncView();
    updatePanel();
    update();
}

void DesignViewSPLPosition::syncView()
{
    if (!position_)
        return;
    const Point3D point = position_->position();
    view()->setCrossSectionCentre(point.x, point.y);
    view()->setCrossSectionAngle(view()->viewMode() == ViewMode::Slice ? position_->rotXY() : 0.0f);
}

// The caller must have checked position_. The node is set first, so that planePoint works from the
// new position and the centre set afterwards stands even if the node's notice runs syncView in
// between.
void DesignViewSPLPosition::moveSection(const Point3D& point, float angle, bool turnView)
{
    position_->setPosition(point, angle);
    const Point3D centre = position_->planePoint(view()->viewMode());
    view()->setCrossSectionCentre(centre.x, centre.y);
    view()->setCrossSectionAngle(turnView ? position_->rotXY() : 0.0f);
    update();
}

void DesignViewSPLPosition::selectionChanged(int kind, node::BaseNode* node)
{
    if (kind != Selected || !node || !position_)
        return;
    const bool arrays = followType_ == FollowArray || followType_ == FollowEither;
    const bool surfaces = followType_ == FollowSurface || followType_ == FollowEither;
    if (auto* array = dynamic_cast<AbstractLineArray*>(node); array && arrays) {
        moveSection(array->hangPoint(true), array->aimAngle(), view()->viewMode() == ViewMode::Slice);
    } else if (auto* surface = dynamic_cast<Surface*>(node); surface && surfaces) {
        const Line3D middle = surface->polygon().midSegment01to23();
        // The section starts at the segment's start and runs along it: a run of 1000 in x and 1000
        // in y gives atan2 = 0.785 rad, 45 degrees.
        const Point3D along = middle.end - middle.start;
        moveSection(middle.start, std::atan2(along.y, along.x), true);
    } else if (dynamic_cast<Venue*>(node)) {
        // Selecting the venue puts the section back at the origin with no turn, whatever the
        // follow mode, even FollowNever.
        position_->setPosition(Point3D(), 0.0f);
        view()->setCrossSectionCentre(0.0f, 0.0f);
        view()->setCrossSectionAngle(0.0f);
        update();
    }
}

void DesignViewSPLPosition::updateSplPosition(double)
{
    if (!position_)
        return;
    // A box that still shows the node's coordinate (rounded to its decimals) leaves
    // the node's own, so that typing one coordinate does not round the other.
    const Point3D present = position_->position();
    // In metres, a node at 12345.6 mm shows as 12.3: while the box still reads 12.3 the result is
    // 12345.6, and typing 12.5 gives 12500. Rounding through text yields the same double as the
    // box holds, which the exact comparison needs.
    const auto coordinate = [](const QDoubleSpinBox* box, float millimetres) {
        const double shown = QString::number(double(toDisplayLength(millimetres)), 'f', box->decimals()).toDouble();
        return box->value() == shown ? millimetres : fromDisplayLength(float(box->value()));
    };
    const float x = coordinate(xBox_, present.x);
    const float y = coordinate(yBox_, present.y);
    view()->setCrossSectionCentre(x, y);
    update();
    const float angle = view()->viewMode() == ViewMode::Slice ? position_->rotXY() : 0.0f;
    position_->setPosition(Point3D(x, y, crossSectionPoint().z), angle);
}

void DesignViewSPLPosition::updateSplAngle(double value)
{
    float angle = fromDisplayAngle(float(value));
    if (!std::isfinite(angle))
        return;
    if (angle <= -halfTurn || angle > halfTurn) {
        // Brings the angle into the range above minus half a turn up to and including half a turn.
        // In degrees, 270 gives ceil(90/360) = 1 and becomes -90; -180 gives ceil(-1) = -1 and
        // becomes 180.
        angle -= fullTurn * std::ceil((angle - halfTurn) / fullTurn);
        // Without the blocker, showing the wrapped angle would call this slot again.
        const QSignalBlocker blocker(angleBox_);
        angleBox_->setValue(double(toDisplayAngle(angle)));
    }
    view()->setCrossSectionAngle(angle);
    update();
    angle = std::fmod(angle, fullTurn);
    if (position_ && angle != position_->rotXY())
        position_->setPosition(position_->position(), angle);
}

} // namespace zok
