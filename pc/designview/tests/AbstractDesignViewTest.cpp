/*
 * Runs a design view through its modes, camera matrices, point conversion, picking, paint order,
 * item ownership and texture counting, with probe items in place of real ones. The probes write
 * mode changes, paints and overlays into one log shared through the fixture, and tests compare it
 * with the exact sequence they expect. Expected matrices are built here from the plain formulas
 * and compared with the view's camera. Tests that paint show the view first, then clear the log so
 * that calls made during setup don't count.
 */
#include "DesignViewTestSupport.h"

#include "testing/TestSupport.h"

#include <QImage>
#include <QOpenGLContext>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace zok;
using namespace zok::testing;

using Log = std::vector<std::string>;

// Distance from the origin to the eye in the fixed-direction modes. It lies between the near plane
// at 1000 and the far plane at 1e6, so the origin is within the visible depth.
constexpr double D = 500000.0;

Matrix perspective(double fovy, double aspect, double nearZ, double farZ)
{
    // Half of fovy, turned from degrees to radians: 45 gives 22.5 degrees, so f is about 2.414,
    // and with an aspect of 800/600 m[0] is about 1.811.
    const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    Matrix m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farZ + nearZ) / (nearZ - farZ);
    m[11] = -1.0;
    m[14] = 2.0 * farZ * nearZ / (nearZ - farZ);
    return m;
}

// Column-major like OpenGL, so elements 12 to 14 hold the translation. The rectangle's y is taken
// as the bottom edge and y + height as the top, the reverse of Qt's screen convention. An x range
// of -12000 to 12000 gives m[0] = 2/24000 and m[12] = 0.
Matrix ortho(const QRectF& r, double nearZ, double farZ)
{
    const double l = r.x(), rt = r.x() + r.width(), b = r.y(), t = r.y() + r.height();
    Matrix m = identity();
    m[0] = 2.0 / (rt - l);
    m[5] = 2.0 / (t - b);
    m[10] = -2.0 / (farZ - nearZ);
    m[12] = -(rt + l) / (rt - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

bool allFinite(const std::array<GLdouble, 16>& m)
{
    return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

class AbstractDesignViewTest : public ::testing::Test
{
protected:
    // The view owns the item from here on and deletes it in removeItem() or clearItems(). Call
    // order matters to the tests, as picking prefers later items among equals.
    ProbeItem* addProbe(const std::string& name)
    {
        auto* item = new ProbeItem(&view, name, &log);
        view.addItem(item);
        return item;
    }

    TestDesignView view;
    Log log;
};

TEST_F(AbstractDesignViewTest, FrameClearsToTheThemeColourAndModesTellTheItemsOnce)
{
    addProbe("a");
    addProbe("b");
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    // The caller owns the returned pixmap, so the unique_ptr has to free it.
    const std::unique_ptr<QPixmap> grabbed(view.grabPixmap());
    const QImage image = grabbed->toImage();
    ASSERT_EQ(image.size(), QSize(800, 600));
    for (const QPoint& p : {QPoint(0, 0), QPoint(400, 300), QPoint(799, 599)})
        EXPECT_EQ(QColor(image.pixel(p)), QColor(230, 230, 230)) << p.x() << "," << p.y();

    log.clear();
    const int painted = view.paintEvents;
    // 7 is no known mode and ends up as Free. The view was in Top, so this is a change: the call
    // returns true and both items are told once, in the order they were added.
    EXPECT_TRUE(view.setViewMode(7));
    EXPECT_EQ(view.viewMode(), ViewMode::Free);
    EXPECT_EQ(log, (Log{"mode a", "mode b"}));
    ASSERT_TRUE(runEventLoopUntil([&] { return view.paintEvents > painted; }, 2000)) << "a change repaints";

    log.clear();
    const int repainted = view.paintEvents;
    // Free is already set and -1 brings no change either, so neither call may return true, tell an
    // item or cause a repaint within the 100 ms.
    EXPECT_FALSE(view.setViewMode(ViewMode::Free));
    EXPECT_FALSE(view.setViewMode(-1));
    runEventLoopFor(100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view.paintEvents, repainted);
}

TEST_F(AbstractDesignViewTest, EachModeAimsItsMatricesFromTheCameraWithoutAFrame)
{
    view.resize(800, 600);
    view.rect = QRectF(-12000, -9000, 24000, 18000);
    // A reference, so the result of each aimCamera() below shows up in it without fetching the
    // camera again.
    const DesignViewCamera& camera = view.camera();

    view.setViewMode(ViewMode::Free);
    view.eye = Point3D(0, -20000, 8000);
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.projection, perspective(45.0, 800.0 / 600.0, 1000.0, 1e8));
    EXPECT_EQ(camera.viewport, (std::array<GLint, 4>{0, 0, 800, 600}));

    view.setViewMode(ViewMode::Top);
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.projection, ortho(view.rect, 1000.0, 1e6));
    expectMatrixNear(camera.modelView, translation(0, 0, -D));

    view.setViewMode(ViewMode::Front);
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.modelView,
                     multiply(multiply(rotation(-90, 1, 0, 0), rotation(-90, 0, 0, 1)), translation(-D, 0, 0)));

    view.setViewMode(ViewMode::Side);
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.modelView, multiply(rotation(-90, 1, 0, 0), translation(0, D, 0)));

    // The slice angle enters with its sign turned: 0.4 gives a = -0.4. The offset is then about
    // (-194709, 460530), still D long. At angle 0 these matrices would reduce to those of Side.
    const double a = -0.4;
    const Matrix turned = multiply(rotation(-90, 1, 0, 0), rotation(a * 180.0 / M_PI, 0, 0, 1));
    const Matrix offset = multiply(translation(0, std::cos(a) * D, 0), translation(std::sin(a) * D, 0, 0));
    view.setViewMode(ViewMode::Slice);
    view.setSlice(0.4f, Point3D(3000, -2000, 0));
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.modelView, multiply(turned, offset));
    // In preview the slice's point moves the scene too: its negative, (-3000, 2000, 0), goes
    // between the turn and the offset. The check just before shows that the point has no effect
    // outside preview.
    view.preview = true;
    ASSERT_TRUE(view.aimCamera());
    expectMatrixNear(camera.modelView, multiply(multiply(turned, translation(-3000, 2000, 0)), offset));
}

