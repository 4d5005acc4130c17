#pragma once

#include "core/Plane3D.h"
#include "core/Point3D.h"
#include "definitions/ConnectionData.h"
#include "model/CellInfo.h"
#include "model/ModelNode.h"
#include "model/RiggingLoad.h"
#include "model/SteeringRecord.h"

#include <QRectF>
#include <QString>
#include <set>
#include <vector>

namespace zok {

class HangStyle;
class LineArray;
class NetworkDanteDevice;
class Speaker;
class ZokDefinitionFile;

// One module position of a line array: a cabinet, a frame or another accessory,
// named by its product id. It remembers which of the product's connections to the
// item above is selected (the splay) and owns the rigging, acoustic and device
// children its product's definition calls for. It holds no position of its own.
class LineArrayItem : public ModelNode
{
public:
    LineArrayItem(node::BaseNode* parent, const QString& productId);
    ~LineArrayItem() override;

    std::string typeName() const override;
    std::vector<node::BaseNode*> getChildren() const override;
    void dispatchNotice(const Notice& notice) override;
    // Nothing for a product the library does not hold.
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False for a missing product, and for a "hangStyle" child its product cannot
    // take (the speaker and the binding are then not read).
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    void copyFrom(const LineArrayItem& other);

    const QString& productId() const { return productId_; }
    // Each a fresh lookup: null, empty or 0 for a missing product.
    const ZokDefinitionFile* definition() const;
    // The product of the item that is the node's parent; null when the parent is
    // no item or the product is missing.
    static const ZokDefinitionFile* definitionOfParent(const node::BaseNode* node);
    QString productName() const;
    QString productDisplayName() const;
    QString productDescription() const;
    QString productBaseName() const;
    float productWeight() const;
    bool isSubwoofer() const;
    bool tooManyItemsBelow() const;
    bool canConnect(const LineArrayItem& other, bool flown, bool inverted) const;

    int splayIndex() const { return splayIndex_; }
    int pendingSplayIndex() const { return pendingSplayIndex_; }
    const std::vector<ConnectionItem>& allowedConnections() const { return allowed_; }
    const ConnectionItem& selectedConnection() const { return selected_; }
    // The offset of the selected connection from the item above (its phi in radians
    // and ro in millimetres), held until another connection is selected. No notice.
    void setConnectionOffset(double phi, double ro);
    QString frontText() const;
    QString rearText() const;
    void setSplayIndex(int index);
    void setSplayIndexKeepingNext(int index);
    void followRotationChange(double delta);
    bool selectNearestConnection(double angle, double rotation);
    // The same for a subwoofer, which is told the way it is to face in its array
    // rather than its turn from the item above: facing counts from the first item,
    // turned by the array's hang mode, through the turns of the connections between.
    // True without an item above.
    bool selectSubwooferConnectionByAngles(double tilt, double facing);
    bool chooseSplayForAim(double angle, double azimuth, double& chosenAngle, double& predictedAzimuth);
    void resolvePendingConnection();
    LineArrayItem* itemAbove() const;
    LineArray* parentArray() const;

    bool excluded = false;
    const std::set<int>& excludedCells() const { return excludedCells_; }
    void setExcludedCells(const std::set<int>& cells);

    const std::vector<Point3D>& corners() const { return corners_; }
    void loadCorners();

    // Placement, read from the parent array: the flag asks for venue coordinates.
    float tilt(bool inVenue) const;
    // A tilt kept with the item that replaces the placed one where it is set.
    bool hasStoredTilt() const { return tiltOverridden_; }
    double storedTilt() const { return tiltOverride_; }
    float roll(bool inVenue) const;
    float azimuth(bool inVenue) const;
    std::vector<Point3D> boxCorners(bool inVenue) const;
    // Six faces; face 4 is the front.
    std::vector<Plane3D> boxPlanes(bool inVenue) const;
    Plane3D boxPlane(int index) const;
    Plane3D firstFace() const;
    Point3D faceCenter(bool inVenue) const;
    // (minimum first, minimum second, width, height) of the box seen in the view.
    QRectF viewBounds(bool inVenue, const ViewProjection& view) const;
    // Venue millimetres; the origin when the product has no pullback point.
    Point3D pullbackPoint(bool full) const;
    // Appends the item's load points, positions in item coordinates.
    void riggingLoadPoints(std::vector<RiggingLoadPoint>& list) const;

