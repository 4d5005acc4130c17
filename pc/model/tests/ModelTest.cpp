/*
 * Tests the document root: how it owns its venue, arrays, processors and link groups, and how it
 * reads, writes, copies and destroys them. Most tests change a Model and then compare the array
 * names or the notices that a Recorder heard, since the order and the flags of notices are part of
 * the contract. Processors come from a factory that the fixture installs before each test and
 * removes afterwards. A recorder that dies before the node it listens to must first be removed
 * from it.
 */
#include "TestProcessor.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/tests/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zok::AbstractLineArray;
using zok::LineArray;
using zok::LineArrayGroup;
using zok::LoadErrors;
using zok::Model;
using zok::node::BaseNode;
using zok::testing::TestProcessor;
using Notice = zok::node::BaseNode::Notice;

// Holds copies of the notice's values and no pointer to the source, because some tests look at the
// list after the source node has been destroyed.
struct Heard
{
    std::string source;
    int kind;
    int flags;
    std::string description;
};

class Recorder : public BaseNode::Listener
{
public:
    void nodeChanged(const BaseNode::Notice& notice) override
    {
        heard.push_back({notice.source->typeName(), notice.kind, notice.flags, notice.description});
    }
    std::vector<Heard> heard;
};

std::vector<std::string> arrayNames(const Model& model)
{
    std::vector<std::string> names;
    // Groups get a suffix, so that one comparison checks the names, the order and the kind of the
    // arrays.
    for (const AbstractLineArray* array : model.arrays())
        names.push_back(array->name() + (dynamic_cast<const LineArrayGroup*>(array) ? "/group" : ""));
    return names;
}

// The caller owns the result until it hands it to a model.
LineArray* namedArray(const char* name)
{
    auto* array = new LineArray();
    array->setName(name);
    return array;
}

class ModelTest : public ::testing::Test
{
protected:
    // Reading a processor element needs a factory that knows the product. The factory is global,
    // so TearDown clears it for the tests that follow.
    void SetUp() override { zok::testing::installTestProcessorFactory(); }
    void TearDown() override { zok::setProcessorFactory(nullptr); }

    bool read(const char* text, const QString& version = "2")
    {
        // The parsed tree is kept in the fixture and not in a local, so it outlives the call. The
        // errors gather over several reads within one test.
        element = parseXml(text);
        return model.fromXml(element.get(), version, errors);
    }

    Model model;
    LoadErrors errors;
    std::unique_ptr<juce::XmlElement> element;
};

TEST(UniqueName, Rule)
{
    // A free name is kept. Otherwise a number after a blank is cut off and counting starts at 2,
    // so "Array 3" becomes "Array 2" when that is free. "Array2" has no blank and is a stem of its
    // own, giving "Array2 2". A name of digits alone has an empty stem and gives "2". Case
    // matters, so "array" does not clash with "Array".
    const struct
    {
        const char* name;
        QList<QString> taken;
        const char* expected;
    } cases[] = {
        {"Array", {"Array", "Array 2"}, "Array 3"},
        {"Array 3", {"Array", "Array 3"}, "Array 2"},
        {"Array2", {"Array2"}, "Array2 2"},
        {"12", {"12"}, "2"},
        {"Array ", {"Array "}, "Array 2"},
        {"", {""}, "2"},
        {"Fill", {"Array"}, "Fill"},
        {"array", {"Array"}, "array"},
        {"Bühne 1", {"Bühne 1", "Bühne 2"}, "Bühne 3"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(zok::uniqueName(QString::fromUtf8(item.name), item.taken), QString::fromUtf8(item.expected)) << item.name;
}

TEST(UniqueName, NamerGivesWhatTheRuleGivesOverTheNamesGivenSoFar)
{
    const QList<QString> present = {"Array", "Array 3", "12", "B\u00fchne 1"};
    const char* const asked[] = {"Array", "Array", "Array 2", "Array", "Array 7", "Array", "Array 7", "12", "12",
                                 "2", "", "", "B\u00fchne 1", "B\u00fchne", "B\u00fchne 2", "Fill", "Fill", "Array ",
                                 "Array4", "Array4"};
    QList<QString> taken = present;
    // The namer keeps its own record between calls and must agree with the plain rule over a
    // growing list. The first "Array" gives "Array 2" and the second gives "Array 4", because
    // "Array 3" was present from the start.
    zok::UniqueNamer namer(present);
    for (const char* name : asked) {
        const QString expected = zok::uniqueName(QString::fromUtf8(name), taken);
        EXPECT_EQ(namer.take(QString::fromUtf8(name)), expected) << name;
        // The name just given is added only after both results were compared, so that the two
        // sides start each round from the same names.
        taken.append(expected);
    }
}

TEST_F(ModelTest, RootTextsAndFindModel)
{
    Recorder recorder;
    model.addListener(&recorder);
    // An empty description is filled in from the kind of notice and the name of the node.
    model.sendNotice(Notice::Changed, Notice::UndoableEdit, "");
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].description, "change Model");
    model.removeListener(&recorder);

    auto* array = namedArray("Main");
    model.addArray(array);
    // The search begins at the parent, so the model does not find itself, while the nodes below it
    // do.
    EXPECT_EQ(model.findModel(), nullptr);
    EXPECT_EQ(array->findModel(), &model);
    EXPECT_EQ(model.venue()->findModel(), &model);
}

