#pragma once

#include "core/Plane3D.h"
#include "model/ModelNode.h"
#include "model/Surface.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <map>

namespace zok {

// A point of a drawing as fractions of its sides: u along corner 0 to corner 1 (the
// image's vertical side, "rely" in files), v along corner 0 to corner 3 ("relx").
struct RelativePoint
{
    bool operator==(const RelativePoint& other) const { return u == other.u && v == other.v; }
    bool operator!=(const RelativePoint& other) const { return !(*this == other); }

    float u = 0.0f;
    float v = 0.0f;
};

// The three view planes a drawing may lie in.
constexpr ViewProjection drawingPlaneXY{0, 0.0f, 0.0f, 0.0f};
constexpr ViewProjection drawingPlaneXZ{1, 0.0f, 0.0f, 0.0f};
constexpr ViewProjection drawingPlaneYZ{2, 0.0f, 0.0f, 0.0f};

// Orders projection keys so that they can index a drawing's view cache.
struct ProjectionKeyOrder
{
    bool operator()(const ProjectionKey& a, const ProjectionKey& b) const;
};

// An imported 2-D image placed in the venue as a flat quad on one of the view planes,
// scaled by a ruler of known length, anchored at a reference point, turned in quarter
// turns and mirrored. Corner 0 to corner 1 is the image's vertical side, corner 0 to
// corner 3 its horizontal side.
class Drawing : public ModelNode
{
public:
    enum Flip { FlipNone = 0, FlipHorizontal = 1, FlipVertical = 2, FlipBoth = 3 };
    // The commands of the main window's rotate and flip actions.
    enum Transform {
        RotateClockwise = 1,
        RotateCounterClockwise = 2,
        Rotate180 = 3,
        FlipHorizontally = 4,
        FlipVertically = 5,
        RotationNone = 6,
        Rotation90 = 7,
        Rotation180 = 8,
        Rotation270 = 9
    };
    enum class RulerEnd { Start, End };

    // Without an image: every corner at the origin.
    Drawing();
    // Made from an image: the reference point is shown, and init places the image.
    Drawing(const QString& fileName, int width, int height);
    // Everything but the view cache, which a copy starts without.
    Drawing(const Drawing& other);
    ~Drawing() override;

    std::string typeName() const override { return name_.toStdString(); }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    // False when the corners read form no valid quad.
    bool fromXml(const juce::XmlElement* element, const QString& version, LoadErrors& errors) override;
    virtual Drawing* clone() const;

    // A drawing 10 m long in the XY plane, its width in proportion to the image,
    // centred on y = 0; then the image is looked up and loaded.
    void init(const QString& fileName, int width, int height);
    // The image from the open project's folder first, by the file name alone, then
    // from the path itself.
    bool loadImage(const QString& path);

    QString name() const { return name_; }
    // An empty name becomes "new drawing".
    void setName(const QString& name);
    QString fileName() const { return fileName_; }
    bool isHidden() const { return hidden_; }
    // The caller announces the change.
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isImageMissing() const { return imageMissing_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const QImage& image() const { return image_; }
    float opacity() const { return opacity_; }
    // Limited to [0, 1]; true when it changed. The caller sends the notice.
    bool setOpacity(float opacity);
    ViewProjection plane() const { return plane_; }
    int rotation() const { return rotation_; }
    int flip() const { return flip_; }

    Plane3D corners() const { return corners_; }
    // Kept inside the venue's box by moving the whole quad; false, with nothing
    // changed, for a quad that is no valid quad or equals the present one.
    bool setCorners(const Plane3D& quad);

    RelativePoint position() const { return position_; }
    // The reference point in the venue.
    Point3D positionPoint() const { return pointAt(position_); }
    bool isPositionVisible() const { return positionVisible_; }
    // True when it changed; the caller sends the notice.
    bool setPositionVisible(bool visible);
    // Shows or hides the reference point as an undo step.
    void showPosition(bool visible);
    // Moves the drawing so that its reference point lies at the point.
    bool movePositionTo(const Point3D& point);
    // The point limited to the venue's box first.
    void setPosition(const Point3D& point);
    // The reference point becomes where the point, projected onto the drawing, falls
    // on the image; the drawing stays where it is.
    void setPositionFromPoint(const Point3D& point);
    // The reference point as fractions, each limited to [0, 1]; the drawing stays
    // where it is. True when it changed; the caller sends the notice.
    bool setPositionFraction(const RelativePoint& point);

    RelativePoint rulerStart() const { return rulerStart_; }
    RelativePoint rulerEnd() const { return rulerEnd_; }
    bool isRulerVisible() const { return rulerVisible_; }
    void setRulerPointFromPoint(const Point3D& point, RulerEnd end);
    void setRulerVisible(bool visible);
    // Both ruler ends as fractions, each limited to [0, 1]; the caller sends the notice.
    void setRulerFractions(const RelativePoint& start, const RelativePoint& end);
    float rulerLength() const;
    // Scales the drawing about its reference point so that the ruler has the length.
    bool setRulerLength(float length);

    // In quarter turns counter-clockwise, 0 to 3; the reference point stays in place.
    bool setRotation(int quarterTurns);
    // A Flip mode; the reference point stays in place.
    bool setFlip(int mode);
    // Lays the drawing into another view plane with rotation and flip reset; false,
    // with the new plane kept all the same, when the new quad is refused.
    bool setPlane(const ViewProjection& plane);
    // A Transform command; any other value does nothing.
    void applyTransform(int command);
    // The texts of the rotations 0 to 3.
    static QStringList rotationChoices();

    // The drawing's extent in a 2-D view, kept until its corners change.
    QRectF viewBounds(const ProjectionKey& key) const;

private:
    Point3D pointAt(const RelativePoint& point) const { return corners_.pointAt(point.u, point.v); }
    RelativePoint fractionsOnDrawing(const Point3D& point) const;
    void clearViewCache();
    void turnRelativePoints(int quarterTurns);
    void mirrorRelativePoints(bool horizontal, bool vertical);

    Plane3D corners_;
    bool hidden_ = false;
    QString name_;
    QString fileName_;
    bool imageMissing_ = false;
    int width_ = 0;
    int height_ = 0;
    QImage image_;
    bool positionVisible_ = false;
    RelativePoint position_;
    bool rulerVisible_ = true;
    RelativePoint rulerStart_;
    RelativePoint rulerEnd_;
    float opacity_ = 1.0f;
    ViewProjection plane_ = drawingPlaneXY;
    int rotation_ = 0;
    int flip_ = FlipNone;
    mutable std::map<ProjectionKey, QRectF, ProjectionKeyOrder> viewCache_;
};

// The name a new drawing has.
extern const QString defaultDrawingName;

// A fraction of a drawing's side: limited to [0, 1], and 0 for a value that is no
// number.
float unitFraction(float value);

} // namespace zok
