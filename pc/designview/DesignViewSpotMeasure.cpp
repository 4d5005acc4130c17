/*
 * Tracks one microphone node and its venue for the marker: it copies the position, the selected
 * state and whether levels are shown, and asks for a repaint when one of them changes. The level
 * itself stays on the node, and setSpl, clearSpl and setSplValue all write it through
 * storeInMicrophone. When either node is removed the item detaches from both and stays as an empty
 * shell, so the methods that reach for the microphone test for null first.
 */
#include "designview/DesignViewSpotMeasure.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "session/DesignViewSpotMeasureCalc.h"

#include <QLocale>

#include <cmath>

namespace zok {

DesignViewSpotMeasure::DesignViewSpotMeasure(AbstractDesignView* view, SpotMeasure* spotMeasure)
    : DesignViewItem(view), spotMeasure_(spotMeasure), venue_(dynamic_cast<Venue*>(spotMeasure->parent())),
      position_(spotMeasure->position())
{
    spotMeasure_->addListener(this);
    if (venue_)
        venue_->addListener(this);
    // The listeners report just later changes, so the present selection and display setting are
    // read here once.
    selected_ = SelectionManager::instance()->isSelected(spotMeasure_);
    changeListenerCallback(nullptr);
    WorkspaceSettings::instance()->addChangeListener(this);
}

DesignViewSpotMeasure::~DesignViewSpotMeasure()
{
    detach();
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

// Runs on removal and again in the destructor; the null pointers make the second run do nothing.
void DesignViewSpotMeasure::detach()
{
    if (venue_)
        venue_->removeListener(this);
    if (spotMeasure_)
        spotMeasure_->removeListener(this);
    venue_ = nullptr;
    spotMeasure_ = nullptr;
}

ModelNode* DesignViewSpotMeasure::modelNode() const
{
    return spotMeasure_;
}

node::BaseNode* DesignViewSpotMeasure::documentNode() const
{
    return spotMeasure_;
}

void DesignViewSpotMeasure::repaint()
{
    update();
}

void DesignViewSpotMeasure::accept(DVVisitor* visitor)
{
    visitor->visitSpotMeasure(this);
}

float DesignViewSpotMeasure::paintDepth() const
{
    // The copied position lets the marker be sorted also after detach, when the microphone is
    // gone.
    return cameraDepthKey(*view(), position_);
}

void DesignViewSpotMeasure::handleAsyncUpdate()
{
    update();
}

float DesignViewSpotMeasure::spl() const
{
    return spotMeasure_ ? spotMeasure_->splValue() : 0.0f;
}

void DesignViewSpotMeasure::storeInMicrophone(float value)
{
    // Quietly: the level is for display, neither an undo step nor a reason to
    // recompute.
    if (spotMeasure_ && spotMeasure_->splValue() != value) {
        spotMeasure_->setSplValue(value);
        update();
    }
}

void DesignViewSpotMeasure::setSpl(float value)
{
    storeInMicrophone(value);
}

void DesignViewSpotMeasure::clearSpl()
{
    storeInMicrophone(0.0f);
}

void DesignViewSpotMeasure::setSplValue(float value)
{
    storeInMicrophone(std::isfinite(value) && value > 0.0f ? value : 0.0f);
}

QString DesignViewSpotMeasure::toolTipText() const
{
    if (!isSplValid() || !showSpl_)
        return QString();
    // One decimal with the system's separator: 94.26 reads 94.3 dB, or 94,3 dB with a decimal
    // comma.
    return QLocale::system().toString(spl(), 'f', 1) + QStringLiteral(" dB");
}

void DesignViewSpotMeasure::nodeChanged(const node::BaseNode::Notice& notice)
{
    using Notice = node::BaseNode::Notice;
    if (!spotMeasure_)
        return;
    if (notice.kind == Notice::Removed && (notice.source == spotMeasure_ || notice.source == venue_)) {
        // The node goes once the notice is through: the item lets go of it now and
        // shows nothing until the scene is built again.
        detach();
        update();
        return;
    }
    if (notice.source == spotMeasure_) {
        if (notice.flags & Notice::Structural) {
            // Without this refresh of the copy, paintDepth would go on sorting the marker by its
            // old place.
            position_ = spotMeasure_->position();
            // The value belongs to the old place; the calculation brings the new one.
            clearSpl();
        }
        update();
        return;
    }
    if (notice.source == venue_ && !(notice.flags & Notice::Structural))
        update();
}

void DesignViewSpotMeasure::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const bool shown = microphoneSplShown();
    if (shown == showSpl_)
        return;
    showSpl_ = shown;
    update();
}

void DesignViewSpotMeasure::selectionChanged(int, node::BaseNode*)
{
    // Asks the manager instead of using the arguments, so the answer holds whichever node the
    // notice was about; a detached item counts as unselected.
    const bool selected = spotMeasure_ && SelectionManager::instance()->isSelected(spotMeasure_);
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

} // namespace zok