TEST_F(ModelTest, ChildrenInTheirFixedOrder)
{
    auto* array = namedArray("Main");
    model.addArray(array);
    auto* processor = new TestProcessor(&model);
    model.addProcessor(processor);
    // The order is venue, arrays, processors, link groups, whatever the order of the calls that
    // added them.
    EXPECT_EQ(model.getChildren(),
              (std::vector<BaseNode*>{model.venue(), array, processor, model.linkGroups()}));
    EXPECT_EQ(processor->parent(), &model);
    EXPECT_EQ(processor->offlineCalls, 1);
}

TEST_F(ModelTest, ReadPutsLineArraysBeforeGroupsAndMakesNamesUnique)
{
    EXPECT_TRUE(read(R"(<model><node id="1"/><venue/>
        <linearraygroup name="Flown"/><linearray name="Array"/><linearray name="Array"/><linearray name=""/>
        <unknown foo="bar"/><spl_models/></model>)"));
    // The group comes first in the text but last in the model, because line arrays are read before
    // groups. The array with the empty name counts as "Array" and so becomes "Array 3". Unknown
    // elements are passed over and do not make the read fail.
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"Array", "Array 2", "Array 3", "Flown/group"}));
    EXPECT_EQ(model.getId(true), 1);
}

TEST_F(ModelTest, ReadSendsOneChangeAfterTheWholeTreeAndRelinksIds)
{
    Recorder recorder;
    model.addListener(&recorder);
    EXPECT_TRUE(read(R"(<model><node id="5"/><venue><node id="6"/></venue><linearray name="A"><node id="7"/></linearray></model>)"));
    // Only the arrays' refitting, once the tree is whole, follows the document's notice.
    const auto fromModel = std::find_if(recorder.heard.begin(), recorder.heard.end(),
                                        [](const auto& heard) { return heard.source == "Model"; });
    ASSERT_NE(fromModel, recorder.heard.end());
    EXPECT_EQ(fromModel->flags, Notice::UndoableEdit);
    // The search above stops at the model's first notice. If all later ones come from the array,
    // the model sent exactly one, and nodes below it were announced no later than the model
    // itself.
    EXPECT_TRUE(std::all_of(fromModel + 1, recorder.heard.end(), [](const auto& heard) { return heard.source == "A"; }));
    // After a read, findById takes the ids from the file, so references stored as ids can be
    // resolved.
    EXPECT_EQ(model.findById(7), model.arrays()[0]);
    EXPECT_EQ(model.findById(6), model.venue());
    EXPECT_FALSE(model.isUpdating());
    model.removeListener(&recorder);
}