TEST_F(AbstractDesignViewTest, WindowAndWorldConvertBothWays)
{
    ProbeItem* probe = addProbe("p");
    // With no matrices yet, unprojecting yields the default point. Projecting gives zero before y
    // is counted from the top, so y comes out as 600 - 0.
    EXPECT_EQ(view.unprojectWindowPoint(Point3D(400, 300, 0.5f)), Point3D()) << "before the first aim";
    view.resize(800, 600);
    EXPECT_EQ(probe->projectPoint(Point3D(100, 200, 300)), Point3D(0, 600, 0));

    view.showAndWait();
    for (int mode : {ViewMode::Free, ViewMode::Top, ViewMode::Side, ViewMode::Slice}) {
        view.setViewMode(mode);
        view.setSlice(0.7f, Point3D(1000, 500, 0));
        // Aims the camera for the mode and slice just set, because both conversions work with the
        // camera's current matrices.
        view.frame();
        for (const Point3D& world : {Point3D(0, 0, 0), Point3D(2500, -1800, 1200), Point3D(-6000, 3000, 400)}) {
            const Point3D window = probe->projectPoint(world);
            const Point3D back = probe->unprojectPoint(window);
            EXPECT_NEAR(back.x, world.x, 1.0f) << "mode " << mode;
            EXPECT_NEAR(back.y, world.y, 1.0f) << "mode " << mode;
            EXPECT_NEAR(back.z, world.z, 1.0f) << "mode " << mode;
        }
    }
    view.setViewMode(ViewMode::Top);
    view.frame();
    EXPECT_LT(probe->projectPoint(Point3D(0, 5000, 0)).y, probe->projectPoint(Point3D(0, -5000, 0)).y)
        << "window y counts from the top";
    const Line3D ray = view.pickRay(400, 300);
    // Seen straight down from z = 500000, the ray starts on the near plane at 499000 and ends on
    // the far plane at -500000.
    EXPECT_NEAR(ray.start.z, D - 1000.0, 1.0);
    EXPECT_NEAR(ray.end.z, D - 1e6, 1.0);
}

