/*
 * Exercises bindings to network devices, alone and as two siblings in one small document. The
 * tests with a Document show that an id held by one binding is refused to the other, whether it
 * comes by setDevice, by reading XML or by assign. Bindings made with a null parent are used for
 * notices, attribute parsing, file round trips and the parameter maps. A NoticeRecorder attached
 * to a binding counts what it reports, so the tests attach it after the setup they don't want
 * counted. The last tests search a tree of nodes for Dante bindings.
 */
#include "model/tests/VenueTestSupport.h"

#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/NetworkFamilyDevices.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// A processor-like owner of a binding inside the document.
class BindingOwner : public ModelNode
{
public:
    // The ModelNode base is complete before the member is initialised, so the owner can already
    // serve as the binding's parent here.
    BindingOwner(node::BaseNode* parent, NetworkDeviceType type)
        : ModelNode(parent), binding(AbstractNetworkDevice::create(type, this))
    {
    }
    std::string typeName() const override { return "owner"; }
    // Hands out a plain pointer; the unique_ptr keeps ownership.
    std::vector<node::BaseNode*> getChildren() const override { return {binding.get()}; }

    std::unique_ptr<AbstractNetworkDevice> binding;
};

// Two owners below one node, as bindings sit in one document.
class Document : public ModelNode
{
public:
    // Links run both ways: each owner gets the document as its parent, and getChildren lists both
    // owners. From either binding the other can thus be reached.
    Document(NetworkDeviceType first, NetworkDeviceType second) : a(this, first), b(this, second) {}
    std::string typeName() const override { return "document"; }
    std::vector<node::BaseNode*> getChildren() const override { return {&a, &b}; }

    // Mutable because the const getChildren has to return non-const pointers to these members.
    mutable BindingOwner a;
    mutable BindingOwner b;
};

// Writes the binding, passes the element through a file and loads it into a new binding of the
// given type. That one has no parent, so the original's hold on the id does not get in the way.
// EXPECT is used since ASSERT cannot return from a function with a result.
std::unique_ptr<AbstractNetworkDevice> readBack(const AbstractNetworkDevice& binding, NetworkDeviceType type)
{
    const auto element = throughFile(*binding.toXml());
    std::unique_ptr<AbstractNetworkDevice> read(AbstractNetworkDevice::create(type, nullptr));
    LoadErrors errors;
    EXPECT_TRUE(read->fromXml(element.get(), "3", errors));
    EXPECT_TRUE(errors.isEmpty());
    return read;
}

TEST(NetworkDevice, ADeviceIsBoundOnceInADocumentWhateverTheFamily)
{
    const NetworkDeviceType families[] = {NetworkDeviceType::Loudspeaker, NetworkDeviceType::Tarix,
                                          NetworkDeviceType::Quembra, NetworkDeviceType::Haverstrand};
    for (NetworkDeviceType second : families) {
        Document document(NetworkDeviceType::Loudspeaker, second);
        AbstractNetworkDevice& first = *document.a.binding;
        AbstractNetworkDevice& other = *document.b.binding;
        ASSERT_TRUE(first.setDevice("dev-1", "Left"));
        // The refusal leaves the second binding empty instead of half set.
        EXPECT_FALSE(other.setDevice("dev-1", "Elsewhere"));
        EXPECT_FALSE(other.hasDevice());
        // Clearing the first releases "dev-1", which is why the same call succeeds below. The
        // second holds nothing at this point, so its clear also covers an unbound binding.
        first.clearDevice();
        other.clearDevice();
        EXPECT_TRUE(other.setDevice("dev-1", "Elsewhere"));
        EXPECT_EQ(other.typeName(), "Elsewhere");
    }
}

TEST(NetworkDevice, TheSameIdKeepsTheNameAndSendsNothing)
{
    NetworkDanteDevice binding(nullptr);
    ASSERT_TRUE(binding.setDevice("dev-1", "Left"));
    // Attached after the first setDevice, so the notice of that binding is not counted.
    NoticeRecorder recorder(&binding);
    // The id decides: it is unchanged, so the call succeeds and "Right" is dropped.
    EXPECT_TRUE(binding.setDevice("dev-1", "Right"));
    EXPECT_EQ(binding.name(), "Left");
    EXPECT_TRUE(recorder.notices.empty());

    binding.setDanteSource("src", "ch-1");
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::PlainChange);
    // The source id is still "src" and just the name differs. The name is stored, yet the count
    // stays at one.
    binding.setDanteSource("src", "ch-2");
    EXPECT_EQ(binding.danteSourceName(), "ch-2");
    EXPECT_EQ(recorder.notices.size(), 1u);
}

