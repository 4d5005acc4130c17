/*
 * Checks how a drawing laid in the venue reaches the screen: turning its picture, cutting it to
 * its quad, choosing the views that show it, and painting, picking and removing its item. The
 * first two tests call the image helpers alone. The others go through the model or the
 * DesignViewDrawing item and then read the item's state, the view's item list or a rendered frame.
 * Pixel checks turn a fraction of the drawing's quad into a frame position with pixelOf, so the
 * view mode has to be set before either is taken.
 */
#include "DesignViewTestSupport.h"
#include "DrawingItemFixture.h"

#include "designview/DesignViewCamera.h"

#include "core/SelectionManager.h"
#include "model/Drawing.h"
#include "model/Venue.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zok::testing {
namespace {

// A picture whose every pixel differs: (x, y) holds red x and green y.
QImage gradient(int width, int height)
{
    // Each channel holds eight bits, so the pixels stay distinct only up to 256 by 256; the tests
    // use 5 by 3 and 40 by 20.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

TEST(DrawingImage, AQuarterTurnCopiesEachPixelToItsTurnedPlace)
{
    const int w = 5, h = 3;
    const QImage source = gradient(w, h);
    QImage turned;
    // One target image serves all three kinds, so each call has to replace the size and pixels
    // left by the last one: 3 by 5, then 5 by 3, then 3 by 5.
    for (int kind : {1, 2, 3}) {
        rotateImageQuarter(kind, source, turned);
        ASSERT_EQ(turned.format(), source.format());
        ASSERT_EQ(turned.size(), kind == 2 ? source.size() : source.size().transposed()) << kind;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Kind 1 turns counterclockwise, 2 by half and 3 clockwise. With w = 5 and h = 3
                // the top right pixel (4, 0) lands on (0, 0), (0, 2) and (2, 4).
                const QPoint to = kind == 1 ? QPoint(j, w - 1 - i)
                                            : kind == 2 ? QPoint(w - 1 - i, h - 1 - j) : QPoint(h - 1 - j, i);
                EXPECT_EQ(turned.pixel(to), source.pixel(i, j)) << kind << " " << i << "," << j;
            }
    }
}

TEST(DrawingImage, TextureCoordinatesCutThePictureToTheShorterParallelEdge)
{
    // Keeps x and y of each returned corner, in the corner order of the quad, and drops z.
    const auto coordinates = [](const Plane3D& quad) {
        const Plane3D t = DesignViewItem::textureCoordinateQuad(quad);
        std::vector<std::pair<float, float>> out;
        for (const Point3D& c : t.corners())
            out.emplace_back(c.x, c.y);
        return out;
    };
    using Pairs = std::vector<std::pair<float, float>>;
    // The parallel edges of a rectangle are equally long, so nothing is cut and the whole picture
    // is used.
    EXPECT_EQ(coordinates(Plane3D({0, 0, 0}, {0, 5000, 0}, {10000, 5000, 0}, {10000, 0, 0})),
              (Pairs{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    // Edge 0-1 10 m long, edge 2-3 5 m about the same middle line.
    EXPECT_EQ(coordinates(Plane3D({0, 0, 0}, {0, 10000, 0}, {8000, 7500, 0}, {8000, 2500, 0})),
              (Pairs{{0, 0}, {0, 1}, {1, 0.75f}, {1, 0.25f}}));
}

class DrawingItems : public DrawingItemTest
{
};

TEST_F(DrawingItems, TheItemTurnsAndMirrorsItsCopyByTheDifferenceOnly)
{
    const QImage original = gradient(40, 20);
    Drawing* drawing = addDrawing(original);
    DesignViewDrawing* item = itemOf(drawing);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image(), original);

    QImage expected;
    ASSERT_TRUE(drawing->setRotation(3));
    // Expected images start from the untouched original, while the item starts from its previous
    // state. Adding turns up instead of applying the difference would show below: 3 and then 1
    // more make a full turn, which is the original and not a quarter turn.
    rotateImageQuarter(3, original, expected);
    EXPECT_EQ(item->image(), expected);
    // From 270 to 90 degrees: one half turn of the copy.
    ASSERT_TRUE(drawing->setRotation(1));
    EXPECT_EQ(item->appliedRotation(), 1);
    rotateImageQuarter(1, original, expected);
    EXPECT_EQ(item->image(), expected);
    ASSERT_TRUE(drawing->setRotation(0));
    EXPECT_EQ(item->image(), original);

    ASSERT_TRUE(drawing->setFlip(Drawing::FlipHorizontal));
    EXPECT_EQ(item->image(), original.mirrored(true, false));
    // The vertical flip replaces the horizontal one. If the first mirror were not undone, the
    // picture would be mirrored both ways, which equals a half turn.
    ASSERT_TRUE(drawing->setFlip(Drawing::FlipVertical));
    EXPECT_EQ(item->appliedFlip(), Drawing::FlipVertical);
    EXPECT_EQ(item->image(), original.mirrored(false, true));

    // Turns outside 0 to 3 count by their quarter.
    item->setImageRotation(7);
    // 7 and -1 both mean quarter 3, since 7 - 4 = 3 and -1 + 4 = 3. A plain -1 % 4 is -1 in C++.
    // The 40 by 20 picture becomes 20 by 40.
    item->setImageRotation(-1);
    EXPECT_EQ(item->image().size(), original.size().transposed());
    window->frame();
}

TEST_F(DrawingItems, TheTopViewShowsThePictureUprightOnItsCorners)
{
    Drawing* drawing = addDrawing(picture(200, 100, Qt::white, Qt::red));
    drawing->setPosition({2000, -2500, 3000});
    showMode(ViewMode::Top);
    const QImage frame = window->frame();
    saveFrameShot(frame, QStringLiteral("drawing-top"));
    const Plane3D quad = drawing->corners();
    // The picture's top left quarter lies towards corner 1, across from corner 3.
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf(quad.pointAt(0.75f, 0.25f))), Qt::red, 8));
    // A half turn would bring the red quarter here, and a mirror along edge 0-1 would bring it to
    // (0.25, 0.25) below.
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf(quad.pointAt(0.25f, 0.75f))), Qt::white, 8));
    EXPECT_TRUE(colourNear(frame.pixel(pixelOf(quad.pointAt(0.25f, 0.25f))), Qt::white, 8));
}

