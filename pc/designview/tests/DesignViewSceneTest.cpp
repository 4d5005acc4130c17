#include "DesignViewFixture.h"
#include "DesignViewTestSupport.h"

#include "acoustics/calc/SplCalcItem.h"
#include "designview/DesignViewAxes.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewFOH.h"
#include "designview/DesignViewGrid.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSPLLegend.h"
#include "designview/DesignViewSPLMap.h"
#include "designview/DesignViewSPLPosition.h"
#include "designview/DesignViewSpotMeasure.h"
#include "designview/DesignViewSurface.h"
#include "designview/DesignViewSurfaceIntersections.h"
#include "model/SimpleSurface.h"
#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "session/DesignViewSpotMeasureCalc.h"
#include "session/StripSplCalc.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace zok::testing {
namespace {

// An item of the view whose SPL a calculation thread computes.
class CalculatedProbe : public ProbeItem, public SplCalcItem
{
public:
    explicit CalculatedProbe(AbstractDesignView* view)
        : ProbeItem(view, "calculated", nullptr), SplCalcItem(orderSurface)
    {
    }
    ~CalculatedProbe() override { unregister(); }
    void invalidate() override {}
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}
};

class DesignViewScene : public DesignViewTest
{
protected:
    // Two calculated items registered with the view's thread while it calculates;
    // registering itself asks the thread for nothing.
    std::vector<CalculatedProbe*> calculating()
    {
        std::vector<CalculatedProbe*> probes;
        thread->buildingModel = true;
        for (int i = 0; i < 2; ++i) {
            probes.push_back(new CalculatedProbe(view));
            view->addItem(probes.back());
            thread->addItem(probes.back());
        }
        thread->buildingModel = false;
        thread->calculatingItems = true;
        return probes;
    }
};

TEST_F(DesignViewScene, ADocumentGetsItsVenueItemsInOrderAndEachDocumentAFreshScene)
{
    openVenue();
    const std::vector<DesignViewItem*> first = view->items();
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(typeid(*first[0]), typeid(DesignViewGrid));
    EXPECT_EQ(typeid(*first[1]), typeid(DesignViewAxes));
    EXPECT_EQ(typeid(*first[2]), typeid(DesignViewSPLLegend));
    EXPECT_EQ(typeid(*first[3]), typeid(DesignViewSPLPosition));
    EXPECT_EQ(first[3]->modelNode(), model->venue()->splPosition());
    ASSERT_EQ(typeid(*first[4]), typeid(DesignViewSPLMap));
    EXPECT_EQ(dynamic_cast<DesignViewSPLMap*>(first[4])->owner(), thread.get());
    EXPECT_EQ(typeid(*first[5]), typeid(DesignViewSurfaceIntersections));
    EXPECT_EQ(typeid(*first[6]), typeid(DesignViewFOH));
    // One per quad surface, in the venue's order, computed by the view's thread.
    for (size_t i = 0; i < 2; ++i) {
        auto* surface = dynamic_cast<DesignViewQuadSurface*>(first[7 + i]);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->modelNode(), model->venue()->surfaces()[i]);
        EXPECT_EQ(surface->owner(), thread.get());
    }
    // The surfaces' records, their grids' in the design's results, the map's and the
    // microphones'.
    EXPECT_EQ(thread->itemDataCount(), 6u);

    // A click on the legend asks the view for the SPL range dialog.
    EXPECT_TRUE(QObject::disconnect(static_cast<DesignViewSPLLegend*>(first[2]), &DesignViewSPLLegend::splLegendClicked,
                                    view, &DesignView::showSplRangeDialog));

    view->setViewMode(ViewMode::Free);
    view->zoomIn();
    Model other;
    window->setModel(&other);
    EXPECT_EQ(view->items().size(), 7u + other.venue()->surfaces().size());
    EXPECT_EQ(thread->itemDataCount(), 2u + 2u * other.venue()->surfaces().size())
        << "the old items took their records along";
    EXPECT_FLOAT_EQ(view->zoomFactor(), 0.5f) << "a new scene starts with the camera's defaults";
    window->setModel(nullptr);
    EXPECT_TRUE(view->items().empty());
    EXPECT_EQ(thread->itemDataCount(), 0u);
    EXPECT_EQ(view->document(), nullptr);
}

