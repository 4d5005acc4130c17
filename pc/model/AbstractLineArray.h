#pragma once

#include "core/Point3D.h"
#include "model/ModelNode.h"

#include <QRectF>
#include <QString>
#include <array>
#include <deque>
#include <string>
#include <vector>

namespace zok {

class Equalizer;
class LineArray;
class LineArrayItem;

// Columns side by side, each a stack of arrays; an empty cell is null.
using ColumnGrid = std::deque<std::deque<LineArray*>>;

// The interface of the document's arrays (a single column or a group of columns),
// with the settings both kinds share and the product questions asked about their
// items.
class AbstractLineArray : public ModelNode
{
public:
    using Spacing = std::array<int, 3>;

    // The positions of a value, limited everywhere in the document to this.
    static constexpr float positionLimit = 50000000.0f;
    static constexpr int defaultExtendType = 2;
    // The least room between the lowest and the highest hang height.
    static constexpr float hangRoom = 250.0f;
    static constexpr float quarterTurn = 1.5707964f;
    static float limitPosition(float value);

    using ModelNode::ModelNode;

    // An array's type name in notices and lists is its full name.
    std::string typeName() const override { return fullName(); }

    // A new parentless copy without a network-view position.
    virtual AbstractLineArray* clone() const = 0;
    virtual bool isFlown() const = 0;
    virtual bool isGroundStacked() const = 0;
    virtual bool isSolo() const = 0;
    virtual bool hasNetworkBinding() const { return false; }
    virtual std::vector<LineArrayItem*> speakerItems(bool reversed) const = 0;
    virtual bool isControlUnit() const = 0;

    virtual float stageHeight() const = 0;
    virtual void setStageHeight(float height) = 0;
    virtual float hangMin() const = 0;
    virtual float hangMax() const = 0;
    virtual void setHangRange(float minimum, float maximum) = 0;
    virtual void setHangMin(float minimum) = 0;
    virtual void setHangMinimum(float minimum) = 0;
    virtual void setHangMax(float maximum) = 0;
    virtual Spacing spacing() const = 0;
    virtual void setSpacing(const Spacing& spacing) = 0;
    virtual Point3D hangPoint(bool inVenue) const = 0;
    virtual void setHangPoint(const Point3D& point) = 0;
    virtual float aimAngle() const = 0;
    virtual void setAimAngle(float angle) = 0;

    virtual float horizontalCoveragePositive() const = 0;
    virtual float horizontalCoverageNegative() const = 0;
    virtual void setHorizontalCoverage(float positive, float negative) = 0;
    // Width and centre follow from the two limits the same way for every array; the
    // centre is a bearing, the aim included.
    virtual void setHorizontalCoverageWidth(float width);
    virtual float horizontalCoverageCentre() const;
    virtual void setHorizontalCoverageCentre(float centre);
    virtual float horizontalCoverageWidth() const;

    // The setters are true when the value changed.
    virtual float coverageStart() const = 0;
    virtual bool setCoverageStart(float start, bool internal) = 0;
    virtual float coverageEnd() const = 0;
    virtual bool setCoverageEnd(float end, bool internal) = 0;
    virtual float coverageStartZ() const = 0;
    virtual bool setCoverageStartZ(float z, bool internal) = 0;
    virtual float coverageEndZ() const = 0;
    virtual bool setCoverageEndZ(float z, bool internal) = 0;
    virtual bool coverageFollowsFloors() const = 0;
    virtual void setCoverageFollowsFloors(bool follows) = 0;
    virtual bool coverageOverrideZ() const = 0;
    virtual void setCoverageOverrideZ(bool overrideZ) = 0;
    virtual void coverageRange(float& start, float& end) const;
    virtual float coverageRangeStart() const { return coverageStart(); }
    virtual float coverageRangeEnd() const { return coverageEnd(); }

    // The bounding rectangle of the array in a view.
    virtual QRectF viewBounds(const ViewProjection& view, bool inVenue) const = 0;
    virtual float totalWeight() const = 0;
    virtual Point3D centreOfGravity(bool inVenue) const = 0;
    virtual Equalizer* equalizer() const = 0;

    virtual std::string name() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::string fullName() const { return name(); }

    // What the table of the array export shows of the array.
    virtual QString summaryText() const = 0;
    // The array's rows of the CSV report, each ended by "\r\n": its name, then one row
    // per item; a group gives the rows of its columns.
    virtual QString csvText() const = 0;
    // Appends the array's arrangement of columns; false when the grid is left as it
    // was.
    virtual bool columnGrid(ColumnGrid& grid) = 0;
    // The farthest audience corners behind and in front of the array, as offsets
    // from origin in the plan.
    virtual void farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const = 0;

