#pragma once

#include "model/AbstractLineArray.h"
#include "model/ColumnAttachment.h"
#include "model/ColumnConnectionFilter.h"

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zok {

class AbstractNetworkDevice;
class Venue;

// The settings a group only stores, copies and saves; whoever edits one sends the
// group's change notice.
struct GroupSettings
{
    int overshootMode = 1;
    float horizontalCoverage = 3.1415927f;
    float horizontalCoveragePositiveWiz = AbstractLineArray::quarterTurn;
    float horizontalCoverageNegativeWiz = -AbstractLineArray::quarterTurn;
    float coverageSplRequirement = 0.5f;
    float coverageConsistencyGoal = 0.5f;
    float coverageRejectionGoal = 0.0f;
    bool matchSPL = false;
    // The columns are processed one by one.
    bool discreteColumnControl = false;
    bool steeringType = true;
    // Standard and inverted operation, ground-stacked and near the ceiling.
    bool tradGrnd = false;
    bool tradCeil = false;
    bool invtGrnd = false;
    bool invtCeil = false;
    int mixPosition = 2;
};

// Several line array columns side by side, aimed and hung together: a splayed
// cluster of flown columns or a block of stacked subwoofer columns. It answers the
// array interface for all of them, keeps them in step when it is moved or turned and
// places new columns by the connection records of their products. Until it holds
// columns it answers from its own settings.
class LineArrayGroup : public AbstractLineArray, public node::BaseNode::Listener
{
public:
    explicit LineArrayGroup(node::BaseNode* parent = nullptr);
    // Without parent and with an equalizer of its own.
    LineArrayGroup(const LineArrayGroup& other);
    ~LineArrayGroup() override;

    void setParent(node::BaseNode* parent) override;
    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    void nodeChanged(const Notice& notice) override;

    AbstractLineArray* clone() const override;
    // As its first column that holds an item; as it was made while none does.
    bool isFlown() const override;
    bool isGroundStacked() const override { return !isFlown(); }
    bool isSolo() const override { return solo_; }
    // Puts every column into the document's solo set or takes it out; nothing when
    // unchanged or outside a document.
    void setSolo(bool solo);
    // The group's own solo flag alone: the columns stay as they are and no notice
    // is sent, for a caller that empties the whole solo set and announces it once.
    void setMarked(bool marked) { solo_ = marked; }
    bool hasNetworkBinding() const override;
    // Each column's list in column order.
    std::vector<LineArrayItem*> speakerItems(bool reversed) const override;
    // All its items are subwoofers, or its columns are not controlled one by one.
    bool isControlUnit() const override;

    float stageHeight() const override { return position_.z; }
    void setStageHeight(float height) override;
    float hangMin() const override { return hangMin_; }
    float hangMax() const override { return hangMax_; }
    void setHangRange(float minimum, float maximum) override;
    // Both keep room for the columns between the two limits.
    void setHangMin(float minimum) override;
    void setHangMinimum(float minimum) override { setHangMin(minimum); }
    void setHangMax(float maximum) override;
    Spacing spacing() const override { return spacing_; }
    void setSpacing(const Spacing& spacing) override;
    Point3D hangPoint(bool inVenue) const override { return inVenue ? position_ : Point3D(); }
    void setHangPoint(const Point3D& point) override { setPosition(point, true); }
    // The reference point, held within the hang limits while flown; the columns
    // follow it when asked to.
    void setPosition(const Point3D& point, bool moveColumns);
    float aimAngle() const override { return aimAngle_; }
    void setAimAngle(float angle) override { setAimAngle(angle, true); }
    // Wrapped into plus or minus a half turn; the columns turn about the reference
    // point when asked to.
    void setAimAngle(float angle, bool rotateColumns);

    // Coverage. A user's change is an undoable edit once the group holds a steerable
    // module, a quiet one before; the program's own (internal) changes are never
    // undo steps.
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
    // Switching it on takes the horizontal limits from the columns' products.
    void setCoverageFollowsFloors(bool follows) override;
    bool coverageOverrideZ() const override { return coverageOverrideZ_; }
    void setCoverageOverrideZ(bool overrideZ) override;
    // Over the columns: the nearest start and the farthest end.
    float coverageRangeStart() const override;
    float coverageRangeEnd() const override;

    // The union of the columns' rectangles; out of the venue each is centred on its
    // column's offset from the reference point.
    QRectF viewBounds(const ViewProjection& view, bool inVenue) const override;
    float totalWeight() const override;
    // The columns' centres weighed by their weights, on the plane y = 0; the origin
    // while nothing weighs anything.
    Point3D centreOfGravity(bool inVenue) const override;
    Equalizer* equalizer() const override { return equalizer_; }
    // The group owns the replacement from now on; the former equalizer is deleted.
    void replaceEqualizer(Equalizer* replacement);

    std::string name() const override { return name_; }
    // Names every column after the group with its place in the column list.
    void setName(const std::string& name) override;

    QString summaryText() const override;
    QString csvText() const override;
    // The grid of all columns; a group without columns leaves the grid as it is.
    bool columnGrid(ColumnGrid& grid) override;
    // The columns row by row as the grid places them, without the grid's empty places.
    bool arrayRows(ColumnGrid& rows);
    // Of its columns' corners, the farthest from origin behind and in front.
    void farthestAudienceCorners(const Point3D& origin, Point3D& behind, Point3D& front) const override;
    void update() override;
    // From where the group's coverage meets the audience; never for a group with a
    // steerable module that is not all subwoofers.
    void computeDerivedCoverageHeights(bool force) override;

    // Held to 0 ... 3; a change notice only when it changes.
    void setAirAbsorptionSetting(int compensation);
    GroupSettings& settings() { return settings_; }
    const GroupSettings& settings() const { return settings_; }

    // Columns. The group owns them; each is made with the group as parent and then
    // handed over here or to one of the insertions below.
    std::vector<LineArray*> columns() const { return columns_; }
    bool isColumn(const LineArray* array) const;
    // Takes the array over as the last column under a name no other column bears.
    // False for null or a column already held.
    bool addColumn(LineArray* array);
    // Deletes the array, taking it out of the columns first when it is one.
    void removeArray(LineArray* array);
    float columnsHeight() const { return columnsHeight_; }
    // The columns' height from their side view; the hang limits make room for it.
    void updateColumnsHeight();
    // Brings a new binding of a Dante device below the group to the source, channel
    // and input of the bindings already there.
    void syncNewDanteBinding(AbstractNetworkDevice* binding);

    // Attaching columns by their products' connection records.
    // The hang point placed must take to stand at the record beside reference.
    static Point3D attachmentPoint(const LineArray& placed, const ColumnConnection& record,
                                   const LineArray& reference);
    // The records of the column's product that join it to other columns.
    std::vector<ColumnNeighbour> attachedNeighbours(LineArray* column) const;
    // The column's records whose bearing no neighbour takes, by product.
    ColumnConnectionMap freeConnections(LineArray* column) const;
    // The sides on which the column has records and no neighbour yet, with those
    // records when out is given; the filter is asked for each record beside the group.
    int freeSides(LineArray* column, ColumnConnectionMap* out, const IColumnConnectionFilter* filter) const;
    // The record of reference's list for the new array nearest to the wanted bearing
    // and aim (the earlier one of equally near records), when it is still free.
    bool findConnectionIndex(LineArray* newArray, LineArray* reference, double theta, double angle,
                             int& index) const;
    // Attaches the new array beside reference (the last column when null) by the
    // record at index. On failure the array is not a column and stays the caller's.
    bool insertArrayAt(LineArray* newArray, LineArray* reference, int index, bool matchHangMode);
    bool insertArray(LineArray* newArray, LineArray* reference, float angle, float theta, bool matchHangMode);
    // Aim and bearing in the venue.
    bool insertArrayAtBearing(LineArray* newArray, LineArray* reference, float aim, float bearing);
    // Moves the columns so that their middle stands at the reference point and the
    // middle of their angular span lies on the group's aim.
    void recentre();
    // Builds a one-row group again from its far end: the mirror image of the row.
    void reverseColumns();

    // The grid of rows and cells the columns' records make.
    bool placeInGrid(std::vector<LineArray*>& work, ColumnGrid& grid, LineArray* column, int& row, int& cell);
    // The column's place in the grid of its own cluster; (0, 0) for an index out of
    // range.
    void gridPosition(int index, int& row, int& cell);
    // Puts the column list into grid order.
    void reorderColumns();
    // Labels every column by its place: "[col n]" in a row, "[col r:n]" in a block of
    // subwoofers.
    void updateColumnLabels();

    // The aims, relative to the group's, that every neighbour of the column allows at
    // the bearing where it stands, ascending; empty without neighbours or when they
    // agree on none.
    std::vector<float> columnConnectionAngles(LineArray* column) const;
    // Re-attaches the column at an aim, relative to the group's, that every
    // neighbour allows; false, and nothing changes, when one does not.
    bool setColumnConnectionAngle(LineArray* column, float angle);

    // Where the group's coverage meets the audience surfaces of its document: the
    // nearest hit of each ray of a fan that lies within the coverage, then the
    // audience cut by vertical strips along the coverage directions, appended to the
    // lists given. Steps in degrees, none finer than a tenth of one.
    void sampleCoverageOutline(std::vector<Point3D>& points, std::vector<float>* azimuths,
                               std::vector<float>* elevations, bool scale, float azimuthStep,
                               float elevationStep) const;

    void copyFrom(const LineArrayGroup& other);

private:
    struct GridWalk;

    // The names of the columns but one (the name a column may keep), for names given
    // one after another while columns are only added, as reading and copying add
    // them: each name given is taken at once, and the numbers tried for a name go on
    // from the one last given for it, since the ones below stay taken.
    class ColumnNames
    {
    public:
        explicit ColumnNames(const std::vector<LineArray*>& columns, const LineArray* except = nullptr);
        std::string take(const std::string& name);

    private:
        std::unordered_set<std::string> taken_;
        std::unordered_map<std::string, int> lastNumber_;
    };
    bool addColumn(LineArray* array, ColumnNames* names);

    void listenToVenue(bool on);
    void updateColumnsOrGroup();
    void coverageNotice(bool internal);
    void replaceEqualizerForColumns();
    std::string uniqueColumnName(const std::string& name, const LineArray* except) const;
    void deleteColumns();
    void announceColumnRemoval(LineArray& column);
    bool chooseRecord(LineArray& newArray, LineArray& reference, int index, ColumnConnection& record) const;
    void placeOnColumns(float spanAim);
    bool placeInGrid(GridWalk& walk, ColumnGrid& grid, LineArray* column, int& row, int& cell);
    void readSettings(const juce::XmlElement& element);
    void readColumns(const juce::XmlElement& element, const QString& version, LoadErrors& errors, bool& read);

    std::vector<LineArray*> columns_;
    bool solo_ = false;
    // One cached centre each out of and in the venue.
    mutable bool centreOfGravityValid_[2] = {false, false};
    mutable Point3D cachedCentreOfGravity_[2];
    bool flownWhenEmpty_ = true;
    Point3D position_{0.0f, 0.0f, 8000.0f};
    Spacing spacing_{1, 1, 1};
    std::string name_ = "Array";
    float aimAngle_ = 0.0f;
    float hangMin_ = 3000.0f;
    float hangMax_ = 10000.0f;
    float columnsHeight_ = 0.0f;
    Equalizer* equalizer_;
    bool coverageFollowsFloors_ = true;
    float coverageStart_ = 0.0f;
    float coverageEnd_ = 50000.0f;
    bool coverageOverrideZ_ = false;
    float coverageStartZ_ = 0.0f;
    float coverageEndZ_ = 0.0f;
    float horizontalNegative_ = -quarterTurn;
    float horizontalPositive_ = quarterTurn;
    GroupSettings settings_;
    Venue* venue_ = nullptr;
};

// The nearest group above the node, or null.
LineArrayGroup* findParentLineArrayGroup(const node::BaseNode* node);

// The group's name, then each column's table followed by one more row end.
QString arrayGroupTableText(const LineArrayGroup& group);

} // namespace zok
