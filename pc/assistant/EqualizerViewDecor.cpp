#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerScale.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "gui/ContextMenuBuilder.h"
#include "model/Equalizer.h"
#include "model/ProcessorEqualizer.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMenu>
#include <QVBoxLayout>
#include <QPen>

#include <algorithm>

namespace zok {

namespace {

const double gridFreqs[] = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,   400,   500,  600,
                            700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
const double gridGains[] = {12, 6, 0, -6, -12, -18, -24};
constexpr double gridTopGain = 18.0;
constexpr double gridBottomGain = -30.0;
constexpr double gridLowestFreq = 18.0;
constexpr double gridHighestFreq = 22000.0;
constexpr double freqLabelGain = -29.0;
constexpr double gainLabelFreq = 20.0;

struct FreqLabel
{
    double freq;
    const char* text;
};
const FreqLabel freqLabels[] = {{20, "20"},   {50, "50"}, {100, "100"}, {200, "200"},   {500, "500"},
                                {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};

// Tags of the axis labels, kept in the item's data under key 0.
enum LabelKind
{
    FrequencyLabel = 1,
    GainLabel = 2
};

// Above the curves, so that their fills do not tint the labels; below the handles.
constexpr double labelZ = 2.5;
// The least room, in pixels, between a label and the side of the viewport.
constexpr double labelEdgeMargin = 2.0;

// The label's box is shifted left by half its width and up by a third of its
// height from its point, in pixels, since it keeps its size whatever the zoom.
QGraphicsSimpleTextItem* addLabel(QGraphicsScene* scene, const QString& text, QPointF at, LabelKind kind)
{
    auto* label = scene->addSimpleText(text);
    label->setBrush(Qt::white);
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    const QRectF box = label->boundingRect();
    label->setTransform(QTransform::fromTranslate(-box.width() / 2.0, -box.height() / 3.0));
    label->setPos(at);
    label->setZValue(labelZ);
    label->setData(0, kind);
    return label;
}

} // namespace

void EqualizerView::addGrid()
{
    QPen pen(QColor(40, 40, 40));
    pen.setCosmetic(true);
    for (double f : gridFreqs) {
        const double x = eq_scale::sceneX(f);
        scene_->addLine(x, eq_scale::sceneY(gridTopGain), x, eq_scale::sceneY(gridBottomGain), pen);
    }
    for (double g : gridGains) {
        const double y = eq_scale::sceneY(g);
        scene_->addLine(eq_scale::sceneX(gridLowestFreq), y, eq_scale::sceneX(gridHighestFreq), y, pen);
    }
    if (staticView_)
        return;
    for (const FreqLabel& label : freqLabels) {
        const QPointF at(eq_scale::sceneX(label.freq), eq_scale::sceneY(freqLabelGain));
        labels_.push_back({addLabel(scene_, label.text, at, FrequencyLabel), at, true});
    }
    for (double g : gridGains) {
        const QPointF at(eq_scale::sceneX(gainLabelFreq), eq_scale::sceneY(g));
        labels_.push_back({addLabel(scene_, QString::number(g), at, GainLabel), at, false});
    }
}

void EqualizerView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (!scene_)
        return;
    fitInView(sceneFrame_, Qt::IgnoreAspectRatio);
    placeLabels();
    placeLinkLabel();
    placeMessage();
}

void EqualizerView::placeLabels()
{
    const QTransform toView = viewportTransform();
    const QTransform toScene = toView.inverted();
    const qreal width = viewport()->width();
    qreal bottomRowTop = viewport()->height();
    for (const AxisLabel& label : labels_) {
        const QRectF box = label.item->boundingRect();
        QPointF at = toView.map(label.anchor);
        // The label's box starts half its width left of its point; near an edge it
        // moves in just enough to be read whole.
        const qreal lowest = labelEdgeMargin + box.width() / 2.0;
        at.setX(std::clamp(at.x(), lowest, std::max(width - lowest, lowest)));
        if (label.alongBottom) {
            const qreal descent = QFontMetricsF(label.item->font()).descent();
            // The label's top on the viewport, and its point a third of its height lower.
            const qreal top = viewport()->height() - 1.5 * descent - box.height();
            at.setY(top + box.height() / 3.0);
            bottomRowTop = std::min(bottomRowTop, top);
        }
        label.item->setPos(toScene.map(at));
    }
    // In a low view the lowest gain labels would run into the frequency labels.
    for (const AxisLabel& label : labels_) {
        if (label.alongBottom)
            continue;
        const QRectF box = label.item->boundingRect();
        const qreal bottom = toView.map(label.anchor).y() - box.height() / 3.0 + box.height();
        label.item->setVisible(bottom <= bottomRowTop);
    }
}

void EqualizerView::setLinkCount(int count)
{
    if (count < 1) {
        delete linkLabel_.data();
        return;
    }
    if (linkLabel_) {
        linkLabel_->setCount(count);
        return;
    }
    if (!scene_)
        return;
    linkLabel_ = new LinkLabelItem(count);
    scene_->addItem(linkLabel_);
    placeLinkLabel();
}

void EqualizerView::placeLinkLabel()
{
    if (!linkLabel_)
        return;
    const qreal side = linkLabel_->rect().width();
    const QPointF at(viewport()->width() - 2.2 * side, 0.2 * side);
    linkLabel_->setPos(viewportTransform().inverted().map(at));
}

void EqualizerView::setMessage(const QString& text)
{
    if (text.isEmpty()) {
        delete messageItem_.data();
        return;
    }
    if (!messageItem_) {
        if (!scene_)
            return;
        messageItem_ = new BlandMessageItem;
        scene_->addItem(messageItem_);
    }
    messageItem_->setText(text);
    placeMessage();
}

void EqualizerView::setOverlayText(const QString& text)
{
    if (text.isEmpty()) {
        delete overlay_.data();
        return;
    }
    if (!overlay_) {
        // A layout on the viewport keeps the notice over the whole curve as it resizes.
        auto* layout = viewport()->layout() ? viewport()->layout() : new QVBoxLayout(viewport());
        overlay_ = new QLabel(viewport());
        overlay_->setObjectName(QStringLiteral("overlayText"));
        overlay_->setAlignment(Qt::AlignCenter);
        overlay_->setWordWrap(true);
        overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = overlay_->font();
        font.setBold(true);
        overlay_->setFont(font);
        layout->addWidget(overlay_);
    }
    overlay_->setText(text);
    overlay_->show();
}

QString EqualizerView::overlayText() const
{
    return overlay_ ? overlay_->text() : QString();
}

void EqualizerView::placeMessage()
{
    if (!messageItem_)
        return;
    const QRect area = viewport()->rect();
    const qreal top = 0.4 * area.height();
    messageItem_->setRect(0.0, 0.0, area.width(), 0.6 * area.height());
    messageItem_->setPos(viewportTransform().inverted().map(QPointF(area.left(), top)));
}

void EqualizerView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const bool equalizer = dynamic_cast<Equalizer*>(eqData_) || dynamic_cast<ProcessorEqualizer*>(eqData_);
    if (!equalizer || !node_)
        return;
    const std::unique_ptr<ContextMenuBuilder> builder = createContextMenuBuilder(this);
    if (!builder)
        return;
    QMenu menu(this);
    builder->buildContextMenu(&menu, node_);
    // A menu with nothing but the builder's invisible anchor is not worth showing.
    if (menu.actions().size() <= 1)
        return;
    if (QAction* chosen = menu.exec(event->globalPos()))
        builder->executeAction(chosen);
}

} // namespace zok
