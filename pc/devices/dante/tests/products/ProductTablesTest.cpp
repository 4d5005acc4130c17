/*
 * Checks the fixed answers of the product classes and the registry that picks a class by
 * manufacturer and model code. A table pairs a factory with the values expected of its product,
 * and one loop puts the same questions to a fresh instance from each row. The registry test looks
 * models up first and then shows that further registrations are refused. No device is attached to
 * the products, so the answers come from the classes alone.
 */
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsHaverstrand.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteDeviceSpecificsQuembra.h"
#include "devices/dante/DanteSpecificsPrototypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace zok {
namespace {

// Both ends are included, so range(9, 14) holds six channels; a last below first gives an empty
// set.
QSet<int> range(int first, int last)
{
    QSet<int> channels;
    for (int channel = first; channel <= last; ++channel)
        channels.insert(channel);
    return channels;
}

// Expected answers of one product. low, mid and high belong to driver bits 1, 2 and 4, and all is
// their sum, as in 2 + 4 + 8 = 14 for the Losk.
struct ProductRow
{
    std::function<DanteDeviceSpecificsYub*()> make;
    QByteArray model;
    QString name;
    int mask;
    int low, mid, high, all;
    QSet<int> dsp1, dsp2, dsp3;
    bool subwoofer;
    bool impedance;
    bool inputType6;
};

// Built on the first call and shared afterwards. On a QSet the plus is a union, so the first MIRT
// set joins the 6 channels of range(9, 14) with 5 single ones, 11 in all. The mask gains one bit
// with each further DSP set that has channels: 7 with one, 15 with two, 31 with three.
const std::vector<ProductRow>& productRows()
{
    static const std::vector<ProductRow> rows = {
        {[] { return new DanteDeviceSpecificsLosk; }, "LOSK", "Losk", 7, 2, 4, 8, 14, range(1, 14), {}, {},
         false, true, true},
        {[] { return new DanteDeviceSpecificsMIRT; }, "MIRT", "MIRT", 15, 2, 6, 14, 22,
         range(9, 14) + QSet<int>{2, 4, 6, 8, 16}, range(17, 22) + QSet<int>{1, 3, 5, 7, 15}, {}, false, true,
         true},
        {[] { return new DanteDeviceSpecificsMIRT2; }, "MIRT2", "MIRT", 15, 2, 6, 14, 22,
         range(9, 15) + QSet<int>{3, 4, 5}, range(16, 22) + QSet<int>{1, 2, 6, 7, 8}, {}, false, true, true},
        {[] { return new DanteDeviceSpecificsDrup; }, "DRUP", "Drup", 7, 2, 0, 0, 2, {1, 2}, {}, {}, true, true,
         true},
        {[] { return new DanteDeviceSpecificsDornetHP; }, "QK5", "QK5", 31, 6, 0, 30, 36, range(7, 16) + QSet<int>{1, 2},
         range(17, 26) + QSet<int>{3, 4}, range(27, 36) + QSet<int>{5, 6}, false, false, false},
    };
    return rows;
}

TEST(ProductTablesTest, EachLineAnswersItsOwnFacts)
{
    const quint64 maker = packedAsciiCode(QByteArrayLiteral("ZOK"));
    for (const ProductRow& row : productRows()) {
        SCOPED_TRACE(row.model.constData());
        std::unique_ptr<DanteDeviceSpecificsYub> product(row.make());
        EXPECT_EQ(product->modelId64(), packedAsciiCode(row.model));
        EXPECT_EQ(product->manufacturerId64(), maker);
        EXPECT_TRUE(product->matches(maker, packedAsciiCode(row.model)));
        // Refused for the LOSK row too: a code that merely starts with the model's letters must
        // not match.
        EXPECT_FALSE(product->matches(maker, packedAsciiCode("LOSKX")));
        EXPECT_EQ(product->productName(), row.name);
        EXPECT_EQ(product->processorMask(), row.mask);
        EXPECT_EQ(product->driverCount(1), row.low);
        EXPECT_EQ(product->driverCount(2), row.mid);
        EXPECT_EQ(product->driverCount(4), row.high);
        EXPECT_EQ(product->driverCount(7), row.all);
        EXPECT_EQ(product->driverCount(1 | 4), row.low + row.high);
        EXPECT_EQ(product->dspChannels(DanteDeviceSpecificsYub::Dsp1Bit), row.dsp1);
        EXPECT_EQ(product->dspChannels(DanteDeviceSpecificsYub::Dsp2Bit), row.dsp2);
        EXPECT_EQ(product->dspChannels(DanteDeviceSpecificsYub::Dsp3Bit), row.dsp3);
        EXPECT_TRUE(product->dspChannels(DanteDeviceSpecificsYub::GovernorBit).isEmpty());
        EXPECT_TRUE(product->dspChannels(12).isEmpty());
        EXPECT_EQ(product->isSubwoofer(), row.subwoofer);
        EXPECT_EQ(product->hasImpedance(), row.impedance);
        EXPECT_FALSE(product->supportsInputType(1));
        EXPECT_TRUE(product->supportsInputType(2));
        EXPECT_EQ(product->supportsInputType(6), row.inputType6);
        // Every output is driven by exactly one DSP.
        EXPECT_EQ(row.dsp1.size() + row.dsp2.size() + row.dsp3.size(), row.all);
        // Equal sizes alone would let a gap hide behind a double entry, and the union alone would
        // hide the double. Both hold only for sets without overlap: MIRT has 11 + 11 = 22 and
        // covers 1 to 22.
        EXPECT_EQ(row.dsp1 + row.dsp2 + row.dsp3, range(1, row.all));
    }
}

TEST(ProductTablesTest, OnlyTheDornetLineNamesItsOutputEqBandsItsOwnWay)
{
    DanteDeviceSpecificsDornetHP dornet;
    DanteDeviceSpecificsLosk losk;
    // With 3 for %1 and 5 for %2 this becomes ePID_SNAPSHOT_OUTPUT3_PEQ_BAND5.
    EXPECT_EQ(dornet.outputEqBandPattern(), QStringLiteral("ePID_SNAPSHOT_OUTPUT%1_PEQ_BAND%2"));
    EXPECT_NE(losk.outputEqBandPattern(), dornet.outputEqBandPattern());
}

TEST(ProductTablesTest, TheRegistryGivesEachModelItsClassAndRegistersOnce)
{
    registerDeviceSpecificsPrototypes();
    // The repeated call must leave the registry as it was; the lookups below run after both.
    registerDeviceSpecificsPrototypes();
    const quint64 maker = packedAsciiCode(QByteArrayLiteral("ZOK"));
    const std::vector<std::pair<QByteArray, const std::type_info*>> models = {
        {"LOSK", &typeid(DanteDeviceSpecificsLosk)},  {"MIRT", &typeid(DanteDeviceSpecificsMIRT)},
        {"MIRT2", &typeid(DanteDeviceSpecificsMIRT2)}, {"DRUP", &typeid(DanteDeviceSpecificsDrup)},
        {"QK5", &typeid(DanteDeviceSpecificsDornetHP)},
    };
    for (const auto& [model, type] : models) {
        SCOPED_TRACE(model.constData());
        std::unique_ptr<DanteDeviceSpecifics> found(findPrototype(maker, packedAsciiCode(model)));
        ASSERT_NE(found, nullptr);
        // typeid of the dereferenced pointer compares the exact dynamic class, where a
        // dynamic_cast would also accept a subclass.
        EXPECT_EQ(typeid(*found), *type);
    }
    EXPECT_EQ(findPrototype(packedAsciiCode(QByteArrayLiteral("ELSE")), packedAsciiCode(QByteArrayLiteral("LOSK"))),
              nullptr);
    EXPECT_EQ(findPrototype(maker, packedAsciiCode(QByteArrayLiteral("MIRT3"))), nullptr);
    // A second registration of a class is refused: the first prototype stays the one.
    DanteDeviceSpecificsLosk second;
    EXPECT_FALSE(registerCreator(&second));
    DanteDeviceSpecificsQuembra quembra;
    // These two classes are not looked up by model above; being refused like the Losk shows that
    // the registration at the top of the test already covers them.
    EXPECT_FALSE(registerCreator(&quembra));
    DanteDeviceSpecificsHaverstrand haverstrand;
    EXPECT_FALSE(registerCreator(&haverstrand));
}

} // namespace
} // namespace zok