TEST_F(AbstractDesignViewTest, ASizeOrWindowWithoutAFiniteProjectionKeepsTheLastAndDrawsNothing)
{
    addProbe("p");
    EXPECT_FALSE(view.setUpProjection(800, 0)) << "before it is shown";
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    // A copy, not a reference, so it remains the last good projection to compare with whatever the
    // camera does later.
    const std::array<GLdouble, 16> projection = view.camera().projection;
    ASSERT_TRUE(allFinite(projection));

    view.makeCurrent();
    view.resizeGL(800, 0);
    log.clear();
    // Qt sends no paint event to a widget without area, so paintScene() is called directly, with
    // the context made current by hand.
    view.resize(800, 0);
    view.makeCurrent();
    view.paintScene();
    EXPECT_EQ(view.camera().projection, projection);
    EXPECT_TRUE(log.empty());

    view.resize(800, 600);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each rectangle breaks the formulas in ortho(): zero width gives 2/0, NaN spreads to every
    // term that uses it, and infinite width gives infinity over infinity in m[12], although m[0]
    // is a finite 0.
    for (const QRectF& bad : {QRectF(0, 0, 0, 100), QRectF(nan, 0, 100, 100), QRectF(0, 0, std::numeric_limits<double>::infinity(), 100)}) {
        view.rect = bad;
        view.frame();
        EXPECT_EQ(view.camera().projection, projection);
        EXPECT_TRUE(log.empty());
    }
}

// One row of the picking table. Items are added in the listed order; expected is an index into
// them, or -1 when no item may be picked.
struct PickCase
{
    const char* what;
    // Per item: hits, distance, ignores picking, window hit.
    std::vector<std::tuple<bool, float, bool, bool>> items;
    int expected;
};

TEST_F(AbstractDesignViewTest, PickingTakesTheNearestLaterHitAndWindowHitsWin)
{
    view.setViewMode(ViewMode::Top);
    view.showAndWait();
    // Ignoring picking shuts out just the 3-D test. In the fourth case the item at index 1 ignores
    // picking, yet its window hit wins over 3-D hits at distances 1 and 0.5.
    const std::vector<PickCase> cases = {
        {"equal distances give the later item", {{true, 5, false, false}, {true, 5, false, false}}, 1},
        {"the nearer one wins", {{true, 3, false, false}, {true, 5, false, false}}, 0},
        {"an item ignoring picking is not tested", {{true, 5, false, false}, {true, 1, true, false}}, 0},
        {"a window hit beats every 3-D hit",
         {{true, 1, false, false}, {false, 0, true, true}, {true, 0.5f, false, false}},
         1},
        {"the later of two window hits", {{false, 0, true, true}, {true, 1, false, false}, {false, 0, false, true}}, 2},
        {"nothing hit", {{false, 0, false, false}, {true, 1, true, false}}, -1},
    };
    for (const PickCase& c : cases) {
        // Deletes the probes of the previous case, so their pointers have to be gathered afresh
        // for each case.
        view.clearItems();
        std::vector<ProbeItem*> probes;
        for (const auto& [hits, distance, ignores, window] : c.items) {
            ProbeItem* probe = addProbe("p");
            probe->hits = hits;
            probe->hitDistance = distance;
            probe->hitPoint = Point3D(distance, 2 * distance, 0);
            probe->ignorePicking = ignores;
            probe->windowHit = window;
            probes.push_back(probe);
        }
        Line3D hit;
        DesignViewItem* picked = view.itemAt(400, 300, hit);
        const Line3D ray = view.pickRay(400, 300);
        EXPECT_EQ(picked, c.expected < 0 ? nullptr : probes[c.expected]) << c.what;
        EXPECT_EQ(hit.start, ray.start) << c.what;
        // A 3-D hit counts when the item doesn't ignore picking. With none, as in the last case,
        // the returned line must be the whole pick ray.
        const bool threeDHit = std::any_of(c.items.begin(), c.items.end(), [](const auto& item) {
            return std::get<0>(item) && !std::get<2>(item);
        });
        if (!threeDHit) {
            EXPECT_EQ(hit.end, ray.end) << c.what;
        }
    }
    view.clearItems();
    ProbeItem* far = addProbe("far");
    far->hits = true;
    far->hitDistance = 9;
    // The hit line ends at the point the item reports, which here has nothing to do with its
    // distance of 9 or the pixel asked for.
    far->hitPoint = Point3D(1, 2, 3);
    Line3D hit;
    EXPECT_EQ(view.itemAt(10, 20, hit), far);
    EXPECT_EQ(hit.end, Point3D(1, 2, 3));
}

