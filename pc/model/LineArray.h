#pragma once

#include "definitions/ConnectionData.h"
#include "model/AbstractLineArray.h"
#include "model/RiggingLoad.h"

#include <QMatrix4x4>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zok {

class Surface;
class ZoneEqualizer;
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
    // Stores what rollFromHangStyle makes of the angle, as an edit when it differs;
    // no number changes nothing.
    void setRollAngle(float angle);

    // Coverage. A user's change is an undoable edit once the array holds a
    // steerable module, a quiet one before; the program's own (internal) changes are
    // never undo steps. Each setter leaves an unchanged value alone and sends nothing.
    float horizontalCoveragePositive() const override { return horizontalPositive_; }
    float horizontalCoverageNegative() const override { return horizontalNegative_; }
    // Brought to within a turn, the negative limit below the positive one.
    void setHorizontalCoverage(float positive, float negative) override;
    float coverageStart() const override { return coverageStart_; }
    // An end below the start moves the start along, and a start above the end the
    // end.
    bool setCoverageStart(float start, bool internal) override;
    float coverageEnd() const override { return coverageEnd_; }
    bool setCoverageEnd(float end, bool internal) override;
    float coverageStartZ() const override { return coverageStartZ_; }
    bool setCoverageStartZ(float z, bool internal) override;
    float coverageEndZ() const override { return coverageEndZ_; }
    bool setCoverageEndZ(float z, bool internal) override;
    bool coverageFollowsFloors() const override { return coverageFollowsFloors_; }
    // Switching it on takes the horizontal limits from the products.
    void setCoverageFollowsFloors(bool follows) override;
    bool coverageOverrideZ() const override { return coverageOverrideZ_; }
    // Switching it off puts the derived heights in at once.
    void setCoverageOverrideZ(bool overrideZ) override;
    float verticalCoverageStartAngle() const { return verticalStartAngle_; }
    float verticalCoverageEndAngle() const { return verticalEndAngle_; }
    // Each held within plus or minus pi/2 as far as the other allows; the end never
    // below the start.
    bool setCoverageAngleRange(float start, float end);
    // The vertical coverage is given by angles ("angle") rather than distances.
    bool verticalCoverageAngle() const { return verticalCoverageAngle_; }
    void setVerticalCoverageMethod(bool angle);
    float farReachDistance() const { return farReachDistance_; }
    // The engine formula of the array's processing.
    const QString& formula() const { return formula_; }
    // An edit when it differs.
    void setFormula(const QString& formula);
    // Applies every zone of the zone equalizer again within the coverage.
    void reclampZones();

    void update() override;
    void computeDerivedCoverageHeights(bool force) override;
    // The largest plan distance from the hang point to a corner of an audience
    // surface that is not excluded; 0 without one.
    float farthestAudienceDistance() const;
    void farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const override;
    // The horizontal limits of the full-range products (of all products when every
    // one is a subwoofer); 0 when none tells.
    float productCoverageMaximum() const;
    float productCoverageMinimum() const;
    // How columns of the first item's product stand beside each other, for the
    // array's flown or stacked state.
    float columnConnectionAngle() const;
    std::map<QString, std::vector<ColumnConnection>> columnConnections() const;
    std::vector<ColumnConnection> columnConnectionsWith(const LineArray& other) const;

    // Reference points, venue coordinates.
    LineArrayItem* firstSpeakerItem() const;
    LineArrayItem* lastSpeakerItem() const;
    // Where the array's downward axis meets the floor; below the hang point for an
    // untilted array.
    Point3D floorAimPoint() const;
    // The centres of the first speaker item's upper and the last one's lower front
    // edge, and the other way round; false without a speaker item.
    bool topFaceCentres(Point3D& first, Point3D& second) const;
    bool endFaceCentres(Point3D& first, Point3D& second) const;
    Point3D acousticCentre() const;
    // How an array hung on its side is turned: present while the first item's hang
    // mode has an orientation, turned back (by -pi/2) for the counter-clockwise one.
    struct SideHang
    {
        bool present = false;
        bool turnedBack = false;
    };
    SideHang sideHangTransform() const;

    // The plan quad a horizontally hung array covers, in array plan coordinates;
    // present only while the first item hangs horizontally.
    bool hasHorizontalCoverageQuad() const;
    Point3D horizontalCoverageCorner(int index) const;
    bool horizontalCoverageInverted() const;
    // Refused unless the corners stay clockwise in front of the array.
    bool setHorizontalCoverageCorner(int index, const Point3D& corner);
    void moveHorizontalCoverageCorner(int index, const Point3D& point, bool fromVenue);
    void updateHorizontalCoverageQuad();

    // Audience surfaces the coverage leaves out.
    const std::vector<Surface*>& excludedSurfaces() const { return excludedSurfaces_; }
    void addExcludedSurface(Surface* surface);
    void removeExcludedSurface(Surface* surface);
    bool isExcludedSurface(const Surface* surface) const;
    void setExcludedSurfaces(const std::vector<Surface*>& surfaces);

    QString summaryText() const override;
    QString csvText() const override;
    bool columnGrid(ColumnGrid& grid) override;

    QRectF viewBounds(const ViewProjection& view, bool inVenue) const override;
    float totalWeight() const override;
    Equalizer* equalizer() const override { return equalizer_; }
    ZoneEqualizer* zoneEqualizer() const { return zoneEqualizer_; }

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
    // Takes the venue's detection mode, an undoable edit when it differs.
    void adoptVenueDetection();
    bool usePullup() const { return usePullup_; }
    float pullupAngle() const { return pullupAngle_; }
    float chainMotorSpan() const { return chainMotorSpan_; }
    // At least 1 mm, stored as an edit when it differs; a value that is no finite
    // number changes nothing.
    void setChainMotorSpan(float span);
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
    Point3D centreOfGravity(bool inVenue) const override;
    static float totalWeight(const std::vector<LineArrayItem*>& items);
    // The two corners of the first item's box that stand on the ground, array
    // coordinates.
    void groundContactCorners(Point3D& a, Point3D& b) const;

    // Rigging options, read from the first item's hang mode.
    bool hangModeHasTiltRange() const;
    bool isTiltBeyondVertical() const;
    // Exactly plus or minus pi/2 still stands upright.
    static bool isBeyondVertical(float tilt);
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

    // Refits the zone equalizer and the equalizer kind; while the array reads its
    // file only force replaces the equalizer, keeping its values.
    void updateEqualizers(bool force);
    // Has the DMV L modules' air-loss optimisation recomputed by their majority vote.
    void updateAirlossEq();
    // The majority of the DMV L modules on throw selection and air-loss EQ, a tie
    // counting as on; false, the outputs untouched, when no such module counts.
    bool airlossVotes(bool& throwOn, bool& airlossOn) const;

    // Whether modules of one product keep one operating mode, one switch option and
    // one equalizer. Setting a lock, on or off, makes every module take the state of
    // the first module of its product; the first two are true when a module changed.
    bool lockOp() const { return lockOp_; }
    bool lockSwitch() const { return lockSwitch_; }
    bool lockProc() const { return lockProc_; }
    bool setLockOp(bool on);
    bool setLockSwitch(bool on);
    void setLockProc(bool on);

    // What the array assistant chose for a generated array, kept in the project
    // file so that the assistant can start from it again.
    struct DesignerSettings
    {
        QString speakerTypeA;
        QString speakerTypeB;
        QString speakerOpModeTypeA;
        QString speakerOpModeTypeB;
        int topSpeakerCount = 0;
        int bottomSpeakerCount = 0;
        bool allowNonIncrementalSplay = true;
        bool allowFrontSplay = false;
        bool allowHingeExt = false;
        bool allowUpperOvershoot = false;
        double coverageGoal = 6.0;
        double splReq = 3.0;
        bool designed = false;
    };
    DesignerSettings designerSettings() const;
    // Quiet: the settings describe how the array was made, not what it does.
    void setDesignerSettings(const DesignerSettings& settings);

    void copyFrom(const LineArray& other);

    // Inside an array that is changing many items at once or is being destroyed,
    // the notices of a part of it stay there: true when this one does. The part's
    // own removal still reaches those that hold the part itself (a selection, a
    // view item, a link group), or they would keep a freed node.
    static bool keepsPartNotice(const node::BaseNode& part, const Notice& notice);

    static constexpr int maxSpeakerCount = 50;
    // The plate a QK5 array may stand on.
    static constexpr const char* groundStackPlate = "QK5 GROUND STACK PLATE";

