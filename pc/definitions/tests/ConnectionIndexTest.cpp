/*
 * Builds product definitions in memory, lets indexConnections derive the directional lists from
 * the stated splays and columns, and compares the results. The derived lists differ by flown or
 * stacked use and by inverted or not, and a splay's restriction decides which of them it enters.
 * Later tests put a small set of products that refer to each other into the library singleton and
 * check that its walks up and down the connections come to an end. That singleton is shared state,
 * so the fixture deletes it after each test.
 */
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"

#include "core/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace zok;

namespace {

// connects_below keeps its default here; tests that need an entry pointing the other way set it to
// false themselves. By default the entry is for flown use only.
ConnectionItem splay(const QString& item, double angle, int restriction, bool topDown = true, bool groundUp = false)
{
    ConnectionItem entry;
    entry.item = item;
    entry.angle = angle;
    entry.splay_restriction = restriction;
    entry.top_down = topDown;
    entry.ground_up = groundUp;
    return entry;
}

// An empty splay list leaves connectionData null, which lets a test check that indexing creates
// it. With acoustic false the product has no acoustic data and counts as passive for the library's
// walks.
std::shared_ptr<ZokDefinitionFile> product(const QString& ident, const std::vector<ConnectionItem>& splays,
                                           bool acoustic = true)
{
    auto definition = std::make_shared<ZokDefinitionFile>();
    definition->ident = ident;
    if (acoustic)
        definition->acousticData = std::make_unique<AcousticData>();
    if (!splays.empty()) {
        definition->connectionData = std::make_unique<ConnectionData>();
        // Entries are grouped by their item and keep the given order inside a group, so any
        // sorting seen later was done by the indexing.
        for (const ConnectionItem& item : splays)
            definition->connectionData->splays[item.item].push_back(item);
    }
    return definition;
}

// A missing key and an empty list both give an empty result, so tests that care about absence ask
// count() instead.
std::vector<double> anglesOf(const ConnectionItemMap& lists, const QString& key)
{
    std::vector<double> angles;
    const auto found = lists.find(key);
    if (found != lists.end()) {
        for (const ConnectionItem& item : found->second)
            angles.push_back(item.angle);
    }
    return angles;
}

// Copies the fields into a tuple so that two items compare exactly, doubles included. A field
// added to ConnectionItem has to be added here too, or sameItems will not notice a change in it.
auto fieldsOf(const ConnectionItem& i)
{
    return std::make_tuple(i.item, i.angle, i.rotation, i.phi, i.ro, i.y, i.front_text, i.rear_text, i.top_down,
                           i.ground_up, i.connects_below, i.splay_index, i.splay_restriction);
}

bool sameItems(const ConnectionItemMap& a, const ConnectionItemMap& b)
{
    // With equal sizes, finding each key of a in b proves that the key sets match; without this
    // check extra keys in b would pass.
    if (a.size() != b.size())
        return false;
    for (const auto& [key, list] : a) {
        const auto other = b.find(key);
        if (other == b.end() || other->second.size() != list.size())
            return false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (fieldsOf(list[i]) != fieldsOf(other->second[i]))
                return false;
        }
    }
    return true;
}

} // namespace

