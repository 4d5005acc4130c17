// The drag label's life: what it follows of its node, the selection and the settings,
// and the label it renders from them.

#include "designview/DesignViewDragger.h"

#include "designview/AbstractDesignView.h"

#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "model/AbstractLineArray.h"
#include "model/Mesh.h"
#include "model/SpotMeasure.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int labelPixelSize = 12;
// Beyond the text, the label image is this much wider and higher.
constexpr int labelMarginWidth = 10;
constexpr int labelMarginHeight = 5;
constexpr int backgroundAlpha = 160;
constexpr qreal cornerRadius = 5.0;
const ViewProjection sideViewPlane{1, 0.0f, 0.0f, 0.0f};

} // namespace

// The setting is read by passing the settings object as the source, which is what the callback
// checks for. The label's text and image are still empty here; the update triggered last fills
// them, even when the label starts out hidden.
DesignViewDragger::DesignViewDragger(AbstractDesignView* view, ModelNode* node) : DesignViewItem(view), node_(node)
{
    WorkspaceSettings* settings = WorkspaceSettings::instance();
    changeListenerCallback(settings);
    settings->addChangeListener(this);
    selectionChanged(2, nullptr);
    node_->addListener(this);
    triggerAsyncUpdate(0, 0);
}

// node_ is null once the node was removed, as nodeChanged has already taken the listener off. The
// settings are asked for without creating them, since they may be gone before the label.
DesignViewDragger::~DesignViewDragger()
{
    if (texture_)
        releaseTexture(texture_);
    if (node_)
        node_->removeListener(this);
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

ModelNode* DesignViewDragger::modelNode() const
{
    return node_;
}

SpotMeasure* DesignViewDragger::spotMeasure() const
{
    return dynamic_cast<SpotMeasure*>(node_);
}

AbstractLineArray* DesignViewDragger::lineArray() const
{
    return dynamic_cast<AbstractLineArray*>(node_);
}

Mesh* DesignViewDragger::mesh() const
{
    return dynamic_cast<Mesh*>(node_);
}

// For a ground-stacked array this is the bare hang point, without the height that
// handleAsyncUpdate adds to the label's anchor. A drag has to write back the same point it read.
Point3D DesignViewDragger::objectPosition() const
{
    if (const AbstractLineArray* array = lineArray())
        return array->hangPoint(true);
    if (const SpotMeasure* microphone = spotMeasure())
        return microphone->position();
    if (const Mesh* model = mesh())
        return model->position();
    return {};
}

bool DesignViewDragger::acceptsFlags(int flags) const
{
    return spotMeasure() != nullptr || node::BaseNode::Listener::acceptsFlags(flags);
}

// Only notices from the node itself count, not those from its children or parents.
void DesignViewDragger::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!node_ || notice.source != node_)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed) {
        // The node goes after this notice; nothing of it is touched again.
        node_->removeListener(this);
        node_ = nullptr;
        label_.clear();
        update();
        return;
    }
    // A hidden label is left out of date; changeListenerCallback triggers the update when it is
    // shown again. A microphone's label never gets hidden that way.
    if (shown_)
        triggerAsyncUpdate(0, 0);
}

void DesignViewDragger::handleAsyncUpdate()
{
    if (!node_)
        return;
    if (const AbstractLineArray* array = lineArray()) {
        anchor_ = array->hangPoint(true);
        // Lifts the label by the height of the array's side view: a hang point at 0 with bounds
        // 1200 high puts the anchor at 1200. The height's sign is dropped.
        if (array->isGroundStacked())
            anchor_.z += float(std::fabs(array->viewBounds(sideViewPlane, true).height()));
        label_ = QString::fromLatin1(array->name().c_str());
    } else if (const SpotMeasure* microphone = spotMeasure()) {
        anchor_ = microphone->position();
        const float spl = microphone->splValue();
        // A level of exactly 0 counts as no level. A microphone "Mic 1" at 94.26 reads "Mic 1:
        // 94.3", at 0 just "Mic 1", and without a name just "94.3".
        const QString value = spl != 0.0f ? QString::number(double(spl), 'f', 1) : QString();
        const QString name = microphone->name();
        if (!name.isEmpty() && !value.isEmpty())
            label_ = QStringLiteral("%1: %2").arg(name, value);
        else if (!value.isEmpty())
            label_ = value;
        else
            label_ = name;
    } else if (const Mesh* model = mesh()) {
        anchor_ = model->position();
        label_ = model->name();
    }
    updateLabelImage();
    update();
}

// Draws the text centred into a fresh image and sets imageChanged_, on which paintGL replaces the
// texture. No texture is touched here, so this can run outside painting.
void DesignViewDragger::updateLabelImage()
{
    const bool microphone = spotMeasure() != nullptr;
    QFont font;
    font.setStyleStrategy(QFont::PreferAntialias);
    if (!microphone)
        font.setWeight(QFont::Bold);
    font.setPixelSize(labelPixelSize);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(label_);
    // With a limit of 128, a text 200 wide is shortened to fit 128 and gives an image 138 wide,
    // while one 60 wide stays whole and gives 70.
    const int w = std::min(advance, maxTextWidth);
    // Only a text too long is cut: the rounded advance may fall short of the text's
    // exact width.
    const QString text = advance > maxTextWidth ? metrics.elidedText(label_, Qt::ElideRight, w) : label_;
    const int h = metrics.height() + labelMarginHeight;
    image_ = QImage(w + labelMarginWidth, h, QImage::Format_ARGB32);
    image_.fill(0);
    QPainter painter(&image_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setBrush(QColor(255, 255, 255, microphone ? 0 : backgroundAlpha));
    // This pen draws only the frame; the text gets its black pen afterwards. A microphone has no
    // frame, so its highlight shows in the opacity alone.
    if (highlighted_)
        painter.setPen(QGuiApplication::palette().highlight().color());
    if (!microphone)
        painter.drawRoundedRect(QRectF(0, 0, image_.width(), h), cornerRadius, cornerRadius, Qt::AbsoluteSize);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, w + labelMarginWidth - 1, h - 1), Qt::AlignCenter, text);
    painter.end();
    imageChanged_ = true;
}

// Works out the highlight from the current state and ignores both arguments, so the constructor
// and hoverLeaveEvent can call it too. Microphones always count as highlighted.
void DesignViewDragger::selectionChanged(int, node::BaseNode*)
{
    bool highlighted = isHovered() || spotMeasure() != nullptr;
    if (!highlighted && node_) {
        // Selecting something inside the node lights its label as well, for instance a part of a
        // group.
        for (const node::BaseNode* selected : SelectionManager::instance()->selection())
            if (selected == node_ || selected->hasAncestor(node_))
                highlighted = true;
    }
    if (highlighted == highlighted_)
        return;
    // The flag is set before the image is rendered, because updateLabelImage reads it to choose
    // the frame's pen.
    highlighted_ = highlighted;
    // The highlight outline is part of the image.
    if (!label_.isEmpty())
        updateLabelImage();
    update();
}

// Microphones ignore the array name setting, so their shown_ keeps its initial true.
void DesignViewDragger::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    WorkspaceSettings* settings = WorkspaceSettings::existingInstance();
    if (!settings || source != settings || spotMeasure())
        return;
    const bool shown = settings->value(QStringLiteral("arrayNames")).toBool();
    if (shown == shown_)
        return;
    shown_ = shown;
    // The label was not kept up while hidden.
    if (shown_)
        triggerAsyncUpdate(0, 0);
    update();
}

} // namespace zok
