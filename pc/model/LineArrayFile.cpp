// The "linearray" element of project files, backups and array presets.

#include "model/LineArray.h"

#include "core/StrictNumbers.h"
#include "core/TextFunctions.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/ArrayFileFields.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Surface.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

constexpr float fileHalfTurn = 3.1415927f;
// Kept in double, as the older coverage form is worked out in double before it is narrowed to
// float.
constexpr double fileTurn = 6.283185307179586;
constexpr int coveragePoints = 4;
const char* const angleMethod = "angle";
const char* const distanceMethod = "distance";

// Raised for as long as the array reads its element.
class ReadingFlag
{
public:
    explicit ReadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    // Lowering the flag in the destructor covers the early returns of fromXml too. It goes to
    // false, not to its earlier value, so two of these must not be nested on one flag.
    ~ReadingFlag() { flag_ = false; }
    // A copy would lower the flag at its own end, while the array is still reading.
    ReadingFlag(const ReadingFlag&) = delete;
    ReadingFlag& operator=(const ReadingFlag&) = delete;

private:
    // Held by reference: the flag has to outlive this object.
    bool& flag_;
};

// An attribute that is there but empty gives an empty text; the fallback is for a missing one.
QString readText(const juce::XmlElement& element, const char* name, const QString& fallback)
{
    return element.hasAttribute(name) ? fromJuceString(element.getStringAttribute(name)) : fallback;
}

} // namespace

// The counterpart of fromXml. Optional parts are written only when they exist, and fromXml takes
// their absence as not having them.
std::unique_ptr<juce::XmlElement> LineArray::toXml() const
{
    auto element = arrayElement("linearray", name_);
    writeAttributes(*element);
    // The parent element deletes its children, so the pointer is released to it.
    element->addChildElement(equalizer_->toXml().release());
    if (zoneEqualizer_)
        element->addChildElement(zoneEqualizer_->toXml().release());
    if (!excludedSurfaces_.empty()) {
        auto* exclude = element->createNewChildElement("exclude");
        ChildElements surfaces;
        for (const Surface* surface : excludedSurfaces_) {
            surfaces.push_back(std::make_unique<juce::XmlElement>("surface"));
            surfaces.back()->setAttribute("id", juce::String(surface->getId(false)));
        }
        appendChildElements(*exclude, surfaces);
    }
    if (d->quad) {
        auto* quad = element->createNewChildElement("horiz_coverage");
        if (d->quad->invert)
            quad->setAttribute("invert", 1);
        // The corners carry no index of their own: their order in the file is what
        // readCoverageQuad goes by.
        for (const Point3D& corner : d->quad->points) {
            auto* point = quad->createNewChildElement("pt");
            array_file::setNumber(*point, "x", corner.x);
            array_file::setNumber(*point, "y", corner.y);
            array_file::setNumber(*point, "z", corner.z);
        }
    }
    ChildElements items;
    for (const LineArrayItem* item : items_)
        items.push_back(item->toXml());
    // Items that could not be read go out again unchanged, behind the ones that were. That is
    // their old order, because fromXml stops reading items at the first failure. Copies are
    // written, so the array can be saved again.
    for (const auto& unread : unreadItems_)
        items.push_back(std::make_unique<juce::XmlElement>(*unread));
    appendChildElements(*element, items);
    // A group writes the air loss of its columns itself.
    if (hasSteerableItem() && !dynamic_cast<const LineArrayGroup*>(parent())) {
        // Distances go to the file although the array keeps fractions of its coverage; readAirloss
        // turns them back with the help of the coverage range.
        array_file::setNumber(*element, "airlossFrontDist", airlossFrontDistance());
        array_file::setNumber(*element, "airlossBackDist", airlossBackDistance());
        array_file::setNumber(*element, "airlossIntensity", airlossIntensity());
    }
    writeDesignerSettings(*element);
    return element;
}

