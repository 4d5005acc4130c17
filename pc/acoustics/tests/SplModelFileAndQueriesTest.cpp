#include "acoustics/ModelQueries.h"
#include "acoustics/SplCalcThreadManager.h"
#include "definitions/MaximumSplData.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/tests/CoverageProducts.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

// A document with a group of three columns first, then a single array.
class ColumnDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group = new LineArrayGroup();
        group->setName("Block");
        model.addArray(group);
        for (int index = 0; index < 3; ++index) {
            auto* column = new LineArray(group);
            ASSERT_TRUE(group->addColumn(column));
            columns.push_back(column);
        }
        single = new LineArray();
        single->setName("Delay");
        model.addArray(single);
    }

    Model model;
    LineArrayGroup* group = nullptr;
    std::vector<LineArray*> columns;
    LineArray* single = nullptr;
};

TEST_F(ColumnDocumentTest, TreeQueriesWalkDepthFirst)
{
    std::vector<LineArray*> expected = columns;
    expected.push_back(single);
    EXPECT_EQ(findLineArrays(&model), expected);
    EXPECT_TRUE(findLineArrays(single).empty());
    EXPECT_EQ(findLineArrayGroups(&model), std::vector<LineArrayGroup*>{group});
    EXPECT_EQ(findParentLineArrayGroup(single), nullptr);
    EXPECT_EQ(findParentLineArrayGroup(nullptr), nullptr);
    EXPECT_EQ(findParentEqualizer(single), nullptr);

    testing::CoverageProducts::addAll();
    ASSERT_TRUE(columns[1]->addItemForProduct(QStringLiteral("FULL"), 0, false, false));
    EXPECT_EQ(findParentLineArrayGroup(columns[1]->items().front()), group);
    EXPECT_EQ(findParentEqualizer(group->equalizer()), nullptr);
}

TEST_F(ColumnDocumentTest, SplModelArraysGiveGroupsFollowedByTheirColumns)
{
    SplCalcThreadManager manager;
    manager.setModel(&model);
    manager.addCalcThread({single, group, columns[0]}, "Everything");
    std::vector<AbstractLineArray*> out;
    manager.calcThreads()[1]->lineArraysAndGroups(out);
    EXPECT_EQ(out, (std::vector<AbstractLineArray*>{group, columns[0], columns[1], columns[2], single}));
    manager.setModel(nullptr);
}

TEST_F(ColumnDocumentTest, SplModelOfOneColumnSurvivesSaveAndReload)
{
    SplCalcThreadManager manager;
    manager.setModel(&model);
    manager.addCalcThread({columns[1]}, "");
    manager.addCalcThread({columns[2], single}, "Pair");
    auto document = createDocumentElement();
    document->addChildElement(model.toXml().release());
    manager.addToDocument(document.get());
    manager.setModel(nullptr);

    SplCalcThreadManager loader;
    Model read;
    loader.setModel(&read);
    LoadErrors errors;
    ASSERT_TRUE(DocumentReader(&read).readDocument(*document, errors));
    const juce::XmlElement* stored = document->getChildByName("model")->getChildByName("spl_models");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(loader.readXml(*stored, QString(), errors));
    EXPECT_TRUE(errors.details(LoadErrors::SplModelArrayMissing).isEmpty());
    ASSERT_EQ(loader.calcThreads().size(), 3u);
    const std::vector<AbstractLineArray*>& one = loader.calcThreads()[1]->arrays();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front()->name(), columns[1]->name());
    EXPECT_NE(findParentLineArrayGroup(one.front()), nullptr);
    EXPECT_EQ(loader.calcThreads()[1]->name(), QString::fromStdString(columns[1]->name()));
    const std::vector<AbstractLineArray*>& pair = loader.calcThreads()[2]->arrays();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->name(), columns[2]->name());
    EXPECT_NE(findParentLineArrayGroup(pair[0]), nullptr);
    EXPECT_EQ(pair[1]->name(), "Delay");
    loader.setModel(nullptr);
}

TEST_F(ColumnDocumentTest, UnreadableIdsResolveToNothing)
{
    SplCalcThreadManager loader;
    loader.setModel(&model);
    const auto element = juce::parseXML(R"(<spl_models><spl_model name="Odd" id="left"/>
        <spl_model name="Mixed"><spl_array name="A" id="x1"/><spl_array name="A" id="x1"/></spl_model></spl_models>)");
    LoadErrors errors;
    EXPECT_TRUE(loader.readXml(*element, QString(), errors));
    EXPECT_EQ(errors.details(LoadErrors::SplModelArrayMissing),
              (QList<QString>{"Array \"Odd\" not found in Model when recreating SPL model",
                              "Array \"A\" in SPL model \"Mixed\" not found in Model"}));
    EXPECT_EQ(loader.calcThreads().size(), 1u);
    loader.setModel(nullptr);
}

TEST(MaximumSplDataTest, EmptySpecificListGivesTheGeneralOne)
{
    MaximumSplData data;
    data.general = {{100.0, 120.0, 0.0}, {1000.0, 130.0, 0.0}};
    data.secondSpecific = {{1000.0, 127.0, 1.0}};
    EXPECT_EQ(&data.list(true), &data.general);
    EXPECT_EQ(&data.list(false), &data.secondSpecific);
    data.firstSpecific = {{63.0, 110.0, 0.0}};
    EXPECT_EQ(&data.list(true), &data.firstSpecific);
}

} // namespace
} // namespace zok
