/*
 * Builds the item's lines, quads, arcs and spheres as flat x, y, z floats in local vectors and
 * draws them with fixed-function OpenGL, so a GL context must be current. The shape helpers only
 * append vertices, and drawVertices then hands a finished vector to GL. Circles, arcs and discs
 * all go through drawArc, while drawTexturedQuad sets up its own arrays because it also needs
 * texture coordinates. Except where drawTexturedQuad sets its own, shapes take the caller's
 * current colour and model-view matrix.
 */
#include "designview/AbstractDesignView.h"
#include "designview/DesignViewItem.h"

#include "designview/TintedTexture.h"

#include "acoustics/calc/SplGridLayout.h"

#include <QColor>

#include <array>
#include <cmath>
#include <vector>

namespace zok {

namespace {

// A full circle is cut into 64 chords of about 5.6 degrees each.
constexpr float arcSegmentAngle = float(2.0 * M_PI / 64.0);
constexpr double degreesPerRadian = 180.0 / M_PI;
constexpr float bevelFraction = 0.1f;
constexpr float bevelShade = 0.8f;
// Each step splits a triangle into four, so three steps give 64 triangles per octant and 512 for
// the sphere.
constexpr int sphereSubdivisions = 3;
// At a repeat factor of 1 this draws four pixels and skips four.
constexpr GLushort dashPattern = 0x0F0F;

void append(std::vector<GLfloat>& vertices, const Point3D& p)
{
    vertices.insert(vertices.end(), {p.x, p.y, p.z});
}

// GL reads the vectors during the draw call itself, so callers may pass locals. When normals are
// given there must be one for each vertex.
void drawVertices(GLenum mode, const std::vector<GLfloat>& vertices, const std::vector<GLfloat>* normals = nullptr)
{
    // Saves the array enables and pointers. Without it the normal array would stay enabled after a
    // sphere, and the next shape would read normals from a vector that no longer exists.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals->data());
    }
    glDrawArrays(mode, 0, GLsizei(vertices.size() / 3));
    glPopClientAttrib();
}

// Splits the quad along its diagonal 1-3 into 0-1-3 and 1-2-3. Both triangles keep the quad's
// winding, so they face the same way.
void appendTriangles(std::vector<GLfloat>& vertices, const Plane3D& quad)
{
    for (int index : {0, 1, 3, 1, 2, 3})
        append(vertices, quad.corner(index));
}

// Depth n yields 4^n triangles, so depth 2 gives 16 triangles or 48 vertices. The midpoints stay
// in the triangle's plane: the shape does not change, it only gets more vertices. A depth of zero
// or less emits the triangle as it is.
void subdivide(std::vector<GLfloat>& vertices, const Point3D& a, const Point3D& b, const Point3D& c, int depth)
{
    if (depth <= 0) {
        append(vertices, a);
        append(vertices, b);
        append(vertices, c);
        return;
    }
    const Point3D ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
    subdivide(vertices, a, ab, ca, depth - 1);
    subdivide(vertices, ab, b, bc, depth - 1);
    subdivide(vertices, ca, bc, c, depth - 1);
    subdivide(vertices, ab, bc, ca, depth - 1);
}

// The triangles of one octant of the unit sphere, its corners pushed out to the
// surface at every step.
void subdivideOnSphere(std::vector<Point3D>& triangles, const Point3D& a, const Point3D& b, const Point3D& c,
                       int depth)
{
    if (depth <= 0) {
        triangles.insert(triangles.end(), {a, b, c});
        return;
    }
    // Normalising the sum gives the same direction as normalising the midpoint, so no halving is
    // needed. The sum cannot be zero, because corners within one octant are at most 90 degrees
    // apart.
    const Point3D ab = (a + b).normalized(), bc = (b + c).normalized(), ca = (c + a).normalized();
    subdivideOnSphere(triangles, a, ab, ca, depth - 1);
    subdivideOnSphere(triangles, ab, b, bc, depth - 1);
    subdivideOnSphere(triangles, ca, bc, c, depth - 1);
    subdivideOnSphere(triangles, ab, bc, ca, depth - 1);
}

} // namespace

void DesignViewItem::drawLine(bool dashed, const Point3D& a, const Point3D& b)
{
    // The line bit covers the stipple switch and pattern, so dashing ends with this line.
    glPushAttrib(GL_LINE_BIT);
    if (dashed) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, dashPattern);
    }
    std::vector<GLfloat> vertices;
    append(vertices, a);
    append(vertices, b);
    drawVertices(GL_LINES, vertices);
    glPopAttrib();
}

