/*
 * Checks the services a DesignViewItem offers its subclasses: lock state, working plane, picking
 * of thin segments and drawing. A ProbeItem added to a TestDesignView makes them callable. The
 * drawing helpers are checked by counting the primitives OpenGL reports in feedback mode, and the
 * textured quad by the colour of a pixel in a real frame. Picking and feedback need the view shown
 * and a frame drawn first, since they use its camera and GL context.
 */
#include "DesignViewTestSupport.h"

#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/SplPosition.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace zok;
using namespace zok::testing;

// Half the side of a working plane: each plane reaches this far from its centre in both
// directions.
constexpr float E = 1e6f;
constexpr float halfPi = 1.5707964f;

void expectCorners(const Plane3D& actual, const Plane3D& expected, const std::string& what)
{
    // Corners are compared index by index, so their order counts as well as their place. Near 1e6
    // neighbouring floats are 0.0625 apart, hence a tolerance and not equality.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual.corner(i).x, expected.corner(i).x, 0.5f) << what << " corner " << i;
        EXPECT_NEAR(actual.corner(i).y, expected.corner(i).y, 0.5f) << what << " corner " << i;
        EXPECT_NEAR(actual.corner(i).z, expected.corner(i).z, 0.5f) << what << " corner " << i;
    }
}

// What the GL drew in feedback mode: line segments and triangles, with the colours
// of the triangles' first vertices.
struct Feedback
{
    int lines = 0;
    int polygons = 0;
    std::map<int, int> polygonsByRed;
};

// Runs draw in feedback mode, where OpenGL writes the transformed primitives to a buffer instead
// of the screen, and counts what is found there. Only what survives clipping is reported, so the
// shapes have to lie inside the camera's view.
template <typename Draw>
Feedback feedbackOf(TestDesignView& view, Draw draw)
{
    view.makeCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(view.camera().projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view.camera().modelView.data());
    std::vector<GLfloat> buffer(1 << 20);
    // The buffer must be set before the mode is entered; OpenGL raises an error otherwise.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer was too small. In that case the check fails and the loop below does not run.
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GT(size, 0) << "the feedback buffer holds it all";
    // In RGBA mode a vertex is x, y, z and four colour values.
    constexpr int vertex = 7;
    Feedback result;
    for (GLint i = 0; i < size;) {
        const auto token = GLint(buffer[i++]);
        // A reset token marks a line segment at which the stipple pattern starts again. It counts
        // as a segment like the others and is followed by two vertices.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++result.lines;
            i += 2 * vertex;
        } else if (token == GL_POLYGON_TOKEN) {
            const auto count = GLint(buffer[i++]);
            ++result.polygons;
            // Here i is at the first vertex, so i + 3 is its red value after x, y and z.
            // Hundredths make a usable map key: 0.8 becomes 80.
            ++result.polygonsByRed[int(std::lround(buffer[i + 3] * 100.0f))];
            i += count * vertex;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN
                   || token == GL_COPY_PIXEL_TOKEN) {
            i += vertex;
        } else {
            ++i;
        }
    }
    return result;
}

class DesignViewItemTest : public ::testing::Test
{
protected:
    DesignViewItemTest() : probe(new ProbeItem(&view, "probe", nullptr)) { view.addItem(probe); }

    TestDesignView view;
    ProbeItem* probe;
};

TEST_F(DesignViewItemTest, LockComesFromTheViewOrTheNodeTree)
{
    EXPECT_FALSE(probe->isLocked()) << "no node";
    view.movementLocked = true;
    EXPECT_TRUE(probe->isLocked());
    view.movementLocked = false;

    LineArray array;
    auto* module = new LineArrayItem(&array, QStringLiteral("demo"));
    probe->node = module;
    EXPECT_FALSE(probe->isLocked());
    array.setMovementLocked(true);
    EXPECT_TRUE(probe->isLocked());
    // The lock is found through the parent array, while the module's own flag stays off.
    EXPECT_FALSE(module->isMovementLocked());
    array.setMovementLocked(false);
    module->setMovementLocked(true);
    EXPECT_TRUE(probe->isLocked());
    // Cleared before the delete so that the probe does not keep a dangling node.
    probe->node = nullptr;
    delete module;
}

