#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "zipkit/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>


namespace {

using zok::LoadErrors;
using zok::Model;

class DocumentFileTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // A project of one array of that name, written as a user's save writes it.
    juce::File savedArrayNamed(const std::string& name)
    {
        Model model;
        auto* array = new zok::LineArray();
        array->setName(name);
        model.addArray(array);
        auto document = zok::createDocumentElement();
        document->addChildElement(model.toXml().release());
        const juce::File file = folder.getChildFile(juce::String("show") + zok::projectSuffix);
        EXPECT_TRUE(zok::writeDocumentFile(*document, file));
        return file;
    }

    juce::File fileHolding(const std::string& bytes)
    {
        const juce::File file = folder.getChildFile("file.zoksonoplexis");
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        return file;
    }
};

// A "document" element with elements nested inside it down to the given level.
std::string nestedDocument(int levels)
{
    std::string text = "<document>";
    for (int level = 1; level < levels; ++level)
        text += "<a>";
    for (int level = 1; level < levels; ++level)
        text += "</a>";
    return text + "</document>";
}

TEST_F(DocumentFileTest, DocumentElementCarriesFormatAndProgramVersion)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("3.4");
    const auto document = zok::createDocumentElement();
    QCoreApplication::setApplicationVersion(saved);
    EXPECT_EQ(document->getTagName(), "document");
    EXPECT_EQ(document->getAttributeName(0), "docversion");
    EXPECT_EQ(document->getAttributeValue(0), "2");
    EXPECT_EQ(document->getAttributeName(1), "appversion");
    EXPECT_EQ(document->getAttributeValue(1), "3.4.0.0");
}

TEST_F(DocumentFileTest, SavedProjectReadsBackAsUtf8)
{
    const juce::File file = savedArrayNamed("Bühne links");
    ASSERT_TRUE(file.existsAsFile());

    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    auto root = zok::parseDocumentFile(file);
    ASSERT_NE(root, nullptr);
    Model reread;
    LoadErrors errors;
    EXPECT_TRUE(zok::DocumentReader(&reread).readDocument(*root, errors));
    ASSERT_EQ(reread.arrays().size(), 1u);
    EXPECT_EQ(reread.arrays()[0]->name(), "Bühne links");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(DocumentFileTest, FailedSaveKeepsWhatWasThere)
{
    // A target that cannot be replaced: a folder holding a file.
    const juce::File target = folder.getChildFile("project.zoksonoplexis");
    ASSERT_TRUE(target.createDirectory());
    ASSERT_TRUE(target.getChildFile("inside").replaceWithText("kept"));
    const auto document = zok::createDocumentElement();
    EXPECT_FALSE(zok::writeDocumentFile(*document, target));
    EXPECT_EQ(target.getChildFile("inside").loadFileAsString(), "kept");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 0);

    EXPECT_FALSE(zok::writeDocumentFile(*document, folder.getChildFile("missing/project.zoksonoplexis")));
}

TEST_F(DocumentFileTest, SaveCutShortIsAFailureAndKeepsTheOldProject)
{
    const juce::File target = folder.getChildFile("project.zoksonoplexis");
    ASSERT_TRUE(target.replaceWithText("old project"));
    Model model;
    for (int index = 0; index < 20; ++index)
        model.addArray(new zok::LineArray());
    auto document = zok::createDocumentElement();
    document->addChildElement(model.toXml().release());

    bool saved = true;
    {
        const zipkit::testing::FileSizeLimit limit(64);
        saved = zok::writeDocumentFile(*document, target);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(target.loadFileAsString(), "old project");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    ASSERT_TRUE(zok::writeDocumentFile(*document, target));
    EXPECT_TRUE(target.loadFileAsString().endsWith("</document>\r\n"));
}

TEST_F(DocumentFileTest, MalformedFilesParseAsNothing)
{
    const char* texts[] = {"", "not xml at all", "<document docversion=\"2\"><model>", "<document><model></document>",
                           "\xff\xfe"};
    for (const char* text : texts) {
        const juce::File file = folder.getChildFile("broken.zoksonoplexis");
        ASSERT_TRUE(file.replaceWithData(text, strlen(text)));
        EXPECT_EQ(zok::parseDocumentFile(file), nullptr) << text;
    }
    EXPECT_EQ(zok::parseDocumentFile(folder.getChildFile("absent.zoksonoplexis")), nullptr);
}

} // namespace

