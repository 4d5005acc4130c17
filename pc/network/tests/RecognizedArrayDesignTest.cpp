#include "network/tests/RecognitionFixture.h"

#include "devices/dante/DanteNeighbor.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"

#include <cmath>

namespace zok::recognitiontest {
namespace {

class RecognizedArrayDesign : public RecognitionFixture
{
protected:
    static QStringList productsOf(const LineArray& column)
    {
        QStringList products;
        for (const LineArrayItem* item : column.items())
            products << item->productId();
        return products;
    }

    // Each item's binding as "id/name", "-" for an item without one.
    static QStringList bindingsOf(const LineArray& column)
    {
        QStringList bindings;
        for (const LineArrayItem* item : column.items()) {
            const NetworkDanteDevice* binding = item->networkDevice();
            bindings << (binding ? QString::fromStdString(binding->id() + "/" + binding->name()) : QStringLiteral("-"));
        }
        return bindings;
    }

    static std::vector<int> anglesOf(const SelfRecognizedArray& array)
    {
        std::vector<int> angles;
        int depth = 0, side = 0, height = 0;
        array.dimensions(depth, side, height);
        for (int z = 0; z < height; ++z) {
            int angle = 0;
            array.moduleAt(0, 0, z, angle);
            angles.push_back(angle);
        }
        return angles;
    }

    // A rigging bar that carries the demo cabinet through an adapter; it sorts
    // before the demo flybar.
    static void addBarWithAdapter()
    {
        DefinitionLibrary* library = DefinitionLibrary::instance();
        ZokDefinitionFile bar = *library->findByIdent("DEMO-FLY12");
        bar.ident = QStringLiteral("DEMO-BAR");
        ZokDefinitionFile adapter = bar;
        adapter.ident = QStringLiteral("DEMO-ADAPTER");
        adapter.hangModes.clear();
        ConnectionItem entry = bar.connectionData->splays[lineArrayName].front();
        entry.item = adapter.ident;
        bar.connectionData->splays.clear();
        bar.connectionData->splays[adapter.ident].push_back(entry);
        library->addDefinition(bar);
        library->addDefinition(adapter);
    }
};

TEST_F(RecognizedArrayDesign, AColumnHangsFromItsRiggingWithOneBoundItemPerModule)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2, DEMO-LA12-3"}));
    SelfRecognizedArray array = recognised("DEMO-LA12-2");
    std::unique_ptr<AbstractLineArray> design(array.createLineArray());
    auto* column = dynamic_cast<LineArray*>(design.get());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(productsOf(*column), QStringList({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}));
    EXPECT_EQ(bindingsOf(*column),
              QStringList({"-", "DEMO-LA12-1/DEMO-LA12-1", "DEMO-LA12-2/DEMO-LA12-2", "DEMO-LA12-3/DEMO-LA12-3"}));
    EXPECT_EQ(column->name(), "Array");
    EXPECT_FALSE(column->isGroundStacked());
    EXPECT_FALSE(array.holdsDesignArray());

