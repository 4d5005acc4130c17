/*
 * Answers questions about the items below an array and edits the coverage, extend and air-loss
 * settings that a single column and a group of columns share. Product questions run on one tree
 * walk that stops at the first item settling the answer. Coverage width and centre are computed
 * from the two virtual limits, so each kind of array keeps its own storage. The air-loss fractions
 * bound each other, which makes the order of calls matter when both move. The free functions at
 * the end look upwards through the parents instead.
 */
#include "model/AbstractLineArray.h"

#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

#include <algorithm>
#include <limits>

namespace zok {

namespace {

constexpr int highestExtendType = 3;

// Hands each item below the node, in tree order, to visit until visit answers true;
// true when it did. The items of an array are its list: nothing below an item or an
// equalizer is an item, so the list stands for the array's subtree.
template <typename Visit>
bool anyItemBelow(const node::BaseNode& node, Visit&& visit)
{
    if (const auto* array = dynamic_cast<const LineArray*>(&node)) {
        for (LineArrayItem* item : array->items())
            if (visit(item))
                return true;
        return false;
    }
    // A group takes this path: its columns are children, and each then uses its list in the branch
    // above. The starting node itself is not handed to visit.
    for (node::BaseNode* child : node.getChildren()) {
        if (auto* item = dynamic_cast<LineArrayItem*>(child))
            if (visit(item))
                return true;
        if (anyItemBelow(*child, visit))
            return true;
    }
    return false;
}

// A null definition or one without acoustic data answers false, so it counts as not a subwoofer
// wherever the result is negated.
bool isSubwooferProduct(const ZokDefinitionFile* definition)
{
    return definition && definition->acousticData && definition->acousticData->type == AcousticType::Subwoofer;
}

// Hands the definition of each item that carries a speaker (null where unknown) to
// test until test answers true; true when it did.
template <typename Test>
bool anySpeakerDefinition(const AbstractLineArray& array, Test&& test)
{
    return anyItemBelow(array, [&test](const LineArrayItem* item) { return item->speaker() && test(item->definition()); });
}

// Whether the array has an item with a speaker and every such item's definition
// passes the test.
template <typename Test>
bool allAndSome(const AbstractLineArray& array, Test test)
{
    // The walk looks for the first failing item, and some records on the way that there was an
    // item to test. Without a speaker item nothing fails, but some stays false and so does the
    // answer.
    bool some = false;
    const bool failed = anySpeakerDefinition(array, [&](const ZokDefinitionFile* definition) {
        some = true;
        return !test(definition);
    });
    return some && !failed;
}

} // namespace

float AbstractLineArray::limitPosition(float value)
{
    return std::clamp(value, -positionLimit, positionLimit);
}

// This is the aim plus the midpoint of the two limits: with aim 0.1, positive 0.6 and negative
// -0.2 it gives 0.1 + 0.6 - 0.4 = 0.3.
float AbstractLineArray::horizontalCoverageCentre() const
{
    const float positive = horizontalCoveragePositive();
    return aimAngle() + positive - (positive - horizontalCoverageNegative()) * 0.5f;
}

float AbstractLineArray::horizontalCoverageWidth() const
{
    return horizontalCoveragePositive() - horizontalCoverageNegative();
}

void AbstractLineArray::setHorizontalCoverageWidth(float width)
{
    const float current = horizontalCoverageWidth();
    if (width == current)
        return;
    const float change = (width - current) / 2.0f;
    setHorizontalCoverage(horizontalCoveragePositive() + change, horizontalCoverageNegative() - change);
}

// Both centres include the aim, so it cancels out of the shift, which can be added directly to
// limits that are relative to the aim.
void AbstractLineArray::setHorizontalCoverageCentre(float centre)
{
    const float shift = centre - horizontalCoverageCentre();
    if (shift == 0.0f)
        return;
    setHorizontalCoverage(horizontalCoveragePositive() + shift, horizontalCoverageNegative() + shift);
}

std::vector<LineArrayItem*> AbstractLineArray::getItems() const
{
    std::vector<LineArrayItem*> items;
    // Answering false for each item keeps the walk going to the end.
    anyItemBelow(*this, [&items](LineArrayItem* item) {
        items.push_back(item);
        return false;
    });
    return items;
}

bool AbstractLineArray::allItemsSubwoofers() const
{
    return allAndSome(*this, isSubwooferProduct);
}

bool AbstractLineArray::allItemsDmv() const
{
    return allAndSome(*this, [](const ZokDefinitionFile* definition) { return definition && isDmvProductLine(*definition); });
}

bool AbstractLineArray::allItemsQk5() const
{
    return allAndSome(*this, [](const ZokDefinitionFile* definition) { return definition && isQk5Module(*definition); });
}

bool AbstractLineArray::hasDmvItem(int mode) const
{
    return anySpeakerDefinition(*this, [mode](const ZokDefinitionFile* definition) {
        if (!definition || !isDmvProductLine(*definition))
            return false;
        // A DMV product without acoustic data is not a subwoofer here and therefore matches
        // DmvFullRange. A mode outside the enum matches nothing.
        const bool subwoofer = isSubwooferProduct(definition);
        return mode == AnyDmv || (mode == DmvSubwoofer && subwoofer) || (mode == DmvFullRange && !subwoofer);
    });
}

bool AbstractLineArray::hasSteerableItem() const
{
    return anySpeakerDefinition(*this, [](const ZokDefinitionFile* definition) {
        return definition && definition->acousticData && definition->acousticData->steerable;
    });
}

int AbstractLineArray::processingKind() const
{
    // Steerable is asked first, so an array with both steerable and DMV items is processed as
    // steerable.
    if (hasSteerableItem())
        return SteerableProcessing;
    return hasDmvItem(AnyDmv) ? DmvProcessing : PlainProcessing;
}

bool AbstractLineArray::hasSpeakerItem() const
{
    return anyItemBelow(*this, [](const LineArrayItem* item) { return item->speaker() != nullptr; });
}

bool AbstractLineArray::usesOwnEqualizer() const
{
    // A group without speaker items is not a group of subwoofers, so there the column setting
    // alone decides.
    const auto columnsApart = [](const LineArrayGroup& group) {
        return group.settings().discreteColumnControl && !group.allItemsSubwoofers();
    };
    if (const auto* group = dynamic_cast<const LineArrayGroup*>(this))
        return !columnsApart(*group);
    const auto* group = dynamic_cast<const LineArrayGroup*>(parent());
    // A column gives the opposite answer to its group, so exactly one of the two levels is in
    // charge of the equalizer.
    return !group || columnsApart(*group);
}

// The field is one of the two extend type members. For an array of subwoofers it is forced to 0
// whatever type was asked for, and without a notice; otherwise a changed value is announced.
void AbstractLineArray::storeExtendType(int& field, int type)
{
    if (allItemsSubwoofers()) {
        field = 0;
        return;
    }
    if (type == field)
        return;
    field = type;
    notifyChanged(false, true);
}

void AbstractLineArray::setExtendTargetCoverageTypeFront(int type)
{
    storeExtendType(extendTypeFront_, type);
}

void AbstractLineArray::setExtendTargetCoverageTypeRear(int type)
{
    storeExtendType(extendTypeRear_, type);
}

int AbstractLineArray::extendTypeFromFile(int value)
{
    return value >= 0 && value <= highestExtendType ? value : 0;
}

void AbstractLineArray::setAirlossFrontFraction(float fraction)
{
    // The comparison below uses the limited value: with both fractions at 0.5, asking for 0.9
    // gives 0.5 again and sends no notice.
    const float limited = std::min(fraction, airlossBack_);
    if (limited == airlossFront_)
        return;
    airlossFront_ = limited;
    notifyChanged(false, true);
}

void AbstractLineArray::setAirlossBackFraction(float fraction)
{
    const float limited = std::max(fraction, airlossFront_);
    if (limited == airlossBack_)
        return;
    airlossBack_ = limited;
    notifyChanged(false, true);
}

void AbstractLineArray::changeAirlossIntensity(float intensity)
{
    if (intensity == airlossIntensity_)
        return;
    airlossIntensity_ = intensity;
    notifyChanged(false, true);
}

void AbstractLineArray::coverageRange(float& start, float& end) const
{
    start = coverageRangeStart();
    end = coverageRangeEnd();
}

// Interpolates along the coverage range, so a range of 10 to 40 with a fraction of 1/3 gives 20.
// Going through coverageRange lets a kind of array with its own range take part.
float AbstractLineArray::airlossFrontDistance() const
{
    float start = 0.0f;
    float end = 0.0f;
    coverageRange(start, end);
    return start + (end - start) * airlossFront_;
}

float AbstractLineArray::airlossBackDistance() const
{
    float start = 0.0f;
    float end = 0.0f;
    coverageRange(start, end);
    return start + (end - start) * airlossBack_;
}

void AbstractLineArray::airlossModeFractions(int mode, float& front, float& back)
{
    switch (mode) {
    case AirlossNone:
        front = 0.0f;
        back = 0.0f;
        break;
    case AirlossWholeRange:
        front = 0.0f;
        back = 1.0f;
        break;
    case AirlossFarHalf:
        front = 0.5f;
        back = 1.0f;
        break;
    default:
        front = 1.0f / 3.0f;
        back = 2.0f / 3.0f;
        break;
    }
}

// The fractions are opened to 0 and 1 first because each setter limits its value by the other
// fraction. From 0 and 0 (AirlossNone), setting the front to 1/3 directly would leave it at 0.
// Each step that changes a value sends its own notice.
void AbstractLineArray::resetAirlossFractions()
{
    setAirlossFrontFraction(0.0f);
    setAirlossBackFraction(1.0f);
    float front = 0.0f;
    float back = 0.0f;
    airlossModeFractions(AirlossThirds, front, back);
    setAirlossFrontFraction(front);
    setAirlossBackFraction(back);
}

void AbstractLineArray::productCoverageLimits(float& maximum, float& minimum) const
{
    // These starting values are also the result when no item qualifies. The first is the smallest
    // positive normal float, not the most negative one, so the maximum stays above zero even if
    // every product's limit is 0.
    maximum = std::numeric_limits<float>::min();
    minimum = std::numeric_limits<float>::max();
    anySpeakerDefinition(*this, [&](const ZokDefinitionFile* definition) {
        if (definition && definition->acousticData && !isSubwooferProduct(definition)) {
            maximum = std::max(maximum, finiteFloat(definition->acousticData->positive_horizontal, 0.0f));
            minimum = std::min(minimum, finiteFloat(definition->acousticData->negative_horizontal, 0.0f));
        }
        return false;
    });
}

void AbstractLineArray::setDerivedCoverageHeights(double start, double end)
{
    derivedCoverageStartZ_ = start;
    derivedCoverageEndZ_ = end;
}

void AbstractLineArray::applyDerivedCoverageHeights()
{
    if (coverageOverrideZ())
        return;
    // The computation has to come first: the two setters read the derived fields, which would
    // otherwise still hold the previous heights. They are kept as doubles and narrowed to float
    // here.
    computeDerivedCoverageHeights(true);
    setCoverageStartZ(float(derivedCoverageStartZ_), true);
    setCoverageEndZ(float(derivedCoverageEndZ_), true);
}

void AbstractLineArray::copyFrom(const AbstractLineArray& other)
{
    setUpdating(true);
    copyNodeFrom(other);
    derivedHeightsValid_ = other.derivedHeightsValid_;
    derivedCoverageStartZ_ = other.derivedCoverageStartZ_;
    derivedCoverageEndZ_ = other.derivedCoverageEndZ_;
    // The setter judges the items this array has at this moment, so an array already holding
    // subwoofers alone gets 0 instead of the other's type.
    setExtendTargetCoverageTypeFront(other.extendTypeFront_);
    setExtendTargetCoverageTypeRear(other.extendTypeRear_);
    // The fractions are assigned directly because the setters would limit them by this array's old
    // values: copying 0.8 and 0.9 over 1/3 and 2/3 would cut the front to 2/3.
    airlossFront_ = other.airlossFront_;
    airlossBack_ = other.airlossBack_;
    airlossIntensity_ = other.airlossIntensity_;
    airAbsorptionCompensation_ = other.airAbsorptionCompensation_;
}

std::unique_ptr<juce::XmlElement> AbstractLineArray::arrayElement(const char* tag,
                                                                  const std::string& name) const
{
    auto element = elementWithNode(tag);
    element->setAttribute("name", juce::String::fromUTF8(name.c_str()));
    return element;
}

std::string AbstractLineArray::readArrayElement(const juce::XmlElement& element,
                                                const QString& version, LoadErrors& errors)
{
    readNodeChild(element, version, errors);
    std::string name = element.getStringAttribute("name").toStdString();
    // A missing attribute reads as empty in JUCE, so it gets the same fallback name.
    return name.empty() ? "Array" : name;
}

bool isGroupOrInGroup(const node::BaseNode* node)
{
    return node
           && (dynamic_cast<const LineArrayGroup*>(node) || dynamic_cast<const LineArrayGroup*>(node->parent()));
}

// The nearest group at or above the node decides, even when its answer is false; an array is asked
// when there is no group, and an item's own device when there is neither. A column inside a group
// therefore reports the group's binding, not its own.
bool isNetworkBound(const node::BaseNode* node)
{
    if (!node)
        return false;
    for (const node::BaseNode* up = node; up; up = up->parent())
        if (auto* group = dynamic_cast<const LineArrayGroup*>(up))
            return group->hasNetworkBinding();
    for (const node::BaseNode* up = node; up; up = up->parent())
        if (auto* array = dynamic_cast<const LineArray*>(up))
            return array->hasNetworkBinding();
    const auto* item = dynamic_cast<const LineArrayItem*>(node);
    return item && item->networkDevice() && item->networkDevice()->hasDevice();
}

} // namespace zok