namespace {

TEST_F(DocumentFileTest, HostileFilesGiveALoadErrorNotAHangOrACrash)
{
    // The corpus also holds sound seeds; these are the inputs that showed faults.
    const juce::File corpus(MODEL_FUZZ_CORPUS);
    juce::Array<juce::File> files;
    for (const char* name : {"processing-instruction-in-element.xml", "invalid-utf8-tail.xml",
                             "invalid-utf8-run-in-document.xml", "processing-instruction-in-venue.xml"}) {
        files.add(corpus.getChildFile(name));
        ASSERT_TRUE(files.getLast().existsAsFile()) << name;
    }
    files.add(fileHolding(nestedDocument(30000)));
    for (const juce::File& file : files) {
        LoadErrors errors;
        EXPECT_EQ(zok::parseDocumentFile(file, errors), nullptr) << file.getFileName();
        EXPECT_EQ(errors.details(LoadErrors::NotADocument), QList<QString>{"Not an ZOKSonoplexis file."});
    }
}

TEST_F(DocumentFileTest, OnlyWhatTheParserCannotBeTrustedWithIsRefused)
{
    struct Case
    {
        std::string bytes;
        bool parses;
    };
    const Case cases[] = {
        {R"(<?xml version="1.0" encoding="UTF-8"?><?style x?><!-- c --><document/>)", true},
        {"\xEF\xBB\xBF<document><![CDATA[<?x?>]]></document>", true},
        // What the file writer makes of a control character pasted into a name.
        {R"(<document name="a&#1;b&#x1F;"/>)", true},
        // Amplifier bodies name elements after resource paths.
        {R"(<document><spkr:preset:0 speaker="0"/><a:b:c></a:b:c></document>)", true},
        {R"(<document><spkr:preset:0></spkr:preset:1></document>)", false},
        {R"(<document><?x?></document>)", false},
        {R"(<document/><?x?>)", false},
        {R"(<!DOCTYPE document [<!ENTITY e "<a/>">]><document>&e;</document>)", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><document name=\"B\xFChne\"/>", false},
        {"<document name=\"\xE2\x82\"/>", false},
        {"<document name=\"\xC0\xAF\"/>", false},
        {"<document>\xE2\x82", false},
        {R"(<document name="&#0;"/>)", false},
        {nestedDocument(zok::maxDocumentDepth), true},
        {nestedDocument(zok::maxDocumentDepth + 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zok::parseDocumentFile(fileHolding(c.bytes)) != nullptr, c.parses) << c.bytes.substr(0, 80);
}

TEST_F(DocumentFileTest, ControlCharactersInNamesStillReadBack)
{
    const juce::File file = savedArrayNamed("left\x01\x1b");
    ASSERT_TRUE(file.existsAsFile());
    auto root = zok::parseDocumentFile(file);
    ASSERT_NE(root, nullptr);
    Model reread;
    LoadErrors errors;
    ASSERT_TRUE(zok::DocumentReader(&reread).readDocument(*root, errors));
    ASSERT_EQ(reread.arrays().size(), 1u);
    EXPECT_EQ(reread.arrays()[0]->name(), "left\x01\x1b");
}

} // namespace

namespace {

// Counts what a view listening to the document hears.
class NoticeCounter : public zok::node::BaseNode::Listener
{
public:
    void nodeChanged(const zok::node::BaseNode::Notice&) override { ++count; }
    long count = 0;
};

// The chain is read on its own and only its quads join the venue: a view hears of
// each quad a few times, not of each segment once for every segment before it.
TEST_F(DocumentFileTest, LongLegacySurfaceChainOpens)
{
    constexpr int segments = 2000;
    std::string chain;
    for (int segment = 0; segment < segments; ++segment)
        chain += R"(<surface length="1000" angle="0.001">)";
    for (int segment = 0; segment < segments; ++segment)
        chain += "</surface>";
    const juce::File file = fileHolding(R"(<document docversion="2"><model><venue>)" + chain + "</venue></model></document>");

    LoadErrors errors;
    auto root = zok::parseDocumentFile(file, errors);
    ASSERT_NE(root, nullptr);
    Model model;
    NoticeCounter counter;
    model.addListener(&counter);
    EXPECT_TRUE(zok::DocumentReader(&model).readDocument(*root, errors));
    model.removeListener(&counter);
    EXPECT_EQ(model.venue()->surfaces().size(), size_t(segments));
    EXPECT_LE(counter.count, 5L * segments);
}

} // namespace
