#pragma once

#include "core/Plane3D.h"
#include "model/ModelNode.h"

#include <QRectF>
#include <QString>

namespace zok {

// A 2-D view of the venue: the projection mode and, for turned views, its origin and
// angle.
using ProjectionKey = ViewProjection;

// A plane of the room on which the prediction computes sound pressure and over which
// the audience stands or sits.
class Surface : public ModelNode
{
public:
    explicit Surface(node::BaseNode* parent = nullptr);
    Surface(const Surface& other);
    // Announces the removal, so that spot measures locked to the surface let go.
    ~Surface() override;

    std::string typeName() const override { return name().toStdString(); }

    // A new parentless surface of the same class, copied from this one.
    virtual Surface* clone() const = 0;
    virtual QString name() const { return name_; }
    virtual QString comment() const { return comment_; }
    virtual QRectF viewBounds(const ProjectionKey& key) const = 0;
    virtual Plane3D polygon() const = 0;
    // Where the listeners' ears are.
    virtual Plane3D listeningPlane() const { return polygon(); }
    virtual bool isAudience() const { return true; }

    // An empty name becomes "new surface".
    void setName(const QString& name);
    void setComment(const QString& comment) { comment_ = comment; }
    bool isFoh() const { return foh_; }
    void setFoh(bool foh) { foh_ = foh; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

protected:
    // The comment stays behind: a copy starts without one.
    void copySurfaceFrom(const Surface& other);
    void storeName(const QString& name) { name_ = name; }

private:
    QString name_;
    QString comment_;
    bool foh_ = false;
    bool hidden_ = false;
};

// The name an empty surface name stands for.
extern const QString defaultSurfaceName;

// Largest distance from the origin, in millimetres, that the venue's geometry keeps to.
constexpr float venueCoordinateLimit = 5e7f;

// The node of the document that a stored lock id names, when a spot measure or a mesh
// may be locked to it: a surface or an array, the nodes that announce their removal to
// their listeners. Null otherwise.
node::BaseNode* lockNodeById(const node::BaseNode& member, const QString& id);

float clampCoordinate(float value);
bool isFinitePoint(const Point3D& point);
Point3D clampedPoint(const Point3D& point);
// The quad moved as a whole so that every coordinate lies inside the venue's box;
// extremes start at 0, as the origin always belongs to the box. A quad too large for
// the box stays partly outside.
Plane3D shiftedInsideBox(const Plane3D& corners);
// Every coordinate finite and inside the venue's box.
bool fitsTheBox(const Plane3D& corners);
// The smallest rectangle holding the quad's corners in a 2-D view.
QRectF projectedExtent(const Plane3D& quad, const ProjectionKey& key);
Point3D midpoint(const Point3D& a, const Point3D& b);

} // namespace zok
