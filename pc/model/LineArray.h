#pragma once

#include "definitions/ConnectionData.h"
#include "model/AbstractLineArray.h"
#include "model/RiggingLoad.h"

#include <QMatrix4x4>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace zok {

class Surface;
class ZokDefinitionFile;

// One column of stacked loudspeaker modules, hung from a hang point (flown) or
// standing on the stage (ground stacked), with its coverage goals, rigging
// options, assistant settings and its own equalizer.
class LineArray : public AbstractLineArray, public node::BaseNode::Listener
{
public:
    explicit LineArray(node::BaseNode* parent = nullptr);
    LineArray(const LineArray& other);
    ~LineArray() override;

    void setParent(node::BaseNode* parent) override;
    std::vector<node::BaseNode*> getChildren() const override;
    void dispatchNotice(const Notice& notice) override;
    void resolveReferences() override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    void nodeChanged(const Notice& notice) override;

    AbstractLineArray* clone() const override;
    bool isFlown() const override;
    bool isGroundStacked() const override;
    // Held in its document's solo set; false outside a document.
    bool isSolo() const override;
    bool hasNetworkBinding() const override;
    std::vector<LineArrayItem*> speakerItems(bool reversed) const override;
    bool isControlUnit() const override;

    float stageHeight() const override { return stageHeight_; }
    void setStageHeight(float height) override;
    // A flown column of a group hangs from the group's lowest height.
    float hangMin() const override;
    float hangMax() const override { return hangMax_; }
    void setHangRange(float minimum, float maximum) override;
    void setHangMin(float minimum) override { setHangMinimum(minimum); }
    // Refused when the array would no longer fit between the limits.
    void setHangMinimum(float minimum) override;
    void setHangMax(float maximum) override;
    Spacing spacing() const override { return spacing_; }
    void setSpacing(const Spacing& spacing) override;
    Point3D hangPoint(bool inVenue) const override;
    // Outside a group the height is fitted into the hang limits with the array's
    // extent.
    void setHangPoint(const Point3D& point) override;
    float aimAngle() const override { return aimAngle_; }
    // Reduced by whole turns toward zero.
    void setAimAngle(float angle) override;
    float rollAngle() const { return rollAngle_; }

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
    float totalWeight() const override;
    Equalizer* equalizer() const override { return equalizer_; }

    std::string name() const override { return name_; }
    void setName(const std::string& name) override;
    std::string fullName() const override;

    // The horizontal roll the first item's hang mode asks for, else the angle limited
    // to a half turn either way.
    float rollFromHangStyle(float angle) const;
    // Drops the cached geometry and applies every item's splay again.
    void invalidateGeometry();
    // The venue's detection mode, taken when the array joins a document.
    int venueDetectionMode() const { return venueDetectionMode_; }
    bool usePullup() const { return usePullup_; }
    float pullupAngle() const { return pullupAngle_; }
    float chainMotorSpan() const { return chainMotorSpan_; }
    bool isBatchEditing() const { return batchEdit_; }
    void setBatchEdit(bool on) { batchEdit_ = on; }

    // Hang state, read from the first item's current hang mode; false without one.
    bool hangInvertsFlybar() const;
    bool hangInvertsSpeakers() const;
    bool containsSubwoofer() const;
    bool isItemInverted(const LineArrayItem* item) const;
    // The entries by which the item may hang below the item before it.
    std::vector<ConnectionItem> connectionsFor(const LineArrayItem* item) const;
    bool isCgHang() const;

    // Item placement, computed from the connections and the first item's hang
    // style and cached until the next structural change; every query below brings
    // it up to date first.
    void updateGeometry(bool full) const;
    QMatrix4x4 itemTransform(const LineArrayItem* item, bool inVenue) const;
    Point3D itemPosition(const LineArrayItem* item, bool inVenue) const;
    // The elevation of the item's forward axis, positive upwards.
    float itemTilt(const LineArrayItem* item, bool inVenue) const;
    float itemAzimuth(const LineArrayItem* item, bool inVenue) const;
    float itemRoll(const LineArrayItem* item, bool inVenue) const;
    float tiltAngle() const;
    // The tilts the hang mode allows, narrowed to the free hang angles when flown.
    std::pair<float, float> tiltLimits() const;
    // One per hole of the current position: the tilt at which the array hangs
    // freely from it.
    std::vector<float> hangAngles() const;
    Point3D centreOfGravityOf(const std::vector<LineArrayItem*>& items, bool inVenue) const;
    Point3D centreOfGravity(bool inVenue) const;
    static float totalWeight(const std::vector<LineArrayItem*>& items);
    // The two corners of the first item's box that stand on the ground, array
    // coordinates.
    void groundContactCorners(Point3D& a, Point3D& b) const;

    // Rigging options, read from the first item's hang mode.
    bool hangModeHasTiltRange() const;
    bool isTiltBeyondVertical() const;
    bool usesGroundStackPlate() const;
    bool hasLoskOrMirtItem() const;
    // Whether a pullback can be used: one is present, or one the user owns may
    // hang below the last item.
    bool canUsePullup() const;
    // True when the request was carried out.
    bool setUsePullup(bool on);
    bool pullupActive() const;
    // Held at or below the free hang angle; anything below it asks for -pi/2.
    void setPullupAngle(float angle);
    // The tilt the pullback gives, stored back without a notice.
    float snapPullupAngle() const;
    bool cgAheadOfPullback() const;