// Names and forms here must match readAttributes. The exception is usePullup, which fromXml reads
// itself once the items are there.
void LineArray::writeAttributes(juce::XmlElement& element) const
{
    array_file::setFlag(element, "usePullup", usePullup_);
    array_file::setNumber(element, "pullupAngle", pullupAngle_);
    array_file::setNumber(element, "hangPointX", hangPoint_.x);
    array_file::setNumber(element, "hangPointY", hangPoint_.y);
    array_file::setNumber(element, "hangPointZ", hangPoint_.z);
    array_file::setNumber(element, "hangMin", hangMin_);
    array_file::setNumber(element, "hangMax", hangMax_);
    array_file::setNumber(element, "chainMotorSpan", chainMotorSpan_);
    array_file::setNumber(element, "stageHeight", stageHeight_);
    array_file::setFlag(element, "lockOp", lockOp_);
    array_file::setFlag(element, "lockSwitch", lockSwitch_);
    array_file::setFlag(element, "lockProc", lockProc_);
    array_file::setNumber(element, "aimAngle", aimAngle_);
    array_file::setNumber(element, "rollAngle", rollAngle_);
    array_file::setNumber(element, "coverageStart", coverageStart_);
    array_file::setNumber(element, "coverageEnd", coverageEnd_);
    array_file::setNumber(element, "coverageStartZ", coverageStartZ_);
    array_file::setNumber(element, "coverageEndZ", coverageEndZ_);
    array_file::setNumber(element, "horizontalCoveragePositive", horizontalPositive_);
    array_file::setNumber(element, "horizontalCoverageNegative", horizontalNegative_);
    array_file::setNumber(element, "verticalCoverageEndAngle", verticalEndAngle_);
    array_file::setNumber(element, "verticalCoverageStartAngle", verticalStartAngle_);
    element.setAttribute("verticalCoverageMethod", verticalCoverageAngle_ ? angleMethod : distanceMethod);
    array_file::setFlag(element, "coverageFollowsFloors", coverageFollowsFloors_);
    array_file::setFlag(element, "coverageOverrideZ", coverageOverrideZ_);
    // The type passes through a mapping for the file, and extendTypeFromFile is applied on the way
    // back, so the number in the file need not be the member's value.
    element.setAttribute("extendTargetCoverageTypeFront", array_file::extendTypeForFile(extendTargetCoverageTypeFront()));
    element.setAttribute("extendTargetCoverageTypeRear", array_file::extendTypeForFile(extendTargetCoverageTypeRear()));
    element.setAttribute("formula", toJuceString(formula_));
    element.setAttribute("spaceX", spacing_[0]);
    element.setAttribute("spaceY", spacing_[1]);
    element.setAttribute("spaceZ", spacing_[2]);
}

// The element is written even for an array that was not designed by the assistant; the designed
// flag inside tells the two apart.
void LineArray::writeDesignerSettings(juce::XmlElement& element) const
{
    auto* settings = element.createNewChildElement("arraydesignersettings");
    array_file::setFlag(*settings, "designed", designed_);
    settings->setAttribute("speakerTypeA", toJuceString(speakerTypeA_));
    settings->setAttribute("speakerTypeB", toJuceString(speakerTypeB_));
    settings->setAttribute("speakerOpModeTypeA", toJuceString(speakerOpModeTypeA_));
    settings->setAttribute("speakerOpModeTypeB", toJuceString(speakerOpModeTypeB_));
    settings->setAttribute("topSpeakerCount", topSpeakerCount_);
    settings->setAttribute("bottomSpeakerCount", bottomSpeakerCount_);
    array_file::setFlag(*settings, "allowNonIncrementalSplay", allowNonIncrementalSplay_);
    array_file::setFlag(*settings, "allowFrontSplay", allowFrontSplay_);
    array_file::setFlag(*settings, "allowHingeExt", allowHingeExt_);
    array_file::setNumber(*settings, "coverageGoal", coverageGoal_);
    array_file::setNumber(*settings, "splReq", splReq_);
    array_file::setFlag(*settings, "allowUpperOvershoot", allowUpperOvershoot_);
    array_file::setFlag(*settings, "allowSplitBeams", allowSplitBeams_);
}