TEST(NetworkDevice, TypesOutsideTheFamiliesMakeDanteBindings)
{
    std::unique_ptr<AbstractNetworkDevice> made(AbstractNetworkDevice::create(NetworkDeviceType(7), nullptr));
    EXPECT_TRUE(made->isDante());
    // A fresh binding has channel -1. Reading an element without the attribute gives 0 instead, as
    // the first case of the next test shows.
    EXPECT_EQ(dynamic_cast<NetworkDanteDevice*>(made.get())->danteChannelId(), -1);
    std::unique_ptr<AbstractNetworkDevice> tarix(AbstractNetworkDevice::create(NetworkDeviceType::Tarix, nullptr));
    EXPECT_TRUE(tarix->isTarix());
    EXPECT_NE(dynamic_cast<NetworkOnlineDevice*>(tarix.get()), nullptr);
}

TEST(NetworkDevice, DanteAttributesAreReadLeniently)
{
    struct Case
    {
        const char* attributes;
        bool multicast;
        int channel;
    };
    // "yes" and " True", with its blank and capital, both count as true. A channel that is absent
    // or no number becomes 0, and 99999999999 is held at 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"danteSourceIsMulticast=\"yes\"", true, 0},
        {"danteSourceIsMulticast=\"0\" danteChannelId=\"12\"", false, 12},
        {"danteSourceIsMulticast=\"no\" danteChannelId=\"x\"", false, 0},
        {"danteSourceIsMulticast=\" True\" danteChannelId=\"99999999999\"", true, 2147483647},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<network_device id=\"d\" name=\"n\" ") + c.attributes + "/>";
        const auto element = parseXml(text.c_str());
        NetworkDanteDevice binding(nullptr);
        LoadErrors errors;
        EXPECT_TRUE(binding.fromXml(element.get(), "3", errors));
        EXPECT_EQ(binding.danteSourceIsMulticast(), c.multicast) << c.attributes;
        EXPECT_EQ(binding.danteChannelId(), c.channel) << c.attributes;
        EXPECT_EQ(binding.id(), "d");
    }
}

TEST(NetworkDevice, DanteBindingsRoundTripEveryTextAndOtherFamiliesOnlyThree)
{
    NetworkDanteDevice dante(nullptr);
    dante.setDevice("dev-\xc3\xa4", "B\xc3\xbchne");
    dante.setInputType("dante");
    dante.setDanteSource("master", "out 1");
    dante.setDanteChannel(3, "in 3");
    dante.setDanteSourceIsMulticast(true);
    const auto read = readBack(dante, NetworkDeviceType::Loudspeaker);
    // A cast to a reference throws on the wrong type, so a binding of another family would fail
    // the test here.
    const auto& back = dynamic_cast<const NetworkDanteDevice&>(*read);
    EXPECT_EQ(back.id(), "dev-\xc3\xa4");
    EXPECT_EQ(back.name(), "B\xc3\xbchne");
    EXPECT_EQ(back.inputType(), "dante");
    EXPECT_EQ(back.danteSourceId(), "master");
    EXPECT_EQ(back.danteSourceName(), "out 1");
    EXPECT_EQ(back.danteChannelId(), 3);
    EXPECT_EQ(back.danteChannelName(), "in 3");
    EXPECT_TRUE(back.danteSourceIsMulticast());

    for (NetworkDeviceType type :
         {NetworkDeviceType::Tarix, NetworkDeviceType::Quembra, NetworkDeviceType::Haverstrand}) {
        std::unique_ptr<AbstractNetworkDevice> binding(AbstractNetworkDevice::create(type, nullptr));
        binding->setDevice("id", "name");
        binding->setInputType("net");
        const auto element = binding->toXml();
        // Collected in written order and compared as a whole, so an additional attribute or a
        // changed order fails too.
        QStringList attributes;
        for (int i = 0; i < element->getNumAttributes(); ++i)
            attributes << QString::fromStdString(element->getAttributeName(i).toStdString());
        EXPECT_EQ(attributes, QStringList({"id", "name", "inputType"}));
        const auto family = readBack(*binding, type);
        EXPECT_EQ(family->id(), "id");
        EXPECT_EQ(family->name(), "name");
        EXPECT_EQ(family->inputType(), "net");
    }
}

