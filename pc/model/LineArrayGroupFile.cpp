// The "linearraygroup" element of project files, backups and array presets.

#include "model/LineArrayGroup.h"

#include "model/AbstractNetworkDevice.h"

#include "core/StrictNumbers.h"
#include "core/WorkspaceSettings.h"
#include "model/ArrayFileFields.h"
#include "model/Equalizer.h"
#include "model/LineArray.h"

namespace zok {

namespace {

constexpr float groupFileHalfTurn = 3.1415927f;
constexpr float airlossDefaultFraction = 0.33333334f;

} // namespace

// Writes the columns in their order and then the equalizer. The air loss limits go out as
// distances, not as the fractions the setters take, so fromXml has to turn them back once it knows
// the coverage range.
std::unique_ptr<juce::XmlElement> LineArrayGroup::toXml() const
{
    using namespace array_file;
    auto element = elementWithNode("linearraygroup");
    juce::XmlElement& e = *element;
    setNumber(e, "positionX", position_.x);
    setNumber(e, "positionY", position_.y);
    setNumber(e, "positionZ", position_.z);
    setNumber(e, "aimAngle", aimAngle_);
    setNumber(e, "hangMin", hangMin_);
    setNumber(e, "hangMax", hangMax_);
    setNumber(e, "horizontalCoverage", settings_.horizontalCoverage);
    setNumber(e, "horizontalCoveragePositiveWiz", settings_.horizontalCoveragePositiveWiz);
    setNumber(e, "horizontalCoverageNegativeWiz", settings_.horizontalCoverageNegativeWiz);
    // The name is held as UTF-8, and a plain conversion from char* would not keep characters
    // beyond ASCII.
    e.setAttribute("name", juce::String::fromUTF8(name_.c_str()));
    e.setAttribute("overshootMode", settings_.overshootMode);
    e.setAttribute("spaceX", spacing_[0]);
    e.setAttribute("spaceY", spacing_[1]);
    e.setAttribute("spaceZ", spacing_[2]);
    setFlag(e, "matchSPL", settings_.matchSPL);
    setFlag(e, "steeringType", settings_.steeringType);
    setFlag(e, "tradGrnd", settings_.tradGrnd);
    setFlag(e, "tradCeil", settings_.tradCeil);
    setFlag(e, "invtGrnd", settings_.invtGrnd);
    setFlag(e, "invtCeil", settings_.invtCeil);
    e.setAttribute("mixPosition", settings_.mixPosition);
    setNumber(e, "coverageStart", coverageStart_);
    setNumber(e, "coverageEnd", coverageEnd_);
    setNumber(e, "coverageStartZ", coverageStartZ_);
    setNumber(e, "coverageEndZ", coverageEndZ_);
    setNumber(e, "horizontalCoveragePositive", horizontalPositive_);
    setNumber(e, "horizontalCoverageNegative", horizontalNegative_);
    setFlag(e, "coverageFollowsFloors", coverageFollowsFloors_);
    setFlag(e, "coverageOverrideZ", coverageOverrideZ_);
    // The extend types have a separate numbering in files. readSettings goes back through
    // extendTypeFromFile, so the two conversions must stay matched.
    e.setAttribute("extendTargetCoverageTypeFront", extendTypeForFile(extendTargetCoverageTypeFront()));
    e.setAttribute("extendTargetCoverageTypeRear", extendTypeForFile(extendTargetCoverageTypeRear()));
    setNumber(e, "coverageSplRequirement", settings_.coverageSplRequirement);
    setNumber(e, "coverageConsistencyGoal", settings_.coverageConsistencyGoal);
    setNumber(e, "coverageRejectionGoal", settings_.coverageRejectionGoal);
    setFlag(e, "discreteColumnControl", settings_.discreteColumnControl);
    e.setAttribute("airAbsorptionCompensation", airAbsorptionCompensation());
    setNumber(e, "airlossFrontDist", airlossFrontDistance());
    setNumber(e, "airlossBackDist", airlossBackDistance());
    setNumber(e, "airlossIntensity", airlossIntensity());
    ChildElements children;
    for (const LineArray* column : columns_)
        children.push_back(column->toXml());
    children.push_back(equalizer_->toXml());
    appendChildElements(e, children);
    return element;
}

// Writes the coverage limits straight to the members and not through setCoverageStart and its
// siblings. No limit can then drag another along, and no heights are derived from half-read
// values. The notice is left to fromXml. Attributes are read with a default and not with the
// member's present value, so reading into a used group does not mix old settings with new ones.
void LineArrayGroup::readSettings(const juce::XmlElement& element)
{
    using namespace array_file;
    aimAngle_ = readStrictFloat(element, "aimAngle", 0.0f);
    hangMax_ = readLength(element, "hangMax", 0.0f);
    hangMin_ = readLength(element, "hangMin", 0.0f);
    spacing_ = {readSpacing(element, "spaceX"), readSpacing(element, "spaceY"), readSpacing(element, "spaceZ")};
    settings_.matchSPL = readFlagAttribute(element, "matchSPL", false);

    // Settings still under trial: a file's values count only in the beta mode.
    const GroupSettings plain;
    // Reset before the mode is asked, so that a group which already held other values does not
    // keep them outside the beta mode.
    settings_.steeringType = plain.steeringType;
    settings_.tradGrnd = plain.tradGrnd;
    settings_.tradCeil = plain.tradCeil;
    settings_.invtGrnd = plain.invtGrnd;
    settings_.invtCeil = plain.invtCeil;
    settings_.mixPosition = plain.mixPosition;
    if (isBetaModeEnabled()) {
        settings_.steeringType = readFlagAttribute(element, "steeringType", plain.steeringType);
        settings_.tradGrnd = readFlagAttribute(element, "tradGrnd", plain.tradGrnd);
        settings_.tradCeil = readFlagAttribute(element, "tradCeil", plain.tradCeil);
        settings_.invtGrnd = readFlagAttribute(element, "invtGrnd", plain.invtGrnd);
        settings_.invtCeil = readFlagAttribute(element, "invtCeil", plain.invtCeil);
        settings_.mixPosition = readStrictInt(element, "mixPosition", plain.mixPosition);
    }

    settings_.overshootMode = readStrictInt(element, "overshootMode", plain.overshootMode);
    settings_.horizontalCoverage = readStrictFloat(element, "horizontalCoverage", groupFileHalfTurn);
    settings_.horizontalCoveragePositiveWiz =
        readStrictFloat(element, "horizontalCoveragePositiveWiz", quarterTurn);
    settings_.horizontalCoverageNegativeWiz =
        readStrictFloat(element, "horizontalCoverageNegativeWiz", -quarterTurn);
    coverageStart_ = readLength(element, "coverageStart", 0.0f);
    coverageEnd_ = readLength(element, "coverageEnd", 50000.0f);
    coverageStartZ_ = readLength(element, "coverageStartZ", 0.0f);
    coverageEndZ_ = readLength(element, "coverageEndZ", 50000.0f);
    horizontalPositive_ = readStrictFloat(element, "horizontalCoveragePositive", quarterTurn);
    horizontalNegative_ = readStrictFloat(element, "horizontalCoverageNegative", -quarterTurn);
    coverageFollowsFloors_ = readFlagAttribute(element, "coverageFollowsFloors", true);
    coverageOverrideZ_ = readFlagAttribute(element, "coverageOverrideZ", false);

    // The presence of the old attribute decides, not its value: when it is there, the separate
    // front and rear attributes are not read at all. A true gives type 3 for both, a false gives
    // 0.
    if (element.hasAttribute("extendTargetCoverage")) {
        // The older form: one switch for both.
        const int type = readFlagAttribute(element, "extendTargetCoverage", true) ? 3 : 0;
        // These numbers are already the model's types, so they do not pass through
        // extendTypeFromFile as the file's numbers below do.
        setExtendTargetCoverageTypeFront(type);
        setExtendTargetCoverageTypeRear(type);
    } else {
        setExtendTargetCoverageTypeFront(
            extendTypeFromFile(readStrictInt(element, "extendTargetCoverageTypeFront", defaultExtendType)));
        setExtendTargetCoverageTypeRear(
            extendTypeFromFile(readStrictInt(element, "extendTargetCoverageTypeRear", defaultExtendType)));
    }

    settings_.coverageSplRequirement =
        readStrictFloat(element, "coverageSplRequirement", plain.coverageSplRequirement);
    settings_.coverageConsistencyGoal =
        readStrictFloat(element, "coverageConsistencyGoal", plain.coverageConsistencyGoal);
    settings_.coverageRejectionGoal = readStrictFloat(element, "coverageRejectionGoal", plain.coverageRejectionGoal);
    settings_.discreteColumnControl = readFlagAttribute(element, "discreteColumnControl", false);
    setAirAbsorptionCompensation(readStrictInt(element, "airAbsorptionCompensation", 0));
}

// Replaces the group's columns with those in the element. The read flag is lowered on a failure
// and never raised, so the caller must set it to true first and can gather several results in it.
void LineArrayGroup::readColumns(const juce::XmlElement& element, const QString& version, LoadErrors& errors,
                                 bool& read)
{
    deleteColumns();
    // Made after the old columns are deleted, so that their names do not count against the ones
    // being read. The same object serves the whole loop.
    ColumnNames names(columns_);
    for (const auto* child : element.getChildWithTagNameIterator("linearray")) {
        auto* column = new LineArray(this);
        // A column that is not read whole keeps what it could not read and goes on
        // being a column, and so do the ones after it: nothing of the file is lost.
        if (!column->fromXml(child, version, errors))
            read = false;
        // The column is added after its own reading, so it joins the group with its content from
        // the file in place.
        addColumn(column, &names);
    }
}

// Reads in a fixed order: settings, air loss distances, columns, the fractions worked out from
// both, equalizer and position. A null element returns false and changes nothing. A false after
// that means a column or equalizer was not read whole, but the rest has still been read and the
// notice sent.
bool LineArrayGroup::fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors)
{
    if (!element)
        return false;
    // Has to stay a named local. Its destructor then runs when the function returns, after
    // everything below, whereas an unnamed object would end on this line.
    const BindingSettlement settlement(*this);
    const std::string name = readArrayElement(*element, version, errors);
    readSettings(*element);

    // The fractions start from the full range, so that the distances read below
    // find them in order.
    const float third = coverageStart_ + (coverageEnd_ - coverageStart_) * airlossDefaultFraction;
    setAirlossFrontFraction(0.0f);
    setAirlossBackFraction(1.0f);
    // The distances are only held here. They cannot become fractions until the columns are read,
    // because the coverage range depends on the columns once there are any.
    const double front = array_file::readLength(*element, "airlossFrontDist", float(third));
    const double back = array_file::readLength(*element, "airlossBackDist", float(third));
    setAirlossIntensity(readStrictFloat(*element, "airlossIntensity", 0.0f));
    name_ = name;

    bool read = true;
    readColumns(*element, version, errors, read);

    float start = 0.0f;
    float end = 0.0f;
    // Must follow readColumns, as the range may now differ from the group's own start and end.
    coverageRange(start, end);
    // A coverage without depth gives no fractions: the ones there stay.
    if (end != start) {
        // The share of the range that lies before the distance: with a range of 10 to 50 and a
        // front distance of 20 it is (20 - 10) / 40 = 0.25. The subtraction is done in double to
        // keep precision on long distances.
        const float frontFraction = finiteFloat((front - start) / (double(end) - start), airlossFrontFraction());
        if (frontFraction != airlossFrontFraction())
            setAirlossFrontFraction(frontFraction);
        const float backFraction = finiteFloat((back - start) / (double(end) - start), airlossBackFraction());
        if (backFraction != airlossBackFraction())
            setAirlossBackFraction(backFraction);
    }

    // The equalizer object is kept and read into, unlike the columns, which are made anew. Without
    // such an element it stays as it was.
    for (const auto* child : element->getChildWithTagNameIterator("equalizer"))
        if (!equalizer_->fromXml(child, version, errors))
            read = false;
    // Can be asked only now, since the answer depends on the items the columns brought in.
    if (allItemsSubwoofers())
        update();
    position_ = Point3D(array_file::readLength(*element, "positionX", 0.0f),
                        array_file::readLength(*element, "positionY", 0.0f),
                        array_file::readLength(*element, "positionZ", 0.0f));
    // One notice for the whole load, sent when all members are in place and also when something
    // was not read whole.
    notifyChanged(false, true);
    return read;
}

} // namespace zok