TEST_F(DesignViewItemTest, WorkingPlaneOfEachMode)
{
    const Point3D p(1200, -3400, 560);
    // Top and free views work on z = 0, whatever the height of p.
    const Plane3D floor({-E, E, 0}, {-E, -E, 0}, {E, -E, 0}, {E, E, 0});
    view.setViewMode(ViewMode::Top);
    expectCorners(probe->workingPlane(p), floor, "top");
    view.setViewMode(ViewMode::Free);
    expectCorners(probe->workingPlane(p), floor, "free");
    view.setViewMode(ViewMode::Front);
    expectCorners(probe->workingPlane(p), Plane3D({p.x, E, E}, {p.x, E, -E}, {p.x, -E, -E}, {p.x, -E, E}), "front");
    view.setViewMode(ViewMode::Side);
    expectCorners(probe->workingPlane(p), Plane3D({E, p.y, E}, {E, p.y, -E}, {-E, p.y, -E}, {-E, p.y, E}), "side");

    Model model;
    model.venue()->splPosition()->setPosition(Point3D(0, 0, 0), 0.5f);
    view.model = &model;
    view.setViewMode(ViewMode::Slice);
    // The marker's angle of 0.5 must have no effect while venueView is off, so the slice runs
    // along x.
    const Plane3D alongX({p.x + E, p.y, E}, {p.x + E, p.y, -E}, {p.x - E, p.y, -E}, {p.x - E, p.y, E});
    expectCorners(probe->workingPlane(p), alongX, "slice of a view that shows no venue");

    view.venueView = true;
    // The half side of 1e6 turned by 0.5 radians: about 877583 along x and 479426 along y.
    const float c = E * std::cos(0.5f), s = E * std::sin(0.5f);
    expectCorners(probe->workingPlane(p),
                  Plane3D({p.x + c, p.y + s, E}, {p.x + c, p.y + s, -E}, {p.x - c, p.y - s, -E},
                          {p.x - c, p.y - s, E}),
                  "slice at 0.5");
    // The last angle is about 7.9e-6 radians off the right angle. Unsnapped, that would be some 8
    // mm at the corners, well over the tolerance of 0.5.
    for (float angle : {halfPi, -halfPi, halfPi * (1.0f - 5e-6f)}) {
        model.venue()->splPosition()->setPosition(Point3D(0, 0, 0), angle);
        const float v = std::copysign(E, angle);
        // For the negative angle v turns both y and z round. That is the same rectangle with its
        // corners two places further on, so it still faces the same way.
        const Plane3D acrossY({p.x, p.y + v, v}, {p.x, p.y + v, -v}, {p.x, p.y - v, -v}, {p.x, p.y - v, v});
        const Plane3D plane = probe->workingPlane(p);
        expectCorners(plane, acrossY, "slice at a right angle");
        EXPECT_EQ(plane.corner(0).x, p.x) << "exactly along y";
    }
}

TEST_F(DesignViewItemTest, ThinSegmentsArePickedWithinFivePixels)
{
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    view.frame();
    const Line3D segment(Point3D(-5000, 0, 0), Point3D(5000, 0, 0));
    const Point3D onLine = probe->projectPoint(Point3D(1000, 0, 0));
    Point3D point;
    float distance = 0.0f;
    // Picked at the pixels nearest to the points: a truncated coordinate just below a
    // whole pixel would move a pick by a pixel, onto the band's edge.
    const auto pickRay = [&](const Point3D& window, float dy) {
        return view.pickRay(int(std::lround(window.x)), int(std::lround(window.y + dy)));
    };
    // Picks dy pixels above or below the segment, which runs level across the top view.
    const auto picks = [&](float dy) { return probe->hitTestSegment(segment, pickRay(onLine, dy), &point, &distance); };
    EXPECT_TRUE(picks(0));
    EXPECT_NEAR(point.x, 1000.0f, 30.0f);
    EXPECT_GT(distance, 0.0f);
    EXPECT_TRUE(picks(4));
    EXPECT_TRUE(picks(-4));
    // Four pixels hit and six miss. Five itself is left out, because rounding to whole pixels
    // could tip it either way.
    EXPECT_FALSE(picks(6));
    EXPECT_FALSE(picks(-6));

    view.setViewMode(ViewMode::Free);
    view.eye = Point3D(0, -20000, 8000);
    view.frame();
    const Point3D start(2000, 0, 0);
    // Half the viewing distance behind the eye, so the segment starts in view and ends behind the
    // camera, where projecting its end gives no usable window position.
    const Point3D behind = view.eye + (view.eye - view.target) * 0.5f;
    const Point3D visible = start + (behind - start) * 0.3f;
    const Point3D window = probe->projectPoint(visible);
    // A depth between 0 and 1 lies between the near and far planes, so the point picked next can
    // really be seen.
    ASSERT_GT(window.z, 0.0f);
    ASSERT_LT(window.z, 1.0f);
    EXPECT_TRUE(probe->hitTestSegment(Line3D(start, behind), pickRay(window, 0.0f), &point, &distance));
    EXPECT_LT((point - visible).length(), 500.0f) << "a segment seen nearly end-on meets the band steeply";
}

