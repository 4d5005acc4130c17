#include "LineArrayItemFixture.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSPLMap.h"

#include "gui/ThemeColors.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace zok::testing {
namespace {

// A flown array over the floor of the venue, picked in every mode by where its
// label, its cabinets and the floor show. The picks need no display: the same test
// runs on the offscreen platform and, under Xvfb, again after a frame was drawn.
class DesignViewPick : public LineArrayItemTest
{
protected:
    struct Target
    {
        const char* what;
        Point3D world;
        // The item's class and node the pick must find.
        const std::type_info& kind;
        const node::BaseNode* node;
    };

    void SetUp() override
    {
        LineArrayItemTest::SetUp();
        // In the vertical views the SPL map takes every pick, and with it nothing
        // of this scene.
        setSetting("showSPLmap", false);
        array = addArray({"BOX", "BOX", "BOX"}, {6000.0f, 0.0f, 8000.0f});
        array->setName("Left");
        floor = dynamic_cast<QuadSurface*>(model->venue()->surfaces().front());
        window = std::make_unique<TestMainWindow>(thread.get());
        view = window->view;
        view->setModel(model.get());
        for (DesignViewItem* item : view->items())
            if (auto* map = dynamic_cast<DesignViewSPLMap*>(item))
                map->changeListenerCallback(nullptr);
        // Under a display the view takes its final place, and the notice strip its
        // row, only once the X server has mapped it and a frame was drawn: both
        // passes of picks are then made at the size the frames are drawn at.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        } else {
            window->showAndWait();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        label = labelOf(array);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(runEventLoopUntil([&] { return !label->labelImage().isNull(); }, 2000));
    }
    void TearDown() override
    {
        setSetting("showSPLmap", true);
        LineArrayItemTest::TearDown();
    }

    DesignViewDragger* labelOf(const node::BaseNode* node) const
    {
        for (DesignViewItem* item : view->items())
            if (auto* shown = dynamic_cast<DesignViewDragger*>(item); shown && shown->modelNode() == node)
                return shown;
        return nullptr;
    }

    static Point3D centreOf(const LineArrayItem& cabinet)
    {
        Point3D sum;
        const std::vector<Plane3D> faces = cabinet.boxPlanes(true);
        for (const Plane3D& face : faces)
            sum = sum + face.center();
        return sum * (1.0f / float(faces.size()));
    }

    std::vector<Target> targets() const
    {
        label->updateBillboard();
        std::vector<Target> list{{"label", label->quad().center(), typeid(DesignViewDragger), array},
                                 {"floor", {0.0f, 15000.0f, 0.0f}, typeid(DesignViewQuadSurface), floor}};
        for (const LineArrayItem* cabinet : array->items())
            list.push_back({"cabinet", centreOf(*cabinet), typeid(DesignViewLineArrayItem), cabinet});
        return list;
    }

    // What each target's pixel picks in each mode, as text; failures say where.
    // With frames, each mode's is drawn first and shows something at each pixel.
    std::vector<std::string> pickAll(bool withFrames)
    {
        std::vector<std::string> picks;
        const QColor background = themeColor(QStringLiteral("DesignView"));
        for (int mode : {ViewMode::Free, ViewMode::Top, ViewMode::Front, ViewMode::Side, ViewMode::Slice}) {
            view->setViewMode(mode);
            const QImage frame = withFrames ? window->frame() : QImage();
            EXPECT_TRUE(view->aimCamera()) << "mode " << mode;
            for (const Target& target : targets()) {
                Point3D drawn = target.world;
                // The slice mode draws the venue about its cross-section point.
                if (mode == ViewMode::Slice && target.node != array)
                    drawn = drawn - Point3D(view->slicePoint().x, view->slicePoint().y, 0.0f);
                const Point3D window = view->camera().projectPoint(drawn, view->height());
                const int x = qRound(window.x), y = qRound(window.y);
                Line3D hit;
                DesignViewItem* item = view->itemAt(x, y, hit);
                const std::string where = "mode " + std::to_string(mode) + " " + target.what + " at "
                                          + std::to_string(x) + "," + std::to_string(y);
                // Seen from above, the label floats over the cabinets it names.
                const bool underLabel = mode == ViewMode::Top && target.kind == typeid(DesignViewLineArrayItem);
                const std::type_info& kind = underLabel ? typeid(DesignViewDragger) : target.kind;
                const node::BaseNode* node = underLabel ? array : target.node;
                EXPECT_TRUE(item && typeid(*item) == kind && item->modelNode() == node)
                    << where << " picked " << (item ? typeid(*item).name() : "nothing");
                if (withFrames)
                    EXPECT_FALSE(colourNear(frame.pixel(x, y), background, 3)) << where << " is not drawn there";
                picks.push_back(where + (item ? std::string(" ") + typeid(*item).name() : std::string(" none"))
                                + " " + std::to_string(qRound(hit.end.x)) + "," + std::to_string(qRound(hit.end.y))
                                + "," + std::to_string(qRound(hit.end.z)));
            }
        }
        return picks;
    }

    DesignView* view = nullptr;
    LineArray* array = nullptr;
    QuadSurface* floor = nullptr;
    DesignViewDragger* label = nullptr;
};

TEST_F(DesignViewPick, ArraysCabinetsAndSurfacesArePickedInEveryModeWithOrWithoutAFrame)
{
    ASSERT_GT(view->width(), 0);
    const std::vector<std::string> unframed = pickAll(false);
    // With a display, the frames are drawn with the matrices the picks computed.
    if (view->isValid())
        EXPECT_EQ(pickAll(true), unframed);
}

} // namespace
} // namespace zok::testing