void DesignViewItem::drawQuadOutline(const Plane3D& quad, float lineWidth)
{
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(lineWidth);
    std::vector<GLfloat> vertices;
    // GL_LINES takes separate pairs, hence eight vertices; the modulo closes the outline from
    // corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i) {
        append(vertices, quad.corner(i));
        append(vertices, quad.corner((i + 1) % 4));
    }
    drawVertices(GL_LINES, vertices);
    glPopAttrib();
}

void DesignViewItem::fillQuad(const Plane3D& quad)
{
    std::vector<GLfloat> vertices;
    appendTriangles(vertices, quad);
    drawVertices(GL_TRIANGLES, vertices);
}

void DesignViewItem::drawQuad(const Plane3D& quad, bool bevelled)
{
    if (!bevelled) {
        fillQuad(quad);
        return;
    }
    // From each corner, the points a tenth along its two edges and the inner corner
    // they span; the corners themselves are cut off.
    std::array<Point3D, 4> toNext, toPrevious, inner;
    // With corner 0 at (0, 0), corner 1 at (1000, 0) and corner 3 at (0, 500), toNext[0] is (100,
    // 0), toPrevious[0] is (0, 50) and inner[0] is (100, 50). The band is therefore as wide as a
    // tenth of the adjoining edge, not equally wide all round.
    for (int i = 0; i < 4; ++i) {
        const Point3D& c = quad.corner(i);
        const Point3D next = (quad.corner((i + 1) % 4) - c) * bevelFraction;
        const Point3D previous = (quad.corner((i + 3) % 4) - c) * bevelFraction;
        toNext[i] = c + next;
        toPrevious[i] = c + previous;
        inner[i] = c + next + previous;
    }
    // The band along the edge from corner i to corner j starts and ends a tenth short of both
    // corners; the corner triangles below fill the gaps between neighbouring bands.
    const auto band = [&](std::vector<GLfloat>& vertices, int i) {
        const int j = (i + 1) % 4;
        appendTriangles(vertices, Plane3D(toNext[i], toPrevious[j], inner[j], inner[i]));
    };
    std::vector<GLfloat> lit;
    appendTriangles(lit, Plane3D(inner[0], inner[1], inner[2], inner[3]));
    band(lit, 0);
    std::vector<GLfloat> shaded;
    for (int i = 1; i < 4; ++i)
        band(shaded, i);
    // One triangle per corner joins two bands. All four are shaded, including the two at the ends
    // of the lit edge.
    for (int i = 0; i < 4; ++i) {
        append(shaded, toPrevious[i]);
        append(shaded, toNext[i]);
        append(shaded, inner[i]);
    }

    // The caller's colour is known only to GL, so it is read back, darkened for the second batch
    // and put back by hand at the end. Alpha is left alone, so the border is as opaque as the
    // middle.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    drawVertices(GL_TRIANGLES, lit);
    glColor4f(colour[0] * bevelShade, colour[1] * bevelShade, colour[2] * bevelShade, colour[3]);
    drawVertices(GL_TRIANGLES, shaded);
    glColor4fv(colour);
}

void DesignViewItem::drawSubdividedTriangle(const Point3D& a, const Point3D& b, const Point3D& c, int depth)
{
    std::vector<GLfloat> vertices;
    subdivide(vertices, a, b, c, depth);
    drawVertices(GL_TRIANGLES, vertices);
}

