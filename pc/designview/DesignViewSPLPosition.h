#pragma once

#include "designview/DesignViewItem.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

class QDoubleSpinBox;
class QWidget;
class QLabel;
class QPushButton;

namespace zok {

class SplPosition;

// The venue's cross-section marker: the point and angle of the vertical section the
// front, slice and side views show. It draws nothing in GL; it lays a small panel
// over the view's top-right corner (X, Y and angle boxes, a follow-mode button and a
// button that folds the boxes away), keeps the panel and the view's cross-section in
// step with the node, and moves the section to a newly selected array or surface as
// the follow mode ("splYFollowType") says.
class DesignViewSPLPosition : public DesignViewItem,
                              public node::BaseNode::Listener,
                              public juce::ChangeListener,
                              public SelectionListener,
                              public ArchiveSplPositionItem
{
    Q_OBJECT

public:
    // What selection moves the section.
    enum FollowType
    {
        FollowNever = 0,
        FollowArray = 1,
        FollowSurface = 2,
        FollowEither = 3
    };

    DesignViewSPLPosition(AbstractDesignView* view, SplPosition* position);
    ~DesignViewSPLPosition() override;

    ModelNode* modelNode() const override;
    void paintGL() override {}
    // Lays the panel out; it paints nothing itself.
    void paintOverlay(QPainter* painter) override;
    void viewModeChanged() override;
    void accept(DVVisitor* visitor) override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    node::BaseNode* documentNode() const override;
    void repaint() override;
    // Values outside 0 to 3, as a damaged archive may hold, change nothing.
    void setUpdateMethod(int method) override;
    SplPosition* splPosition() const override { return position_; }

    int followType() const { return followType_; }
    void setFollowType(int type);
    bool isPanelHidden() const { return panelHidden_; }
    QPushButton* modeButton() const { return modeButton_; }
    QPushButton* toggleButton() const { return toggleButton_; }
    QDoubleSpinBox* xBox() const { return xBox_; }
    QDoubleSpinBox* yBox() const { return yBox_; }
    QDoubleSpinBox* angleBox() const { return angleBox_; }
    QLabel* xLabel() const { return xLabel_; }
    QLabel* yLabel() const { return yLabel_; }

public slots:
    void updateSplPosition(double value);
    void updateSplAngle(double value);
    void execModeDialog();
    void hideControls();

private:
    QDoubleSpinBox* makeSpinBox(double step, bool angle);
    void updatePanel();
    // The view's cross-section from the node: its point, and its angle in the slice
    // view (0 in the others).
    void syncView();
    void moveSection(const Point3D& point, float angle, bool turnView);

    int followType_ = FollowNever;
    SplPosition* position_;
    QWidget* panelParent_ = nullptr;
    QPushButton* modeButton_ = nullptr;
    QPushButton* toggleButton_ = nullptr;
    QDoubleSpinBox* xBox_ = nullptr;
    QDoubleSpinBox* yBox_ = nullptr;
    QDoubleSpinBox* angleBox_ = nullptr;
    QLabel* xLabel_ = nullptr;
    QLabel* yLabel_ = nullptr;
    bool panelHidden_ = false;
};

} // namespace zok
