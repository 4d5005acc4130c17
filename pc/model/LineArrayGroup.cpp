#include "model/LineArrayGroup.h"

#include "model/Equalizer.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"

#include <algorithm>

namespace zok {

LineArrayGroup::LineArrayGroup(node::BaseNode* parent)
    : AbstractLineArray(parent)
    , horizontalPositive_(quarterTurn)
    , horizontalNegative_(-quarterTurn)
    , equalizer_(new Equalizer(this))
{
}

LineArrayGroup::~LineArrayGroup()
{
    beginDestruction();
    equalizer_->setParent(nullptr);
    delete equalizer_;
}

std::vector<node::BaseNode*> LineArrayGroup::getChildren() const
{
    return {equalizer_};
}

std::unique_ptr<juce::XmlElement> LineArrayGroup::toXml() const
{
    return arrayElement("linearraygroup", name_);
}

bool LineArrayGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    name_ = readArrayElement(*element, version, errors);
    return true;
}

AbstractLineArray* LineArrayGroup::clone() const
{
    auto* copy = new LineArrayGroup();
    copy->copyFrom(*this);
    copy->removeViewMetadata(networkPositionKey);
    return copy;
}

void LineArrayGroup::setSolo(bool solo)
{
    if (solo == solo_ || !findModel())
        return;
    solo_ = solo;
    notifyChanged(false, true);
}

std::vector<LineArrayItem*> LineArrayGroup::speakerItems(bool reversed) const
{
    std::vector<LineArrayItem*> speakers;
    for (LineArrayItem* item : getItems())
        if (item->speaker())
            speakers.push_back(item);
    if (reversed)
        std::reverse(speakers.begin(), speakers.end());
    return speakers;
}

bool LineArrayGroup::isControlUnit() const
{
    return allItemsSubwoofers() || !discreteColumnControl_;
}

void LineArrayGroup::storeValue(float& field, float value)
{
    if (value == field)
        return;
    field = value;
    notifyChanged(false, true);
}

void LineArrayGroup::setStageHeight(float height)
{
    storeValue(stageHeight_, limitPosition(height));
}

void LineArrayGroup::setHangRange(float minimum, float maximum)
{
    if (minimum == hangMin_ && maximum == hangMax_)
        return;
    hangMax_ = minimum + hangRoom > maximum ? minimum + hangRoom : std::min(maximum, positionLimit);
    hangMin_ = minimum < -positionLimit ? -positionLimit : std::min(minimum, hangMax_ - hangRoom);
    notifyChanged(true, false);
}

void LineArrayGroup::setHangMin(float minimum)
{
    setHangRange(minimum, hangMax_);
}

void LineArrayGroup::setHangMax(float maximum)
{
    setHangRange(hangMin_, maximum);
}

void LineArrayGroup::setSpacing(const Spacing& spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    notifyChanged(false, true);
}

void LineArrayGroup::setHangPoint(const Point3D& point)
{
    const Point3D limited{limitPosition(point.x), limitPosition(point.y), limitPosition(point.z)};
    if (limited.x == hangPoint_.x && limited.y == hangPoint_.y && limited.z == hangPoint_.z)
        return;
    hangPoint_ = limited;
    notifyChanged(false, true);
}

void LineArrayGroup::setAimAngle(float angle)
{
    storeValue(aimAngle_, angle);
}

void LineArrayGroup::setHorizontalCoverage(float positive, float negative)
{
    if (positive == horizontalPositive_ && negative == horizontalNegative_)
        return;
    horizontalPositive_ = positive;
    horizontalNegative_ = negative;
    notifyChanged(false, true);
}

bool LineArrayGroup::setCoverageStart(float start, bool)
{
    const float before = coverageStart_;
    storeValue(coverageStart_, start);
    return before != coverageStart_;
}

bool LineArrayGroup::setCoverageEnd(float end, bool)
{
    const float before = coverageEnd_;
    storeValue(coverageEnd_, end);
    return before != coverageEnd_;
}

bool LineArrayGroup::setCoverageStartZ(float z, bool)
{
    const float before = coverageStartZ_;
    storeValue(coverageStartZ_, z);
    return before != coverageStartZ_;
}

bool LineArrayGroup::setCoverageEndZ(float z, bool)
{
    const float before = coverageEndZ_;
    storeValue(coverageEndZ_, z);
    return before != coverageEndZ_;
}

void LineArrayGroup::setCoverageFollowsFloors(bool follows)
{
    if (follows == coverageFollowsFloors_)
        return;
    coverageFollowsFloors_ = follows;
    notifyChanged(false, true);
}

void LineArrayGroup::setCoverageOverrideZ(bool overrideZ)
{
    if (overrideZ == coverageOverrideZ_)
        return;
    coverageOverrideZ_ = overrideZ;
    notifyChanged(false, true);
}

QRectF LineArrayGroup::viewBounds(const ViewProjection& view, bool inVenue) const
{
    if (!inVenue)
        return QRectF();
    const Point2D at = hangPoint_.toPoint2D(view);
    return QRectF(at.x, at.y, 0.0, 0.0);
}

void LineArrayGroup::setName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    notifyChanged(true, false);
}

QString LineArrayGroup::summaryText() const
{
    return arrayGroupTableText(*this);
}

bool LineArrayGroup::columnGrid(ColumnGrid&)
{
    return true;
}

void LineArrayGroup::farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const
{
    float bestBehind = 0.0f;
    float bestFront = 0.0f;
    for (node::BaseNode* child : getChildren()) {
        const auto* column = dynamic_cast<const LineArray*>(child);
        if (!column)
            continue;
        Point3D columnBehind, columnFront;
        column->farthestAudienceCorners(origin, columnBehind, columnFront);
        if (columnBehind.lengthSquared() > bestBehind) {
            bestBehind = columnBehind.lengthSquared();
            behind = columnBehind;
        }
        if (columnFront.lengthSquared() > bestFront) {
            bestFront = columnFront.lengthSquared();
            front = columnFront;
        }
    }
}

void LineArrayGroup::computeDerivedCoverageHeights(bool) {}

void LineArrayGroup::copyFrom(const LineArrayGroup& other)
{
    AbstractLineArray::copyFrom(other);
    name_ = other.name_;
    // Taken as it is: a copy is soloed with its source, and the document's solo set
    // is left alone.
    solo_ = other.solo_;
    flownWhenEmpty_ = other.flownWhenEmpty_;
    discreteColumnControl_ = other.discreteColumnControl_;
    stageHeight_ = other.stageHeight_;
    hangMin_ = other.hangMin_;
    hangMax_ = other.hangMax_;
    spacing_ = other.spacing_;
    hangPoint_ = other.hangPoint_;
    aimAngle_ = other.aimAngle_;
    horizontalPositive_ = other.horizontalPositive_;
    horizontalNegative_ = other.horizontalNegative_;
    coverageStart_ = other.coverageStart_;
    coverageEnd_ = other.coverageEnd_;
    coverageStartZ_ = other.coverageStartZ_;
    coverageEndZ_ = other.coverageEndZ_;
    coverageFollowsFloors_ = other.coverageFollowsFloors_;
    coverageOverrideZ_ = other.coverageOverrideZ_;
    equalizer_->copyFrom(*other.equalizer_);
}

} // namespace zok
