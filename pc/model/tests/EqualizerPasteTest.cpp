/*
 * Checks how an equalizer gets its paste class and how the clipboard payloads use it. A class is a
 * number worked out from where the equalizer hangs in the model: on a module, an array or a group,
 * or nowhere, which gives 0. The helpers build the smallest such model around one product and
 * return the number, and the tables in the first three tests compare it. The last two tests wrap
 * equalizers in payloads and change the source afterwards, to show that the payload keeps the
 * values it was made with.
 */
#include "model/tests/ArrayFixtures.h"

#include "model/Equalizer.h"
#include "model/EqualizerMimeData.h"
#include "model/LineArrayGroup.h"
#include "model/ProcessorEqualizer.h"
#include "model/Speaker.h"
#include "model/ZoneEqualizer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// Beside the fixture's catalogue: DMV full-range and subwoofer modules, a steerable
// QK5 module, a steerable plain module and the group lines; each lists itself.
class EqualizerPaste : public ArrayFixture
{
protected:
    static void addProduct(const QString& ident, bool subwoofer, bool steerable)
    {
        add(ident, {splay(ident, 0.0, 0, Both)}, {mode("hang", false)}, true, subwoofer);
        // The fixture's add() is not given the steerable flag, so the flag is set afterwards on
        // the library's own entry. The lookup hands out a const pointer, hence the cast. A failed
        // ASSERT leaves only this helper, not the test that called it.
        auto* product = const_cast<ZokDefinitionFile*>(DefinitionLibrary::instance()->findByIdent(ident));
        ASSERT_NE(product, nullptr);
        product->acousticData->steerable = steerable;
    }

    void SetUp() override
    {
        ArrayFixture::SetUp();
        addProduct("DMVF", false, false);
        addProduct("DMVS", true, false);
        addProduct("QK5M", false, true);
        addProduct("STEER", false, true);
        addProduct("Mirt", false, false);
        addProduct("Losk", true, false);
        addProduct("Drup", true, false);
    }

    // The paste class of an equalizer of the first module of an array of product.
    static int moduleClass(const char* product)
    {
        // The array is declared first so that it is destroyed last: the equalizer below has the
        // array's speaker as its parent.
        LineArray array;
        fill(array, {product});
        Speaker* speaker = array.firstItem()->speaker();
        Equalizer equalizer(speaker);
        return Equalizer::pasteClass(&equalizer);
    }

    static int arrayClass(const char* product)
    {
        LineArray array;
        fill(array, {product});
        return Equalizer::pasteClass(array.equalizer());
    }

    static int groupClass(const char* product)
    {
        LineArrayGroup group;
        // The column is made on the heap with the group as parent, and the group takes it over in
        // addColumn(). A refusal is reported with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        auto* column = new LineArray(&group);
        fill(*column, {product});
        EXPECT_TRUE(group.addColumn(column));
        return Equalizer::pasteClass(group.equalizer());
    }
};

TEST_F(EqualizerPaste, ModuleEqualizersAreClassedByLineAndSubwoofer)
{
    // A subwoofer's class is one above its full-range partner's: 18 and 19 for the DMV modules, 34
    // and 35 for the plain ones. The two steerable modules show the exception, with the same 12
    // and 36 that arrays get in the next test.
    const struct
    {
        const char* product;
        int expected;
    } cases[] = {{"DMVS", 19}, {"DMVF", 18}, {"SUB", 35}, {"A", 34},
                 // A steerable module takes its array's class.
                 {"QK5M", 12}, {"STEER", 36}};
    for (const auto& c : cases)
        EXPECT_EQ(moduleClass(c.product), c.expected) << c.product;
}