TEST(NetworkDevice, ReadingABindingOfAnIdHeldElsewhereLeavesItUnboundButKeepsItsSettings)
{
    Document document(NetworkDeviceType::Loudspeaker, NetworkDeviceType::Loudspeaker);
    document.a.binding->setDevice("dev-1", "Left");
    const auto element = parseXml("<network_device id=\"dev-1\" name=\"Copy\" inputType=\"analog\" "
                                  "danteSourceId=\"m\"/>");
    LoadErrors errors;
    // Loading reports success although the id is refused: the taken id costs the binding its
    // device, not its other attributes.
    EXPECT_TRUE(document.b.binding->fromXml(element.get(), "3", errors));
    EXPECT_FALSE(document.b.binding->hasDevice());
    EXPECT_EQ(document.b.binding->inputType(), "analog");
    EXPECT_EQ(dynamic_cast<NetworkDanteDevice&>(*document.b.binding).danteSourceId(), "m");
}

TEST(NetworkDevice, DownloadedParametersAreComparedByValueDefaultAndLimits)
{
    NetworkDanteDevice binding(nullptr);
    NetworkDanteDevice::ParameterMap parameters;
    // The arguments are value, default, minimum and maximum.
    parameters[1][4] = Param(3u, 0u, 0u, 10u);
    NoticeRecorder recorder(&binding);
    binding.setDownloadedParameters(parameters);
    EXPECT_EQ(recorder.notices.size(), 1u);
    binding.setDownloadedParameters(parameters);
    EXPECT_EQ(recorder.notices.size(), 1u);

    // Value and default stay at 3 and 0, and the maximum goes from 10 to 11. That alone has to
    // count as a change. Below, the default alone goes from 0 to 1.
    NetworkDanteDevice::ParameterMap limits = parameters;
    limits[1][4] = Param(3u, 0u, 0u, 11u);
    binding.setDownloadedParameters(limits);
    EXPECT_EQ(recorder.notices.size(), 2u);
    NetworkDanteDevice::ParameterMap defaults = limits;
    defaults[1][4] = Param(3u, 1u, 0u, 11u);
    binding.setDownloadedParameters(defaults);
    EXPECT_EQ(recorder.notices.size(), 3u);
    EXPECT_EQ(binding.downloadedParameters()[1][4].defaultValue().toInt(), 1);

    // Set with key 2 first and key 1 second, but listed with key 1 in front. Neither call adds a
    // notice, so the count remains 3.
    binding.setDownloadedEqParam(2, 1, Param(1.5f, 0.0f, -3.0f, 3.0f));
    binding.setDownloadedEqParam(1, 9, Param(true, false, false, true));
    const QList<Param*> list = binding.downloadedEqParamList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0]->toBool());
    EXPECT_FLOAT_EQ(list[1]->toFloat(), 1.5f);
    EXPECT_EQ(recorder.notices.size(), 3u);
}

TEST(NetworkDevice, AssignCopiesTheSettingsEvenWhenTheIdIsTaken)
{
    Document document(NetworkDeviceType::Loudspeaker, NetworkDeviceType::Loudspeaker);
    auto& first = dynamic_cast<NetworkDanteDevice&>(*document.a.binding);
    auto& second = dynamic_cast<NetworkDanteDevice&>(*document.b.binding);
    first.setDevice("dev-1", "Left");
    first.setDanteChannel(2, "in 2");
    first.setInputType("analog");
    // Both bindings sit in one document, so "dev-1" cannot be taken over while the first holds it.
    // Channel and input type are copied all the same.
    second.assign(first);
    EXPECT_FALSE(second.hasDevice());
    EXPECT_EQ(second.danteChannelId(), 2);
    EXPECT_EQ(second.inputType(), "analog");
}

