// The "linearray" element of project files, backups and array presets.

#include "model/LineArray.h"

#include "core/TextFunctions.h"
#include "definitions/AcousticData.h"
#include "definitions/ZokDefinitionFile.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zok {

namespace {

constexpr float fileHalfTurn = 3.1415927f;
constexpr double fileTurn = 6.283185307179586;
// What a file without spacing attributes asks for.
constexpr int fileSpacing = 4;
constexpr int coveragePoints = 4;
const char* const angleMethod = "angle";
const char* const distanceMethod = "distance";

// Raised for as long as the array reads its element.
class ReadingFlag
{
public:
    explicit ReadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReadingFlag() { flag_ = false; }
    ReadingFlag(const ReadingFlag&) = delete;
    ReadingFlag& operator=(const ReadingFlag&) = delete;

private:
    bool& flag_;
};

float readLength(const juce::XmlElement& element, const char* name, float fallback)
{
    return AbstractLineArray::limitPosition(readFloatAttribute(element, name, fallback));
}

int readInteger(const juce::XmlElement& element, const char* name, int fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    return int(std::clamp<int64_t>(readInt64Attribute(element, name), std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// Read as a number and cut to a whole one.
int readSpacing(const juce::XmlElement& element, const char* name)
{
    const float value = readFloatAttribute(element, name, float(fileSpacing));
    return int(std::clamp(std::trunc(value), float(std::numeric_limits<int>::min() / 2),
                          float(std::numeric_limits<int>::max() / 2)));
}

double readDouble(const juce::XmlElement& element, const char* name, double fallback)
{
    const double value = element.getDoubleAttribute(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

QString readText(const juce::XmlElement& element, const char* name, const QString& fallback)
{
    return element.hasAttribute(name) ? fromJuceString(element.getStringAttribute(name)) : fallback;
}

void setNumber(juce::XmlElement& element, const char* name, double value)
{
    element.setAttribute(name, numberText(value));
}

void setFlag(juce::XmlElement& element, const char* name, bool value)
{
    element.setAttribute(name, value ? 1 : 0);
}

int extendTypeForFile(int type)
{
    return type >= 1 && type <= 3 ? type : 0;
}

} // namespace

std::unique_ptr<juce::XmlElement> LineArray::toXml() const
{
    auto element = arrayElement("linearray", name_);
    writeAttributes(*element);
    element->addChildElement(equalizer_->toXml().release());
    if (zoneEqualizer_)
        element->addChildElement(zoneEqualizer_->toXml().release());
    if (!excludedSurfaces_.empty()) {
        auto* exclude = element->createNewChildElement("exclude");
        for (const Surface* surface : excludedSurfaces_)
            exclude->createNewChildElement("surface")->setAttribute("id", juce::String(surface->getId(false)));
    }
    if (d->quad) {
        auto* quad = element->createNewChildElement("horiz_coverage");
        if (d->quad->invert)
            quad->setAttribute("invert", 1);
        for (const Point3D& corner : d->quad->points) {
            auto* point = quad->createNewChildElement("pt");
            setNumber(*point, "x", corner.x);
            setNumber(*point, "y", corner.y);
            setNumber(*point, "z", corner.z);
        }
    }
    for (const LineArrayItem* item : items_)
        if (std::unique_ptr<juce::XmlElement> child = item->toXml())
            element->addChildElement(child.release());
    for (const auto& unread : unreadItems_)
        element->addChildElement(new juce::XmlElement(*unread));
    // A group writes the air loss of its columns itself.
    if (hasSteerableItem() && !dynamic_cast<const LineArrayGroup*>(parent())) {
        setNumber(*element, "airlossFrontDist", airlossFrontDistance());
        setNumber(*element, "airlossBackDist", airlossBackDistance());
        setNumber(*element, "airlossIntensity", airlossIntensity());
    }
    writeDesignerSettings(*element);
    return element;
}

void LineArray::writeAttributes(juce::XmlElement& element) const
{
    setFlag(element, "usePullup", usePullup_);
    setNumber(element, "pullupAngle", pullupAngle_);
    setNumber(element, "hangPointX", hangPoint_.x);
    setNumber(element, "hangPointY", hangPoint_.y);
    setNumber(element, "hangPointZ", hangPoint_.z);
    setNumber(element, "hangMin", hangMin_);
    setNumber(element, "hangMax", hangMax_);
    setNumber(element, "chainMotorSpan", chainMotorSpan_);
    setNumber(element, "stageHeight", stageHeight_);
    setFlag(element, "lockOp", lockOp_);
    setFlag(element, "lockSwitch", lockSwitch_);
    setFlag(element, "lockProc", lockProc_);
    setNumber(element, "aimAngle", aimAngle_);
    setNumber(element, "rollAngle", rollAngle_);
    setNumber(element, "coverageStart", coverageStart_);
    setNumber(element, "coverageEnd", coverageEnd_);
    setNumber(element, "coverageStartZ", coverageStartZ_);
    setNumber(element, "coverageEndZ", coverageEndZ_);
    setNumber(element, "horizontalCoveragePositive", horizontalPositive_);
    setNumber(element, "horizontalCoverageNegative", horizontalNegative_);
    setNumber(element, "verticalCoverageEndAngle", verticalEndAngle_);
    setNumber(element, "verticalCoverageStartAngle", verticalStartAngle_);
    element.setAttribute("verticalCoverageMethod", verticalCoverageAngle_ ? angleMethod : distanceMethod);
    setFlag(element, "coverageFollowsFloors", coverageFollowsFloors_);
    setFlag(element, "coverageOverrideZ", coverageOverrideZ_);
    element.setAttribute("extendTargetCoverageTypeFront", extendTypeForFile(extendTargetCoverageTypeFront()));
    element.setAttribute("extendTargetCoverageTypeRear", extendTypeForFile(extendTargetCoverageTypeRear()));
    element.setAttribute("formula", toJuceString(formula_));
    element.setAttribute("spaceX", spacing_[0]);
    element.setAttribute("spaceY", spacing_[1]);
    element.setAttribute("spaceZ", spacing_[2]);
}

void LineArray::writeDesignerSettings(juce::XmlElement& element) const
{
    auto* settings = element.createNewChildElement("arraydesignersettings");
    setFlag(*settings, "designed", designed_);
    settings->setAttribute("speakerTypeA", toJuceString(speakerTypeA_));
    settings->setAttribute("speakerTypeB", toJuceString(speakerTypeB_));
    settings->setAttribute("speakerOpModeTypeA", toJuceString(speakerOpModeTypeA_));
    settings->setAttribute("speakerOpModeTypeB", toJuceString(speakerOpModeTypeB_));
    settings->setAttribute("topSpeakerCount", topSpeakerCount_);
    settings->setAttribute("bottomSpeakerCount", bottomSpeakerCount_);
    setFlag(*settings, "allowNonIncrementalSplay", allowNonIncrementalSplay_);
    setFlag(*settings, "allowFrontSplay", allowFrontSplay_);
    setFlag(*settings, "allowHingeExt", allowHingeExt_);
    setNumber(*settings, "coverageGoal", coverageGoal_);
    setNumber(*settings, "splReq", splReq_);
    setFlag(*settings, "allowUpperOvershoot", allowUpperOvershoot_);
    setFlag(*settings, "allowSplitBeams", allowSplitBeams_);
}

bool LineArray::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    const ReadingFlag reading(loadingXml_);
    name_ = readArrayElement(*element, version, errors);
    readAttributes(*element, version);

    deleteAllItems();
    unreadItems_.clear();
    bool itemsRead = true;
    const juce::XmlElement* zoneElement = nullptr;
    for (const auto* child : element->getChildIterator()) {
        if (child->hasTagName("linearrayitem")) {
            if (itemsRead) {
                auto* item = new LineArrayItem(this, QString());
                if (item->fromXml(child, version, errors) && insertItem(item, -1, false, false, true))
                    continue;
                delete item;
                itemsRead = false;
            }
            // An item that cannot be read breaks the chain below it: the rest is kept
            // as the file has it.
            unreadItems_.push_back(std::make_unique<juce::XmlElement>(*child));
        } else if (child->hasTagName("equalizer")) {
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
        if (!zoneEqualizer_ && !allItemsSubwoofers())
            zoneEqualizer_ = new ZoneEqualizer(this);
        if (zoneEqualizer_ && !zoneEqualizer_->fromXml(zoneElement, version, errors))
            return false;
    }
    limitToProductCoverage();
    usePullup_ = readFlagAttribute(*element, "usePullup", false);
    update();
    const bool keep = equalizer_->isDmvContext()
                      && (equalizer_->filterBandCount() > 0 || equalizer_->peqBandCount() != Equalizer::dmvPeqBands);
    updateEqualizers(keep);
    updateAirlossEq();
    notifyChanged(false, true);
    return itemsRead;
}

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
    pullupAngle_ = readFloatAttribute(element, "pullupAngle", 0.0f);
    hangPoint_ = Point3D(readLength(element, "hangPointX", 0.0f), readLength(element, "hangPointY", 0.0f),
                         readLength(element, "hangPointZ", 6000.0f));
    hangMin_ = readLength(element, "hangMin", 3000.0f);
    hangMax_ = readLength(element, "hangMax", 10000.0f);
    chainMotorSpan_ = readLength(element, "chainMotorSpan", 0.0f);
    stageHeight_ = readLength(element, "stageHeight", 0.0f);
    aimAngle_ = readFloatAttribute(element, "aimAngle", 0.0f);
    rollAngle_ = readFloatAttribute(element, "rollAngle", 0.0f);

    verticalCoverageAngle_ = element.getStringAttribute("verticalCoverageMethod") == angleMethod;
    coverageStart_ = readLength(element, "coverageStart", 0.0f);
    coverageEnd_ = readLength(element, "coverageEnd", 50000.0f);
    coverageStartZ_ = readLength(element, "coverageStartZ", 0.0f);
    coverageEndZ_ = readLength(element, "coverageEndZ", 50000.0f);

    if (element.hasAttribute("horizontalCoverage")) {
        // The older form: a width about an aim of its own.
        const double width = readFloatAttribute(element, "horizontalCoverage", fileHalfTurn);
        const double offset = double(readFloatAttribute(element, "horizontalCoverageAim", aimAngle_)) - aimAngle_;
        setHorizontalCoverage(float(std::fmod(offset + width / 2.0, fileTurn)),
                              float(std::fmod(offset - width / 2.0, fileTurn)));
    } else {
        horizontalPositive_ = readFloatAttribute(element, "horizontalCoveragePositive", quarterTurn);
        horizontalNegative_ = readFloatAttribute(element, "horizontalCoverageNegative", -quarterTurn);
        const float start = readFloatAttribute(element, "verticalCoverageStartAngle", -quarterTurn);
        const float end = readFloatAttribute(element, "verticalCoverageEndAngle", quarterTurn);
        verticalEndAngle_ = start > end ? start : std::min(end, quarterTurn);
        verticalStartAngle_ = start < -quarterTurn ? -quarterTurn : std::min(start, verticalEndAngle_);
    }

    coverageFollowsFloors_ = readFlagAttribute(element, "coverageFollowsFloors", true);
    coverageOverrideZ_ = readFlagAttribute(element, "coverageOverrideZ", false);
    if (element.hasAttribute("extendTargetCoverage")) {
        const int type = readFlagAttribute(element, "extendTargetCoverage") ? 3 : 0;
        setExtendTargetCoverageTypeFront(type);
        setExtendTargetCoverageTypeRear(type);
    } else {
        setExtendTargetCoverageTypeFront(
            extendTypeFromFile(readInteger(element, "extendTargetCoverageTypeFront", defaultExtendType)));
        setExtendTargetCoverageTypeRear(
            extendTypeFromFile(readInteger(element, "extendTargetCoverageTypeRear", defaultExtendType)));
    }
    formula_ = readText(element, "formula", QStringLiteral("1"));
    spacing_ = {readSpacing(element, "spaceX"), readSpacing(element, "spaceY"), readSpacing(element, "spaceZ")};
    readAirloss(element);
}

void LineArray::readAirloss(const juce::XmlElement& element)
{
    if (!element.hasAttribute("airlossFrontDist"))
        return;
    const double start = coverageStart_;
    const double end = coverageEnd_;
    const double third = start + (end - start) / 3.0;
    const double front = limitPosition(float(readDouble(element, "airlossFrontDist", third)));
    const double back = limitPosition(float(readDouble(element, "airlossBackDist", third)));
    setAirlossIntensity(readFloatAttribute(element, "airlossIntensity", 0.0f));
    // A coverage without depth gives no fractions: the ones there stay.
    if (end == start)
        return;
    const float frontFraction = finiteFloat((front - start) / (end - start), airlossFrontFraction());
    if (frontFraction != airlossFrontFraction())
        setAirlossFrontFraction(frontFraction);
    const float backFraction = finiteFloat((back - start) / (end - start), airlossBackFraction());
    if (backFraction != airlossBackFraction())
        setAirlossBackFraction(backFraction);
}

void LineArray::readDesignerSettings(const juce::XmlElement& element)
{
    designed_ = readFlagAttribute(element, "designed", designed_);
    speakerTypeA_ = readText(element, "speakerTypeA", speakerTypeA_);
    speakerTypeB_ = readText(element, "speakerTypeB", speakerTypeB_);
    speakerOpModeTypeA_ = readText(element, "speakerOpModeTypeA", speakerOpModeTypeA_);
    speakerOpModeTypeB_ = readText(element, "speakerOpModeTypeB", speakerOpModeTypeB_);
    topSpeakerCount_ = readInteger(element, "topSpeakerCount", topSpeakerCount_);
    bottomSpeakerCount_ = readInteger(element, "bottomSpeakerCount", bottomSpeakerCount_);
    allowNonIncrementalSplay_ = readFlagAttribute(element, "allowNonIncrementalSplay", allowNonIncrementalSplay_);
    allowFrontSplay_ = readFlagAttribute(element, "allowFrontSplay", allowFrontSplay_);
    allowHingeExt_ = readFlagAttribute(element, "allowHingeExt", allowHingeExt_);
    coverageGoal_ = readDouble(element, "coverageGoal", coverageGoal_);
    splReq_ = readDouble(element, "splReq", splReq_);
    allowUpperOvershoot_ = readFlagAttribute(element, "allowUpperOvershoot", allowUpperOvershoot_);
    allowSplitBeams_ = readFlagAttribute(element, "allowSplitBeams", allowSplitBeams_);
}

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
        if (found != surfaces.end())
            addExcludedSurface(*found);
    }
}

void LineArray::readCoverageQuad(const juce::XmlElement& element)
{
    if (d->quad)
        return;
    d->quad = std::make_unique<PrivateImpl::CoverageQuad>();
    d->quad->invert = readFlagAttribute(element, "invert", false);
    int index = 0;
    for (const auto* point : element.getChildWithTagNameIterator("pt")) {
        if (index == coveragePoints)
            break;
        setHorizontalCoverageCorner(index++, Point3D(readLength(*point, "x", 0.0f), readLength(*point, "y", 0.0f),
                                                     readLength(*point, "z", 0.0f)));
    }
}

void LineArray::limitToProductCoverage()
{
    const LineArrayItem* first = firstFullRangeItem();
    const ZokDefinitionFile* product = first ? first->definition() : nullptr;
    if (!product || !product->acousticData)
        return;
    const float positiveLimit = finiteFloat(product->acousticData->positive_horizontal, horizontalPositive_);
    const float negativeLimit = finiteFloat(product->acousticData->negative_horizontal, horizontalNegative_);
    horizontalPositive_ =
        horizontalNegative_ > horizontalPositive_ ? horizontalNegative_ : std::min(horizontalPositive_, positiveLimit);
    horizontalNegative_ =
        negativeLimit > horizontalNegative_ ? negativeLimit : std::min(horizontalNegative_, horizontalPositive_);
}

} // namespace zok
