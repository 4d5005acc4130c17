#include "DesignViewFixture.h"
#include "DesignViewTestSupport.h"

#include "designview/DesignViewFOH.h"
#include "model/LineArray.h"
#include "model/SimpleSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zok::testing {
namespace {

// Items that say what they are, in the order the paint sort left them, and the
// view's own front-of-house item among them.
class DesignViewPaintOrder : public DesignViewTest
{
protected:
    void SetUp() override
    {
        DesignViewTest::SetUp();
        openVenue();
        floor = model->venue()->surfaces()[0];
        stage = model->venue()->surfaces()[1];
        for (DesignViewItem* item : view->items())
            if (auto* desk = dynamic_cast<DesignViewFOH*>(item))
                foh = desk;
        ASSERT_NE(foh, nullptr);
        array = std::make_unique<LineArray>();
        fill(*array, {"A", "A", "A"});
    }

    void TearDown() override
    {
        probes.clear();
        microphones.clear();
        array.reset();
        DesignViewTest::TearDown();
    }

    ProbeItem* probe(const char* name, DesignViewItem::PaintRole role, ModelNode* node = nullptr)
    {
        probes.push_back(std::make_unique<ProbeItem>(view, name, nullptr));
        probes.back()->paintAs = role;
        probes.back()->node = node;
        return probes.back().get();
    }

    ProbeItem* microphone(const char* name, Surface* standsOn)
    {
        microphones.push_back(std::make_unique<SpotMeasure>(model->venue(), QString::fromLatin1(name)));
        microphones.back()->setLockNode(standsOn);
        return probe(name, DesignViewItem::MicrophonePaint, microphones.back().get());
    }

    ProbeItem* module(const char* name, int index)
    {
        return probe(name, DesignViewItem::ModulePaint, array->items()[size_t(index)]);
    }

    std::vector<std::string> arranged(std::vector<DesignViewItem*> items)
    {
        view->arrangeItemsForPaint(items);
        std::vector<std::string> names;
        for (DesignViewItem* item : items)
            names.push_back(item == foh ? "foh" : static_cast<ProbeItem*>(item)->name);
        return names;
    }

    // A little of everything, in an order the paint sort might give.
    std::vector<DesignViewItem*> mixedScene()
    {
        ProbeItem* zone = probe("zone", DesignViewItem::PlainPaint);
        zone->role = DesignViewItem::ZoneCoverage;
        ProbeItem* coverage = probe("coverage", DesignViewItem::PlainPaint);
        coverage->role = DesignViewItem::ArrayCoverage;
        ProbeItem* hiddenDrawing = probe("hidden drawing", DesignViewItem::DrawingPaint);
        hiddenDrawing->inViewPlane = false;
        return {zone,
                microphone("mic on stage", stage),
                probe("floor", DesignViewItem::QuadSurfacePaint, floor),
                coverage,
                probe("stage", DesignViewItem::QuadSurfacePaint, stage),
                hiddenDrawing,
                probe("drawing", DesignViewItem::DrawingPaint),
                module("module 1", 1),
                module("module 2", 2),
                module("module 0", 0),
                probe("spl map", DesignViewItem::SplMapPaint),
                probe("plain", DesignViewItem::PlainPaint),
                foh};
    }

    Surface* floor = nullptr;
    Surface* stage = nullptr;
    DesignViewFOH* foh = nullptr;
    std::unique_ptr<LineArray> array;
    std::vector<std::unique_ptr<SpotMeasure>> microphones;
    std::vector<std::unique_ptr<ProbeItem>> probes;
};

TEST_F(DesignViewPaintOrder, InTheTopViewTheMapKeepsItsPlaceAndZonesComeBeforeArrayCoverage)
{
    view->setViewMode(ViewMode::Top);
    // The desk follows the first quad surface, the microphone waits for its surface,
    // one pass puts the modules in their order, the coverage and then the drawings
    // come last and a hidden drawing not at all.
    EXPECT_EQ(arranged(mixedScene()),
              (std::vector<std::string>{"floor", "foh", "stage", "mic on stage", "module 0", "module 1", "module 2",
                                        "spl map", "plain", "zone", "coverage", "drawing"}));
}

TEST_F(DesignViewPaintOrder, InTheVerticalViewsTheMapComesFirstAndArrayCoverageBeforeZones)
{
    for (int mode : {ViewMode::Front, ViewMode::Side, ViewMode::Slice}) {
        view->setViewMode(mode);
        EXPECT_EQ(arranged(mixedScene()),
                  (std::vector<std::string>{"spl map", "floor", "foh", "stage", "mic on stage", "module 0", "module 1",
                                            "module 2", "plain", "coverage", "zone", "drawing"}))
            << "mode " << mode;
    }
}

TEST_F(DesignViewPaintOrder, MicrophonesOffAShownQuadSurfaceAndTheDeskAreDrawnOnceAllTheSame)
{
    stage->setHidden(true);
    auto* legacy = new SimpleSurface();
    model->venue()->addSurface(legacy);
    // A microphone on a hidden surface is drawn in place, and the desk after it; one
    // on a surface that no item draws comes after the others.
    EXPECT_EQ(arranged({microphone("mic on legacy", legacy), microphone("mic on hidden stage", stage), foh,
                        probe("plain", DesignViewItem::PlainPaint)}),
              (std::vector<std::string>{"mic on hidden stage", "foh", "plain", "mic on legacy"}));
    // Before its surface the desk waits, at the latest to the end.
    EXPECT_EQ(arranged({foh, probe("plain", DesignViewItem::PlainPaint)}), (std::vector<std::string>{"plain", "foh"}));
    // Its own turn after its surface places the desk, and only once.
    EXPECT_EQ(arranged({probe("floor", DesignViewItem::QuadSurfacePaint, floor), foh}),
              (std::vector<std::string>{"floor", "foh"}));
}

TEST_F(DesignViewPaintOrder, WithoutAVenueTheSortedListStandsAsItIs)
{
    view->setModel(nullptr);
    std::vector<DesignViewItem*> items{probe("b", DesignViewItem::SplMapPaint), probe("a", DesignViewItem::PlainPaint)};
    const std::vector<DesignViewItem*> before = items;
    view->arrangeItemsForPaint(items);
    EXPECT_EQ(items, before);
}

} // namespace
} // namespace zok::testing
