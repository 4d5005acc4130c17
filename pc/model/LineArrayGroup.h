#pragma once

#include "model/AbstractLineArray.h"

namespace zok {

// Several line array columns aimed together. Until it holds columns it answers the
// array interface from its own settings.
class LineArrayGroup : public AbstractLineArray
{
public:
    explicit LineArrayGroup(node::BaseNode* parent = nullptr);
    ~LineArrayGroup() override;

    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    AbstractLineArray* clone() const override;
    bool isFlown() const override { return flownWhenEmpty_; }
    bool isGroundStacked() const override { return !isFlown(); }
    bool isSolo() const override { return solo_; }
    // Nothing when unchanged or outside a document.
    void setSolo(bool solo);
    std::vector<LineArrayItem*> speakerItems(bool reversed) const override;
    // All its items are subwoofers, or its columns are not controlled one by one.
    bool isControlUnit() const override;

    float stageHeight() const override { return stageHeight_; }
    void setStageHeight(float height) override;
    float hangMin() const override { return hangMin_; }
    float hangMax() const override { return hangMax_; }
    void setHangRange(float minimum, float maximum) override;
    void setHangMin(float minimum) override;
    void setHangMinimum(float minimum) override { setHangMin(minimum); }
    void setHangMax(float maximum) override;
    Spacing spacing() const override { return spacing_; }
    void setSpacing(const Spacing& spacing) override;
    Point3D hangPoint(bool inVenue) const override { return inVenue ? hangPoint_ : Point3D(); }
    void setHangPoint(const Point3D& point) override;
    float aimAngle() const override { return aimAngle_; }
    void setAimAngle(float angle) override;

    float horizontalCoveragePositive() const override { return horizontalPositive_; }
    float horizontalCoverageNegative() const override { return horizontalNegative_; }
    void setHorizontalCoverage(float positive, float negative) override;
    float coverageStart() const override { return coverageStart_; }
    bool setCoverageStart(float start, bool internal) override;
    float coverageEnd() const override { return coverageEnd_; }
    bool setCoverageEnd(float end, bool internal) override;
    float coverageStartZ() const override { return coverageStartZ_; }
    bool setCoverageStartZ(float z, bool internal) override;
    float coverageEndZ() const override { return coverageEndZ_; }
    bool setCoverageEndZ(float z, bool internal) override;
    bool coverageFollowsFloors() const override { return coverageFollowsFloors_; }
    void setCoverageFollowsFloors(bool follows) override;
    bool coverageOverrideZ() const override { return coverageOverrideZ_; }
    void setCoverageOverrideZ(bool overrideZ) override;

    QRectF viewBounds(const ViewProjection& view, bool inVenue) const override;
    float totalWeight() const override { return 0.0f; }
    Equalizer* equalizer() const override { return equalizer_; }

    std::string name() const override { return name_; }
    void setName(const std::string& name) override;

    QString summaryText() const override;
    // A group without columns leaves the grid as it is.
    bool columnGrid(ColumnGrid& grid) override;
    // Of its columns' corners, the farthest from origin behind and in front.
    void farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const override;
    // The group keeps the heights it has.
    void computeDerivedCoverageHeights(bool force) override;

    bool discreteColumnControl() const { return discreteColumnControl_; }

    void copyFrom(const LineArrayGroup& other);

private:
    void storeValue(float& field, float value);

    std::string name_ = "Array";
    bool solo_ = false;
    bool flownWhenEmpty_ = true;
    bool discreteColumnControl_ = true;
    float stageHeight_ = 0.0f;
    float hangMin_ = 3000.0f;
    float hangMax_ = 10000.0f;
    Spacing spacing_{1, 1, 1};
    Point3D hangPoint_{0.0f, 0.0f, 8000.0f};
    float aimAngle_ = 0.0f;
    float horizontalPositive_;
    float horizontalNegative_;
    float coverageStart_ = 0.0f;
    float coverageEnd_ = 50000.0f;
    float coverageStartZ_ = 0.0f;
    float coverageEndZ_ = 50000.0f;
    bool coverageFollowsFloors_ = true;
    bool coverageOverrideZ_ = false;
    Equalizer* equalizer_;
};

// The group's name, then each column's table followed by one more row end.
QString arrayGroupTableText(const LineArrayGroup& group);

} // namespace zok
