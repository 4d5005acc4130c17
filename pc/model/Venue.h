#pragma once

#include "model/Drawings.h"
#include "model/FohPlacement.h"
#include "model/ModelNode.h"
#include "model/Surface.h"
#include "model/SurfaceHit.h"
#include "model/ArrayAim.h"

#include <QRectF>
#include <array>
#include <unordered_set>
#include <vector>

namespace zok {

class Mesh;
class SpectrumSnapshot;
class SplDisplayNode;
class SplPosition;
class SpotMeasure;

// How arrays detect the venue surfaces they cover.
enum VenueDetectionMode { Narrow = 0, Sweep = 1, Avg = 2, Wide = 3, MinMax = 4 };

// The text of a mode in files; "narrow" for a value that is no mode.
QString detectionModeText(int mode);
// Case-insensitive; any other text, the empty one included, is narrow.
int detectionModeFromText(const QString& text);

// The room of a document: everything placed in it rather than on an array, and the
// room-wide values the prediction and the views read.
class Venue : public ModelNode
{
public:
    explicit Venue(node::BaseNode* parent);
    ~Venue() override;

    std::string typeName() const override { return "Venue"; }
    std::vector<node::BaseNode*> getChildren() const override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False at the first legacy surface, spot measure, snapshot or mesh that fails to
    // read; a "surface_quad" or a "drawing" that fails is only skipped.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    // Makes this venue equal to the other in place: the object, its spot measures and
    // snapshots survive; surfaces are replaced by clones and drawings by copies.
    void copyFrom(const Venue& other);

    const std::vector<Surface*>& surfaces() const { return surfaces_; }
    // Every surface and, for legacy chains, every segment behind it.
    std::vector<Surface*> allSurfaces() const;
    // Takes ownership; an unnamed surface gets the first free default name, and the
    // first unnamed surface of an empty venue carries the front of house.
    void addSurface(Surface* surface);
    // Deletes the surface, which announces its removal first; a pointer the venue
    // does not list (a segment behind another among them) is ignored.
    void removeSurface(Surface* surface);
    // The first surface that carries the front of house, or null.
    Surface* fohSurface() const;

    // Where the vertical plane of the aim, from the array forward, cuts the audience
    // surfaces' listening planes: venue coordinates, or (distance along the aim, 0,
    // height) in the sweep frame.
    SurfaceHitList sweepPlaneHits(const ArrayAim& aim) const;
    SurfaceHitList sweepPlaneHits2D(const ArrayAim& aim) const;
    // Those sweep-frame hits cut to the coverage target, and to the heights lowZ ...
    // highZ (TargetCoverage.h).
    SurfaceHitList targetHits(const ArrayAim& aim, const ArrayCoverageTarget& target) const;
    SurfaceHitList targetHitsInHeights(const ArrayAim& aim, const ArrayCoverageTarget& target, float lowZ,
                                       float highZ) const;
    // Cut to targetA within the heights; when targetB equals targetA, cut to it without
    // the heights first and then to targetB within them.
    SurfaceHitList targetHitsForArray(const ArrayAim& aim, const ArrayCoverageTarget& targetA,
                                      const ArrayCoverageTarget& targetB, float lowZ, float highZ) const;
    // The audience the array's vertical coverage reaches, by VenueDetectionMode: along
    // the aim for Narrow, else across a fan of sweep planes over the horizontal
    // coverage width (radians), combined per surface. Sweep-frame hits, except Sweep's,
    // which lie in the venue and are numbered from 1. An own target plane, a mode that
    // is none of these, or a value that is no number reach nothing.
    SurfaceHitList detectSurfaces(int mode, const ArrayAim& aim, const ArrayCoverageTarget& target, float width,
                                  float lowZ, float highZ) const;

    std::vector<SpotMeasure*> spotMeasures() const { return spotMeasures_; }
    void addSpotMeasure(SpotMeasure* spotMeasure);
    // Announces the spot measure's removal and deletes it; a pointer the venue does
    // not hold is ignored.
    void removeSpotMeasure(SpotMeasure* spotMeasure);
    std::vector<SpectrumSnapshot*> spectrumSnapshots() const { return snapshots_; }
    void addSpectrumSnapshot(SpectrumSnapshot* snapshot);
    // Deletes the snapshot, which announces its removal; a pointer the venue does not
    // hold is ignored.
    void removeSpectrumSnapshot(SpectrumSnapshot* snapshot);
    // Meshes stay out of venue copies: each venue keeps its own.
    std::vector<Mesh*> meshes() const { return meshes_; }
    void addMesh(Mesh* mesh);
    // Deletes the mesh, which announces its removal first; a pointer the venue does
    // not hold is ignored.
    void removeMesh(Mesh* mesh);
    Drawings& drawings() { return drawings_; }
    const Drawings& drawings() const { return drawings_; }

