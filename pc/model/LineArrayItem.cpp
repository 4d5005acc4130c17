/*
 * Holds the state of one position in a line array and keeps its connection to the item above in
 * step with the products, the array's flown state and the item's inversion. The product id is the
 * root: product properties are looked up through it, and it decides which children are built. A
 * choice of connection, whether by index, by nearest angles or from a loaded project, ends in
 * setSplayIndex, which rebuilds the allowed list when its basis has changed and announces a new
 * index. Notices pass through dispatchNotice, which involves the parent array first when the
 * change is structural. A loaded item needs resolvePendingConnection once it stands in its array.
 */
#include "model/LineArrayItem.h"

#include "core/TextFunctions.h"
#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/GeometricData.h"
#include "definitions/SafetyData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

// Also the starting value of the nearest searches, as two wrapped distances add up to no more than
// this.
constexpr double splayTurn = 2.0 * M_PI;
// A connection farther than this from the one asked for is reported as not found.
constexpr double nearEnough = 0.7853981633974483;
// The product's box corners in the order every geometric operation expects.
constexpr int cornerOrder[8] = {4, 0, 1, 5, 6, 2, 3, 7};

// The distance of two angles around the circle, at most pi.
double wrappedDistance(double a, double b)
{
    const double d = normalizeAngle(a - b);
    // Takes the short way round: a difference of 6.1 becomes 2 pi - 6.1, about 0.18.
    return d > M_PI ? splayTurn - d : d;
}

} // namespace

ConnectionItem LineArrayItem::defaultConnection()
{
    return ConnectionItem();
}

LineArrayItem::LineArrayItem(node::BaseNode* parent, const QString& productId)
    : ModelNode(parent)
    , productId_(productId)
{
    const ZokDefinitionFile* product = definition();
    // An id the library does not hold leaves the item with its id alone: no children and no
    // corners.
    if (!product)
        return;
    if (!product->hangModes.isEmpty())
        hangStyle_ = new HangStyle(this);
    if (product->networkData)
        networkDevice_ = new NetworkDanteDevice(this);
    if (product->acousticData)
        speaker_ = new Speaker(this);
    loadCorners();
}

LineArrayItem::~LineArrayItem()
{
    // The removal is announced while the children still exist and while virtual calls still reach
    // this class's overrides, which they would no longer do from the base destructor.
    beginDestruction();
    notifyRemoved();
    deleteNetworkDevice();
    deleteHangStyle();
    deleteSpeaker();
}

// Clearing the pointer after the delete keeps getChildren from handing out a freed node and lets
// the method be called again. The two methods below do the same.
void LineArrayItem::deleteHangStyle()
{
    delete hangStyle_;
    hangStyle_ = nullptr;
}

void LineArrayItem::deleteSpeaker()
{
    delete speaker_;
    speaker_ = nullptr;
}

void LineArrayItem::deleteNetworkDevice()
{
    delete networkDevice_;
    networkDevice_ = nullptr;
}

std::string LineArrayItem::typeName() const
{
    return productDisplayName().toStdString();
}

std::vector<node::BaseNode*> LineArrayItem::getChildren() const
{
    std::vector<node::BaseNode*> children;
    if (hangStyle_)
        children.push_back(hangStyle_);
    if (speaker_)
        children.push_back(speaker_);
    if (networkDevice_)
        children.push_back(networkDevice_);
    return children;
}

void LineArrayItem::dispatchNotice(const Notice& notice)
{
    if (isInsideSilencedArray(this)) {
        // Nothing above the array hears its parts, except that an item goes: whoever
        // holds it (a selection, a view item listening to the document) must let go,
        // or it would keep a freed node. A copy into a live array removes items so.
        // Inside an array that is itself destroyed only the item's own listeners
        // hear it: those above heard the array go.
        if (notice.kind == Notice::Removed)
            deliver(this, isInsideDestroyedArray(this) ? parent() : nullptr, notice, *this);
        return;
    }
    if ((notice.flags & Notice::Structural) != 0)
        if (LineArray* array = parentArray(); array && !array->isDestroying()) {
            // The array drops its geometry before its notice goes out, so that a listener asking
            // for a position does not get one from before the change.
            array->invalidateGeometry();
            array->notifyChanged(false, true);
        }
    ModelNode::dispatchNotice(notice);
}

