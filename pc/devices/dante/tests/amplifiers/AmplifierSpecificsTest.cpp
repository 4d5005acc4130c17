/*
 * Tests the specifics of two amplifier families, Quembra and Haverstrand, as objects, as clones
 * and as creators in the registry. Both use the same manufacturer id, so the model id alone
 * separates them: Quembra's is packed text, Haverstrand's a plain number. Objects from create(),
 * createByName(), clone() and findPrototype() go into an Owned pointer, which ends them through
 * destroy(), while objects built on the stack end by themselves. The registry test adds one
 * prototype of each family for the rest of the program.
 */
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

const quint64 zok = packedAsciiCode("ZOK");
const quint64 kvq = packedAsciiCode("KVQ7126");

// Lets unique_ptr end an object through its own destroy() instead of a plain delete, also when an
// assertion leaves the test early.
struct Destroy
{
    void operator()(DanteDeviceSpecifics* specifics) const { specifics->destroy(); }
};
using Owned = std::unique_ptr<DanteDeviceSpecifics, Destroy>;

TEST(AmplifierSpecificsTest, QuembraAsConstructedNamesItsModel)
{
    DanteDeviceSpecificsQuembra quembra;
    EXPECT_EQ(quembra.typeName(), "DanteDeviceSpecificsQuembra");
    EXPECT_EQ(quembra.manufacturerId64(), zok);
    EXPECT_EQ(quembra.modelId64(), kvq);
    EXPECT_FALSE(quembra.modelOverride());
    EXPECT_EQ(quembra.productName(), QStringLiteral("KVQ7126"));
    EXPECT_EQ(quembra.dumpText(),
              QStringLiteral("DanteDeviceSpecificsQuembra\n HostId    : KVQ7126\n Model     : none\n AppVersion: 0\n"));
    EXPECT_EQ(quembra.inputSource(), -1);
    EXPECT_TRUE(quembra.supportsInputType(0));
    EXPECT_TRUE(quembra.supportsInputType(1));
    // Type 2 is the one gap among 0 to 3, so the supported types cannot be tested as a range.
    EXPECT_FALSE(quembra.supportsInputType(2));
    EXPECT_TRUE(quembra.supportsInputType(3));
}

TEST(AmplifierSpecificsTest, HaverstrandAsConstructedHasANumberForAModelAndNoName)
{
    DanteDeviceSpecificsHaverstrand haverstrand;
    EXPECT_EQ(haverstrand.typeName(), "DanteDeviceSpecificsHaverstrand");
    EXPECT_EQ(haverstrand.manufacturerId64(), zok);
    // The number 4096, not the packed text "4096". It stands for no readable name, which is why
    // the product name is empty and matching by "4096" fails.
    EXPECT_EQ(haverstrand.modelId64(), 4096u);
    EXPECT_TRUE(haverstrand.productName().isEmpty());
    EXPECT_FALSE(haverstrand.matchesName(QStringLiteral("4096")));
    EXPECT_EQ(haverstrand.dumpText(), QStringLiteral("DanteDeviceSpecificsHaverstrand\n"));
    EXPECT_EQ(haverstrand.inputSource(), -1);
    for (int type : {0, 1, 2, 3})
        EXPECT_FALSE(haverstrand.supportsInputType(type)) << type;
}

// The product name is the model id's text up to its first zero byte, all
// eight bytes when none is zero.
TEST(AmplifierSpecificsTest, QuembraProductNameUnpacksWhateverModelItWasMadeFor)
{
    // Serves only as a factory: each case asks it for an object with another model id. In
    // 0x4100420000000000 the second byte is zero, so the name is "A" and the 0x42 behind it is
    // never reached.
    DanteDeviceSpecificsQuembra prototype;
    const struct
    {
        quint64 model;
        QString name;
    } cases[] = {
        {packedAsciiCode("KVQ4"), QStringLiteral("KVQ4")},
        {packedAsciiCode("ABCDEFGH"), QStringLiteral("ABCDEFGH")},
        {0x4100420000000000ull, QStringLiteral("A")},
        {0, QString()},
    };
    for (const auto& c : cases) {
        Owned made(prototype.create(zok, c.model));
        EXPECT_EQ(made->productName(), c.name) << c.model;
    }
}