namespace zok {
namespace {

// Two products may share a version, as MIRT and MIRT2 do, so the product name in the failure text
// alone does not tell their rows apart.
TEST(ProductApiStateTest, EachLineAnswersTheApiQueryFromItsOwnFirmware)
{
    const std::vector<std::pair<std::function<DanteDeviceSpecificsYub*()>, QString>> rows = {
        {[] { return new DanteDeviceSpecificsLosk; }, QStringLiteral("1.0.34.0")},
        {[] { return new DanteDeviceSpecificsMIRT; }, QStringLiteral("1.1.9.0")},
        {[] { return new DanteDeviceSpecificsMIRT2; }, QStringLiteral("1.1.9.0")},
        {[] { return new DanteDeviceSpecificsDrup; }, QStringLiteral("1.0.21.0")},
        {[] { return new DanteDeviceSpecificsDornetHP; }, QStringLiteral("1.0.43.0")},
    };
    for (const auto& [make, version] : rows) {
        std::unique_ptr<DanteDeviceSpecificsYub> product(make());
        EXPECT_EQ(product->apiStateMinimumVersion(), version) << product->productName().toStdString();
        // Without a device there are no manufacturer versions to compare.
        EXPECT_FALSE(product->supportsApiState());
    }
}

} // namespace
} // namespace zok