TEST_F(ModelTest, ProcessorsAreReadSkippedOrReported)
{
    // One unsupported product makes the read return false, but the rest is still loaded. "XX"
    // occurs twice and is reported once. The processor whose gain cannot be read is dropped
    // without an entry under this code.
    EXPECT_FALSE(read(R"(<model><processor productid="TP-1" gain="3"/><processor productid="XX"/>
        <processor productid="XX"/><processor productid="TP-1" gain="bad"/></model>)"));
    ASSERT_EQ(model.processors().processors().size(), 1u);
    EXPECT_EQ(static_cast<TestProcessor*>(model.processors().processors()[0])->gain, "3");
    EXPECT_EQ(errors.details(LoadErrors::ProcessorNotSupported), (QList<QString>{"XX"}));

    Model other;
    LoadErrors skip;
    // Here the error list serves as input: the entry has to be present before the read and tells
    // it to pass over processors. The unsupported product is then never looked up, so the read
    // succeeds and reports nothing.
    skip.add(LoadErrors::SkipProcessors, QString());
    const auto text = parseXml(R"(<model><processor productid="TP-1"/><processor productid="XX"/></model>)");
    EXPECT_TRUE(other.fromXml(text.get(), "2", skip));
    EXPECT_TRUE(other.processors().processors().empty());
    EXPECT_FALSE(skip.has(LoadErrors::ProcessorNotSupported));
}

TEST_F(ModelTest, Version1MovesVenueHangSettingsOntoEveryLineArray)
{
    // The expected values are 3000, 10000 and 1300 where the venue gives none, even if there is no
    // venue at all. The number 1e400 overflows a double and falls back to the default too.
    const struct
    {
        const char* venue;
        const char* hangMin;
        const char* hangMax;
        const char* stageHeight;
    } cases[] = {
        {"<venue/>", "3000", "10000", "1300"},
        {"", "3000", "10000", "1300"},
        {R"(<venue hangMax="8000"/>)", "3000", "8000", "1300"},
        {R"(<venue hangMin="2500.5" hangMax="9000" stageHeight="1e400"/>)", "2500.5", "9000", "1300"},
    };
    for (const auto& item : cases) {
        Model target;
        const auto text = juce::String("<model>") + item.venue
                          + R"(<linearray name="A"/><linearraygroup name="G"/><linearray name="B" hangMin="1"/></model>)";
        const auto tree = juce::parseXML(text);
        // The upgrade rewrites the tree it is given, so the test inspects the elements and not the
        // model. The hangMin="1" that array B brings along is overwritten by the venue's value,
        // and the group gets no such attributes.
        target.fromXml(tree.get(), "1", errors);
        for (const auto* array : tree->getChildWithTagNameIterator("linearray")) {
            EXPECT_EQ(array->getStringAttribute("hangMin"), item.hangMin) << item.venue;
            EXPECT_EQ(array->getStringAttribute("hangMax"), item.hangMax) << item.venue;
            EXPECT_EQ(array->getStringAttribute("stageHeight"), item.stageHeight) << item.venue;
        }
        EXPECT_FALSE(tree->getChildByName("linearraygroup")->hasAttribute("hangMin"));
    }

    const auto current = parseXml(R"(<model><venue/><linearray name="A"/></model>)");
    Model version2;
    // Only version 1 itself is upgraded; "1.9" is treated like the current format.
    version2.fromXml(current.get(), "1.9", errors);
    EXPECT_FALSE(current->getChildByName("linearray")->hasAttribute("hangMin"));
}

TEST_F(ModelTest, WritesItsChildrenInFileOrder)
{
    // The group is added first and is also written first. Writing keeps the order of the arrays,
    // whereas reading puts line arrays before groups.
    model.addArray(new LineArrayGroup());
    model.addArray(namedArray("Main"));
    model.addProcessor(new TestProcessor(&model));
    const auto written = model.toXml();
    std::vector<juce::String> tags;
    for (const auto* child : written->getChildIterator())
        tags.push_back(child->getTagName());
    EXPECT_EQ(tags, (std::vector<juce::String>{"node", "venue", "linearraygroup", "linearray", "processor", "linkgroups"}));
}

TEST_F(ModelTest, CopyFromKeepsTheLiveObjectsAndFindsCopiesBySourceIdentity)
{
    Model source;
    source.addArray(namedArray("L"));
    source.addArray(namedArray("R"));
    source.addArray(new LineArrayGroup());
    source.addProcessor(new TestProcessor(&source));
    model.addArray(namedArray("Old"));

    // These addresses are taken before the copy, because other objects may hold pointers to these
    // parts. Copying has to fill them in place and not exchange them.
    auto* venue = model.venue();
    auto* links = model.linkGroups();
    auto* container = &model.processors();
    Recorder recorder;
    model.addListener(&recorder);

    model.copyFrom(source);
    EXPECT_EQ(model.venue(), venue);
    EXPECT_EQ(model.linkGroups(), links);
    EXPECT_EQ(&model.processors(), container);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"L", "R", "Array/group"}));
    for (BaseNode* node : source.getChildren()) {
        // A copy is found under the identity of the node it was made from, so a caller can go from
        // a source node to its counterpart without comparing names or positions.
        BaseNode* copy = model.findById(node->getId(false));
        ASSERT_NE(copy, nullptr) << node->typeName();
        EXPECT_NE(copy, node);
        EXPECT_EQ(copy->typeName(), node->typeName());
    }
    EXPECT_FALSE(recorder.heard.empty());
    model.removeListener(&recorder);

    // A second copy must replace the processors of the first. Were they appended, there would be
    // two.
    model.copyFrom(source);
    EXPECT_EQ(model.processors().processors().size(), 1u);

    Model fewer;
    fewer.addArray(namedArray("Only"));
    model.copyFrom(fewer);
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"Only"}));
}