TEST(AmplifierSpecificsTest, NeitherSpeaksMandolinMetersOrUpgradesItsFirmware)
{
    DanteDeviceSpecificsQuembra quembra;
    DanteDeviceSpecificsHaverstrand haverstrand;
    // Both go through the base pointer, so the virtual answers are tested as the rest of the
    // program would get them.
    for (DanteDeviceSpecifics* specifics : {static_cast<DanteDeviceSpecifics*>(&quembra),
                                            static_cast<DanteDeviceSpecifics*>(&haverstrand)}) {
        SCOPED_TRACE(specifics->typeName());
        const quint8 body[] = {0x00, 0x01, 0x02};
        // Made anew in each pass, so its lines hold only the message of the current object.
        testing::MessageCapture capture;
        specifics->handleVendorMessage(body, sizeof body);
        // An ignored message still leaves one line, which starts with the name of the class that
        // ignored it.
        EXPECT_EQ(capture.lines,
                  QStringList(QString::fromStdString(specifics->typeName()) + "::handleVendorMessage: ignored"));
        EXPECT_FALSE(specifics->supportsMetering());
        EXPECT_FALSE(specifics->providesMeters());
        EXPECT_FALSE(specifics->canIdentify());
        EXPECT_FALSE(specifics->firmwarePackageMatches(QStringLiteral("/tmp/any.zokfw")));
        // Both families answer 10, and they do so without an item to report to.
        EXPECT_EQ(specifics->upgradeFirmware(QStringLiteral("/tmp/any.zokfw"), nullptr), 10);
        EXPECT_EQ(specifics->syncState({}), 0);
    }
}

TEST(AmplifierSpecificsTest, QuembraCloneCarriesIdsAndModelOverride)
{
    const quint64 model = packedAsciiCode("KVQ9");
    DanteDeviceSpecificsQuembra prototype;
    // Only the model id is taken from create(). The manufacturer id passed here is a different
    // one, yet the copy below still reports the family's own.
    Owned made(prototype.create(packedAsciiCode("OTHER"), model));
    auto& original = dynamic_cast<DanteDeviceSpecificsQuembra&>(*made);
    // Set away from its initial false, so a clone that forgot the flag would be noticed.
    original.setModelOverride(true);

    Owned cloned(original.clone());
    auto* copy = dynamic_cast<DanteDeviceSpecificsQuembra*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->modelId64(), model);
    EXPECT_EQ(copy->manufacturerId64(), zok);
    EXPECT_TRUE(copy->modelOverride());

    DanteDeviceSpecificsQuembra fresh;
    // copyFrom() fills an object that already exists, and must carry the same two values as
    // clone().
    fresh.copyFrom(original);
    EXPECT_EQ(fresh.modelId64(), model);
    EXPECT_TRUE(fresh.modelOverride());

    // Nothing to take from itself or from another family.
    fresh.copyFrom(fresh);
    DanteDeviceSpecificsHaverstrand haverstrand;
    // The source has model 4096 and belongs to another class, so the unchanged model id below
    // shows that nothing was taken from it.
    fresh.copyFrom(haverstrand);
    EXPECT_EQ(fresh.modelId64(), model);
    EXPECT_TRUE(fresh.modelOverride());
}

TEST(AmplifierSpecificsTest, HaverstrandCloneIsAHaverstrandWithItsIds)
{
    DanteDeviceSpecificsHaverstrand original;
    Owned cloned(original.clone());
    // The cast succeeds only if clone() made the derived class and did not cut the object down to
    // its base.
    auto* copy = dynamic_cast<DanteDeviceSpecificsHaverstrand*>(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->manufacturerId64(), zok);
    EXPECT_EQ(copy->modelId64(), 4096u);
}