void LineArrayItem::copyFrom(const LineArrayItem& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    productId_ = other.productId_;
    splayIndex_ = other.splayIndex_;
    pendingSplayIndex_ = other.pendingSplayIndex_;
    excluded = other.excluded;
    excludedCells_ = other.excludedCells_;
    // The product above, the flown state and the inversion are the basis on which the allowed list
    // was built. They must travel with the list, or the next setSplayIndex would judge it by the
    // wrong state.
    productAbove_ = other.productAbove_;
    allowed_ = other.allowed_;
    selected_ = other.selected_;
    flownAtRefresh_ = other.flownAtRefresh_;
    invertedAtRefresh_ = other.invertedAtRefresh_;
    corners_ = other.corners_;
    tiltOverridden_ = other.tiltOverridden_;
    tiltOverride_ = other.tiltOverride_;
    steeringRecords_ = other.steeringRecords_;
    cellRecords_ = other.cellRecords_;
    cellsSet_ = other.cellsSet_;
    moduleAim_ = other.moduleAim_;
    moduleAimSet_ = other.moduleAimSet_;
    upperSeam_ = other.upperSeam_;
    lowerSeam_ = other.lowerSeam_;
    seamsSet_ = other.seamsSet_;
    steeringSet_ = other.steeringSet_;

    // A child that both items have is kept and overwritten, so pointers to it stay valid. One that
    // only the other item has is created, and one that only this item has is deleted. The same
    // goes for the device and the speaker below.
    if (other.hangStyle_) {
        if (!hangStyle_)
            hangStyle_ = new HangStyle(this);
        hangStyle_->copyFrom(*other.hangStyle_);
    } else {
        deleteHangStyle();
    }
    if (other.networkDevice_) {
        if (!networkDevice_)
            networkDevice_ = new NetworkDanteDevice(this);
        networkDevice_->assign(*other.networkDevice_);
    } else {
        deleteNetworkDevice();
    }
    if (other.speaker_) {
        if (!speaker_)
            speaker_ = new Speaker(this);
        speaker_->copyFrom(*other.speaker_);
    } else {
        deleteSpeaker();
    }
    notifyChanged(false, true);
}

const ZokDefinitionFile* LineArrayItem::definition() const
{
    // Not cached, so a product id changed by copyFrom or fromXml takes effect at once.
    return DefinitionLibrary::instance()->findByIdent(productId_);
}

const ZokDefinitionFile* LineArrayItem::definitionOfParent(const node::BaseNode* node)
{
    const auto* item = node ? dynamic_cast<const LineArrayItem*>(node->parent()) : nullptr;
    return item ? item->definition() : nullptr;
}

QString LineArrayItem::productName() const
{
    const ZokDefinitionFile* product = definition();
    return product ? product->ident : QString();
}

QString LineArrayItem::productDisplayName() const
{
    const ZokDefinitionFile* product = definition();
    return product ? product->display_name : QString();
}

QString LineArrayItem::productDescription() const
{
    const ZokDefinitionFile* product = definition();
    return product ? product->description : QString();
}

QString LineArrayItem::productBaseName() const
{
    const QString name = productName();
    // Cuts at the first match: an ident such as "Frame with Bar" gives "Frame", and one without
    // the phrase is returned whole.
    const int cut = name.indexOf(QLatin1String(" with"));
    return cut < 0 ? name : name.left(cut);
}

float LineArrayItem::productWeight() const
{
    const ZokDefinitionFile* product = definition();
    return product && product->geometricData ? float(product->geometricData->weight) : 0.0f;
}

bool LineArrayItem::isSubwoofer() const
{
    const ZokDefinitionFile* product = definition();
    // The speaker child is required besides the product's type, so an item loaded without a
    // speaker element does not count as a subwoofer.
    return speaker_ && product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
}

bool LineArrayItem::tooManyItemsBelow() const
{
    const ZokDefinitionFile* product = definition();
    const LineArray* array = parentArray();
    if (!product || !product->safetyData || !array)
        return false;
    const int maxHang = product->safetyData->max_hang;
    const int index = array->indexOfItem(this);
    if (maxHang <= 0 || index < 0)
        return false;
    // The item counts itself. With a max_hang of 4 in an array of five, index 0 gives 5 and is too
    // many, while index 1 gives 4 and is not. A max_hang of zero or less was taken above as no
    // limit.
    return maxHang < array->itemCount() - index;
}

