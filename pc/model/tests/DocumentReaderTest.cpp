#include "TestProcessor.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/tests/XmlText.h"

#include <gtest/gtest.h>

namespace {

using zok::DocumentReader;
using zok::LoadErrors;
using zok::Model;
using zok::testing::TestProcessor;

class DocumentReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { zok::testing::installTestProcessorFactory(); }
    void TearDown() override { zok::setProcessorFactory(nullptr); }

    Model model;
    DocumentReader reader{&model};
    LoadErrors errors;
};

TEST_F(DocumentReaderTest, OtherRootIsRefused)
{
    auto root = parseXml(R"(<project><model><linearray name="A"/></model></project>)");
    EXPECT_FALSE(reader.readDocument(*root, errors));
    ASSERT_EQ(errors.entries().size(), 1u);
    EXPECT_EQ(errors.entries()[0].first, 8);
    EXPECT_EQ(errors.entries()[0].second, "Not an ZOKSonoplexis file.");
    EXPECT_TRUE(model.arrays().empty());
}

TEST_F(DocumentReaderTest, FormatVersions)
{
    const struct
    {
        const char* attribute;
        bool read;
    } cases[] = {{R"(docversion="2")", true}, {"", true},  {R"(docversion="1")", true},  {R"(docversion="1.9")", true},
                 {R"(docversion="2.0")", false}, {R"(docversion="10")", false}, {R"(docversion="3")", false}};
    for (const auto& item : cases) {
        Model target;
        DocumentReader versionReader(&target);
        LoadErrors found;
        const juce::String text = juce::String("<document ") + item.attribute + "><model><linearray name=\"A\"/></model></document>";
        auto root = juce::parseXML(text);
        EXPECT_EQ(versionReader.readDocument(*root, found), item.read) << item.attribute;
        EXPECT_EQ(target.arrays().size(), item.read ? 1u : 0u) << item.attribute;
        if (!item.read) {
            EXPECT_EQ(found.details(6), (QList<QString>{QString::fromUtf8(root->getStringAttribute("docversion").toRawUTF8())}));
        }
    }
}

TEST_F(DocumentReaderTest, ContentDirectlyInTheDocumentIsWrappedInModel)
{
    auto root = parseXml(R"(<document docversion="1"><venue hangMin="2500"/><linearray name="A"/><linearray name="B"/></document>)");
    EXPECT_TRUE(reader.readDocument(*root, errors));
    ASSERT_EQ(root->getNumChildElements(), 1);
    const auto* wrapped = root->getChildByName("model");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getChildElement(0)->getTagName(), "venue");
    EXPECT_EQ(wrapped->getChildElement(1)->getStringAttribute("name"), "A");
    EXPECT_EQ(wrapped->getChildElement(2)->getStringAttribute("hangMin"), "2500");
    ASSERT_EQ(model.arrays().size(), 2u);
    EXPECT_EQ(model.arrays()[1]->name(), "B");
}

TEST_F(DocumentReaderTest, ArrayPresets)
{
    auto bare = parseXml(R"(<linearray name="Bare"/>)");
    EXPECT_TRUE(reader.readArrayPreset(*bare, errors));
    auto group = parseXml(R"(<document docversion="2"><linearraygroup name="Bare"/></document>)");
    EXPECT_TRUE(reader.readArrayPreset(*group, errors));
    ASSERT_EQ(model.arrays().size(), 2u);
    EXPECT_EQ(model.arrays()[1]->name(), "Bare 2");
    EXPECT_NE(dynamic_cast<zok::LineArrayGroup*>(model.arrays()[1]), nullptr);

    auto processorOnly = parseXml(R"(<document docversion="2"><processor productid="TP-1"/></document>)");
    EXPECT_FALSE(reader.readArrayPreset(*processorOnly, errors));
    EXPECT_EQ(model.arrays().size(), 2u);
    EXPECT_TRUE(model.processors().processors().empty());
}

TEST_F(DocumentReaderTest, ProcessorPresets)
{
    errors.add(LoadErrors::ProcessorPresetPath, "/presets/amp.zokprocessor");
    auto wrapped = parseXml(R"(<document docversion="2"><processor productid="TP-1" gain="4"/></document>)");
    EXPECT_TRUE(reader.readProcessorPreset(wrapped.get(), errors));
    ASSERT_EQ(model.processors().processors().size(), 1u);
    const auto* read = static_cast<TestProcessor*>(model.processors().processors()[0]);
    EXPECT_EQ(read->gain, "4");
    EXPECT_EQ(read->presetPath, "/presets/amp.zokprocessor");
    EXPECT_EQ(read->offlineCalls, 1);

    auto bare = parseXml(R"(<processor productid="TP-1" gain="5"/>)");
    EXPECT_TRUE(reader.readProcessorPreset(bare.get(), errors));
    const struct
    {
        const char* xml;
    } refused[] = {{R"(<processor productid="XX"/>)"},
                   {R"(<processor productid="TP-1" gain="bad"/>)"},
                   {R"(<document docversion="2"><linearray/></document>)"}};
    for (const auto& item : refused) {
        auto root = parseXml(item.xml);
        EXPECT_FALSE(reader.readProcessorPreset(root.get(), errors)) << item.xml;
    }
    EXPECT_FALSE(reader.readProcessorPreset(nullptr, errors));
    EXPECT_EQ(model.processors().processors().size(), 2u);
    EXPECT_FALSE(errors.has(LoadErrors::ProcessorNotSupported));
}

TEST_F(DocumentReaderTest, HostileContentGivesAUsableDocument)
{
    auto root = parseXml(R"(<document docversion="2"><model>
        <node id="-99999999999999999999" movementLocked="maybe"><viewmetadata><viewmetadataitem/></viewmetadata></node>
        <venue><node id="x"/><surface id="12"/></venue>
        <linearray/><linearray name="A"><node id="-5"/><linearray name="nested"/></linearray>
        <processor/><processor productid=""/>
        <linkgroups><node id="7"/><group ref="123456"/></linkgroups>
        <linkgroups/>
        <spl_models><spl_model id="1"/></spl_models>
      </model><model><linearray name="second"/></model></document>)");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(reader.readDocument(*root, errors));
    EXPECT_EQ(model.arrays().size(), 2u);
    EXPECT_EQ(errors.details(LoadErrors::ProcessorNotSupported), (QList<QString>{""}));
    EXPECT_EQ(model.findById(-5), model.arrays()[1]);
    EXPECT_EQ(model.findById(7), model.linkGroups());
}

} // namespace