TEST(AmplifierSpecificsTest, CreatorsMatchTheirModules)
{
    DanteDeviceSpecificsQuembra quembra;
    DanteDeviceSpecificsHaverstrand haverstrand;
    // Both ids must match in full. The text "4096" differs from the number 4096, and "KVQ712",
    // although the beginning of the right name, is refused.
    const struct
    {
        quint64 manufacturer;
        quint64 model;
        bool quembra;
        bool haverstrand;
    } cases[] = {
        {zok, kvq, true, false},
        {zok, 4096, false, true},
        {zok, packedAsciiCode("4096"), false, false},
        {packedAsciiCode("ZOKX"), kvq, false, false},
        {packedAsciiCode("ZOKX"), 4096, false, false},
        {zok, packedAsciiCode("KVQ712"), false, false},
        {0, 0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quembra.matches(c.manufacturer, c.model), c.quembra) << c.manufacturer << " " << c.model;
        EXPECT_EQ(haverstrand.matches(c.manufacturer, c.model), c.haverstrand) << c.manufacturer << " " << c.model;
    }

    // A Quembra made for other ids still answers only the one model.
    Owned other(quembra.create(zok, packedAsciiCode("KVQ9")));
    // matches() compares with the family's fixed model, not with the id the object was made for:
    // this one holds KVQ9 and still answers KVQ7126.
    EXPECT_TRUE(dynamic_cast<DeviceSpecificsCreator&>(*other).matches(zok, kvq));
    // Both base classes offer productName(), and a single override has to serve calls through
    // either of them.
    EXPECT_EQ(quembra.productName(), static_cast<const DeviceSpecificsCreator&>(quembra).productName());
    EXPECT_TRUE(quembra.matchesName(QStringLiteral("KVQ7126")));
}

TEST(AmplifierSpecificsTest, CreatedObjectsTakeOrIgnoreTheirIds)
{
    DanteDeviceSpecificsQuembra quembra;
    // The name is not used, even though it is the right one: the model id stays 0, and so the
    // product name is empty.
    Owned byName(quembra.createByName(QStringLiteral("KVQ7126")));
    EXPECT_EQ(dynamic_cast<DanteDeviceSpecificsQuembra&>(*byName).modelId64(), 0u);
    EXPECT_TRUE(byName->productName().isEmpty());

    DanteDeviceSpecificsHaverstrand haverstrand;
    // Both objects exist before the first pass, and each pass hands one to an Owned. The ids 7 and
    // "X" leave no trace, as this family keeps its fixed pair.
    for (DanteDeviceSpecifics* raw : {haverstrand.create(packedAsciiCode("X"), 7), haverstrand.createByName("x")}) {
        Owned made(raw);
        auto& created = dynamic_cast<DanteDeviceSpecificsHaverstrand&>(*made);
        EXPECT_EQ(created.manufacturerId64(), zok);
        EXPECT_EQ(created.modelId64(), 4096u);
    }
}

// Both prototypes registered as at start-up: each module reporting its ids
// gets its own family's specifics.
TEST(AmplifierSpecificsTest, TheRegistryPicksTheFamilyByTheReportedIds)
{
    // Static, so a repeated run does not register the classes again, which would fail. The
    // registry keeps using the prototypes, so they are made with new and not destroyed here.
    static const bool registered =
        registerCreator(new DanteDeviceSpecificsQuembra) && registerCreator(new DanteDeviceSpecificsHaverstrand);
    ASSERT_TRUE(registered);

    Owned quembra(findPrototype(zok, kvq));
    ASSERT_TRUE(quembra);
    EXPECT_EQ(quembra->typeName(), "DanteDeviceSpecificsQuembra");
    Owned haverstrand(findPrototype(zok, 4096));
    ASSERT_TRUE(haverstrand);
    EXPECT_EQ(haverstrand->typeName(), "DanteDeviceSpecificsHaverstrand");
    // The manufacturer is right but neither family has this model, so the lookup returns null
    // instead of the nearest relative.
    EXPECT_FALSE(findPrototype(zok, packedAsciiCode("KVQ9")));
}

} // namespace
} // namespace zok