    // Fits the coverage to the audience surfaces of the document: the distances
    // (and for a line array the vertical angles) when the coverage follows the
    // floors, only the distances for a line array whose vertical coverage is given
    // by angles, nothing otherwise.
    virtual void update();
    virtual void computeDerivedCoverageHeights(bool force) = 0;
    // Unless the heights are overridden, the derived heights become the coverage
    // heights.
    void applyDerivedCoverageHeights();

    // Every item below the array, depth first in children order.
    std::vector<LineArrayItem*> getItems() const;

    // Over the items that carry a speaker; each false without one.
    bool allItemsSubwoofers() const;
    bool allItemsDmv() const;
    bool allItemsQk5() const;
    enum DmvMode { AnyDmv = 0, DmvSubwoofer = 1, DmvFullRange = 2 };
    bool hasDmvItem(int mode) const;
    bool hasSteerableItem() const;
    enum ProcessingKind { PlainProcessing = 0, SteerableProcessing = 1, DmvProcessing = 2 };
    int processingKind() const;
    bool hasSpeakerItem() const;
    // Whether mutes and levels act on this array's own equalizer: a group's unless
    // its columns are controlled one by one (a group of subwoofers only never is),
    // and a column's exactly then; always for an array outside a group.
    bool usesOwnEqualizer() const;

    int extendTargetCoverageTypeFront() const { return extendTypeFront_; }
    int extendTargetCoverageTypeRear() const { return extendTypeRear_; }
    // Held at 0 while every speaker item is a subwoofer.
    void setExtendTargetCoverageTypeFront(int type);
    void setExtendTargetCoverageTypeRear(int type);
    // A file's value outside 0 to 3 reads as 0.
    static int extendTypeFromFile(int value);

    float airlossFrontFraction() const { return airlossFront_; }
    float airlossBackFraction() const { return airlossBack_; }
    // The front fraction never passes the back one.
    void setAirlossFrontFraction(float fraction);
    void setAirlossBackFraction(float fraction);
    float airlossIntensity() const { return airlossIntensity_; }
    // An edit of the intensity: stored and announced as undoable when it differs.
    void changeAirlossIntensity(float intensity);
    int airAbsorptionCompensation() const { return airAbsorptionCompensation_; }
    float airlossFrontDistance() const;
    float airlossBackDistance() const;
    // The fractions of a mode: none at all, the whole range, its far half; any other
    // mode gives the thirds of a new array.
    enum AirlossMode { AirlossThirds = 0, AirlossNone = 1, AirlossWholeRange = 2, AirlossFarHalf = 3 };
    static void airlossModeFractions(int mode, float& front, float& back);
    void resetAirlossFractions();

    bool derivedHeightsValid() const { return derivedHeightsValid_; }
    double derivedCoverageStartZ() const { return derivedCoverageStartZ_; }
    double derivedCoverageEndZ() const { return derivedCoverageEndZ_; }

    // Over the speaker items that are not subwoofers: the largest positive and the
    // smallest negative horizontal limit of their products; the smallest positive
    // and the largest float when there is none.
    void productCoverageLimits(float& maximum, float& minimum) const;

protected:
    void setDerivedCoverageHeights(double start, double end);
    void setDerivedHeightsValid(bool valid) { derivedHeightsValid_ = valid; }
    void setAirlossIntensity(float intensity) { airlossIntensity_ = intensity; }
    void setAirAbsorptionCompensation(int compensation) { airAbsorptionCompensation_ = compensation; }
    // The copy step both kinds share: node state, the derived heights, the extend
    // types through their setters and the air-loss settings.
    void copyFrom(const AbstractLineArray& other);
    // The "node" child and the "name" attribute, the part of the element both
    // kinds write alike.
    std::unique_ptr<juce::XmlElement> arrayElement(const char* tag, const std::string& name) const;
    // The name read back; an empty one becomes "Array".
    std::string readArrayElement(const juce::XmlElement& element, const QString& version,
                                 LoadErrors& errors);

private:
    void storeExtendType(int& field, int type);

    bool derivedHeightsValid_ = false;
    int extendTypeFront_ = defaultExtendType;
    int extendTypeRear_ = defaultExtendType;
    double derivedCoverageStartZ_ = 0.0;
    double derivedCoverageEndZ_ = 0.0;
    float airlossFront_ = 1.0f / 3.0f;
    float airlossBack_ = 2.0f / 3.0f;
    float airlossIntensity_ = 5.0f;
    int airAbsorptionCompensation_ = 0;
};

// The node is a group, or the child of one.
bool isGroupOrInGroup(const node::BaseNode* node);
// Whether the node's array (or the node itself, for an item) is bound to a device.
bool isNetworkBound(const node::BaseNode* node);

} // namespace zok
