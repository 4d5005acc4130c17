/*
 * Sets up a product library, a document with a floor and a calculation thread, and offers the
 * tests two ways to look at an array: an item in a view that is not shown, or the main window. The
 * products are installed before the model is made, and arrays are added by the tests afterwards.
 * Items, views and window are given plain pointers to the model, the arrays and the thread, so the
 * order in which TearDown lets go of them matters.
 */
#include "LineArrayItemFixture.h"

#include "core/SelectionManager.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <cmath>

namespace zok::testing {

namespace {

QuadSurface* addSurface(Venue& venue, const Plane3D& corners, const char* name)
{
    auto* surface = new QuadSurface();
    surface->setCorners(corners);
    surface->setName(QLatin1String(name));
    venue.addSurface(surface);
    return surface;
}

} // namespace

void LineArrayItemTest::SetUp()
{
    RiggingFixture::SetUp();
    addProducts();
    model = std::make_unique<Model>();
    // Lengths are in millimetres. The floor reaches 10 m behind the origin, where arrays hang by
    // default, and 50 m ahead of it.
    addSurface(*model->venue(), Plane3D({-10000, -20000, 0}, {-10000, 20000, 0}, {50000, 20000, 0}, {50000, -20000, 0}),
               "Floor");
    thread = std::make_unique<SplCalcThread>(nullptr, true, nullptr);
}

void LineArrayItemTest::TearDown()
{
    // The selection belongs to a shared manager that outlives the test, so it must drop its node
    // while the model still exists. Items go before the view they were made with, the window
    // before its thread, and the model after everything that points to it.
    select(nullptr);
    items.clear();
    window.reset();
    plainView.reset();
    thread.reset();
    model.reset();
    RiggingFixture::TearDown();
}

void LineArrayItemTest::addBox(const QString& ident, const Coverage& coverage, bool subwoofer, bool steerable,
                               std::initializer_list<HangMode> modes, std::initializer_list<const char*> below,
                               bool onTop, const char* frontText)
{
    ZokDefinitionFile box = product(ident, 20.0, boxShape);
    makeSpeaker(box, subwoofer);
    box.acousticData->positive_horizontal = coverage.positiveHorizontal;
    box.acousticData->negative_horizontal = coverage.negativeHorizontal;
    box.acousticData->positive_vertical = coverage.positiveVertical;
    box.acousticData->negative_vertical = coverage.negativeVertical;
    box.acousticData->steerable = steerable;
    for (const HangMode& mode : modes)
        box.hangModes.append(mode);
    // Each product named gets a joint of its own. The angle is a quarter turn up for a box that
    // stands on the one before and a quarter turn down for one that hangs below. Without a front
    // text "SUB" reads "front SUB"; a given text such as "-" is used unchanged for every joint.
    for (const char* ident : below)
        connect(box, {RiggingFixture::below(QLatin1String(ident), 0, 0.0, 0.0, onTop ? M_PI / 2 : -M_PI / 2, 400.0,
                                            frontText ? QString::fromLatin1(frontText)
                                                      : QStringLiteral("front ") + QLatin1String(ident))});
    install(box);
}

void LineArrayItemTest::addProducts()
{
    const HangMode hang = hangMode("hang", false, 1, {hole("1", 0, 0, 0)});
    const HangMode stack = hangMode("stack", true, 0);
    HangMode inverted = hangMode("stack inverted", true, 0);
    inverted.invert_flybar = true;
    inverted.invert_speakers = true;
    const Coverage normal;
    // A joint refers to the other product by name, so "BOX" can list "SUB" before that one is
    // installed.
    addBox("BOX", normal, false, false, {hang, stack, inverted}, {"BOX", "SUB"});
    addBox("SUB", normal, true, false, {hang, stack}, {"SUB", "BOX"});
    // The values follow the order of the fields in Coverage: positive and negative horizontal,
    // then positive and negative vertical. Here even the positive horizontal limit lies below
    // zero.
    addBox("NEG", {-0.3, -0.9, 0.1, -0.2}, false, false, {hang}, {"NEG"});
    addBox("STEER", normal, false, true, {hang, stack}, {"STEER"});
    addBox("Losk", normal, false, true, {stack}, {"Losk", "LFRAME"}, true);
    // The frame is put together by hand because addBox would make it a speaker.
    ZokDefinitionFile frame = product("LFRAME", 10.0, boxShape);
    frame.hangModes.append(stack);
    connect(frame, {RiggingFixture::below("Losk", 0, 0.0, 0.0, M_PI / 2, 400.0)});
    install(frame);
    for (const char* ident : {"QK5", "QK3", "CELLS"})
        addBox(QLatin1String(ident), normal, false, true, {hang}, {});
    HangMode side = hangMode("side", false, 1, {hole("1", 0, 0, 0)});
    side.orientation = HangMode::Clockwise;
    addBox("SIDE", normal, false, true, {side}, {"SIDE"});
    addBox("TILT", normal, false, true, {hangMode("tilt", false, 1, {hole("1", 0, 0, 0)}, -2.5, 2.5)}, {"TILT"});
    addBox("RIG", normal, false, false,
           {hangMode("rig", false, 1, {hole("1", -200, 0, 0), hole("2", 0, 0, 0), hole("3", 200, 0, 0)}),
            hangMode("pair", false, 1, {hole("A", 0, 0, 0), hole("B", 0, 0, 200)})},
           {"RIG"});
    addBox("DASH", normal, false, false, {hang}, {"DASH"}, false, "-");
    const HangMode byCentre =
        hangMode("CG HANG", false, 2, {hole("1", 0, -0.02f, 0), hole("2", 0, 0.02f, 0)}, -1.0, 1.0);
    addBox("CG", normal, false, false, {byCentre}, {"CG"});
    HangMode pulled = hangMode("pulled", false, 1, {hole("1", 0, 0, 0)});
    // The flag on the hang mode and "PB" in the box's list of products below belong together; the
    // pullback itself is a product with pullback data and no speaker.
    pulled.pullback = true;
    addBox("PBOX", normal, false, false, {pulled}, {"PBOX", "PB"});
    ZokDefinitionFile pullback = product("PB", 5.0, boxShape);
    pullback.pullbackData = std::make_unique<PullbackData>();
    pullback.pullbackData->location = {-1000, 0, -100};
    install(pullback);
}

void LineArrayItemTest::addWall()
{
    // The wall is wide and high enough for lines that miss the floor. From 6 m up, 0.1 rad climbs
    // about 4 m over the 40 m to the wall, and 0.7 rad leads about 34 m to the side, well within
    // 20 m of height and 100 m to either side.
    addSurface(*model->venue(),
               Plane3D({40000, -100000, 0}, {40000, -100000, 20000}, {40000, 100000, 20000}, {40000, 100000, 0}),
               "Wall");
}

LineArray* LineArrayItemTest::addArray(std::initializer_list<const char*> products, const Point3D& hang)
{
    auto* array = new LineArray();
    fill(*array, products);
    model->addArray(array);
    array->setHangPoint(hang);
    // Both the hang point and the stage height are set, so a test may change the hang style to a
    // stack later without placing the array again.
    array->setStageHeight(hang.z);
    return array;
}

DesignViewLineArray* LineArrayItemTest::makeItem(LineArray* array)
{
    if (!plainView) {
        plainView = std::make_unique<TestDesignView>();
        plainView->model = model.get();
    }
    // The fixture owns the item, and the returned pointer stays valid until TearDown even when
    // more items are made, since the vector holds pointers. The first call creates the view that
    // later items share.
    items.push_back(std::make_unique<DesignViewLineArray>(plainView.get(), array));
    runEventLoopFor(0);
    return items.back().get();
}

void LineArrayItemTest::select(node::BaseNode* node, bool extend)
{
    SelectionManager::instance()->select(node, extend);
}

void LineArrayItemTest::setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
}