// Reads in a fixed order: attributes, then children as they come, then whatever depends on the
// complete list of items. False can mean two things: a broken equalizer ends the reading at once,
// while an unreadable item lets the rest be read and is reported at the end.
bool LineArray::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // Declared before the reading flag and so destroyed after it: loadingXml_ is already lowered
    // when the settlement ends.
    const BindingSettlement settlement(*this);
    const ReadingFlag reading(loadingXml_);
    name_ = readArrayElement(*element, version, errors);
    readAttributes(*element, version);

    // Both lists are emptied, so reading into an array that already has items replaces them and
    // does not save old unread elements again.
    deleteAllItems();
    unreadItems_.clear();
    bool itemsRead = true;
    // Only remembered in the loop, because whether a zone equalizer may exist depends on the
    // items, and these may stand further down in the file.
    const juce::XmlElement* zoneElement = nullptr;
    for (const auto* child : element->getChildIterator()) {
        if (child->hasTagName("linearrayitem")) {
            // After the first failure no further item is tried; each goes straight to the unread
            // list below.
            if (itemsRead) {
                auto* item = new LineArrayItem(this, QString());
                // insertItem runs only for an item that was read. On success the array has the
                // item; if either step fails it is still ours and is deleted.
                if (item->fromXml(child, version, errors) && insertItem(item, -1, false, false, true))
                    continue;
                delete item;
                itemsRead = false;
            }
            // An item that cannot be read breaks the chain below it: the rest is kept
            // as the file has it.
            unreadItems_.push_back(std::make_unique<juce::XmlElement>(*child));
        } else if (child->hasTagName("equalizer")) {
            // Leaves at once: the limits, the update and the notice at the end do not take place.
            if (!equalizer_->fromXml(child, version, errors))
                return false;
        } else if (child->hasTagName("zoneequalizer")) {
            zoneElement = child;
        } else if (child->hasTagName("arraydesignersettings")) {
            readDesignerSettings(*child);
        } else if (child->hasTagName("exclude")) {
            readExcludedSurfaces(*child);
        } else if (child->hasTagName("horiz_coverage")) {
            readCoverageQuad(*child);
        }
    }
    if (zoneElement) {
        // In an array of subwoofers alone no zone equalizer is made for the element, and unless
        // one was there before, the element is passed over.
        if (!zoneEqualizer_ && !allItemsSubwoofers())
            zoneEqualizer_ = new ZoneEqualizer(this);
        if (zoneEqualizer_ && !zoneEqualizer_->fromXml(zoneElement, version, errors))
            return false;
    }
    // Needs the items, as the limits come from the first full-range one.
    limitToProductCoverage();
    // Read after the items and before update, so that inserting them runs without the file's value
    // and update sees it.
    usePullup_ = readFlagAttribute(*element, "usePullup", false);
    update();
    // An equalizer of the DMV kind is carried over to its new form if it has filter bands or a
    // count of parametric bands other than the usual one.
    const bool keep = equalizer_->isDmvContext()
                      && (equalizer_->filterBandCount() > 0 || equalizer_->peqBandCount() != Equalizer::dmvPeqBands);
    // loadingXml_ is still raised here, so without keep the equalizer stays as read. With it, the
    // equalizer just read is handed to its successor.
    updateEqualizers(keep);
    updateAirlossEq();
    notifyChanged(false, true);
    // False here still leaves a usable array: it holds the items above the break, and the others
    // are kept for saving.
    return itemsRead;
}

