/*
 * Shows one EQData in a graphics scene and, unless the view is static, lets the user edit it
 * there. setEQData() drops the previous binding, then connects the data, builds the curves, adds
 * the handles and frames the allowed area of a zone equalizer. Edits leave through signals of the
 * view and of its curves to the data's setters, and the data's change signals come back to the
 * view's slots. Data and scene are not owned and may go before the view; forgetData() and
 * forgetScene() drop whatever depended on them.
 */
#include "assistant/EqualizerView.h"

#include "assistant/BlandMessageItem.h"
#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerScale.h"
#include "assistant/LinkLabelItem.h"
#include "assistant/services/EQData.h"
#include "model/ZoneEqualizer.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace zok {

namespace {

const QColor zoneColours[] = {{215, 25, 28}, {181, 153, 27}, {89, 112, 192}, {201, 93, 195}};
constexpr int hueSaturation = 255;
constexpr int hueLightness = 150;
// How far the allowed area of a zone equalizer reaches beyond its bands' limits.
constexpr double zoneFreqMargin = 10.0;
constexpr double zoneGainMargin = 20.0;

bool isZone(const EQData* data)
{
    return dynamic_cast<const ZoneEqualizer*>(data) != nullptr;
}

} // namespace

EqualizerView::EqualizerView(QGraphicsScene* scene, bool staticView, QWidget* parent)
    : QGraphicsView(scene, parent)
    , staticView_(staticView)
    , scene_(scene)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    // A view without a scene stays usable: no grid, curve or handle is shown, and the methods that
    // add items check for it.
    if (!scene)
        return;
    scene->setBackgroundBrush(Qt::black);
    addGrid();
    // Measured while the grid has been added but no band yet, so the visible area stays the same
    // whatever curves and handles come later.
    sceneFrame_ = scene->itemsBoundingRect();
    setSceneRect(sceneFrame_);
    // Items of a scene that goes first are gone with it.
    connect(scene, &QObject::destroyed, this, [this] { forgetScene(); });
}

EqualizerView::~EqualizerView()
{
    // Takes the handles and curves out of the scene, which can outlive the view, and ends the
    // listening on the node.
    setEQData(nullptr);
}

std::vector<DraggerGraphicsItem*> EqualizerView::draggers() const
{
    std::vector<DraggerGraphicsItem*> handles;
    for (const QPointer<DraggerGraphicsItem>& handle : draggers_) {
        if (handle)
            handles.push_back(handle);
    }
    return handles;
}

// Searches by the handle's own index, because the position in draggers_ says nothing: handles are
// added from the highest band down, and bands moved by their curves have none. Returns null for
// those.
DraggerGraphicsItem* EqualizerView::dragger(int index) const
{
    for (const QPointer<DraggerGraphicsItem>& handle : draggers_) {
        if (handle && handle->index() == index)
            return handle;
    }
    return nullptr;
}

float EqualizerView::draggerFreq(int index) const
{
    return eqData_ ? eqData_->freqAt(index) : 0.0f;
}

float EqualizerView::draggerGain(int index) const
{
    return eqData_ ? eqData_->gainAt(index) : 0.0f;
}

// Returns 0 when there is no data or no such band.
int EqualizerView::draggerType(int index) const
{
    const BandValues* band = eqData_ ? eqData_->bandAt(index) : nullptr;
    return band ? band->type.toInt() : 0;
}

bool EqualizerView::isParametric(int index) const
{
    return eqData_ && index >= 0 && index < eqData_->peqBandCount();
}

void EqualizerView::nodeChanged(const node::BaseNode::Notice& notice)
{
    // Only the removal of the bound node itself counts; notices with another source are ignored.
    if (notice.kind == node::BaseNode::Notice::Removed && node_ && notice.source == node_)
        setEQData(nullptr);
}