// Each key isolates one case. For flown use, restriction 0 enters both lists, 1 only topDown and 2
// only topDownInverted. For stacked use 1 and 2 change places: E with 1 lands in groundUpInverted
// and F with 2 in groundUp.
TEST(ConnectionIndex, RestrictionsChooseListsAndOrders)
{
    DefinitionLibrary::DefinitionMap definitions;
    // Under key B the splay list is read in ascending angle; the restriction-1 entry
    // comes last and so decides the final order of topDown.
    definitions["A"] = product("A", {splay("B", 0.1, 0), splay("B", 0.2, 0), splay("B", 0.5, 1), splay("C", 0.3, 2),
                                     splay("D", 0.1, 0, false, true), splay("D", 0.2, 0, false, true),
                                     splay("E", 0.4, 1, false, true), splay("F", 0.6, 2, false, true)});
    indexConnections(definitions);
    const ConnectionData& data = *definitions["A"]->connectionData;

    // Two entries of restriction 0 alone would stand in descending order here, as the next test
    // shows; the entry at 0.5 turns the whole list to ascending.
    EXPECT_EQ(anglesOf(data.topDown, "B"), (std::vector<double>{0.1, 0.2, 0.5}));
    EXPECT_EQ(anglesOf(data.topDownInverted, "B"), (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(anglesOf(data.topDownInverted, "C"), (std::vector<double>{0.3}));
    EXPECT_EQ(data.topDown.count("C"), 0u);
    EXPECT_EQ(data.groundUp.count("C"), 0u);
    // Restriction 0 only: descending in groundUp, ascending in groundUpInverted.
    EXPECT_EQ(anglesOf(data.groundUp, "D"), (std::vector<double>{0.2, 0.1}));
    EXPECT_EQ(anglesOf(data.groundUpInverted, "D"), (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(anglesOf(data.groundUpInverted, "E"), (std::vector<double>{0.4}));
    EXPECT_EQ(data.groundUp.count("E"), 0u);
    EXPECT_EQ(anglesOf(data.groundUp, "F"), (std::vector<double>{0.6}));
    EXPECT_EQ(data.groundUpInverted.count("F"), 0u);
}

TEST(ConnectionIndex, RestrictionZeroIsDescendingInTopDownAndAscendingInTopDownInverted)
{
    DefinitionLibrary::DefinitionMap definitions;
    // The angles are given as 0.1, 0.3, 0.2, so neither expected order can come about by leaving
    // the list as it was.
    definitions["A"] = product("A", {splay("B", 0.1, 0), splay("B", 0.3, 0), splay("B", 0.2, 0)});
    indexConnections(definitions);
    EXPECT_EQ(anglesOf(definitions["A"]->connectionData->topDown, "B"), (std::vector<double>{0.3, 0.2, 0.1}));
    EXPECT_EQ(anglesOf(definitions["A"]->connectionData->topDownInverted, "B"),
              (std::vector<double>{0.1, 0.2, 0.3}));
}

// A states an entry for B with connects_below false. Indexing turns it round: B gets an entry
// whose item is A and whose connects_below is true, and A's own flown list stays empty.
TEST(ConnectionIndex, EntryThatConnectsBelowAnotherProductIsFiledWithThatProduct)
{
    DefinitionLibrary::DefinitionMap definitions;
    ConnectionItem below = splay("B", 0.25, 2, true, true);
    below.connects_below = false;
    definitions["A"] = product("A", {below});
    definitions["B"] = product("B", {});
    indexConnections(definitions);

    // B was built without connection data, so the indexing had to create it.
    ASSERT_TRUE(definitions["B"]->connectionData);
    const ConnectionData& b = *definitions["B"]->connectionData;
    ASSERT_EQ(b.topDown.count("A"), 1u);
    EXPECT_EQ(b.topDown.at("A")[0].item, "A");
    EXPECT_TRUE(b.topDown.at("A")[0].connects_below);
    EXPECT_EQ(anglesOf(b.groundUp, "A"), std::vector<double>{0.25});
    // An entry of restriction 2 filed directly goes to topDownInverted, as key C shows in the
    // first test, but the turned one goes to topDown.
    EXPECT_TRUE(b.topDownInverted.empty());
    EXPECT_TRUE(definitions["A"]->connectionData->topDown.empty());
}

// The derived lists must be rebuilt or checked for duplicates on a second run, not simply appended
// to. The input mixes direct, turned and column entries so that each way of filing is run twice.
TEST(ConnectionIndex, IndexingTwiceEqualsIndexingOnce)
{
    DefinitionLibrary::DefinitionMap definitions;
    ConnectionItem below = splay("B", 0.7, 0, true, true);
    below.connects_below = false;
    // Two entries for B share the angle 0.1 and differ in restriction, so the angle alone does not
    // settle their order, yet both runs must agree on it.
    definitions["A"] = product("A", {splay("B", 0.1, 0, true, true), splay("B", 0.1, 1), below});
    definitions["B"] = product("B", {splay("A", 0.2, 2, true, true)});
    definitions["C"] = product("C", {});
    ColumnConnection column;
    column.item = "B";
    // These values have digits beyond the precision that column equality looks at, so a reverse
    // worked out from them must still be recognised on the second run.
    column.angle = 0.300003;
    column.theta = 1.100003;
    column.rho = 812.34;
    definitions["A"]->connectionData->columns["B"].push_back(column);

    indexConnections(definitions);
    // The first result is copied by value because the second run changes the same ConnectionData
    // objects.
    std::map<QString, ConnectionData> once;
    for (const auto& [ident, definition] : definitions) {
        if (definition->connectionData)
            once[ident] = *definition->connectionData;
    }
    indexConnections(definitions);
    for (const auto& [ident, data] : once) {
        const ConnectionData& twice = *definitions[ident]->connectionData;
        SCOPED_TRACE(ident.toStdString());
        // Runs through the four combinations of flown and inverted, which cover the four derived
        // splay lists.
        for (const auto& [flown, inverted] : {std::pair{true, false}, {true, true}, {false, false}, {false, true}})
            EXPECT_TRUE(sameItems(data.splayList(flown, inverted), twice.splayList(flown, inverted)));
        // Columns compare with their own equality, which ignores the id and small differences, so
        // this check is looser than sameItems.
        EXPECT_EQ(data.columnsTopDown, twice.columnsTopDown);
        EXPECT_EQ(data.columnsGroundUp, twice.columnsGroundUp);
    }
    // B stated no column itself. The one entry is the reverse of A's, and a second run that
    // appended it again would make two.
    EXPECT_EQ(definitions["B"]->connectionData->columnsTopDown.at("A").size(), 1u);
}

// Both products state the same pair, each from its own side. The reverse that indexing derives
// from one must be recognised as the entry the other already has.
TEST(ConnectionIndex, ReverseColumnIsNotAddedTwice)
{
    DefinitionLibrary::DefinitionMap definitions;
    definitions["A"] = product("A", {});
    definitions["A"]->connectionData = std::make_unique<ConnectionData>();
    definitions["B"] = product("B", {});
    definitions["B"]->connectionData = std::make_unique<ConnectionData>();
    ColumnConnection fromA;
    fromA.item = "B";
    fromA.angle = 0.500003;
    fromA.theta = 1.000003;
    fromA.rho = 1000.04;
    fromA.z = 10.04;
    // B states the same neighbourhood as seen from B.
    ColumnConnection fromB;
    fromB.item = "A";
    // With these numbers the angle becomes 2 pi - 0.500003, about 5.78318, and theta becomes
    // 1.000003 + pi - 0.500003, about 3.64159. The distance stays and the height changes its sign.
    fromB.angle = normalizeAngle(-fromA.angle);
    fromB.theta = normalizeAngle(fromA.theta + M_PI - fromA.angle);
    fromB.rho = fromA.rho;
    fromB.z = -fromA.z;
    definitions["A"]->connectionData->columns["B"].push_back(fromA);
    definitions["B"]->connectionData->columns["A"].push_back(fromB);
    indexConnections(definitions);

    const std::vector<ColumnConnection>& ofA = definitions["A"]->connectionData->columnsTopDown.at("B");
    ASSERT_EQ(ofA.size(), 1u);
    // Equality ignores the id, so it is checked apart: A's column keeps the default -1, while the
    // first column of B is numbered 0.
    EXPECT_EQ(ofA[0].id, -1);
    const std::vector<ColumnConnection>& ofB = definitions["B"]->connectionData->columnsTopDown.at("A");
    ASSERT_FALSE(ofB.empty());
    EXPECT_EQ(ofB[0].id, 0);
    EXPECT_TRUE(ofB[0] == fromB);
}

// The restrictions alternate between 0 and 1, and both belong in topDown, so 5000 entries compete
// for one list. They hold only 7 x 2 = 14 different combinations, so the expected 4096 also shows
// that equal entries are not merged.
TEST(ConnectionIndex, HugeListsStopGrowing)
{
    DefinitionLibrary::DefinitionMap definitions;
    std::vector<ConnectionItem> splays;
    for (int i = 0; i < 5000; ++i)
        splays.push_back(splay("B", (i % 7) * 1e-3, i % 2));
    definitions["A"] = product("A", splays);
    indexConnections(definitions);
    EXPECT_EQ(definitions["A"]->connectionData->topDown.at("B").size(), 4096u);
}

// Gives each test a freshly filled library with F above P1, P1 and P2 below each other, and S
// below P2. Only S has acoustic data, and the splays are for flown use only.
class ConnectionLookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = DefinitionLibrary::instance();
        // Two adapters that each say the other hangs below them, a cabinet below one and a
        // flying frame above the other.
        auto frame = product("F", {splay("P1", 0.0, 0)}, false);
        HangMode hanging;
        hanging.name = "hanging";
        frame->hangModes.append(hanging);
        library->addDefinition(*frame);
        library->addDefinition(*product("P1", {splay("P2", 0.0, 0)}, false));
        library->addDefinition(*product("P2", {splay("P1", 0.0, 0), splay("S", 0.1, 0)}, false));
        auto cabinet = product("S", {});
        HangMode flown;
        flown.name = "flown";
        cabinet->hangModes.append(flown);
        library->addDefinition(*cabinet);
    }

    // The library is a singleton, so without this the products would still be there for the next
    // test.
    void TearDown() override { DefinitionLibrary::deleteInstance(); }

    DefinitionLibrary* library = nullptr;
};

TEST_F(ConnectionLookups, CyclesAmongPassiveProductsEndTheWalks)
{
    DefinitionLibrary::IdentSet acoustic;
    // The walk passes through the passive P2, meets P1 again and must stop there, leaving S as the
    // only acoustic product.
    EXPECT_TRUE(library->acousticConnections("P1", acoustic, true, false));
    EXPECT_EQ(acoustic, DefinitionLibrary::IdentSet{"S"});

    DefinitionLibrary::IdentSet above;
    // Upwards from S there are only the passive P2, P1 and F, so nothing is found and the set
    // stays empty.
    EXPECT_FALSE(library->acousticListing("S", above, true, false, false));
    EXPECT_TRUE(above.empty());

    QStringList path;
    EXPECT_TRUE(library->findConnectionPath("P1", "S", path, true, false));
    // The path names the products in between, without its two ends.
    EXPECT_EQ(path, QStringList{"P2"});
    QStringList nowhere;
    // With no target to find, the walk ends only because products already visited are not entered
    // again.
    EXPECT_FALSE(library->findConnectionPath("P1", "missing", nowhere, true, false));

    std::vector<QStringList> paths;
    // The expected count of four fits two links, P1 to P2 and P2 to S, with two invert choices on
    // each: 2 x 2.
    EXPECT_TRUE(library->connectionPaths("P1", "S", paths, true));
    // Restriction 0 lists the cabinet for both invert flags.
    EXPECT_EQ(paths, std::vector<QStringList>(4, QStringList{"P2"}));
    // The vector still holds the four paths from above; one path afterwards shows that the call
    // replaces its content and does not append.
    EXPECT_TRUE(library->passiveConnectionPaths("P1", "S", paths, true, false, false));
    EXPECT_EQ(paths, std::vector<QStringList>{QStringList{"P2"}});

    DefinitionLibrary::IdentSet frames;
    EXPECT_TRUE(library->anyFramesFor("S", frames, true, true));
    EXPECT_EQ(frames, DefinitionLibrary::IdentSet{"F"});
    DefinitionLibrary::IdentSet stacked;
    // No splay here is for stacked use, so the same search finds no frame.
    EXPECT_FALSE(library->anyFramesFor("S", stacked, false, true));
}

TEST_F(ConnectionLookups, ListingsAnswerByTheChosenList)
{
    // This looks one link up only: P2 states S, while P1 reaches it through P2 and is not listed.
    EXPECT_EQ(library->definitionsListing("S", true, false), DefinitionLibrary::IdentSet{"P2"});
    EXPECT_TRUE(library->definitionsListing("S", false, false).empty());
    EXPECT_EQ(library->connectionIdents("P2", true, true), (DefinitionLibrary::IdentSet{"P1", "S"}));
    // Idents are case sensitive, and an unknown one gives an empty set.
    EXPECT_TRUE(library->connectionIdents("p2", true, true).empty());
    EXPECT_TRUE(library->findByIdent("P2")->hasConnection("S", true, false));
}