// Most values go straight into the members, not through their setters, so that a half-read array
// is not updated again and again; fromXml updates once at the end.
void LineArray::readAttributes(const juce::XmlElement& element, const QString& version)
{
    if (version == QLatin1String("1")) {
        // Version 1 kept one lock for all three.
        const bool locked = readFlagAttribute(element, "lockOpAndSwitchSettings", true);
        lockOp_ = lockSwitch_ = lockProc_ = locked;
    } else {
        lockOp_ = readFlagAttribute(element, "lockOp", true);
        lockSwitch_ = readFlagAttribute(element, "lockSwitch", true);
        lockProc_ = readFlagAttribute(element, "lockProc", true);
    }
    pullupAngle_ = readStrictFloat(element, "pullupAngle", 0.0f);
    hangPoint_ = Point3D(array_file::readLength(element, "hangPointX", 0.0f), array_file::readLength(element, "hangPointY", 0.0f),
                         array_file::readLength(element, "hangPointZ", 6000.0f));
    hangMin_ = array_file::readLength(element, "hangMin", 3000.0f);
    hangMax_ = array_file::readLength(element, "hangMax", 10000.0f);
    chainMotorSpan_ = array_file::readLength(element, "chainMotorSpan", 0.0f);
    stageHeight_ = array_file::readLength(element, "stageHeight", 0.0f);
    // Must be read before the horizontal coverage, whose older form is converted with it.
    aimAngle_ = readStrictFloat(element, "aimAngle", 0.0f);
    rollAngle_ = readStrictFloat(element, "rollAngle", 0.0f);

    // Any text other than the angle method, and a missing attribute, means distance.
    verticalCoverageAngle_ = element.getStringAttribute("verticalCoverageMethod") == angleMethod;
    // Stored as they stand in the file. readAirloss, called at the end, needs both ends of this
    // range.
    coverageStart_ = array_file::readLength(element, "coverageStart", 0.0f);
    coverageEnd_ = array_file::readLength(element, "coverageEnd", 50000.0f);
    coverageStartZ_ = array_file::readLength(element, "coverageStartZ", 0.0f);
    coverageEndZ_ = array_file::readLength(element, "coverageEndZ", 50000.0f);

    if (element.hasAttribute("horizontalCoverage")) {
        // The older form: a width about an aim of its own.
        const double width = readStrictFloat(element, "horizontalCoverage", fileHalfTurn);
        // The old aim was absolute, the edges are relative to the array's aim. A width of 120
        // degrees about 30, with the array aimed at 10, has an offset of 20 and gives edges at 80
        // and -40. A missing aim counts as the array's own and gives an even split.
        const double offset = double(readStrictFloat(element, "horizontalCoverageAim", aimAngle_)) - aimAngle_;
        // The setter is used here because sums like these can leave the normal range. The vertical
        // angles are not touched in this branch.
        setHorizontalCoverage(float(std::fmod(offset + width / 2.0, fileTurn)),
                              float(std::fmod(offset - width / 2.0, fileTurn)));
    } else {
        horizontalPositive_ = readStrictFloat(element, "horizontalCoveragePositive", quarterTurn);
        horizontalNegative_ = readStrictFloat(element, "horizontalCoverageNegative", -quarterTurn);
        const float start = readStrictFloat(element, "verticalCoverageStartAngle", -quarterTurn);
        const float end = readStrictFloat(element, "verticalCoverageEndAngle", quarterTurn);
        // An end below the start is raised to it: 20 and 10 degrees give 20 and 20. Otherwise it
        // is cut to a quarter turn.
        verticalEndAngle_ = start > end ? start : std::min(end, quarterTurn);
        // Depends on the end being settled first. A start of -120 degrees becomes -90.
        verticalStartAngle_ = start < -quarterTurn ? -quarterTurn : std::min(start, verticalEndAngle_);
    }

    coverageFollowsFloors_ = readFlagAttribute(element, "coverageFollowsFloors", true);
    coverageOverrideZ_ = readFlagAttribute(element, "coverageOverrideZ", false);
    // The older form had one yes or no for both ends of the coverage: yes becomes type 3, no
    // becomes type 0, front and rear alike.
    if (element.hasAttribute("extendTargetCoverage")) {
        const int type = readFlagAttribute(element, "extendTargetCoverage") ? 3 : 0;
        setExtendTargetCoverageTypeFront(type);
        setExtendTargetCoverageTypeRear(type);
    } else {
        setExtendTargetCoverageTypeFront(
            extendTypeFromFile(readStrictInt(element, "extendTargetCoverageTypeFront", defaultExtendType)));
        setExtendTargetCoverageTypeRear(
            extendTypeFromFile(readStrictInt(element, "extendTargetCoverageTypeRear", defaultExtendType)));
    }
    formula_ = readText(element, "formula", QStringLiteral("1"));
    spacing_ = {array_file::readSpacing(element, "spaceX"), array_file::readSpacing(element, "spaceY"), array_file::readSpacing(element, "spaceZ")};
    // Has to follow the coverage range read above, which its fractions are measured against.
    readAirloss(element);
}

// Turns the distances of the file into fractions of the coverage depth. Without the front distance
// nothing is changed, not even the intensity; arrays inside a group are written that way.
void LineArray::readAirloss(const juce::XmlElement& element)
{
    if (!element.hasAttribute("airlossFrontDist"))
        return;
    const double start = coverageStart_;
    const double end = coverageEnd_;
    // A missing distance falls back to a third of the depth: for a coverage from 10 to 40 that is
    // 20.
    const double third = start + (end - start) / 3.0;
    const double front = array_file::readLength(element, "airlossFrontDist", float(third));
    const double back = array_file::readLength(element, "airlossBackDist", float(third));
    // Set before the depth is looked at, since the intensity holds for a coverage without depth as
    // well.
    setAirlossIntensity(readStrictFloat(element, "airlossIntensity", 0.0f));
    // A coverage without depth gives no fractions: the ones there stay.
    if (end == start)
        return;
    // For a coverage from 10 to 40, a front distance of 25 gives (25 - 10) / 30 = 0.5. A result
    // that is not finite falls back to the present fraction, and the comparison below then skips
    // the setter.
    const float frontFraction = finiteFloat((front - start) / (end - start), airlossFrontFraction());
    if (frontFraction != airlossFrontFraction())
        setAirlossFrontFraction(frontFraction);
    const float backFraction = finiteFloat((back - start) / (end - start), airlossBackFraction());
    if (backFraction != airlossBackFraction())
        setAirlossBackFraction(backFraction);
}