TEST_F(DesignViewItemTest, ArcsCirclesSpheresAndBevelsDrawTheirPieces)
{
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    view.frame();
    const float step = float(2.0 * M_PI / 64.0);
    const Point3D centre(0, 0, 0), up(0, 0, 1);
    // A full circle has 64 pieces, and an arc takes its sweep divided by one piece's angle,
    // rounded: 2.6 gives 3 and 2.4 gives 2. The sweep of 0.45 pieces would round to none but still
    // draws one.
    const std::vector<std::pair<float, int>> arcs = {
        {float(2.0 * M_PI), 64}, {float(M_PI), 32}, {0.9f * step / 2.0f, 1}, {2.6f * step, 3}, {2.4f * step, 2}};
    for (const auto& [sweep, segments] : arcs) {
        const Feedback drawn = feedbackOf(view, [&] { probe->drawCircleArc(1, 4000, 0.3f, sweep, centre, up); });
        EXPECT_EQ(drawn.lines, segments) << "sweep " << sweep;
    }
    EXPECT_EQ(feedbackOf(view, [&] { probe->fillCircle(3000, centre, Point3D(1, 1, 1)); }).polygons, 64);
    EXPECT_EQ(feedbackOf(view, [&] { probe->drawCircle(1, 3000, centre, Point3D()); }).lines, 64);

    EXPECT_EQ(feedbackOf(view, [&] { probe->drawSphere(centre, true, 3000); }).polygons, 8 * 64);
    // The wire sphere draws three edges for each of its 512 triangles, shared edges included,
    // which makes 1536.
    EXPECT_EQ(feedbackOf(view, [&] { probe->drawSphere(centre, false, 3000); }).lines, 8 * 64 * 3);

    const Plane3D quad({-4000, 3000, 0}, {4000, 3000, 0}, {4000, -3000, 0}, {-4000, -3000, 0});
    const Feedback bevelled = feedbackOf(view, [&] {
        glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
        probe->drawQuad(quad, true);
    });
    // With red at 1.0, four triangles keep the full colour and ten are drawn at 80 percent of it.
    EXPECT_EQ(bevelled.polygonsByRed, (std::map<int, int>{{80, 10}, {100, 4}}));
    EXPECT_EQ(feedbackOf(view, [&] { probe->drawQuad(quad, false); }).polygons, 2);
    // Each level splits a triangle into four, so two levels give 4 * 4 = 16.
    EXPECT_EQ(feedbackOf(view, [&] { probe->drawSubdividedTriangle(quad.corner(0), quad.corner(1), quad.corner(2), 2); })
                  .polygons,
              16);
    EXPECT_EQ(feedbackOf(view, [&] { probe->drawQuadOutline(quad, 2.0f); }).lines, 4);
}

TEST_F(DesignViewItemTest, TexturedQuadMixesTheTintIntoTheTexture)
{
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(Qt::white);
    GLuint texture = 0;
    float opacity = 1.0f;
    // Runs while the view paints, when the GL context that textures need is current. opacity is
    // captured by reference, so changing it later affects the next frame.
    probe->draw = [&](ProbeItem& item) {
        texture = item.view()->textureForImage(&white);
        item.drawTexturedQuad(Plane3D({-5000, 5000, 0}, {5000, 5000, 0}, {5000, -5000, 0}, {-5000, -5000, 0}),
                              Plane3D({0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}), texture, opacity,
                              QColor(255, 0, 0, 128));
        item.releaseTexture(texture);
    };
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    const QRgb tinted = view.frame().pixel(400, 300);
    // The tint's alpha is 128 / 255, about half: red stays at 255, and green and blue fall from
    // 255 to about 127.
    EXPECT_TRUE(colourNear(tinted, QColor(255, 127, 127), 3)) << QColor(tinted).name().toStdString();
    opacity = 0.5f;
    const QRgb faded = view.frame().pixel(400, 300);
    // At half opacity the background of 230 shows through: (255 + 230) / 2 is about 242 and (127 +
    // 230) / 2 about 179.
    EXPECT_TRUE(colourNear(faded, QColor(242, 179, 179), 4)) << QColor(faded).name().toStdString();
    // Each of the two frames took the texture once and released it once, so no reference may be
    // left.
    EXPECT_EQ(view.textureReferences(texture), 0);
}

} // namespace