    // The adapters the definitions ask for stand between the rigging and the first
    // module.
    addBarWithAdapter();
    design.reset(array.createLineArray());
    column = dynamic_cast<LineArray*>(design.get());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(productsOf(*column),
              QStringList({"DEMO-BAR", "DEMO-ADAPTER", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}));
}

// The second column reaches its modules through the first one's; the gap in it is
// the first product's, bound to nothing, and the earlier column is no part of the
// result.
TEST_F(RecognizedArrayDesign, AGapAboveAModuleGivesAnUnboundItemOfTheFirstProduct)
{
    ASSERT_NO_FATAL_FAILURE(
        buildColumns({"DEMO-LA12-A1, DEMO-LA12-A2, DEMO-LA12-A3", "DEMO-LA12-1, , DEMO-LA12-3"}));
    SelfRecognizedArray array = recognised("DEMO-LA12-1");
    ASSERT_EQ(array.moduleCount(), 5);
    std::unique_ptr<AbstractLineArray> design(array.createLineArray());
    auto* column = dynamic_cast<LineArray*>(design.get());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(productsOf(*column), QStringList({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12", "DEMO-LA12"}));
    EXPECT_EQ(bindingsOf(*column), QStringList({"-", "DEMO-LA12-1/DEMO-LA12-1", "/", "DEMO-LA12-3/DEMO-LA12-3"}));
}

// The demo cabinet only hangs; built up from the ground it has nothing to stand on.
// The sanitizer's build shows that what was built on the way is freed.
TEST_F(RecognizedArrayDesign, AColumnThatCannotStandBuildsNothing)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2"}));
    SelfRecognizedArray standing = recognised("DEMO-LA12-1").flipped();
    EXPECT_EQ(standing.createLineArray(), nullptr);
    EXPECT_EQ(standing.lineArray(true), nullptr);
    EXPECT_FALSE(standing.holdsDesignArray());
    // Not strictly: the array as found, hung.
    LineArray* hung = standing.lineArray(false);
    ASSERT_NE(hung, nullptr);
    EXPECT_EQ(productsOf(*hung), QStringList({"DEMO-FLY12", "DEMO-LA12", "DEMO-LA12"}));
    EXPECT_TRUE(standing.isFlipped());
    EXPECT_EQ(standing.lineArray(false), hung);
}

TEST_F(RecognizedArrayDesign, ASubwooferStandsOnItsOwnRiggingInTheModeOfItsWayUp)
{
    // B stands on T's top turned round: built up, it is the bottom module.
    ASSERT_NO_FATAL_FAILURE(buildList("[General]\nArrays=Turned, Plain\n"
                                      "[Turned]\nSizeX=1\nSizeY=1\nColumn1=DEMO-SUB18-T, DEMO-SUB18-B-R180\n"
                                      "[Plain]\nSizeX=1\nSizeY=1\nColumn1=DEMO-SUB18-1, DEMO-SUB18-2\n"));
    const SelfRecognizedArray turned = recognised("DEMO-SUB18-T");
    ASSERT_EQ(anglesOf(turned), (std::vector<int>{0, 180}));
    const SelfRecognizedArray plain = recognised("DEMO-SUB18-1");
    const struct
    {
        const char* what;
        SelfRecognizedArray array;
        const char* mode;
        QStringList bindings;
        double turn;
    } cases[] = {
        {"hung", plain, "Flown", {"DEMO-SUB18-1/DEMO-SUB18-1", "DEMO-SUB18-2/DEMO-SUB18-2"}, 0.0},
        {"built up", plain.flipped(), "Ground stack", {"DEMO-SUB18-2/DEMO-SUB18-2", "DEMO-SUB18-1/DEMO-SUB18-1"}, 0.0},
        // The first module faces round: the turned stacking mode, and the second
        // faces the other way from it.
        {"built up turned", turned.flipped(), "Ground stack (180)",
         {"DEMO-SUB18-B/DEMO-SUB18-B", "DEMO-SUB18-T/DEMO-SUB18-T"}, M_PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AbstractLineArray> design(c.array.createLineArray());
        auto* column = dynamic_cast<LineArray*>(design.get());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(productsOf(*column), QStringList({"DEMO-SUB18", "DEMO-SUB18"}));
        EXPECT_EQ(column->firstItem()->hangStyle()->currentMode().name, QLatin1String(c.mode));
        EXPECT_EQ(bindingsOf(*column), c.bindings);
        EXPECT_NEAR(std::fabs(column->items()[1]->selectedConnection().rotation), c.turn, 1e-6);
    }
    // Flown, a subwoofer only hangs facing the way of the one above.
    EXPECT_EQ(std::unique_ptr<AbstractLineArray>(turned.createLineArray()), nullptr);
}

TEST_F(RecognizedArrayDesign, TwoSlicesJoinedByTheirRiggingBuildAGroupColumnByColumn)
{
    joinSubwooferColumns();
    // F stands in front of K.
    ASSERT_NO_FATAL_FAILURE(
        buildList("[General]\nArrays=Main\n[Main]\nSizeX=2\nSizeY=1\nColumn1=DEMO-SUB18-F\nColumn2=DEMO-SUB18-K\n"));
    SelfRecognizedArray array = recognised("DEMO-SUB18-F");
    ASSERT_TRUE(array.buildsGroup(true));
    ASSERT_TRUE(array.buildsGroup(false));
    LineArrayGroup* group = array.lineArrayGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(array.lineArray(true), nullptr);
    EXPECT_EQ(array.lineArrayGroup(), group);
    EXPECT_EQ(group->name(), "Array");
    const std::vector<LineArray*> columns = group->columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->name(), "[col 1:1]");
    EXPECT_EQ(columns[1]->name(), "[col 2:1]");
    EXPECT_EQ(bindingsOf(*columns[0]), QStringList({"DEMO-SUB18-F/DEMO-SUB18-F"}));
    EXPECT_EQ(bindingsOf(*columns[1]), QStringList({"DEMO-SUB18-K/DEMO-SUB18-K"}));
    EXPECT_NEAR(columns[0]->aimAngle(), M_PI / 2, 1e-6);
    // The second stands against the first, beside it as the records allow.
    EXPECT_EQ(group->attachedNeighbours(columns[1]).size(), 1u);

    // Handed over, the group is the taker's.
    std::unique_ptr<AbstractLineArray> taken = array.takeDesignArray();
    EXPECT_EQ(taken.get(), group);
    EXPECT_FALSE(array.holdsDesignArray());
}

TEST_F(RecognizedArrayDesign, CopiesNeverTakeTheDesignArray)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-LA12-2"}));
    SelfRecognizedArray array = recognised("DEMO-LA12-1");
    array.setName("Left");
    ASSERT_NE(array.lineArray(true), nullptr);
    const SelfRecognizedArray copy(array);
    EXPECT_FALSE(copy.holdsDesignArray());
    EXPECT_EQ(copy.name(), "Left");
    EXPECT_EQ(copy.moduleCount(), 2);

    // An array assigned to lets its own design array go.
    SelfRecognizedArray assigned = recognised("DEMO-LA12-2");
    ASSERT_NE(assigned.lineArray(true), nullptr);
    assigned = array;
    EXPECT_FALSE(assigned.holdsDesignArray());
    EXPECT_EQ(assigned.name(), "Left");
    // Recognising again does so too.
    ASSERT_TRUE(array.holdsDesignArray());
    EXPECT_TRUE(array.recognize(device("DEMO-LA12-1")));
    EXPECT_FALSE(array.holdsDesignArray());
    EXPECT_EQ(SelfRecognizedArray().lineArray(false), nullptr);
}

TEST_F(RecognizedArrayDesign, CandidatesAreTheOrientationsThatGiveOneColumn)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-1, DEMO-SUB18-2", "DEMO-LA12-1, DEMO-LA12-2"}));
    // Flown, the subwoofer stacks facing the way of the one above only: turned round
    // it stands, but does not hang.
    const std::vector<SelfRecognizedArray> subwoofers = recognised("DEMO-SUB18-1").candidates();
    ASSERT_EQ(subwoofers.size(), 3u);
    const bool flips[] = {false, true, true};
    const std::vector<int> angles[] = {{0, 0}, {0, 0}, {180, 180}};
    for (size_t i = 0; i < subwoofers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(subwoofers[i].isFlipped(), flips[i]);
        EXPECT_EQ(anglesOf(subwoofers[i]), angles[i]);
        EXPECT_FALSE(subwoofers[i].holdsDesignArray());
    }
    EXPECT_EQ(nameAt(subwoofers[1], 0, 0, 0), QStringLiteral("DEMO-SUB18-2"));

    // The cabinet hangs only, and only facing its flybar.
    const std::vector<SelfRecognizedArray> cabinets = recognised("DEMO-LA12-1").candidates();
    ASSERT_EQ(cabinets.size(), 1u);
    EXPECT_FALSE(cabinets[0].isFlipped());
}

// A Kestor module reporting that it stands upside down turns the candidates over.
TEST_F(RecognizedArrayDesign, AKestorColumnStandingUpsideDownStartsFromTheOtherFlag)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"ORVO8|1, ORVO8|2"}));
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(device("ORVO8|1")->specifics());
    ASSERT_NE(kestor, nullptr);
    for (const int angle : {0, 180}) {
        SCOPED_TRACE(angle);
        kestor->setArrayStatus(angle, 2, 0, 0, 0, 0, 0);
        const std::vector<SelfRecognizedArray> candidates = recognised("ORVO8|1").candidates();
        ASSERT_FALSE(candidates.empty());
        EXPECT_EQ(candidates.front().isFlipped(), angle == 180);
        EXPECT_EQ(nameAt(candidates.front(), 0, 0, 0), QStringLiteral("ORVO8|1"));
    }
}

} // namespace
} // namespace zok::recognitiontest