    float distanceToFOH() const { return fohOffset_.x; }
    float distanceYToFOH() const { return fohOffset_.y; }
    // A distance that is no number is ignored.
    void setDistanceToFOH(float distance);
    const FohPlacement& fohPlacement() const { return foh_; }
    // The design view brings the desk up to date before it draws it.
    FohPlacement& fohPlacement() { return foh_; }
    // Moves the front of house to x or y, keeping the other and the height, or to a
    // point, which is first brought onto the front-of-house surface's plane; the
    // desk stays on the surface. Each sends a quiet notice, and only when the desk
    // moved; a point that is no number is ignored.
    void setFohX(float x);
    void setFohY(float y);
    void setFohPosition(const Point3D& point);

    // Clamped to 0 ... 100000 mm; locked surfaces and legacy segments keep theirs.
    void setEarHeightForAllSurfaces(double height);

    SplDisplayNode* displayNode() const { return displayNode_; }
    SplPosition* splPosition() const { return splPosition_; }
    float displayFrequency() const;
    // Outside the present band type's list nothing happens.
    void setDisplayFrequencyIndex(int index);
    // The frequency nearest to the present one is kept.
    void setDisplayMode(int bandType);

    // The extent of the surfaces and spot measures in a 2-D view, and with drawings
    // also of the drawings that lie in that view.
    QRectF boundingRect(bool withDrawings, const ProjectionKey& key) const;

    float minSpl() const { return minSpl_; }
    void setMinSpl(float value) { minSpl_ = value; }
    float maxSpl() const { return maxSpl_; }
    void setMaxSpl(float value) { maxSpl_ = value; }
    float temperature() const { return temperature_; }
    void setTemperature(float value) { temperature_ = value; }
    float humidity() const { return humidity_; }
    void setHumidity(float value) { humidity_ = value; }
    // A point and four view values of the design view's 3-D camera.
    const std::array<float, 7>& camera() const { return camera_; }
    void setCamera(const std::array<float, 7>& camera) { camera_ = camera; }
    int venueDetection() const { return venueDetection_; }
    void setVenueDetection(int mode) { venueDetection_ = mode; }

private:
    // Surfaces added one after the other while nothing else renames them or moves the
    // front of house, as reading and copying do: the default-name numbers taken and the
    // first surface with the front of house are followed as the surfaces come, instead
    // of being looked for among all surfaces at each one.
    class SurfaceAdding
    {
    public:
        explicit SurfaceAdding(const Venue& venue);
        bool nonePresent() const { return nonePresent_; }
        // The first default name no present surface bears.
        QString freeName() const;
        Surface* fohSurface() const { return foh_; }
        void take(Surface* surface);

    private:
        void markName(const QString& name);

        std::unordered_set<int> numbersTaken_;
        int freeNumber_ = 1;
        Surface* foh_ = nullptr;
        bool nonePresent_ = true;
    };

    void addSurface(Surface* surface, SurfaceAdding& adding);
    bool readLegacySurface(const juce::XmlElement& element, const QString& version, LoadErrors& errors,
                           SurfaceAdding& adding);

    std::vector<Surface*> surfaces_;
    std::vector<SpotMeasure*> spotMeasures_;
    std::vector<SpectrumSnapshot*> snapshots_;
    std::vector<Mesh*> meshes_;
    Drawings drawings_;
    // distanceToFOH, distanceYToFOH and the height the desk was placed from.
    Point3D fohOffset_;
    FohPlacement foh_;
    std::array<float, 7> camera_ = {0.0f, 0.0f, 0.0f, 0.0f, 0.2617994f, -1.3089969f, 0.5f};
    float minSpl_ = 80.0f;
    float maxSpl_ = 130.0f;
    float temperature_ = 25.0f;
    float humidity_ = 50.0f;
    int venueDetection_ = Narrow;
    SplDisplayNode* displayNode_ = nullptr;
    SplPosition* splPosition_ = nullptr;
};

} // namespace zok
