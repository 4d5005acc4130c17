#pragma once

#include "model/Surface.h"

#include <array>
#include <vector>

namespace zok {

// The straight surface of old project files: a chain of segments in the vertical
// section (x, z), each as wide as the first. The venue reads chains and turns them
// into quad surfaces.
class SimpleSurface : public Surface
{
public:
    explicit SimpleSurface(node::BaseNode* parent = nullptr);
    // Copies the whole chain behind the other segment.
    SimpleSurface(const SimpleSurface& other);
    ~SimpleSurface() override;

    Surface* clone() const override;
    // The chain's name: that of its first segment.
    QString name() const override;
    QRectF viewBounds(const ProjectionKey& key) const override;
    Plane3D polygon() const override;
    // The polygons of this segment and of every one behind it, in chain order, found
    // in one walk along the chain.
    std::vector<Plane3D> chainPolygons() const;
    std::vector<node::BaseNode*> getChildren() const override;
    void setParent(node::BaseNode* parent) override;
    // The segments behind a changed one start where it ends, so they hear of it too.
    void dispatchNotice(const Notice& notice) override;
    std::unique_ptr<juce::XmlElement> toXml() const override;
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;

    SimpleSurface* next() const { return next_; }
    SimpleSurface* firstInChain();
    Point3D startPoint() const;
    Point3D endPoint() const;
    float width() const;
    float angle() const { return angle_; }
    float segmentLength() const { return length_; }
    void setStartPoint(const Point3D& point);
    void setEndPoint(const Point3D& point);
    // Limited to 250 ... 500000 mm; a value that is no number is refused.
    void setSegmentLength(float length);
    // Limited to plus or minus a quarter turn; a value that is no number is refused.
    void setAngle(float angle);

    // Takes ownership; the present next segment and the chain behind it are deleted.
    void setNext(SimpleSurface* segment);
    void insertAfter(SimpleSurface* segment);
    void removeNext();

    // Start and end point as the view shows them.
    std::array<Point2D, 2> viewLine(const ProjectionKey& key) const;

    // The views that fold the section about the floor; their top mirrors the bottom.
    static void setSharedViewKey(const ProjectionKey& key);

private:
    struct SegmentOnly
    {
    };
    // A parentless copy of the segment alone, without the chain behind it.
    SimpleSurface(const SimpleSurface& other, SegmentOnly);

    bool isFirst() const;
    // Whether any listener hears a notice of the chain: one of a segment or above it.
    bool isHeard() const;
    Point3D endFrom(const Point3D& start) const;
    Plane3D polygonFrom(const Point3D& start) const;
    // Reads the segment's own part of the element, deleting the chain behind it; the
    // element of the next segment, null for the last.
    const juce::XmlElement* readSegment(const juce::XmlElement& element, const QString& version, LoadErrors& errors);
    // The segments from this one up to the first of the chain that have listeners,
    // in chain order.
    static std::vector<const SimpleSurface*> listenedUpFrom(const SimpleSurface* segment);
    // Parentless copies of the segments behind this one, in chain order; the chain
    // itself is deleted.
    std::vector<SimpleSurface*> detachChain();
    void appendChain(const std::vector<SimpleSurface*>& segments);

    SimpleSurface* next_ = nullptr;
    // The segment this one follows, null for the first of a chain: the parent, kept
    // with its type so that walks along a long chain need no type test per step.
    SimpleSurface* before_ = nullptr;
    Point3D start_{0.0f, 4000.0f, 0.0f};
    float angle_ = 0.0f;
    float length_ = 0.0f;
    // Set on the segment behind one being deleted while the chain is heard, so that
    // each segment does not look for listeners along the whole chain again.
    bool heardWhileDeleted_ = false;
};

} // namespace zok