TEST_F(DesignViewScene, EverySegmentOfAStraightStripGetsItsItemInTheVenuesOrder)
{
    auto* strip = new SimpleSurface();
    strip->setName(QStringLiteral("Strip"));
    strip->setEndPoint({10000.0f, 4000.0f, 0.0f});
    auto* behind = new SimpleSurface();
    strip->setNext(behind);
    behind->setEndPoint({20000.0f, 4000.0f, 2000.0f});
    model->venue()->addSurface(strip);
    openVenue();
    const std::vector<DesignViewItem*> items = view->items();
    // After the grid, axes, legend, cross-section marker, SPL map, intersections and desk.
    ASSERT_EQ(items.size(), 11u);
    // The strip came before the fixture's two floors.
    auto* first = dynamic_cast<DesignViewSurface*>(items[7]);
    auto* second = dynamic_cast<DesignViewSurface*>(items[8]);
    EXPECT_EQ(typeid(*items[9]), typeid(DesignViewQuadSurface));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->surface(), strip);
    EXPECT_EQ(second->surface(), behind);
    EXPECT_EQ(second->owner(), thread.get());
    // The map and the microphones keep a record beside the two strips and their
    // grids in the design's results, the two floors and the floors' grids.
    EXPECT_EQ(thread->itemDataCount(), 10u);
    EXPECT_EQ(window->results.stripSpl(behind)->owner(), thread.get());
}

TEST_F(DesignViewScene, EachMicrophoneGetsItsItemAfterTheDeskAndOneCalculationComputesThemAll)
{
    Venue* venue = model->venue();
    for (float x : {4000.0f, 8000.0f}) {
        auto* microphone = new SpotMeasure(venue, QString());
        microphone->setPosition(false, {x, 0.0f, 0.0f});
        venue->addSpotMeasure(microphone);
    }
    openVenue();
    const std::vector<DesignViewItem*> items = view->items();
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(typeid(*items[6]), typeid(DesignViewFOH));
    // Each microphone's item, then its label.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(typeid(*items[7 + 2 * i]), typeid(DesignViewSpotMeasure));
        EXPECT_EQ(items[7 + 2 * i]->modelNode(), venue->spotMeasures()[i]);
        ASSERT_EQ(typeid(*items[8 + 2 * i]), typeid(DesignViewDragger));
        EXPECT_EQ(items[8 + 2 * i]->modelNode(), venue->spotMeasures()[i]);
    }
    EXPECT_EQ(typeid(*items[11]), typeid(DesignViewQuadSurface));
    // The microphones' levels are the design's, computed whatever views show them:
    // the scene registers no calculation of its own for them.
    DesignViewSpotMeasureCalc* calc = window->results.microphoneCalc();
    ASSERT_NE(calc, nullptr);
    for (SplCalcItem* calculated : thread->items())
        if (auto* microphones = dynamic_cast<DesignViewSpotMeasureCalc*>(calculated)) {
            EXPECT_EQ(microphones, calc);
        }
    EXPECT_EQ(calc->microphones(), (QList<SpotMeasure*>{venue->spotMeasures()[0], venue->spotMeasures()[1]}));

    // A microphone added later joins the scene; a removed one leaves it.
    auto* added = new SpotMeasure(venue, QString());
    venue->addSpotMeasure(added);
    ASSERT_EQ(view->items().size(), 15u);
    EXPECT_EQ(view->items().back()->modelNode(), added);
    EXPECT_EQ(calc->microphones().size(), 3);
    venue->removeSpotMeasure(venue->spotMeasures().front());
    EXPECT_EQ(view->items().size(), 13u);
    EXPECT_EQ(calc->microphones().size(), 2);
    window->setModel(nullptr);
    EXPECT_TRUE(thread->items().empty());
}

TEST_F(DesignViewScene, ARebuildDuringACalculationInterruptsItAndRestartsTheTimer)
{
    thread = std::make_unique<SplCalcThread>(nullptr, false, nullptr);
    makeWindow();
    // The new scene's SPL map would ask for its first pass.
    thread->buildingModel = true;
    view->setModel(model.get());
    thread->buildingModel = false;
    const std::vector<CalculatedProbe*> probes = calculating();
    ASSERT_FALSE(thread->restartRequested);
    ASSERT_FALSE(thread->timerActive());

    view->setModel(model.get());
    EXPECT_TRUE(thread->restartRequested);
    EXPECT_TRUE(thread->timerActive());
    // Only the new scene's SPL map is left.
    ASSERT_EQ(thread->items().size(), 1u);
    EXPECT_NE(dynamic_cast<DesignViewSPLMap*>(thread->items()[0]), nullptr);
    thread->calculatingItems = false;
}

TEST_F(DesignViewScene, ARebuildOnASuspendedThreadOnlyTakesTheItemsOut)
{
    makeWindow();
    view->setModel(model.get());
    thread->restartRequested = false;
    const std::vector<CalculatedProbe*> probes = calculating();
    EXPECT_EQ(probes[0]->owner(), thread.get());
    view->setModel(nullptr);
    EXPECT_FALSE(thread->restartRequested);
    EXPECT_FALSE(thread->timerActive());
    EXPECT_TRUE(thread->items().empty());
    thread->calculatingItems = false;
}

} // namespace
} // namespace zok::testing