bool LineArrayItem::canConnect(const LineArrayItem& other, bool flown, bool inverted) const
{
    const ZokDefinitionFile* product = definition();
    // This item's product is asked about the other's name, so swapping the two items may change
    // the answer.
    return product && product->hasConnection(other.productName(), flown, inverted);
}

QString LineArrayItem::frontText() const
{
    // An index of 0 can lie outside the list too: the top item has index 0 and an empty list.
    return splayIndex_ >= 0 && splayIndex_ < int(allowed_.size()) ? allowed_[size_t(splayIndex_)].front_text
                                                                   : QString();
}

QString LineArrayItem::rearText() const
{
    return splayIndex_ >= 0 && splayIndex_ < int(allowed_.size()) ? allowed_[size_t(splayIndex_)].rear_text
                                                                   : QString();
}

// Brings the allowed list up to date before it uses the index. Setting the current index again is
// therefore the way to refresh the list alone, and it sends no notice as long as the index still
// fits.
void LineArrayItem::setSplayIndex(int index)
{
    LineArray* array = parentArray();
    const LineArrayItem* above = itemAbove();
    if (above) {
        const QString aboveName = above->productName();
        // A list holds for one product above, one flown state and one inversion; a change in any
        // of them calls for a new one. The array cannot be null here, since itemAbove finds
        // nothing without one.
        const bool listKept = productAbove_ == aboveName && flownAtRefresh_ == array->isFlown()
                              && invertedAtRefresh_ == array->isItemInverted(this);
        if (!listKept) {
            productAbove_ = aboveName;
            allowed_ = array->connectionsFor(this);
            // Reread at once, because an unchanged index returns further down and would leave the
            // entry of the old list selected.
            if (splayIndex_ >= 0 && splayIndex_ < int(allowed_.size()))
                selected_ = allowed_[size_t(splayIndex_)];
            flownAtRefresh_ = array->isFlown();
            invertedAtRefresh_ = array->isItemInverted(this);
        }
    } else {
        productAbove_.clear();
        allowed_.clear();
        selected_ = defaultConnection();
        if (array) {
            flownAtRefresh_ = array->isFlown();
            invertedAtRefresh_ = array->isItemInverted(this);
        }
    }

    // With five entries an index of 9 becomes 4. With an empty list the inner minimum is -1 and
    // the outer maximum lifts it to 0.
    const int clamped = index < 0 ? 0 : std::max(0, std::min(index, int(allowed_.size()) - 1));
    // When the list was kept as well, an offset given by setConnectionOffset survives this return,
    // as the selected copy is not written again.
    if (clamped == splayIndex_)
        return;
    splayIndex_ = clamped;
    selected_ = allowed_.empty() ? defaultConnection() : allowed_[size_t(clamped)];
    notifyChanged(false, true);
}

void LineArrayItem::setConnectionOffset(double phi, double ro)
{
    // Changes the selected copy only. The entry in the allowed list keeps its own values, which
    // come back when it is selected anew.
    selected_.phi = phi;
    selected_.ro = ro;
}

// Lets the item below take up the change of turn, so that it keeps its facing as nearly as its
// connections allow. When the rotation goes from 0 to 0.5, -0.5 is passed on, and a neighbour at
// 0.2 looks for -0.3: the sum stays 0.2.
void LineArrayItem::setSplayIndexKeepingNext(int index)
{
    // Must be read before the call, which overwrites the selected connection.
    const double rotation = selected_.rotation;
    setSplayIndex(index);
    if (selected_.rotation != rotation)
        followRotationChange(rotation - selected_.rotation);
}

void LineArrayItem::followRotationChange(double delta)
{
    const LineArray* array = parentArray();
    if (!array)
        return;
    const int index = array->indexOfItem(this);
    if (index < 0 || index + 1 >= array->itemCount())
        return;
    LineArrayItem* below = array->itemAt(index + 1);
    // The correction ends with this neighbour, because the selection goes through setSplayIndex
    // and not through setSplayIndexKeepingNext.
    below->selectNearestConnection(0.0, below->selected_.rotation + delta);
}