TEST_F(DrawingItems, ADrawingShowsOnlyInTheViewsOfItsPlane)
{
    Drawing* plan = addDrawing(picture(20, 10, Qt::white, Qt::gray), QStringLiteral("plan"));
    Drawing* side = addDrawing(picture(20, 10, Qt::white, Qt::gray), QStringLiteral("side"));
    Drawing* front = addDrawing(picture(20, 10, Qt::white, Qt::gray), QStringLiteral("front"));
    Drawing* shifted = addDrawing(picture(20, 10, Qt::white, Qt::gray), QStringLiteral("shifted"));
    side->setPlane(drawingPlaneXZ);
    front->setPlane(drawingPlaneYZ);
    // This plane matches none of the straight views, so the drawing shows in the free view alone.
    // The first drawing keeps the plane it was made with.
    shifted->setPlane({1, 0.0f, 0.5f, 0.0f});
    struct Case
    {
        int mode;
        // One entry per drawing, in the order plan, side, front, shifted used by the loop.
        std::vector<bool> shown;
    };
    for (const Case& c : {Case{ViewMode::Free, {true, true, true, true}}, Case{ViewMode::Top, {true, false, false, false}},
                          Case{ViewMode::Front, {false, false, true, false}},
                          Case{ViewMode::Side, {false, true, false, false}},
                          Case{ViewMode::Slice, {false, true, false, false}}}) {
        // No frame is drawn before the question, so isInViewPlane has to answer from the current
        // mode and not from what painting left behind.
        view->setViewMode(c.mode);
        const std::vector<Drawing*> drawings{plan, side, front, shifted};
        for (size_t i = 0; i < drawings.size(); ++i)
            EXPECT_EQ(itemOf(drawings[i])->isInViewPlane(), c.shown[i]) << c.mode << " " << i;
    }
    // A slice shows an elevation turned as far as the slice, within 0.87 %.
    ASSERT_TRUE(side->setRotation(1));
    view->setViewMode(ViewMode::Slice);
    // 1.5708 is a quarter turn in radians, the same as rotation 1. Times 1.008 it is 0.8 % off and
    // still counts, times 1.01 it is 1 % off and does not.
    view->setCrossSectionAngle(1.5708f * 1.008f);
    EXPECT_TRUE(itemOf(side)->isInViewPlane());
    view->setCrossSectionAngle(1.5708f * 1.01f);
    EXPECT_FALSE(itemOf(side)->isInViewPlane());
}

TEST_F(DrawingItems, AHiddenDrawingHasItsItemOutOfTheDrawOrderAndAMissingPictureNone)
{
    Drawing* hidden = addDrawing(picture(20, 10, Qt::white, Qt::gray), QStringLiteral("hidden"));
    hidden->setHidden(true);
    hidden->notifyChanged(false, true);
    auto* missing = new Drawing(QDir(folder.path()).filePath(QStringLiteral("gone.png")), 20, 10);
    ASSERT_TRUE(missing->isImageMissing());
    model->venue()->drawings().addDrawing(missing);
    // Built afresh for the document, as when it is opened.
    view->setModel(nullptr);
    view->setModel(model.get());
    // Hiding only affects the paint order, so the hidden drawing still has an item; a missing
    // picture means that no item is made.
    ASSERT_NE(itemOf(hidden), nullptr);
    EXPECT_EQ(itemOf(missing), nullptr);
    std::vector<DesignViewItem*> order = view->items();
    view->arrangeItemsForPaint(order);
    EXPECT_EQ(std::count(order.begin(), order.end(), itemOf(hidden)), 0);
    hidden->setHidden(false);
    hidden->notifyChanged(false, true);
    // arrangeItemsForPaint changes the vector it is given and has taken the hidden item out, so
    // the second round needs a new copy of the view's items.
    order = view->items();
    view->arrangeItemsForPaint(order);
    EXPECT_EQ(order.back(), itemOf(hidden)) << "drawings come last";
}