void LineArrayItemTest::changeSetting(DesignViewLineArray* item, const char* key, const QVariant& value)
{
    setSetting(key, value);
    // Only the given item is called here; a test that watches a second item has to call that one
    // too. The event loop then runs once for work the item has put off.
    item->changeListenerCallback(WorkspaceSettings::instance());
    runEventLoopFor(0);
}

void LineArrayItemTest::showWindow(int mode)
{
    window = std::make_unique<TestMainWindow>(thread.get());
    window->view->setModel(model.get());
    window->view->setViewMode(mode);
    window->showAndWait();
    runEventLoopFor(0);
}

DesignViewLineArray* LineArrayItemTest::windowItem(const LineArray* array) const
{
    for (DesignViewItem* item : window->view->items())
        if (auto* line = dynamic_cast<DesignViewLineArray*>(item); line && line->lineArray() == array)
            return line;
    return nullptr;
}

QPoint LineArrayItemTest::windowPoint(const Point3D& point) const
{
    // The projection is borrowed from the view's first item, so the view must hold at least one.
    // Rounding goes to the nearest pixel: 10.6 becomes 11.
    const Point3D projected = window->view->items().front()->projectPoint(point);
    return {int(std::lround(projected.x)), int(std::lround(projected.y))};
}

float elevationOf(const Line3D& line)
{
    const Point3D d = line.direction();
    // Positive is upwards. Using both lengths instead of their quotient keeps a vertical line
    // valid: direction (3, 4, -5) has a level length of 5 and gives -0.785, and (0, 0, 1) gives a
    // right angle.
    return std::atan2(d.z, std::hypot(d.x, d.y));
}

float azimuthOf(const Line3D& line)
{
    const Point3D d = line.direction();
    // The angle runs from the x axis towards the y axis, and the line's slope does not enter into
    // it.
    return std::atan2(d.y, d.x);
}

} // namespace zok::testing