TEST_F(EqualizerPaste, ArrayEqualizersAreClassedByTheirItems)
{
    const struct
    {
        const char* product;
        // Array classes lie two above those of their plain modules, so 18 becomes 20 and 35
        // becomes 37. The array that holds only FLY has no class and gives 0.
        int expected;
    } cases[] = {{"DMVF", 20}, {"QK5M", 12}, {"DMVS", 21}, {"SUB", 37}, {"A", 36}, {"FLY", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(arrayClass(c.product), c.expected) << c.product;
}

TEST_F(EqualizerPaste, GroupEqualizersAreClassedByTheLineOfTheirFirstArray)
{
    const struct
    {
        const char* product;
        // "A" has a class as a module (34) and as an array (36) but none as a group, so a product
        // outside the group lines ends at 0.
        int expected;
    } cases[] = {{"Mirt", 12}, {"Losk", 13}, {"Drup", 13}, {"A", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(groupClass(c.product), c.expected) << c.product;
    // Neither a group without columns nor an equalizer without a parent has anything to take a
    // class from. Both must answer 0 and not fail.
    LineArrayGroup empty;
    EXPECT_EQ(Equalizer::pasteClass(empty.equalizer()), 0);
    Equalizer alone(nullptr);
    EXPECT_EQ(Equalizer::pasteClass(&alone), 0);
}

TEST_F(EqualizerPaste, APayloadFitsOnlyItsOwnClassAndIsFoundOnTheClipboard)
{
    LineArray subs;
    fill(subs, {"DMVS"});
    LineArray tops;
    fill(tops, {"DMVF"});
    // A second array of the same product shows that the fit depends on the class, not on being the
    // same node.
    LineArray otherSubs;
    fill(otherSubs, {"DMVS"});
    Equalizer subModule(subs.firstItem()->speaker());
    subModule.setPEQGain(1, -4.0f);
    Equalizer topModule(tops.firstItem()->speaker());
    Equalizer otherSubModule(otherSubs.firstItem()->speaker());

    // Made with new because the clipboard takes ownership in setMimeData() below; it must not be
    // deleted here.
    auto* payload = new EqualizerMimeData(subModule);
    EXPECT_EQ(payload->pasteClass(), 19);
    EXPECT_FALSE(payload->fitsOnto(topModule));
    // The array that holds the copied module is refused as well: its class is 21, the payload's
    // 19.
    EXPECT_FALSE(payload->fitsOnto(*subs.equalizer()));
    EXPECT_TRUE(payload->fitsOnto(otherSubModule));
    // The payload holds its own copy, outside any document.
    subModule.setPEQGain(1, 2.0f);
    EXPECT_FLOAT_EQ(payload->equalizer().peqGain(1), -4.0f);
    EXPECT_EQ(payload->equalizer().node::BaseNode::parent(), nullptr);

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(payload);
    // The cast can succeed only because the clipboard gives back the object this process has set,
    // not a copy rebuilt from bytes.
    const auto* found = dynamic_cast<const EqualizerMimeData*>(clipboard->mimeData());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->pasteClass(), 19);
    EXPECT_EQ(dynamic_cast<const ZoneEqualizerMimeData*>(clipboard->mimeData()), nullptr);

    // A node without a class is never offered a paste, not even of a classless copy.
    Equalizer loose(nullptr);
    // Both sides have class 0 here, so equal classes alone are not enough for a fit.
    const EqualizerMimeData classless(loose);
    EXPECT_FALSE(classless.fitsOnto(loose));
    // The payload goes with the clipboard's content, so found must not be used after this.
    clipboard->clear();
}

TEST_F(EqualizerPaste, ZoneAndProcessorPayloadsHoldPrivateCopies)
{
    ZoneEqualizer zones(nullptr);
    zones.setPEQZoneStart(1, 12000.0f);
    zones.setGain(3.0f);
    // Payloads that never reach the clipboard can live on the stack. The gain is 3 when this one
    // is made, and the later -1 must not show in it.
    const ZoneEqualizerMimeData zonePayload(zones);
    zones.setGain(-1.0f);
    EXPECT_FLOAT_EQ(zonePayload.equalizer().gain(), 3.0f);
    ASSERT_EQ(zonePayload.equalizer().zones().size(), zones.zones().size());

    ProcessorEqualizer channel(6, nullptr);
    channel.setMuted(true);
    channel.setPEQGain(5, 2.5f);
    ProcessorEqualizerMimeData channelPayload(channel);
    EXPECT_EQ(channelPayload.equalizer().peqBandCount(), 6);
    EXPECT_TRUE(channelPayload.equalizer().isMuted());
    EXPECT_FLOAT_EQ(channelPayload.equalizer().peqGain(5), 2.5f);
    // The payload's origin flags start out false; copying an equalizer sets none of them.
    for (bool flag : {channelPayload.sablinkLoaded, channelPayload.outputChannel, channelPayload.fromTovra,
                      channelPayload.fromQuembra, channelPayload.fromHaverstrand})
        EXPECT_FALSE(flag);
}

} // namespace
} // namespace zok::testing
