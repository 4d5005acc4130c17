/*
 * Checks how a recognised array of network modules is compared with a design array and bound to
 * it. A test builds a simulated device list, fetches the recognised array that holds a named
 * module, and matches it against a design made by hand. The match reports three things apart: its
 * return value says whether the design fits, the result array holds the modules as they face the
 * design, and the last flag says whether the design's items are already bound to those modules.
 * With assigning switched on, the same call also writes the bindings, which the tests read back in
 * item order.
 */
#include "network/tests/RecognitionFixture.h"

#include "definitions/AcousticData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <cmath>
#include <tuple>

namespace zok::recognitiontest {
namespace {

// Adds design builders to the recognition fixture. The designs are made by product name, without
// devices, so they start unbound.
class RecognizedArrayMatch : public RecognitionFixture
{
protected:
    // Appends the products from top to bottom, frames included. A product that can't be added
    // fails the test but does not stop it, so the array returned may then be shorter than the
    // list.
    static std::unique_ptr<LineArray> column(std::initializer_list<const char*> products)
    {
        auto array = std::make_unique<LineArray>();
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return array;
    }

    // Reads the bound device ids in speaker order. Frames are left out, so index 0 is the first
    // module even below a flying frame, and an unbound item gives an empty string.
    static QStringList bindingsOf(const AbstractLineArray& array)
    {
        QStringList bindings;
        for (const LineArrayItem* item : array.speakerItems(false))
            bindings << QString::fromStdString(item->networkDevice()->id());
        return bindings;
    }