TEST_F(DrawingItems, ARemovedDrawingTakesItsItemAlong)
{
    Drawing* drawing = addDrawing(picture(20, 10, Qt::white, Qt::gray));
    // The selection refers to the drawing too when it is removed.
    SelectionManager::instance()->select(drawing, false);
    showMode(ViewMode::Top);
    const size_t before = view->items().size();
    model->venue()->drawings().removeDrawing(drawing);
    EXPECT_EQ(view->items().size(), before - 1);
    // Painting and moving the mouse after the removal give any leftover pointer to the drawing or
    // its item a chance to be used.
    EXPECT_FALSE(window->frame().isNull());
    moveTo({400, 300});
}

TEST_F(DrawingItems, ALockedSelectedDrawingShowsNoRulerAndIsNotPicked)
{
    Drawing* drawing = addDrawing(picture(200, 100, Qt::white, Qt::gray));
    drawing->setPosition({2000, -2500, 3000});
    drawing->setRulerFractions({0.8f, 0.2f}, {0.8f, 0.8f});
    drawing->setRulerVisible(true);
    SelectionManager::instance()->select(drawing, false);
    showMode(ViewMode::Top);
    QImage frame = window->frame();
    saveFrameShot(frame, QStringLiteral("drawing-ruler"));
    // The cross of the ruler's start, red on the picture.
    const QPoint start = pixelOf(drawing->corners().pointAt(0.8f, 0.2f));
    // Searches the 3 by 3 pixels around the start, as rounding can shift the thin cross by a
    // pixel. The picture is white and grey and adds no red of its own.
    const auto redAt = [&](const QImage& shown) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (colourNear(shown.pixel(start + QPoint(dx, dy)), Qt::red, 40))
                    return true;
        return false;
    };
    // Red has to be found before locking, or its absence afterwards would prove nothing.
    EXPECT_TRUE(redAt(frame));
    EXPECT_FALSE(itemOf(drawing)->ignoresPicking());

    drawing->setMovementLocked(true);
    drawing->notifyChanged(false, true);
    frame = window->frame();
    EXPECT_FALSE(redAt(frame));
    EXPECT_TRUE(itemOf(drawing)->ignoresPicking());
    Line3D ray;
    const QPoint middle = pixelOf(drawing->corners().center());
    EXPECT_NE(view->itemAt(middle.x(), middle.y(), ray), itemOf(drawing));
}

TEST_F(DrawingItems, APictureTheGLCannotTakeLeavesTheOutlineAndNoTexture)
{
    // glGetIntegerv needs a current context. Without one largest would keep its 0, which the
    // assertion catches before an image size is derived from it.
    view->makeCurrent();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    // One pixel too wide but a single row high, so it stays small: a limit of 16384 gives 16385 by
    // 1, about 64 KB.
    const QImage huge(largest + 1, 1, QImage::Format_ARGB32);
    EXPECT_EQ(view->textureForImage(&huge), 0u);
    const QImage none;
    EXPECT_EQ(view->textureForImage(&none), 0u);

    // A drawing without a picture, and one on a degenerate quad, draw what they can.
    auto* empty = new Drawing();
    model->venue()->drawings().addDrawing(empty);
    // Unlike a drawing whose picture file is gone, one made without a picture does get an item.
    ASSERT_NE(itemOf(empty), nullptr);
    Drawing* plan = addDrawing(picture(200, 100, Qt::white, Qt::gray));
    plan->setPosition({2000, -2500, 3000});
    showMode(ViewMode::Top);
    // The results of the calls are not checked; they only have to cope with the empty drawing in
    // each mode. Top comes last because the outline check below needs that view.
    for (int mode : {ViewMode::Free, ViewMode::Side, ViewMode::Slice, ViewMode::Front, ViewMode::Top}) {
        showMode(mode);
        const Line3D ray = view->pickRay(400, 300);
        Point3D point;
        float distance = 0.0f;
        itemOf(empty)->hitTest(ray, &point, &distance);
        itemOf(empty)->pointerPosition(ray);
    }
    EXPECT_EQ(itemOf(empty)->texture(), 0u);
    const QImage frame = window->frame();
    // The plan's outline, black, along its edge 0-1 in the top view.
    const QPoint edge = pixelOf(plan->corners().pointAt(0.5f, 0.0f));
    bool black = false;
    // Looks at five pixels across the edge, since the line is thin. The picture has no black, so a
    // match comes from the outline.
    for (int dx = -2; dx <= 2; ++dx)
        black = black || colourNear(frame.pixel(edge + QPoint(dx, 0)), Qt::black, 30);
    EXPECT_TRUE(black);
}

} // namespace
} // namespace zok::testing