// The present value is the fallback throughout, so attributes missing from an older file leave the
// array's choices as they were.
void LineArray::readDesignerSettings(const juce::XmlElement& element)
{
    designed_ = readFlagAttribute(element, "designed", designed_);
    speakerTypeA_ = readText(element, "speakerTypeA", speakerTypeA_);
    speakerTypeB_ = readText(element, "speakerTypeB", speakerTypeB_);
    speakerOpModeTypeA_ = readText(element, "speakerOpModeTypeA", speakerOpModeTypeA_);
    speakerOpModeTypeB_ = readText(element, "speakerOpModeTypeB", speakerOpModeTypeB_);
    topSpeakerCount_ = readStrictInt(element, "topSpeakerCount", topSpeakerCount_);
    bottomSpeakerCount_ = readStrictInt(element, "bottomSpeakerCount", bottomSpeakerCount_);
    allowNonIncrementalSplay_ = readFlagAttribute(element, "allowNonIncrementalSplay", allowNonIncrementalSplay_);
    allowFrontSplay_ = readFlagAttribute(element, "allowFrontSplay", allowFrontSplay_);
    allowHingeExt_ = readFlagAttribute(element, "allowHingeExt", allowHingeExt_);
    coverageGoal_ = readStrictNumber(element, "coverageGoal", coverageGoal_);
    splReq_ = readStrictNumber(element, "splReq", splReq_);
    allowUpperOvershoot_ = readFlagAttribute(element, "allowUpperOvershoot", allowUpperOvershoot_);
    allowSplitBeams_ = readFlagAttribute(element, "allowSplitBeams", allowSplitBeams_);
}

// Surfaces are matched by id against the venue, so the array must already hang in a model whose
// venue is loaded. Otherwise the exclusions are passed over.
void LineArray::readExcludedSurfaces(const juce::XmlElement& element)
{
    const Model* model = findModel();
    if (!model || !model->venue())
        return;
    const std::vector<Surface*> surfaces = model->venue()->allSurfaces();
    for (const auto* entry : element.getChildWithTagNameIterator("surface")) {
        // Ids are 64 bits wide; none is 0.
        const int64_t id = readInt64Attribute(*entry, "id");
        if (id == 0)
            continue;
        const auto found = std::find_if(surfaces.begin(), surfaces.end(),
                                        [id](const Surface* surface) { return surface->getId(true) == id; });
        // An id that no surface has is skipped. Going through addExcludedSurface registers the
        // listener and drops an id that is listed twice.
        if (found != surfaces.end())
            addExcludedSurface(*found);
    }
}

void LineArray::readCoverageQuad(const juce::XmlElement& element)
{
    // A quad that is already there wins over the one in the file.
    if (d->quad)
        return;
    // Made directly, without updateEqualizers: fromXml calls that later and any zone equalizer is
    // dropped then.
    d->quad = std::make_unique<PrivateImpl::CoverageQuad>();
    d->quad->invert = readFlagAttribute(element, "invert", false);
    int index = 0;
    for (const auto* point : element.getChildWithTagNameIterator("pt")) {
        // Points after the fourth are ignored; with fewer, the remaining corners keep their
        // default.
        if (index == coveragePoints)
            break;
        // The index moves on even if the corner is refused, so a bad point leaves its own corner
        // at the default and does not shift the ones after it. The points pass the same order
        // check as those moved by hand.
        setHorizontalCoverageCorner(index++, Point3D(array_file::readLength(*point, "x", 0.0f), array_file::readLength(*point, "y", 0.0f),
                                                     array_file::readLength(*point, "z", 0.0f)));
    }
}

// Narrows the horizontal edges to what the first full-range product covers. Without such an item
// or its acoustic data they stay as read.
void LineArray::limitToProductCoverage()
{
    const LineArrayItem* first = firstFullRangeItem();
    const ZokDefinitionFile* product = first ? first->definition() : nullptr;
    if (!product || !product->acousticData)
        return;
    // A limit that is not finite is replaced by the edge itself and so does not restrict it.
    const float positiveLimit = finiteFloat(product->acousticData->positive_horizontal, horizontalPositive_);
    const float negativeLimit = finiteFloat(product->acousticData->negative_horizontal, horizontalNegative_);
    // Done before the negative edge, which is then held at or below the result. With limits of 45
    // and -45 degrees, edges of 60 and -60 become 45 and -45, while 30 and -20 stay. Edges in the
    // wrong order first meet at the negative one.
    horizontalPositive_ =
        horizontalNegative_ > horizontalPositive_ ? horizontalNegative_ : std::min(horizontalPositive_, positiveLimit);
    horizontalNegative_ =
        negativeLimit > horizontalNegative_ ? negativeLimit : std::min(horizontalNegative_, horizontalPositive_);
}

} // namespace zok