void EqualizerView::setEQData(EQData* data)
{
    if (data == eqData_)
        return;
    // Has to run before eqData_ changes, since it disconnects and clears by the old pointer. It
    // also removes the old zone frame, which updateZoneFrame() would otherwise keep for the new
    // data.
    unbind();
    eqData_ = data;
    // Stays null for data that is no model node; the destroyed() connection then tells when it
    // goes.
    node_ = dynamic_cast<ModelNode*>(data);
    if (!data) {
        removeZoneFrame();
        return;
    }
    if (node_)
        node_->addListener(this);
    connectData();
    bands_ = new EqualizerBands(data, scene_, staticView_, this);
    // The flag belongs to the view and outlives a binding, so it is handed to each new set of
    // curves.
    bands_->setDisableFilterHoverHighlighting(noHoverHighlight_);
    if (!staticView_) {
        connect(bands_, &EqualizerBands::gainBandRelativeGainChanged, data, &EQData::setGainBandRelativeGain);
        connect(bands_, &EqualizerBands::filterBandClicked, this, &EqualizerView::selectedFilterChanged);
        connect(bands_, &EqualizerBands::filterBandRelativeFreqChanged, data,
                qOverload<int, float>(&EQData::setFilterBandRelativeFreq));
    }
    addBandsAndHandles();
    updateZoneFrame();
}

void EqualizerView::connectData()
{
    EQData* data = eqData_;
    connect(data, &EQData::gainChanged, this, &EqualizerView::setGain);
    connect(data, &EQData::enabled, this, &EqualizerView::setEnable);
    connect(data, &EQData::peqAllEnabled, this, &EqualizerView::setPEQAllEnable);
    connect(data, &EQData::muted, this, &EqualizerView::setMuted);
    connect(data, &EQData::resetted, this, &EqualizerView::triggerAsyncUpdate);
    connect(data, qOverload<int, uint32_t>(&EQData::filterSubtypeChanged), this, &EqualizerView::setFilterSubtype);
    connect(data, qOverload<int, uint32_t, uint32_t>(&EQData::filterTypeChanged), this,
            &EqualizerView::setFilterType);
    connect(data, qOverload<int, float>(&EQData::filterFreqChanged), this, &EqualizerView::setFilterFreq);
    connect(data, qOverload<int, float>(&EQData::filterGainChanged), this, &EqualizerView::setFilterGain);
    connect(data, qOverload<int, float>(&EQData::filterQChanged), this, &EqualizerView::setFilterQFactor);
    connect(data, qOverload<int, bool>(&EQData::filterEnabledChanged), this, &EqualizerView::setFilterEnabled);
    connect(data, qOverload<int, bool>(&EQData::filterHiddenChanged), this, &EqualizerView::setFilterHidden);
    connect(data, qOverload<int>(&EQData::resettedFilterBand), this, &EqualizerView::resetFilter);
    // A processor panel's data is no node and may go before the view.
    connect(data, &QObject::destroyed, this, [this] { forgetData(); });
    // A static view follows the data through the connections above but never writes to it.
    if (staticView_)
        return;
    connect(this, &EqualizerView::draggerFilterFreqChanged, data, qOverload<int, float>(&EQData::setFilterFreq));
    connect(this, &EqualizerView::draggerFilterGainChanged, data, qOverload<int, float>(&EQData::setFilterGain));
    connect(this, &EqualizerView::draggerFilterQFactorChanged, data, qOverload<int, float>(&EQData::setFilterQ));
    connect(this, &EqualizerView::draggerFilterEnabledChanged, data, qOverload<int, bool>(&EQData::setFilterEnabled));
}

