#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <QProcess>
#include <QStringList>

namespace {

int resave(const juce::File& from, const juce::File& to)
{
    QProcess process;
    process.start(QStringLiteral(RESAVE_TOOL),
                  {QString::fromUtf8(from.getFullPathName().toRawUTF8()), QString::fromUtf8(to.getFullPathName().toRawUTF8())});
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class ProjectRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    const juce::File demo = juce::File(ACOUSTICS_TEST_DATA).getChildFile("demo-show.zoksonoplexis");
};

TEST_F(ProjectRoundTrip, SavingAnOpenedProjectAgainGivesTheSameBytes)
{
    const juce::File first = folder.getChildFile("first.zoksonoplexis");
    const juce::File second = folder.getChildFile("second.zoksonoplexis");
    ASSERT_EQ(resave(demo, first), 0);
    ASSERT_EQ(resave(first, second), 0);
    juce::MemoryBlock a;
    juce::MemoryBlock b;
    ASSERT_TRUE(first.loadFileAsData(a));
    ASSERT_TRUE(second.loadFileAsData(b));
    EXPECT_GT(a.getSize(), 0u);
    EXPECT_TRUE(a == b) << first.loadFileAsString() << "\n----\n" << second.loadFileAsString();
}

TEST_F(ProjectRoundTrip, ModelChildrenAndReferencesSurviveTheSave)
{
    const juce::File saved = folder.getChildFile("saved.zoksonoplexis");
    ASSERT_EQ(resave(demo, saved), 0);
    const auto root = juce::parseXML(saved);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("docversion"), "2");
    const auto* model = root->getChildByName("model");
    ASSERT_NE(model, nullptr);
    juce::StringArray tags;
    for (const auto* child : model->getChildIterator())
        tags.add(child->getTagName());
    EXPECT_EQ(tags.joinIntoString(" "), "node venue linearray linearray linearraygroup processor linkgroups spl_models");

    // The SPL models name the arrays by the identities the arrays were saved with.
    std::map<juce::String, juce::String> arrayIds;
    for (const auto* array : model->getChildIterator())
        if (array->hasTagName("linearray") || array->hasTagName("linearraygroup"))
            arrayIds[array->getStringAttribute("name")] = array->getChildByName("node")->getStringAttribute("id");
    const auto* splModels = model->getChildByName("spl_models");
    const auto* pair = splModels->getChildElement(0);
    EXPECT_EQ(pair->getStringAttribute("name"), "Left and right");
    EXPECT_EQ(pair->getChildElement(0)->getStringAttribute("id"), arrayIds["Left"]);
    EXPECT_EQ(pair->getChildElement(1)->getStringAttribute("id"), arrayIds["Right"]);
    const auto* subs = splModels->getChildElement(1);
    EXPECT_EQ(subs->getStringAttribute("id"), arrayIds["Subs"]);
    EXPECT_EQ(subs->getNumChildElements(), 0);

    const auto* left = model->getChildByName("linearray")->getChildByName("node");
    EXPECT_EQ(left->getStringAttribute("movementLocked"), "1");
    EXPECT_EQ(left->getChildByName("viewmetadata")->getChildByName("viewmetadataitem")->getStringAttribute("val"),
              "AAAAGgBAWQAAAAAAAEBZAAAAAAAA");
}

TEST_F(ProjectRoundTrip, BrokenFilesAreRefusedWithoutACrash)
{
    // 3: no XML could be parsed; 4: the reader refused the document; 0: read and saved.
    const struct
    {
        const char* text;
        int code;
    } cases[] = {{"", 3},
                 {"\x01\x02binary\xff", 3},
                 {"<project/>", 4},
                 {"<document docversion=\"7\"><model/></document>", 4},
                 {"<document docversion=\"2\"><model><linearray name=\"A\"><node id=\"99999999999999999999999\"/></linearray>"
                  "<spl_models><spl_model name=\"x\"><spl_array id=\"-1\"/></spl_model></spl_models></model></document>",
                  0}};
    for (const auto& item : cases) {
        const juce::File broken = folder.getChildFile("broken.zoksonoplexis");
        ASSERT_TRUE(broken.replaceWithData(item.text, strlen(item.text)));
        EXPECT_EQ(resave(broken, folder.getChildFile("out.zoksonoplexis")), item.code) << item.text;
    }
}

} // namespace