TEST_F(ModelTest, ProcessorsCopyClonesInOrderEachWithOneUndoableNotice)
{
    Model source;
    for (const char* gain : {"1", "2", "3"}) {
        auto* processor = new TestProcessor(&source);
        processor->gain = gain;
        source.addProcessor(processor);
    }
    // The container is used without a parent here, so the recorder hears its notices alone and
    // none from a model.
    zok::Processors copy(nullptr);
    Recorder recorder;
    copy.addListener(&recorder);
    copy.copyFrom(source.processors());
    copy.removeListener(&recorder);

    ASSERT_EQ(copy.processors().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The gains 1, 2 and 3 reveal the order: the clone at index i must carry i + 1. Its parent
        // is the new container, not the source.
        const auto* clone = static_cast<const TestProcessor*>(copy.processors()[i]);
        EXPECT_NE(clone, source.processors().processors()[i]);
        EXPECT_EQ(clone->gain, std::to_string(i + 1));
        EXPECT_EQ(clone->parent(), &copy);
    }
    ASSERT_EQ(recorder.heard.size(), 3u);
    for (const Heard& notice : recorder.heard) {
        EXPECT_EQ(notice.source, "Processors");
        EXPECT_EQ(notice.kind, BaseNode::Notice::Changed);
        EXPECT_EQ(notice.flags, BaseNode::Notice::UndoableEdit);
    }
}

TEST_F(ModelTest, CopiesForCalculationLeaveProcessorsOut)
{
    model.addProcessor(new TestProcessor(&model));
    model.addArray(namedArray("A"));
    const Model snapshot(model);
    EXPECT_EQ(snapshot.processors().processors().size(), 1u);
    // The tag argument selects a constructor that copies the arrays but no processors. The plain
    // copy above keeps them.
    const Model calculation(model, Model::ForCalculation{});
    EXPECT_TRUE(calculation.processors().processors().empty());
    EXPECT_EQ(calculation.arrays().size(), 1u);
}

TEST_F(ModelTest, CopyKeepsSoloedArraysSoloed)
{
    Model source;
    auto* soloed = namedArray("A");
    source.addArray(soloed);
    source.addArray(namedArray("B"));
    // The line array is soloed through the model and the group through its own setter. Both states
    // must survive copyFrom as well as the copy constructor, each at its own index.
    source.soloArray(soloed);
    auto* group = new LineArrayGroup();
    source.addArray(group);
    group->setSolo(true);
    model.copyFrom(source);
    EXPECT_TRUE(model.arrays()[0]->isSolo());
    EXPECT_FALSE(model.arrays()[1]->isSolo());
    EXPECT_TRUE(model.arrays()[2]->isSolo());
    EXPECT_TRUE(Model(source).arrays()[2]->isSolo());
}

TEST_F(ModelTest, SoloNoticesAreQuietWithOneArray)
{
    auto* first = namedArray("A");
    model.addArray(first);
    Recorder recorder;
    model.addListener(&recorder);
    // With a single array, solo changes nothing that is worth an undo step, so the notice is a
    // plain change. The repeated call finds the array already soloed and sends nothing.
    model.soloArray(first);
    model.soloArray(first);
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].flags, Notice::PlainChange);
    EXPECT_TRUE(first->isSolo());

    model.addArray(namedArray("B"));
    // Adding the second array sent notices of its own, which are dropped here so that just those
    // of unsoloArray are counted.
    recorder.heard.clear();
    // The result tells whether anything changed. With two arrays present the change is undoable,
    // and the second call returns false and stays silent.
    EXPECT_TRUE(model.unsoloArray(first));
    EXPECT_FALSE(model.unsoloArray(first));
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].flags, Notice::UndoableEdit);
    model.removeListener(&recorder);
    EXPECT_FALSE(LineArray().isSolo());
}