// The distance is a sum over tilt and turn, and that sum must stay under nearEnough: 0.5 off in
// one and 0.4 in the other already fails. The index is set even then, so false means a poor match,
// not an unchanged item. An empty list gives index 0 and false, unless nothing is above.
template <typename Distance>
bool LineArrayItem::selectNearestBy(Distance distance)
{
    int best = 0;
    double bestDistance = splayTurn;
    for (size_t i = 0; i < allowed_.size(); ++i) {
        const double d = distance(allowed_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    setSplayIndex(best);
    return !itemAbove() || bestDistance < nearEnough;
}

bool LineArrayItem::selectNearestConnection(double angle, double rotation)
{
    return selectNearestBy([angle, rotation](const ConnectionItem& entry) {
        return wrappedDistance(entry.angle, angle) + wrappedDistance(entry.rotation, rotation);
    });
}

bool LineArrayItem::selectSubwooferConnectionByAngles(double tilt, double facing)
{
    // The list follows the item above only once the index is set again.
    setSplayIndex(splayIndex_);
    const LineArray* array = parentArray();
    const LineArrayItem* above = itemAbove();
    if (!array || !above)
        return true;
    // The turns of the connections down to the item above, not its placed azimuth:
    // a stack standing on the ground is placed turned over, whatever way it faces.
    const HangStyle* style = array->firstItem()->hangStyle();
    double aboveFacing = style ? style->currentMode().turnAngle : 0.0;
    // Starts at 1, because the first item has no connection above it and its turn is the hang
    // mode's. If the sum is pi and the wanted facing 0, an entry with a rotation of pi fits
    // exactly, since 2 pi wraps to a distance of 0.
    for (int index = 1; index <= array->indexOfItem(above); ++index)
        aboveFacing += array->itemAt(index)->selectedConnection().rotation;
    return selectNearestBy([tilt, facing, aboveFacing](const ConnectionItem& entry) {
        return wrappedDistance(entry.angle, tilt) + wrappedDistance(aboveFacing + entry.rotation, facing);
    });
}

// Judges each entry by the azimuth the item would end up with instead of by its turn. The two
// results are written only when an entry is taken, so with an empty list the caller's values stay
// as they were.
bool LineArrayItem::chooseSplayForAim(double angle, double azimuth, double& chosenAngle, double& predictedAzimuth)
{
    const LineArray* array = parentArray();
    if (!array)
        return false;
    const double offset = array->aimAngle() - array->groupAimAngle();
    // The present azimuth without the item's own turn, to which each candidate's turn is then
    // added. With an offset of 0, an azimuth of 0.5 and a selected rotation of 0.2 give 0.3, and a
    // candidate of -0.1 predicts 0.2. It has to be worked out before setSplayIndex replaces the
    // selected connection.
    const double base = array->itemAzimuth(this, true) - selected_.rotation + offset;
    int best = 0;
    double bestDistance = splayTurn;
    for (size_t i = 0; i < allowed_.size(); ++i) {
        const double predicted = base + allowed_[i].rotation;
        const double distance = wrappedDistance(allowed_[i].angle, angle) + wrappedDistance(predicted, azimuth);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
            chosenAngle = allowed_[i].angle;
            predictedAzimuth = predicted;
        }
    }
    setSplayIndex(best);
    return !itemAbove() || bestDistance < nearEnough;
}

// The pending value is a connection's own number, not its place in the list: among the numbers 3,
// 5 and 8 a pending 5 becomes index 1. It can be translated only when the item stands in its
// array, because the list depends on the item above.
void LineArrayItem::resolvePendingConnection()
{
    if (pendingSplayIndex_ == -1)
        return;
    if (LineArray* array = parentArray()) {
        const std::vector<ConnectionItem> allowed = array->connectionsFor(this);
        for (size_t i = 0; i < allowed.size(); ++i)
            if (allowed[i].splay_index == pendingSplayIndex_) {
                setSplayIndex(int(i));
                break;
            }
    }
    // Cleared whether or not an entry matched, so a number is tried once. Without a match the
    // index stays as it was.
    pendingSplayIndex_ = -1;
}

LineArray* LineArrayItem::parentArray() const
{
    return dynamic_cast<LineArray*>(parent());
}

LineArrayItem* LineArrayItem::itemAbove() const
{
    const LineArray* array = parentArray();
    if (!array)
        return nullptr;
    const int index = array->indexOfItem(this);
    // Index 0 is the top item, and a negative index means that the array does not hold this one;
    // neither has an item above.
    return index > 0 ? array->itemAt(index - 1) : nullptr;
}

void LineArrayItem::setExcludedCells(const std::set<int>& cells)
{
    if (cells == excludedCells_)
        return;
    excludedCells_ = cells;
    notifyChanged(false, true);
}

// Results of a build are quiet changes: they make no undo step.
void LineArrayItem::setModuleAim(double aim, bool set)
{
    // The flag is compared too, since a computed aim of 0 differs from the 0 of an item that no
    // build has touched.
    if (aim == moduleAim_ && set == moduleAimSet_)
        return;
    moduleAim_ = aim;
    moduleAimSet_ = set;
    notifyChanged(true, false);
}

void LineArrayItem::setSeams(double upper, double lower, bool set)
{
    if (upper == upperSeam_ && lower == lowerSeam_ && set == seamsSet_)
        return;
    upperSeam_ = upper;
    lowerSeam_ = lower;
    seamsSet_ = set;
    notifyChanged(true, false);
}

void LineArrayItem::setCellInfo(const std::vector<CellInfo>& records)
{
    // Without the flag, an empty first result would equal the initial empty records and the item
    // would never count as set.
    if (cellsSet_ && records == cellRecords_)
        return;
    cellRecords_ = records;
    cellsSet_ = true;
    notifyChanged(true, false);
}

void LineArrayItem::clearCellInfo()
{
    if (!cellsSet_)
        return;
    cellRecords_.clear();
    cellsSet_ = false;
    notifyChanged(true, false);
}

void LineArrayItem::loadCorners()
{
    corners_.clear();
    const ZokDefinitionFile* product = definition();
    if (!product)
        return;
    // Stored corner 0 is the product's corner 4, stored corner 1 its corner 0, and so on. The face
    // table of the geometry code counts on this order. A product without geometric data still
    // gives eight points.
    for (int index : cornerOrder)
        corners_.push_back(product->geometricData ? product->geometricData->corner(index) : Point3D());
}

std::unique_ptr<juce::XmlElement> LineArrayItem::toXml() const
{
    if (!definition())
        return nullptr;
    auto element = elementWithNode("linearrayitem");
    element->setAttribute("productid", toJuceString(productId_));
    const bool inList = splayIndex_ >= 0 && splayIndex_ < int(allowed_.size());
    // Writes the connection's number and not the index, as resolvePendingConnection expects on
    // loading. An item with nothing selected from a list writes -1, which that method skips.
    element->setAttribute("splayindex", inList ? allowed_[size_t(splayIndex_)].splay_index : -1);
    // The parent element takes ownership of each child element, hence the release.
    if (hangStyle_)
        element->addChildElement(hangStyle_->toXml().release());
    if (speaker_)
        element->addChildElement(speaker_->toXml().release());
    if (networkDevice_)
        element->addChildElement(networkDevice_->toXml().release());
    return element;
}

bool LineArrayItem::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    readNodeChild(*element, version, errors);
    productId_ = fromJuceString(element->getStringAttribute("productid"));
    const ZokDefinitionFile* product = definition();
    // Reading goes on without a product as far as it can: a hang style ends it, while a speaker is
    // still read.
    if (!product)
        errors.add(LoadErrors::ProductNotInstalled, productId_);
    // A number beyond 32 bits matches no entry, whichever limit it is held at.
    pendingSplayIndex_ = element->hasAttribute("splayindex")
                             ? int(std::clamp<int64_t>(readInt64Attribute(*element, "splayindex"),
                                                       std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                             : 0;
    // Holds the place until resolvePendingConnection turns the number into an index.
    splayIndex_ = 0;

    deleteHangStyle();
    if (const juce::XmlElement* style = element->getChildByName("hangStyle")) {
        if (!product || product->hangModes.isEmpty())
            return false;
        hangStyle_ = new HangStyle(this);
        hangStyle_->fromXml(style, version, errors);
    }
    deleteNetworkDevice();
    // The product alone decides whether there is a device, whereas the speaker below follows the
    // saved element. A binding saved for a product without network data is passed over.
    if (product && product->networkData)
        networkDevice_ = new NetworkDanteDevice(this);
    deleteSpeaker();
    if (const juce::XmlElement* speaker = element->getChildByName("speaker")) {
        speaker_ = new Speaker(this);
        speaker_->fromXml(speaker, version, errors);
    }
    if (const juce::XmlElement* binding = element->getChildByName("network_device"))
        if (networkDevice_)
            networkDevice_->fromXml(binding, version, errors);
    loadCorners();
    return product != nullptr;
}

} // namespace zok
