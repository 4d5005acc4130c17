/*
 * Tests the process-wide registry of prototypes and the lookup that turns a manufacturer id and a
 * model id into a new specifics object. Registered prototypes stay for the life of the program and
 * a class registers only once, so each test that registers uses tags and ids of its own. The
 * counters of those classes, reset after registration, show what a lookup created, loaded and
 * destroyed. An object returned by findPrototype or createByName belongs to the test, which ends
 * it with destroy().
 */
#include "devices/dante/DeviceSpecificsCreator.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/tests/TestProductSpecifics.h"

#include <gtest/gtest.h>

using namespace zok;
using specifics_test::TestProduct;

namespace {

// A model of the maker's own that no product class answers, so that the other
// tests of this program, which share the registry, never meet this prototype.
const quint64 zokId = packedAsciiCode("ZOK");
const quint64 testModelId = packedAsciiCode("ZTEST1");

} // namespace

TEST(DeviceSpecificsCreator, RegistryRefusesNoneAndASecondPrototypeOfARegisteredClass)
{
    // Registered prototypes are never removed: they live as long as the program and
    // register once, however often the test runs.
    static TestProduct<1> first(packedAsciiCode("REG"), 0);
    // The same class as the first but another object, so its refusal shows that the registry
    // compares classes, not addresses.
    static TestProduct<1> second(packedAsciiCode("REG"), 0);
    static TestProduct<2> other(packedAsciiCode("REG2"), 0);

    // Static, so that a repeated run sees the result of the first registration; registering again
    // would return false.
    static const bool firstRegistered = registerCreator(&first);
    static const bool otherRegistered = registerCreator(&other);

    EXPECT_FALSE(registerCreator(nullptr));
    EXPECT_TRUE(firstRegistered);
    EXPECT_FALSE(registerCreator(&second));
    EXPECT_FALSE(registerCreator(&first));
    EXPECT_TRUE(otherRegistered);
}

TEST(DeviceSpecificsCreator, ZokWithAModelNoPrototypeAnswersGivesNoSpecifics)
{
    static TestProduct<3> zokProduct(zokId, testModelId);
    static const bool registered = registerCreator(&zokProduct);
    ASSERT_TRUE(registered);
    TestProduct<3>::calls = {};

    // One id right and the other wrong, each way round. No prototype matches, so create() is not
    // even called.
    EXPECT_EQ(findPrototype(zokId, packedAsciiCode("NOPE")), nullptr);
    EXPECT_EQ(findPrototype(packedAsciiCode("ZOX"), testModelId), nullptr);
    EXPECT_EQ(TestProduct<3>::calls.created, 0);

    DanteDeviceSpecifics* found = findPrototype(zokId, testModelId);
    ASSERT_NE(found, nullptr);
    auto* product = dynamic_cast<TestProduct<3>*>(found);
    ASSERT_NE(product, nullptr);
    // The lookup passes the requested ids on to create() and has the definitions loaded before it
    // returns the object.
    EXPECT_EQ(product->manufacturerId, zokId);
    EXPECT_EQ(product->modelId, testModelId);
    EXPECT_TRUE(product->definitionsLoaded);
    found->destroy();
}

TEST(DeviceSpecificsCreator, FindPrototypeKeepsTheLastMatchAndDestroysTheEarlierOnes)
{
    const quint64 sharedId = packedAsciiCode("SHARED");
    static TestProduct<4> earlier(sharedId, 0);
    static TestProduct<5> middle(sharedId, 0);
    static TestProduct<6> later(sharedId, 0);
    static TestProduct<7> elsewhere(packedAsciiCode("ELSE"), 0);
    // The order of this chain is the order of registration, which the test depends on: the class
    // registered last must win. The unrelated class stands between the matching ones, so a match
    // need not follow directly on another.
    static const bool registered = registerCreator(&earlier) && registerCreator(&middle)
                                   && registerCreator(&elsewhere) && registerCreator(&later);
    ASSERT_TRUE(registered);
    TestProduct<4>::calls = {};
    TestProduct<5>::calls = {};
    TestProduct<6>::calls = {};
    TestProduct<7>::calls = {};

    // These prototypes hold model id 0, which answers any model, so 42 matches three of them.
    DanteDeviceSpecifics* found = findPrototype(sharedId, 42);
    ASSERT_NE(dynamic_cast<TestProduct<6>*>(found), nullptr);
    EXPECT_TRUE(static_cast<TestProduct<6>*>(found)->definitionsLoaded);

    // Each match is created and loaded in turn, then destroyed once a later match takes its place,
    // so none leaks.
    for (const auto* calls : {&TestProduct<4>::calls, &TestProduct<5>::calls}) {
        EXPECT_EQ(calls->created, 1);
        EXPECT_EQ(calls->loaded, 1);
        EXPECT_EQ(calls->destroyed, 1);
    }
    EXPECT_EQ(TestProduct<6>::calls.loaded, 1);
    EXPECT_EQ(TestProduct<6>::calls.destroyed, 0);
    EXPECT_EQ(TestProduct<7>::calls.created, 0);
    found->destroy();
}

TEST(DeviceSpecificsCreator, CreateByNameIgnoresItsTextAndMatchesNameComparesTheProductName)
{
    TestProduct<8> prototype(zokId, testModelId);

    DanteDeviceSpecifics* made = prototype.createByName("anything at all");
    auto* product = dynamic_cast<TestProduct<8>*>(made);
    ASSERT_NE(product, nullptr);
    // The new object gets zero ids, neither the prototype's own nor anything read from the text.
    EXPECT_EQ(product->manufacturerId, 0u);
    EXPECT_EQ(product->modelId, 0u);
    made->destroy();

    EXPECT_TRUE(prototype.matchesName("Test8"));
    EXPECT_FALSE(prototype.matchesName("test8"));
    EXPECT_FALSE(prototype.matchesName(""));
}