    // What the last build of a steerable array computed for the item's cells. Not
    // part of the project file.
    std::vector<CellInfo> cellRecords() const { return cellRecords_; }
    void setCellRecords(const std::vector<CellInfo>& records) { cellRecords_ = records; }
    // A build's records, with a quiet notice; nothing when the records it set before
    // are equal, record by record.
    void setCellInfo(const std::vector<CellInfo>& records);
    // Empties the records a build set, with a quiet notice; nothing when none did.
    void clearCellInfo();
    bool areCellsSet() const { return cellsSet_; }
    // The module's aim and the seam angles to its neighbours above and below, from the
    // same build; each set flag tells whether a build gave them.
    double moduleAim() const { return moduleAim_; }
    bool isModuleAimSet() const { return moduleAimSet_; }
    void setModuleAim(double aim, bool set);
    double upperSeam() const { return upperSeam_; }
    double lowerSeam() const { return lowerSeam_; }
    bool areSeamsSet() const { return seamsSet_; }
    void setSeams(double upper, double lower, bool set);

    // Zone tests of the cell whose record's second integer is the index: whether its
    // aim angle (plus the array's tilt) lies within [start, end], or between the
    // elevations, seen from the cell, of the points (start, startZ) and (end, endZ)
    // (distance, height; mm). False outside an array or without such a cell.
    bool cellInZoneByAngles(float start, float end, int cell) const;
    bool cellInZoneByDistances(float start, float end, float startZ, float endZ, int cell) const;

    const std::vector<SteeringRecord>& steeringRecords() const { return steeringRecords_; }
    bool isSteeringSet() const { return steeringSet_; }
    void setSteeringRecords(const std::vector<SteeringRecord>& records);
    // The item's source for the target as the steering design sees it.
    bool steeringSource(const node::BaseNode* target, float& distance, float& height, double& aimOffset) const;
    // Whether the steered aim lies between the directions to two points.
    bool steeringAimBetween(float x1, float x2, const node::BaseNode* target, float z1, float z2, double& d1,
                            double& d2) const;
    // Whether the steered aim lies between two angles.
    bool steeringAimWithin(double a1, double a2, const node::BaseNode* target, double& d1, double& d2) const;

    // One sound source of the item as the zone equalizer assigns it: keyed by module
    // and source, of kind 0 (full range) or 1 (subwoofer), with its place along the
    // array measured up from the array's lower end, its place in the array's vertical
    // plane (distance from the hang point along the aim, height) and its aim relative
    // to the array's tilt.
    struct AcousticSource
    {
        int module = 0;
        int source = 0;
        int kind = 0;
        float position = 0.0f;
        double second = 0.0;
        double distance = 0.0;
        double height = 0.0;
        double aim = 0.0;
    };
    // One per loudspeaker item; none for an item without a speaker or an array.
    std::vector<AcousticSource> acousticSources() const;
    // Whether the aim (plus the array's tilt) lies between the directions to the two
    // points (distance, height), with its angular distance to each.
    static bool aimBetweenPoints(const AcousticSource& source, double tilt, double startDistance,
                                 double startHeight, double endDistance, double endHeight, double& toStart,
                                 double& toEnd);
    // The same between two angles.
    static bool aimWithinAngles(const AcousticSource& source, double tilt, double start, double end,
                                double& toStart, double& toEnd);

    HangStyle* hangStyle() const { return hangStyle_; }
    Speaker* speaker() const { return speaker_; }
    NetworkDanteDevice* networkDevice() const { return networkDevice_; }

    // The connection an item without an item above has.
    static ConnectionItem defaultConnection();

private:
    // Selects the first allowed connection that the distance puts nearest; whether it
    // lies near enough, or nothing is above.
    template <typename Distance>
    bool selectNearestBy(Distance distance);
    const CellInfo* cellRecord(int cell) const;
    void deleteHangStyle();
    void deleteSpeaker();
    void deleteNetworkDevice();

    QString productId_;
    int splayIndex_ = 0;
    int pendingSplayIndex_ = -1;
    std::set<int> excludedCells_;
    QString productAbove_;
    std::vector<ConnectionItem> allowed_;
    ConnectionItem selected_ = defaultConnection();
    bool flownAtRefresh_ = false;
    bool invertedAtRefresh_ = false;
    bool tiltOverridden_ = false;
    double tiltOverride_ = 0.0;
    std::vector<Point3D> corners_;
    std::vector<SteeringRecord> steeringRecords_;
    std::vector<CellInfo> cellRecords_;
    bool cellsSet_ = false;
    double moduleAim_ = 0.0;
    bool moduleAimSet_ = false;
    double upperSeam_ = 0.0;
    double lowerSeam_ = 0.0;
    bool seamsSet_ = false;
    bool steeringSet_ = false;
    HangStyle* hangStyle_ = nullptr;
    Speaker* speaker_ = nullptr;
    NetworkDanteDevice* networkDevice_ = nullptr;
};

} // namespace zok