private:
    class PrivateImpl;

    void coverageNotice(bool internal);
    void deleteZoneEqualizer();
    void readAttributes(const juce::XmlElement& element, const QString& version);
    void readAirloss(const juce::XmlElement& element);
    void readDesignerSettings(const juce::XmlElement& element);
    void readExcludedSurfaces(const juce::XmlElement& element);
    void readCoverageQuad(const juce::XmlElement& element);
    void limitToProductCoverage();
    void writeAttributes(juce::XmlElement& element) const;
    void writeDesignerSettings(juce::XmlElement& element) const;
    void listenToVenue(bool on);
    bool canBuildSequence(const LineArrayItem& top, const std::vector<LineArrayItem*>& further) const;
    void takeArrayHangMode(LineArrayItem& item) const;
    void insertItemAt(int index, LineArrayItem* item);
    void replaceItemAt(int index, LineArrayItem* item);
    void renumberItemsFrom(int index);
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
    ZoneEqualizer* zoneEqualizer_ = nullptr;
    bool batchEdit_ = false;
    // The "linearrayitem" elements from the first one that could not be read on, as
    // the file held them; written back after the items so that nothing is lost.
    std::vector<std::unique_ptr<juce::XmlElement>> unreadItems_;
};

// The nearest line array above the node, or null.
LineArray* findParentLineArray(const node::BaseNode* node);

// Over the audience surfaces of the list: the farthest corners behind and in front of
// the aim from origin, as plan offsets; a corner square to the aim counts in front.
void farthestAudienceCornersOf(const std::vector<Surface*>& surfaces, float aim, const Point3D& origin,
                               Point3D& behind, Point3D& front);

// The array's table for the array export: its name, a header row and one row per
// item; each row ends in "\r\n", and inside a group begins with one empty cell.
QString arrayTableText(const LineArray& array);

// Whether a line array above the node is changing many items at once or is being
// destroyed: the notices of its parts are then its own and dropped with its.
bool isInsideSilencedArray(const node::BaseNode* node);
// Whether a line array above the node is being destroyed: its removal was announced
// and covers its parts.
bool isInsideDestroyedArray(const node::BaseNode* node);

// Rounded down to one decimal.
float floorToTenth(float value);

// How far an array hung from the hole turns, in the sense of its tilt, from where the
// two stand until its centre of gravity hangs below the hole; both in the array's side
// plane (x, z).
float hangTurn(const Point3D& centreOfGravity, const Point3D& hole);

} // namespace zok