// Expects bands_ to exist. With 10 parametric and 4 filter bands the total is 15 and index 14 is
// the overall gain; a zone equalizer has neither filters nor gain, and its gain index of -1
// matches no band.
void EqualizerView::addBandsAndHandles()
{
    EQData* data = eqData_;
    const bool zone = isZone(data);
    const int total = data->peqBandCount() + (zone ? 0 : data->filterBandCount() + 1);
    const int gainIndex = zone ? -1 : total - 1;
    // Runs downwards so that the lower bands are added last, which puts their handles on top where
    // handles share a z value.
    for (int i = total - 1; i >= 0; --i) {
        const QColor colour =
            zone ? zoneColours[i % 4] : QColor::fromHsl(360 * i / total, hueSaturation, hueLightness, 255);
        if (!staticView_)
            addHandle(i, colour);
        // The overall gain keeps the state EqualizerBands gave it, which can be on while the
        // equalizer is disabled; the test below would switch it off.
        if (i != gainIndex) {
            if (EqualizerBand* item = bands_->item(i)) {
                item->setEnable(data->isEnabled() && data->isBandActive(i));
                item->setHidden(data->isBandHidden(i));
            }
            bands_->updateBand(i);
        }
        bands_->setBandColour(i, colour);
    }
}

void EqualizerView::addHandle(int index, const QColor& colour)
{
    const BandValues* band = eqData_->bandAt(index);
    if (!band || !scene_)
        return;
    DraggerGraphicsItem::Shape shape = DraggerGraphicsItem::Diamond;
    // Parametric bands have a diamond whatever their filter kind. Among the others only shelves,
    // peaks, band-pass, all-pass and notch get a handle.
    if (!isParametric(index)) {
        switch (band->filterType().kind()) {
        case eq_data::LSF:
            shape = DraggerGraphicsItem::LowShelfArrow;
            break;
        case eq_data::HSF:
            shape = DraggerGraphicsItem::HighShelfArrow;
            break;
        case eq_data::PEQ:
        case eq_data::BPF:
        case eq_data::APF:
        case eq_data::NOTCH:
            break;
        default:
            // The overall gain and the pass filters are moved by their curves.
            return;
        }
    }
    auto* handle = new DraggerGraphicsItem(this, index, shape, colour);
    const bool withQ = band->hasQ();
    // A band without a Q gets the empty range 0 to 0.
    handle->setQLimits(withQ ? band->q.minimumAsFloat() : 0.0f, withQ ? band->q.maximumAsFloat() : 0.0f);
    handle->setQFactor(eqData_->qAt(index));
    handle->setEnabled(eqData_->isEnabled() && eqData_->isBandActive(index));
    moveHandleTo(handle, eqData_->freqAt(index), eqData_->gainAt(index));
    handle->setVisible(!eqData_->isBandHidden(index));
    scene_->addItem(handle);
    // Connected after the initial values are set, so that filling in the handle isn't sent to the
    // data as an edit.
    connect(handle, &DraggerGraphicsItem::selected, this, &EqualizerView::setSelectedDragger);
    connect(handle, &DraggerGraphicsItem::freqChanged, this, &EqualizerView::setDraggerModelFreq);
    connect(handle, &DraggerGraphicsItem::gainChanged, this, &EqualizerView::setDraggerModelGain);
    connect(handle, &DraggerGraphicsItem::qFactorChanged, this, &EqualizerView::setDraggerModelQFactor);
    connect(handle, &DraggerGraphicsItem::draggerEnabled, this, &EqualizerView::setDraggerModelEnabled);
    draggers_.emplace_back(handle);
}

void EqualizerView::moveHandleTo(DraggerGraphicsItem* handle, float freq, float gain)
{
    // Keeps a position that comes from the data from going back to it as a drag; the handle's
    // signals work again when the blocker goes out of scope.
    const QSignalBlocker blocker(handle);
    handle->setXPosition(float(eq_scale::sceneX(freq)));
    // A handle that isn't enabled rests on the 0 dB line but keeps its frequency. An enabled one
    // at 100 Hz and +4 dB goes to x 500, y -100.
    handle->setYPosition(handle->isDraggerEnabled() ? float(eq_scale::sceneY(gain)) : 0.0f);
}