    // Rigging loads of the last update, array coordinates.
    void computeRiggingLoads() const;
    void computePlainLoads(int firstIndex) const;
    void computePullbackLoads() const;
    void toArrayCoordinates(const LineArrayItem* item, std::vector<RiggingLoadPoint>& points) const;
    // Appends copies of the item's loads, positions in venue coordinates.
    void holeForces(const LineArrayItem* item, std::vector<RiggingLoadPoint>& out) const;
    // A flown array leaning on one point or a ground stack that may tip.
    bool hasRiggingWarning() const;
    // A load above what its point allows, or too many items below one.
    bool exceedsRiggingLimits() const;
    // Whether cg lies outside the edge or stands almost above it.
    static bool tipsOverEdge(const Point3D& cg, const Point3D& edgeStart, const Point3D& edgeEnd,
                             const Point3D& centre);
    float mainChainForce() const;
    float mainChainAngle() const;
    float pullbackForce() const;
    float pullbackAngle() const;

    // Sets the cardioid option of the DMV subwoofers by how many face rear; false
    // when the array holds none.
    bool assignDmvCardioid();
    // The enclosing group's aim; 0 outside a group.
    float groupAimAngle() const;

    // The item list, top item first.
    const std::vector<LineArrayItem*>& items() const { return items_; }
    std::vector<LineArrayItem*> getItems(bool reversed) const;
    int itemCount() const { return int(items_.size()); }
    LineArrayItem* itemAt(int index) const;
    int indexOfItem(const LineArrayItem* item) const;
    LineArrayItem* firstItem() const;
    LineArrayItem* firstFullRangeItem() const;
    const ZokDefinitionFile* firstSpeakerDefinition() const;
    QString firstProductId() const;
    int countLeadingSameProduct() const;
    int countSecondProduct() const;
    LineArrayItem* pullbackItem() const;
    QString itemLabel(const LineArrayItem* item) const;
    QString itemLabelAt(int index) const;

    bool canPlaceItem(const LineArrayItem* item, int index, bool replace, bool keepHangMode) const;
    // The array owns the item only when it is accepted.
    bool insertItem(LineArrayItem* item, int index, bool replace, bool matchSplay, bool keepHangMode);
    bool addItemForProduct(const QString& productId, int index, bool replace, bool matchSplay);
    bool insertProducts(const QString& productId, const QStringList& further, bool adapt);
    bool removeItems(int first, int last, bool keepHangMode);
    bool removeItemAndBelow(LineArrayItem* item, bool andBelow);
    // 1 to 50 modules of the leading product.
    void setSpeakerCount(int count);

    // Refits the zone equalizer and the equalizer kind.
    void updateEqualizers(bool force);
    void updateAirlossEq();
    // The majority of the DMV L modules on throw selection and air-loss EQ, a tie
    // counting as on; false, the outputs untouched, when no such module counts.
    bool airlossVotes(bool& throwOn, bool& airlossOn) const;

    // Whether modules of one product keep one operating mode and one switch option.
    bool lockOp() const { return lockOp_; }
    bool lockSwitch() const { return lockSwitch_; }

    void copyFrom(const LineArray& other);

    static constexpr int maxSpeakerCount = 50;

private:
    class PrivateImpl;

    void listenToVenue(bool on);
    void adoptVenueDetection();
    bool canBuildSequence(const LineArrayItem& top, const std::vector<LineArrayItem*>& further) const;
    void takeArrayHangMode(LineArrayItem& item) const;
    void insertItemAt(int index, LineArrayItem* item);
    void removeItemRange(int index, int count, bool deleteItems);
    void deleteAllItems();
    void releaseDuplicateBindings();
    void buildItemChain() const;
    void placeItems(bool full, bool mayRerun) const;
    bool isHorizontal() const;

    std::unique_ptr<PrivateImpl> d;
    std::vector<Surface*> excludedSurfaces_;
    std::string name_ = "Array";
    float hangMin_ = 3000.0f;
    float hangMax_ = 10000.0f;
    float stageHeight_ = 0.0f;
    std::vector<LineArrayItem*> items_;
    bool usePullup_ = false;
    int venueDetectionMode_ = 0;
    // The geometry update snaps it to the tilt the pullback gives.
    mutable float pullupAngle_ = 0.0f;
    float chainMotorSpan_ = 0.0f;
    Point3D hangPoint_{0.0f, 0.0f, 6000.0f};
    float aimAngle_ = 0.0f;
    float rollAngle_ = 0.0f;
    Spacing spacing_{1, 1, 1};
    bool lockOp_ = true;
    bool lockSwitch_ = true;
    bool lockProc_ = true;
    bool coverageFollowsFloors_ = true;
    float coverageStart_ = 0.0f;
    float coverageEnd_ = 50000.0f;
    float farReachDistance_ = 50000.0f;
    bool coverageOverrideZ_ = false;
    float coverageStartZ_ = 0.0f;
    float coverageEndZ_ = 50000.0f;
    float horizontalNegative_;
    float horizontalPositive_;
    float verticalStartAngle_;
    float verticalEndAngle_;
    bool designed_ = false;
    QString speakerTypeA_;
    int topSpeakerCount_ = 0;
    QString speakerOpModeTypeA_;
    QString speakerTypeB_;
    int bottomSpeakerCount_ = 0;
    QString speakerOpModeTypeB_;
    bool allowNonIncrementalSplay_ = true;
    bool allowFrontSplay_ = false;
    bool allowHingeExt_ = false;
    double coverageGoal_ = 6.0;
    double splReq_ = 3.0;
    bool allowUpperOvershoot_ = false;
    bool allowSplitBeams_ = false;
    bool loadingXml_ = false;
    bool verticalCoverageAngle_ = false;
    QString formula_ = QStringLiteral("1");
    Equalizer* equalizer_;
    bool batchEdit_ = false;
};

// Whether a line array above the node is changing many items at once or is being
// destroyed: the notices of its parts are then its own and dropped with its.
bool isInsideSilencedArray(const node::BaseNode* node);

// Rounded down to one decimal.
float floorToTenth(float value);

} // namespace zok