void DesignViewItem::drawArc(bool filled, int lineWidth, float radius, float startAngle, float sweep,
                             const Point3D& centre, const Point3D& normal)
{
    // Rounds to the nearest whole number of chords: a full circle gives 64, a quarter 16. At least
    // one is kept, so that the division for the step is defined.
    const int segments = std::max(1, int(std::floor(sweep / arcSegmentAngle + 0.5f)));
    // Dividing the sweep again by the rounded count makes the last point land on the arc's end.
    const float step = sweep / float(segments);
    const float c = std::cos(step), s = std::sin(step);
    std::vector<GLfloat> vertices;
    // A triangle fan needs its hub first, here the origin of the local coordinates in which the
    // arc is built.
    if (filled)
        append(vertices, Point3D());
    Point3D p = startAngle == 0.0f ? Point3D(radius, 0.0f, 0.0f)
                                   : Point3D(radius * std::cos(startAngle), radius * std::sin(startAngle), 0.0f);
    // Each point is the previous one turned by one step, so sine and cosine are computed just
    // once. The loop includes the last index because n chords need n + 1 points; for a full circle
    // the last point closes the strip.
    for (int i = 0; i <= segments; ++i) {
        append(vertices, p);
        p = Point3D(p.x * c - p.y * s, p.y * c + p.x * s, 0.0f);
    }

    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    // Turns the local z axis onto the normal. GL applies the later rotation first: the arc is
    // tilted about y, then swung about z to the normal's heading. The normal (1, 0, 0) gives a
    // tilt of 90 and a swing of 0 degrees. Only ratios enter, so the normal need not have unit
    // length. Angle 0 starts on local x, which points down the z axis when the normal is
    // horizontal.
    if (normal.lengthSquared() != 0.0f) {
        glRotated(std::atan2(normal.y, normal.x) * degreesPerRadian, 0.0, 0.0, 1.0);
        glRotated(90.0 - std::atan2(normal.z, std::hypot(normal.x, normal.y)) * degreesPerRadian, 0.0, 1.0, 0.0);
    }
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(GLfloat(lineWidth));
    drawVertices(filled ? GL_TRIANGLE_FAN : GL_LINE_STRIP, vertices);
    glPopAttrib();
    glPopMatrix();
}

void DesignViewItem::drawCircle(int lineWidth, float radius, const Point3D& centre, const Point3D& normal)
{
    drawArc(false, lineWidth, radius, 0.0f, float(2.0 * M_PI), centre, normal);
}

void DesignViewItem::drawCircleArc(int lineWidth, float radius, float startAngle, float sweep, const Point3D& centre,
                                   const Point3D& normal)
{
    drawArc(false, lineWidth, radius, startAngle, sweep, centre, normal);
}

void DesignViewItem::fillCircle(float radius, const Point3D& centre, const Point3D& normal)
{
    drawArc(true, 1, radius, 0.0f, float(2.0 * M_PI), centre, normal);
}

void DesignViewItem::drawSphere(const Point3D& centre, bool filled, float radius)
{
    const Point3D px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    // The corners of each face run counter-clockwise seen from outside, and the subdivision keeps
    // that order.
    const std::array<std::array<Point3D, 3>, 8> faces = {{{px, py, pz}, {py, nx, pz}, {nx, ny, pz}, {ny, px, pz},
                                                          {py, px, nz}, {nx, py, nz}, {ny, nx, nz}, {px, ny, nz}}};
    std::vector<Point3D> triangles;
    for (const auto& face : faces)
        subdivideOnSphere(triangles, face[0], face[1], face[2], sphereSubdivisions);

    std::vector<GLfloat> vertices, normals;
    // A point on the unit sphere is also its own outward normal, so the radius scales the position
    // only.
    const auto add = [&](const Point3D& unit) {
        append(vertices, centre + unit * radius);
        append(normals, unit);
    };
    if (filled) {
        for (const Point3D& unit : triangles)
            add(unit);
        drawVertices(GL_TRIANGLES, vertices, &normals);
        return;
    }
    // Each triangle becomes its own strip of four points, the first repeated to close it.
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        vertices.clear();
        normals.clear();
        for (std::size_t k : {i, i + 1, i + 2, i})
            add(triangles[k]);
        drawVertices(GL_LINE_STRIP, vertices, &normals);
    }
}

Plane3D DesignViewItem::textureCoordinateQuad(const Plane3D& quad)
{
    return quadTextureCoordinates(quad);
}

void DesignViewItem::drawTexturedQuad(const Plane3D& quad, const Plane3D& textureCoordinates, GLuint texture,
                                      float opacity, const QColor& tint)
{
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    // The opacity enters through the alpha of the current colour; the tint is handed to the
    // texture environment separately.
    glColor4f(0.0f, 0.0f, 0.0f, opacity);

    applyTintedTextureEnvironment(tint);

    glBindTexture(GL_TEXTURE_2D, texture);
    // The parameter belongs to the bound texture object, so it has to be set after the bind.
    if (view_->anisotropicSupported())
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, view_->maxAnisotropy());

    std::vector<GLfloat> vertices, coordinates;
    // Positions and coordinates must use the same corner order, or the picture would be torn along
    // the diagonal. Only x and y of the coordinate quad are used, as s and t.
    for (int index : {0, 1, 3, 1, 2, 3}) {
        append(vertices, quad.corner(index));
        coordinates.insert(coordinates.end(),
                           {textureCoordinates.corner(index).x, textureCoordinates.corner(index).y});
    }
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glPopClientAttrib();

    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

} // namespace zok