// Opaque items come first in rising depth, then transparent ones in rising depth, so deep at 2 is
// painted before glassFar at 0. Overlays follow all paints in rising order of their own value,
// from -1 for deep to 2 for glassNear.
TEST_F(AbstractDesignViewTest, PaintOrderSortsOpaqueFirstByDepthOnACopy)
{
    ProbeItem* glassNear = addProbe("glass-1");
    glassNear->transparent = true;
    glassNear->depth = 1;
    addProbe("plain");
    ProbeItem* deep = addProbe("deep-2");
    deep->depth = 2;
    ProbeItem* glassFar = addProbe("glass-0");
    glassFar->transparent = true;
    glassFar->depth = 0;
    ProbeItem* shallow = addProbe("shallow-1");
    shallow->depth = 1;
    ProbeItem* twin = addProbe("twin-1");
    twin->depth = 1;
    glassNear->overlay = 2;
    deep->overlay = -1;

    view.arrange = [&](std::vector<DesignViewItem*>& items) {
        // The hook runs on every frame and shallow must be found each time, since erasing the end
        // iterator is undefined. On the view's own list it would be gone after the first frame.
        items.erase(std::find(items.begin(), items.end(), shallow));
    };
    view.showAndWait();
    log.clear();
    view.frame();
    // Six items less the erased one make five paints, so the overlays begin at index 5.
    const Log painted(log.begin(), log.begin() + 5);
    EXPECT_EQ(painted, (Log{"paint plain", "paint twin-1", "paint deep-2", "paint glass-0", "paint glass-1"}));
    EXPECT_EQ(log[5], "overlay deep-2");
    EXPECT_EQ(log.back(), "overlay glass-1");
    EXPECT_EQ(view.items().size(), 6u) << "the hook works on a copy";
    EXPECT_EQ(view.items()[4], shallow);
}

TEST_F(AbstractDesignViewTest, ArrayCoverageGoesInFrontOfTheFirstZoneCoverage)
{
    ProbeItem* other = addProbe("other");
    ProbeItem* lone = new ProbeItem(&view, "array", &log);
    // The role has to be set before addItem(), which chooses the place by it; addProbe() adds at
    // once, too early for that. With no zone in the view yet, lone goes to the end.
    lone->role = DesignViewItem::ArrayCoverage;
    view.addItem(lone);
    ProbeItem* zone = new ProbeItem(&view, "zone", &log);
    zone->role = DesignViewItem::ZoneCoverage;
    view.addItem(zone);
    ProbeItem* array = new ProbeItem(&view, "array", &log);
    array->role = DesignViewItem::ArrayCoverage;
    view.addItem(array);
    ProbeItem* last = addProbe("last");
    EXPECT_EQ(view.items(), (std::vector<DesignViewItem*>{other, lone, array, zone, last}));

    int destroyed = 0;
    for (DesignViewItem* item : view.items())
        QObject::connect(item, &QObject::destroyed, [&] { ++destroyed; });
    // Lives on the stack and is never added, so removeItem() must leave it alone: deleting it
    // would be undefined behaviour.
    ProbeItem stranger(&view, "stranger", &log);
    view.removeItem(&stranger);
    EXPECT_EQ(view.items().size(), 5u);
    view.removeItem(zone);
    EXPECT_EQ(destroyed, 1);
    view.clearItems();
    // One from removeItem() and the four that were left.
    EXPECT_EQ(destroyed, 5);
    EXPECT_TRUE(view.items().empty());
}

TEST_F(AbstractDesignViewTest, TexturesAreSharedPerImageObjectAndCounted)
{
    ProbeItem* probe = addProbe("p");
    view.showAndWait();
    // The texture calls and glIsTexture() below need a current OpenGL context.
    view.makeCurrent();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // Shares its pixel data with image through Qt's implicit sharing but is an object of its own,
    // and the object decides which texture is returned.
    const QImage twin = image;

    // Every successful call takes one reference and needs its own releaseTexture(); the OpenGL
    // texture is deleted with the last one.
    const GLuint id = view.textureForImage(&image);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(view.textureForImage(&image), id);
    EXPECT_EQ(view.textureReferences(id), 2);
    const GLuint twinId = view.textureForImage(&twin);
    EXPECT_NE(twinId, id) << "equal pixels, another object";

    // The sum is larger than both ids in use, so it names an unknown texture, and releasing it
    // must leave the counts alone.
    probe->releaseTexture(id + twinId + 100);
    EXPECT_EQ(view.textureReferences(id), 2);
    probe->releaseTexture(id);
    EXPECT_EQ(view.textureReferences(id), 1);
    EXPECT_TRUE(glIsTexture(id));
    probe->releaseTexture(id);
    EXPECT_EQ(view.textureReferences(id), 0);
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(view.textureReferences(twinId), 1);

    const GLuint again = view.textureForImage(&image);
    EXPECT_EQ(view.textureReferences(again), 1) << "a fresh texture";

    // A null image gets 0, a name OpenGL never hands out for a texture, so it can mean "none" and
    // has no count.
    const QImage none;
    EXPECT_EQ(view.textureForImage(&none), 0u);
    EXPECT_EQ(view.textureReferences(0), 0);
}

} // namespace