    // "QK5", a steerable module of the QK5 line made from the demo cabinet, that
    // carries the Kestor subwoofer "ORVO8" below it.
    static void addQk5()
    {
        DefinitionLibrary* library = DefinitionLibrary::instance();
        ZokDefinitionFile module = *library->findByIdent(lineArrayName);
        module.ident = QStringLiteral("QK5");
        module.acousticData->steerable = true;
        // Copied by value, because the map it comes from is cleared on the next line. The copy
        // keeps the demo cabinet's splay geometry, and the loop changes nothing but the product it
        // leads to.
        ConnectionItem entry = module.connectionData->splays[lineArrayName].front();
        module.connectionData->splays.clear();
        for (const char* below : {"QK5", "ORVO8"}) {
            entry.item = QLatin1String(below);
            module.connectionData->splays[entry.item].push_back(entry);
        }
        library->addDefinition(module);
    }
};

TEST_F(RecognizedArrayMatch, AColumnMatchesADesignColumnOfAsManySpeakerItemsOfItsProduct)
{
    // One string is one column, its modules separated by commas from top to bottom. Two strings
    // would make two columns.
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2, DEMO-LA12-3, DEMO-LA12-4"}));
    const SelfRecognizedArray array = recognised("DEMO-LA12-1");
    // The column has four modules. Five items with a frame fit, because four of them are speakers;
    // a frame with three cabinets has four items but three speakers and does not. The last case
    // has the right number of speakers of the wrong product.
    const struct
    {
        std::initializer_list<const char*> design;
        bool matches;
    } cases[] = {
        {{"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}, true},
        {{"DEMO-LA12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}, true},
        {{"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}, false},
        {{"DEMO-SUB18", "DEMO-SUB18", "DEMO-SUB18", "DEMO-SUB18"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design.size());
        const std::unique_ptr<LineArray> design = column(c.design);
        SelfRecognizedArray result;
        // Starts as true so that the check below proves that the match writes the flag even when
        // the design does not fit. The designs here are unbound, so false is right for the fitting
        // cases too.
        bool allBound = true;
        EXPECT_EQ(array.match(design.get(), false, &result, &allBound), c.matches);
        EXPECT_FALSE(allBound);
        EXPECT_EQ(result.moduleCount(), c.matches ? 4 : 0);
        EXPECT_EQ(array.matches(design.get(), false), c.matches);
    }
    // A null design is refused even when assigning is asked for, and the flag is still written.
    // The result pointer may be null as well.
    bool allBound = true;
    EXPECT_FALSE(array.match(nullptr, true, nullptr, &allBound));
    EXPECT_FALSE(allBound);
}

TEST_F(RecognizedArrayMatch, AssigningBindsEveryItemToItsModule)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2, DEMO-LA12-3"}));
    const SelfRecognizedArray array = recognised("DEMO-LA12-1");
    const std::unique_ptr<LineArray> design = column({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"});
    bool allBound = false;
    EXPECT_TRUE(array.match(design.get(), true, nullptr, &allBound));
    EXPECT_TRUE(allBound);
    EXPECT_EQ(bindingsOf(*design), QStringList({"DEMO-LA12-1", "DEMO-LA12-2", "DEMO-LA12-3"}));
    // Without assigning, the same match now finds the bindings that the call before it wrote.
    EXPECT_TRUE(array.match(design.get(), false, nullptr, &allBound));
    EXPECT_TRUE(allBound);

    // One item unbound, or two modules bound the other way round: still a match,
    // not all bound.
    design->speakerItems(false)[1]->networkDevice()->clearDevice();
    EXPECT_TRUE(array.match(design.get(), false, nullptr, &allBound));
    EXPECT_FALSE(allBound);
    // The first item keeps module 1 while the other two hold modules 3 and 2. The right set of
    // modules is bound, so a false flag here shows that the order counts.
    design->speakerItems(false)[1]->networkDevice()->setDevice("DEMO-LA12-3", "DEMO-LA12-3");
    design->speakerItems(false)[2]->networkDevice()->setDevice("DEMO-LA12-2", "DEMO-LA12-2");
    EXPECT_TRUE(array.match(design.get(), false, nullptr, &allBound));
    EXPECT_FALSE(allBound);
    // Assigned again, the modules change places.
    EXPECT_TRUE(array.match(design.get(), true, nullptr, &allBound));
    EXPECT_TRUE(allBound);
    EXPECT_EQ(bindingsOf(*design), QStringList({"DEMO-LA12-1", "DEMO-LA12-2", "DEMO-LA12-3"}));
}

// Each module is bound once in a document: an array whose modules another one holds
// is not reported bound.
TEST_F(RecognizedArrayMatch, ModulesBoundInAnotherArrayOfTheDocumentStayTheirs)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2"}));
    const SelfRecognizedArray array = recognised("DEMO-LA12-1");
    Model document;
    LineArray* first = column({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12"}).release();
    LineArray* second = column({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12"}).release();
    document.addArray(first);
    document.addArray(second);
    bool allBound = false;
    EXPECT_TRUE(array.match(first, true, nullptr, &allBound));
    EXPECT_TRUE(allBound);
    // The second design has the right shape, so the match succeeds although it binds nothing. A
    // caller that needs to know whether the assignment worked has to read the flag, not the return
    // value.
    EXPECT_TRUE(array.match(second, true, nullptr, &allBound));
    EXPECT_FALSE(allBound);
    EXPECT_EQ(bindingsOf(*first), QStringList({"DEMO-LA12-1", "DEMO-LA12-2"}));
    EXPECT_EQ(bindingsOf(*second), QStringList({"", ""}));
}

// A subwoofer design's items face as their column, turned in its group, places them;
// the modules must face the same way, within 0.087 rad. Here the items face 270
// degrees, the modules of the array as found 0.
TEST_F(RecognizedArrayMatch, ATurnedSubwooferDesignMatchesOnlyThroughTheTurnThatFacesItsWay)
{
    joinSubwooferColumns();
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-1, DEMO-SUB18-2"}));
    const SelfRecognizedArray array = recognised("DEMO-SUB18-1");
    // The offsets are in radians and lie on both sides of the 0.087 limit: 0.08 and -0.08 still
    // match, 0.09 does not.
    for (const double off : {0.0, 0.08, -0.08, 0.09}) {
        SCOPED_TRACE(off);
        LineArrayGroup group;
        auto* subwoofers = new LineArray(&group);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(subwoofers->addItemForProduct(QLatin1String(subwooferName), -1, false, false));
        // The azimuth the item already has inside its own column. It is subtracted from the turn
        // given to the group, so that the item ends up facing exactly -90 degrees plus the offset,
        // whatever the column starts with.
        const float placed = subwoofers->itemAzimuth(subwoofers->firstItem(), false);
        ASSERT_TRUE(group.insertArray(subwoofers, nullptr, float(-M_PI / 2 + off) - placed, 0.0f, true));
        SelfRecognizedArray result;
        const bool matched = array.match(&group, false, &result, nullptr);
        EXPECT_EQ(matched, std::fabs(off) < 0.087);
        if (!matched)
            continue;
        // The matched result is turned, not the array as found. Its angle reads 270, the same as
        // -90 degrees, and stays exactly 270 when the design is 0.08 rad off.
        int angle = 0;
        result.moduleAt(0, 0, 1, angle);
        EXPECT_EQ(angle, 270);
    }
}

// Built up, the design reads the modules from the bottom.
TEST_F(RecognizedArrayMatch, AStackedDesignTakesTheModulesBottomFirst)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-T, DEMO-SUB18-B"}));
    const SelfRecognizedArray array = recognised("DEMO-SUB18-T");
    const std::unique_ptr<LineArray> design = column({subwooferName, subwooferName});
    // The style is set on the first item and turns the whole column into a ground stack. The
    // assertion after it guards the test: a design that still hangs would read its modules from
    // the top.
    design->firstItem()->hangStyle()->setStyle(QStringLiteral("Ground stack"));
    ASSERT_TRUE(design->isGroundStacked());
    SelfRecognizedArray result;
    EXPECT_TRUE(array.match(design.get(), true, &result, nullptr));
    EXPECT_EQ(bindingsOf(*design), QStringList({"DEMO-SUB18-B", "DEMO-SUB18-T"}));
    EXPECT_TRUE(result.isFlipped());
}

TEST_F(RecognizedArrayMatch, AMixedColumnComparesEachLineWithItsOwnRun)
{
    addQk5();
    // The list keeps the tops and the subwoofers as two arrays of one column each, so two
    // recognised arrays have to share one mixed design column.
    ASSERT_NO_FATAL_FAILURE(buildList("[General]\nArrays=Tops, Subs\n"
                                      "[Tops]\nSizeX=1\nSizeY=1\nColumn1=QK5-1, QK5-2\n"
                                      "[Subs]\nSizeX=1\nSizeY=1\nColumn1=ORVO8|1, ORVO8|2\n"));
    const SelfRecognizedArray tops = recognised("QK5-1");
    const SelfRecognizedArray subs = recognised("ORVO8|1");
    ASSERT_EQ(tops.moduleCount(), 2);
    ASSERT_EQ(subs.moduleCount(), 2);

    const std::unique_ptr<LineArray> design = column({"QK5", "QK5", "ORVO8", "ORVO8"});
    // Binds the two QK5 items and leaves the subwoofers below them empty. The second match then
    // fills its own run without disturbing the first.
    EXPECT_TRUE(tops.match(design.get(), true, nullptr, nullptr));
    EXPECT_EQ(bindingsOf(*design), QStringList({"QK5-1", "QK5-2", "", ""}));
    EXPECT_TRUE(subs.match(design.get(), true, nullptr, nullptr));
    EXPECT_EQ(bindingsOf(*design), QStringList({"QK5-1", "QK5-2", "ORVO8|1", "ORVO8|2"}));

    // Each run must be as long as the column of its line.
    const std::unique_ptr<LineArray> longer = column({"QK5", "QK5", "ORVO8", "ORVO8", "ORVO8"});
    // The longer design has two QK5 modules and three subwoofers. The tops still compare 2 with 2,
    // while the subwoofers compare 2 with 3 and fail.
    EXPECT_TRUE(tops.matches(longer.get(), false));
    EXPECT_FALSE(subs.matches(longer.get(), false));
}

TEST_F(RecognizedArrayMatch, ItemRunsFindTheQk5AndTheSubwooferRuns)
{
    addQk5();
    const struct
    {
        std::initializer_list<const char*> products;
        // In order: start and count of the QK5 run, start and count of the subwoofer run, and
        // whether both exist. A missing run has start -1 and count 0. In the second case the
        // DEMO-LA12 at index 1 belongs to neither run, so the subwoofers start at 2.
        std::tuple<int, int, int, int, bool> runs;
    } cases[] = {
        {{"QK5", "QK5", "ORVO8", "ORVO8"}, {0, 2, 2, 2, true}},
        {{"QK5", "DEMO-LA12", "ORVO8"}, {0, 1, 2, 1, true}},
        {{"QK5", "QK5"}, {0, 2, -1, 0, false}},
        {{"ORVO8", "DEMO-SUB18"}, {-1, 0, 0, 2, false}},
        {{"DEMO-LA12", "DEMO-LA12"}, {-1, 0, -1, 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.products.begin());
        // Keeps the one-item columns alive while the bare item pointers are in use. Taking each
        // item from a column of its own lets the list hold sequences that need not connect as a
        // real column.
        std::vector<std::unique_ptr<LineArray>> holders;
        std::vector<LineArrayItem*> items;
        for (const char* product : c.products) {
            holders.push_back(column({product}));
            items.push_back(holders.back()->firstItem());
        }
        // 9 is a value no case expects, so an output left unwritten fails the comparison.
        int aStart = 9, aCount = 9, bStart = 9, bCount = 9;
        const bool mixed = SelfRecognizedArray::itemRuns(items, aStart, aCount, bStart, bCount);
        EXPECT_EQ(std::make_tuple(aStart, aCount, bStart, bCount, mixed), c.runs);
    }
}

} // namespace
} // namespace zok::recognitiontest