void EqualizerView::updateZoneFrame()
{
    // Null data also ends here, as it is no zone equalizer.
    if (!isZone(eqData_) || !scene_) {
        removeZoneFrame();
        return;
    }
    const int bands = eqData_->peqBandCount();
    // The frame is built once per binding; later changes of the limits have no effect until
    // removeZoneFrame() has cleared the pointers.
    if (zoneOutside_ || bands == 0)
        return;
    // Collects the widest limits over all bands, so the frame encloses every position that at
    // least one of them can take.
    float fMin = eqData_->peqFreqMinimum(0), fMax = eqData_->peqFreqMaximum(0);
    float gMin = eqData_->peqGainMinimum(0), gMax = eqData_->peqGainMaximum(0);
    for (int i = 1; i < bands; ++i) {
        fMin = std::min(fMin, eqData_->peqFreqMinimum(i));
        fMax = std::max(fMax, eqData_->peqFreqMaximum(i));
        gMin = std::min(gMin, eqData_->peqGainMinimum(i));
        gMax = std::max(gMax, eqData_->peqGainMaximum(i));
    }
    const QRectF frame = sceneRect();
    // The highest gain gives the top edge, as y grows downwards: +6 dB is y -150, and the margin
    // of 20 units, or 0.8 dB, makes it -170. The edges are held within the scene's frame.
    const QRectF allowed(QPointF(std::max(eq_scale::sceneX(fMin) - zoneFreqMargin, frame.left()),
                                 std::max(eq_scale::sceneY(gMax) - zoneGainMargin, frame.top())),
                         QPointF(std::min(eq_scale::sceneX(fMax) + zoneFreqMargin, frame.right()),
                                 std::min(eq_scale::sceneY(gMin) + zoneGainMargin, frame.bottom())));
    // The outer rectangle with the allowed area as its hole.
    QPolygonF outside({frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft(), frame.topLeft(),
                       allowed.topLeft(), allowed.bottomLeft(), allowed.bottomRight(), allowed.topRight(),
                       allowed.topLeft()});
    const QColor outsideColour(32, 32, 32);
    zoneOutside_ = scene_->addPolygon(outside, QPen(outsideColour), QBrush(outsideColour));
    // Odd-even filling leaves the inner rectangle open. The line that joins the two outlines is
    // drawn in the fill's own colour and so doesn't show.
    zoneOutside_->setFillRule(Qt::OddEvenFill);
    zoneOutside_->setZValue(-100.0);
    zoneInside_ = scene_->addRect(allowed, QPen(QColor(64, 64, 64)), QBrush(Qt::black));
    // One step above the outside and still far below the curves at 1 and 2.
    zoneInside_->setZValue(-99.0);
}

void EqualizerView::removeZoneFrame()
{
    // The scene deletes its items when it goes first.
    if (scene_) {
        delete zoneOutside_;
        delete zoneInside_;
    }
    // Cleared in either case, so that a second call does nothing and updateZoneFrame() can build a
    // new frame.
    zoneOutside_ = nullptr;
    zoneInside_ = nullptr;
}

void EqualizerView::unbind()
{
    if (!eqData_)
        return;
    // Both directions are cut before the clearing starts. This also drops the destroyed()
    // connection, so data that goes later no longer reaches this view.
    disconnect(eqData_, nullptr, this, nullptr);
    disconnect(this, nullptr, eqData_, nullptr);
    forgetData();
}

void EqualizerView::forgetData()
{
    if (node_)
        node_->removeListener(this);
    // Deleting a handle takes it out of the scene as well; one that went with the scene already
    // reads as null.
    for (const QPointer<DraggerGraphicsItem>& handle : draggers_)
        delete handle.data();
    draggers_.clear();
    // The destructor of EqualizerBands deletes the curves, so they need no loop here.
    delete bands_;
    bands_ = nullptr;
    eqData_ = nullptr;
    node_ = nullptr;
    removeZoneFrame();
}

void EqualizerView::forgetScene()
{
    // The scene has deleted every item by now; only the pointers are left to drop.
    zoneOutside_ = nullptr;
    zoneInside_ = nullptr;
    labels_.clear();
    // Must be null before unbind(), whose clearing deletes the zone frame's items only while there
    // is a scene.
    scene_ = nullptr;
    unbind();
}

} // namespace zok