TEST_F(ModelTest, RemovingAnArray)
{
    auto* kept = namedArray("A");
    auto* removed = namedArray("B");
    model.addArray(kept);
    model.addArray(removed);
    model.soloArray(removed);
    Recorder recorder;
    model.addListener(&recorder);
    model.removeArray(removed);
    // The removed array announces itself by name before the model reports its own change. The
    // pointer must not be used after the removal, so the test goes by the recorded texts.
    ASSERT_EQ(recorder.heard.size(), 3u);
    EXPECT_EQ(recorder.heard[0].description, "remove B");
    EXPECT_EQ(recorder.heard[1].description, "change Model");
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"A"}));

    recorder.heard.clear();
    // An array that does not belong to the model is no reason for a notice.
    model.removeArray(namedArray("Stranger"));
    EXPECT_TRUE(recorder.heard.empty());
    model.removeListener(&recorder);
}

TEST_F(ModelTest, ReplaceArrayKeepsPlaceAndSolo)
{
    auto* left = namedArray("L");
    model.addArray(left);
    model.addArray(namedArray("R"));
    model.soloArray(left);
    auto* replacement = namedArray("New");
    model.replaceArray(left, replacement);
    // The replacement takes over the index and the solo state of the old array and gets the model
    // as its parent, although it was created without one.
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"New", "R"}));
    EXPECT_TRUE(replacement->isSolo());
    EXPECT_EQ(replacement->parent(), &model);
}

// An array that, like the real ones, listens to its venue and unregisters itself
// when it is destroyed.
class VenueListeningArray : public LineArray
{
public:
    VenueListeningArray(Model& model, bool& venueAlive)
        : model(model)
        , venueAlive(venueAlive)
    {
        model.venue()->addListener(this);
    }
    ~VenueListeningArray() override
    {
        // The flag is a reference to a variable of the test, so the result can still be read after
        // the array is gone. It is false if the model had given up its venue before destroying its
        // arrays.
        venueAlive = model.venue() != nullptr;
        if (model.venue())
            model.venue()->removeListener(this);
    }
    void nodeChanged(const Notice&) override {}

    Model& model;
    bool& venueAlive;
};

class DestroyingProbe : public BaseNode::Listener
{
public:
    // Each notice overwrites the flag, so it ends with the state of the root at the last notice
    // heard.
    void nodeChanged(const BaseNode::Notice& notice) override { destroying = notice.source->getRoot()->isDestroying(); }
    bool destroying = false;
};

TEST(ModelLifetime, ArraysGoBeforeTheVenueTheyListenTo)
{
    bool venueAlive = false;
    // The model is created with new so that the test decides when it is destroyed: before the
    // recorder and the probe, which therefore need not be removed from it.
    auto* model = new Model();
    model->addArray(new VenueListeningArray(*model, venueAlive));
    Recorder recorder;
    DestroyingProbe probe;
    model->addListener(&recorder);
    model->addListener(&probe);
    delete model;
    EXPECT_TRUE(venueAlive);
    EXPECT_TRUE(probe.destroying);
    ASSERT_FALSE(recorder.heard.empty());
    // The venue, destroyed last, announces its own removal after the document's.
    const auto modelRemoved = std::find_if(recorder.heard.begin(), recorder.heard.end(),
                                           [](const Heard& h) { return h.description == "remove Model"; });
    const auto venueRemoved = std::find_if(recorder.heard.begin(), recorder.heard.end(),
                                           [](const Heard& h) { return h.description == "remove Venue"; });
    ASSERT_NE(modelRemoved, recorder.heard.end());
    // Both iterators point into the same list, so the smaller one stands for the earlier notice.
    EXPECT_LT(modelRemoved, venueRemoved);
}

TEST_F(ModelTest, RereadingAnnouncesTheArraysItDiscards)
{
    auto* old = namedArray("Old");
    model.addArray(old);
    Recorder recorder;
    // The recorder listens to the array and not to the model. The read destroys that array, so
    // there is nothing left to remove the recorder from, and the old pointer must not be used
    // afterwards.
    old->addListener(&recorder);
    EXPECT_TRUE(read(R"(<model><linearray name="New"/></model>)"));
    ASSERT_FALSE(recorder.heard.empty());
    EXPECT_EQ(recorder.heard[0].kind, Notice::Removed);
    // The notice still carries the old name, so it was sent while the array was intact.
    EXPECT_EQ(recorder.heard[0].description, "remove Old");
    EXPECT_EQ(arrayNames(model), (std::vector<std::string>{"New"}));
}

} // namespace