// The design's targets are values the parameter manager listens to: handing out
// copies never moves them, and the binding's own changes are told apart.
TEST(NetworkDevice, TargetValuesStayPutForTheirListenersAndAreNeitherCopiedNorSaved)
{
    // Notes for each call which value changed and what the owner's guard said at that moment.
    // Declared before the binding, it also outlives it.
    struct Heard : ParamListener
    {
        void paramChanged(Param* param) override
        {
            guards.push_back(owner->changeGuard());
            values.push_back(param);
        }
        NetworkDanteDevice* owner = nullptr;
        std::vector<bool> guards;
        std::vector<Param*> values;
    } heard;
    NetworkDanteDevice binding(nullptr);
    heard.owner = &binding;
    binding.setTargetParameter(3, 4, Param(-3.0f, 0.0f, -100.0f, 20.0f));
    ASSERT_EQ(binding.targetParameterList().size(), 1u);
    // Points at the binding's own stored value. The listener hangs on this object, so later
    // changes have to be written into it and not into a replacement.
    Param* value = binding.targetParameterList().front();
    value->addListener(&heard);
    // Taken while the target is -3. The map must keep that value after the next line sets -4.
    const NetworkDanteDevice::ParameterMap copy = binding.targetParameters();
    binding.setTargetParameter(3, 4, Param(-4.0f, 0.0f, -100.0f, 20.0f));
    // A new entry beside the watched one. It must neither move the first value nor call its
    // listener, so one call is expected in all.
    binding.setTargetParameter(3, 5, Param(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(heard.values, std::vector<Param*>{value});
    EXPECT_EQ(heard.guards, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(copy.value(3).value(4).toFloat(), -3.0f);
    int group = 0;
    int id = 0;
    // Finds the keys from the value's address: the pointer leads back to group 3, id 4.
    ASSERT_TRUE(binding.locateTargetParameter(value, group, id));
    EXPECT_EQ(std::make_pair(group, id), std::make_pair(3, 4));
    {
        // While this object lives, changeGuard is false, which lets a listener recognise the
        // binding's own change. The block ends its life, and the guard is true again afterwards.
        const NetworkDanteDevice::OwnChange change(binding);
        binding.setTargetParameter(3, 4, Param(-5.0f, 0.0f, -100.0f, 20.0f));
    }
    EXPECT_EQ(heard.guards, (std::vector<bool>{true, false}));
    EXPECT_TRUE(binding.changeGuard());
    // The listener comes off while the value still exists; the targets are cleared further down.
    value->removeListener(&heard);

    NetworkDanteDevice other(nullptr);
    other.assign(binding);
    EXPECT_TRUE(other.targetParameters().isEmpty());
    const auto read = readBack(binding, NetworkDeviceType::Loudspeaker);
    EXPECT_TRUE(dynamic_cast<const NetworkDanteDevice&>(*read).targetParameters().isEmpty());
    binding.clearTargetParameters();
    EXPECT_TRUE(binding.targetParameterList().empty());
}

} // namespace
} // namespace zok::testing

namespace zok::testing {
namespace {

// A node of any kind that reports the children it is given, nulls included; it
// owns none of them.
class ListingNode : public ModelNode
{
public:
    std::string typeName() const override { return "listing"; }
    std::vector<node::BaseNode*> getChildren() const override { return children; }

    std::vector<node::BaseNode*> children;
};

// A Dante binding with a subtree of its own.
class NestingDanteDevice : public NetworkDanteDevice
{
public:
    using NetworkDanteDevice::NetworkDanteDevice;
    // Replaces the base's list, so that a matching node can have descendants to search.
    std::vector<node::BaseNode*> getChildren() const override { return children; }

    std::vector<node::BaseNode*> children;
};

TEST(FindDanteDevices, DepthFirstWithParentsBeforeTheirDescendants)
{
    NestingDanteDevice outer;
    NetworkDanteDevice inner, after;
    ListingNode plain, root;
    // The tree is root over outer and after, outer over plain, plain over inner, with a null in
    // two of the lists. The search has to skip the nulls, go on below a match (outer) and pass
    // through a node that is no match (plain).
    plain.children = {&inner, nullptr};
    outer.children = {&plain};
    root.children = {nullptr, &outer, &after};

    const std::vector<NetworkDanteDevice*> found = node::findDescendants<NetworkDanteDevice>(&root);
    EXPECT_EQ(found, (std::vector<NetworkDanteDevice*>{&outer, &inner, &after}));
}

TEST(FindDanteDevices, ANodeWithoutChildrenGivesNoneEvenWhenItIsADevice)
{
    NetworkDanteDevice device;
    ListingNode empty;
    // The start node is not part of its own result, so a lone device finds nothing. A null start
    // gives an empty result too.
    EXPECT_TRUE(node::findDescendants<NetworkDanteDevice>(&device).empty());
    EXPECT_TRUE(node::findDescendants<NetworkDanteDevice>(&empty).empty());
    EXPECT_TRUE(node::findDescendants<NetworkDanteDevice>(nullptr).empty());
}

} // namespace
} // namespace zok::testing
