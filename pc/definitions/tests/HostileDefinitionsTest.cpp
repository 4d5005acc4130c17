/*
 * Gives both definition readers documents that would cost far too much to build or expand, and
 * checks that read() returns false, mostly together with a log line that names the bound. Some
 * bounds concern the text itself: depth, characters, elements and attributes. Others are charged
 * as ranges, bands and instances multiply, counted in records or characters. Documents that stay
 * within the bounds are read too, so that a limit set too tight also shows up.
 */
#include "definitions/DefinitionLimits.h"
#include "definitions/LoudspeakerParameterFile.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::MessageCapture;

// Reads the text with both readers' rules in mind: false, and a log line that names the
// bound, is the only acceptable outcome.
template <typename File>
void expectRefused(const QString& text, const char* bound)
{
    // Has to exist before read() runs, or the lines logged by the reader would be missed.
    MessageCapture capture;
    File file;
    EXPECT_FALSE(file.read(text));
    // Fatal on purpose, since last() below needs a list that is not empty.
    ASSERT_FALSE(capture.lines.isEmpty());
    EXPECT_TRUE(capture.lines.last().contains("refused")) << capture.lines.last().toStdString();
    EXPECT_TRUE(capture.lines.last().contains(bound)) << capture.lines.last().toStdString();
}

// The r, Device, Segment and outer Section elements add four levels, so the result is depth + 4
// levels deep.
QString nested(int depth)
{
    return QStringLiteral("<r><Device><Segment name='s'><Section name='a'>") + QStringLiteral("<Section name='a'>").repeated(depth)
           + QStringLiteral("</Section>").repeated(depth) + QStringLiteral("</Section></Segment></Device></r>");
}

TEST(HostileDefinitions, DeepNestingIsRefusedBeforeTheDocumentIsBuilt)
{
    expectRefused<QuembraParameterDefinitionFile>(nested(100000), "nested deeper than 64 levels");
    expectRefused<LoudspeakerParameterFile>(nested(100000), "nested deeper than 64 levels");

    // Just inside the bound the document reads.
    QuembraParameterDefinitionFile file;
    // Gives maxElementDepth - 1 levels: the argument plus the four that nested() adds.
    EXPECT_TRUE(file.read(nested(definition_limits::maxElementDepth - 5)));
}

TEST(HostileDefinitions, OversizedDocumentsAreRefused)
{
    // The padding alone fills the character bound, so the surrounding tags take the text past it.
    // In the same way r and Device push the element count past maxElements.
    const QString padding = QStringLiteral(" ").repeated(definition_limits::maxDocumentCharacters);
    expectRefused<QuembraParameterDefinitionFile>("<r><Device/>" + padding + "</r>", "characters");
    const QString elements = QStringLiteral("<x/>").repeated(definition_limits::maxElements);
    expectRefused<LoudspeakerParameterFile>("<r><Device>" + elements + "</Device></r>", "elements");
    // Many short attributes stay inside the character and element bounds.
    QString attributes;
    // An element may not repeat an attribute, so 1001 different names are needed; base 36 keeps
    // them short, from a0 to ars.
    for (int i = 0; i < 1001; ++i)
        attributes += QStringLiteral(" a%1=''").arg(i, 0, 36);
    const QString element = "<x" + attributes + "/>";
    // Rounding the quotient down and adding one gives the smallest number of copies whose
    // attributes exceed maxAttributes.
    const QString crowded = element.repeated(definition_limits::maxAttributes / 1001 + 1);
    // Makes sure that the attribute bound is the one reached, and not the character bound.
    ASSERT_LT(crowded.size(), definition_limits::maxDocumentCharacters);
    expectRefused<QuembraParameterDefinitionFile>("<r><Device>" + crowded + "</Device></r>", "attributes");
}

TEST(HostileDefinitions, EntityExpansionDoesNotRun)
{
    QString entities = "<!ENTITY e0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
    // Every entity refers ten times to the one before, so expanding e9 would give a billion copies
    // of the text of e0.
    for (int i = 1; i < 10; ++i)
        entities += QStringLiteral("<!ENTITY e%1 '%2'>").arg(i).arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10));
    const QString text = "<!DOCTYPE r [" + entities + "]><r><Device type='&e9;'/></r>";
    QuembraParameterDefinitionFile file;
    // Only the failure is checked here, not which rule or message caused it.
    EXPECT_FALSE(file.read(text));
}

TEST(HostileDefinitions, LoudspeakerInstancesBeyondTheBudget)
{
    expectRefused<LoudspeakerParameterFile>(
        "<r><Device><Segment name='s'><Channel name='c' instances='2000000000'/></Segment></Device></r>", "records");
    // No single count is large, but 1000 channels times 1000 effects times 1000 bands make a
    // billion records, so the budget has to cover the product.
    expectRefused<LoudspeakerParameterFile>("<r><Device><Segment name='s'><Channel name='c' instances='1000'>"
                                            "<Effect name='e' instances='1000'><Band name='b' instances='1000'>"
                                            "<Param name='p'/></Band></Effect></Channel></Segment></Device></r>",
                                            "records");
}

TEST(HostileDefinitions, LoudspeakerVersionListsAcrossManyInstances)
{
    // The list is two million characters long. Searching it again for each of 100000 instances
    // would touch 200 billion characters, so the bound expected is characters and not records.
    const QString versions = QStringLiteral("1,").repeated(1000000);
    expectRefused<LoudspeakerParameterFile>(
        "<r><Device><Segment name='s'><Channel name='c' instances='100000' version='" + versions
            + "'/></Segment></Device></r>",
        "characters");
}

TEST(HostileDefinitions, HugeVersionNumbersCostNothing)
{
    // 2147483647 is the largest int, so stepping through every version up to it would take far too
    // long. Positions follow the versions that occur: "early" gets 1 although it is written
    // second, and "late" gets 2.
    LoudspeakerParameterFile file;
    ASSERT_TRUE(file.read("<r><DorsimDevice version='2147483647'/><Device><Segment name='s'>"
                          "<Param name='late' version='2147483647'/><Param name='early' version='1'/>"
                          "</Segment></Device></r>"));
    EXPECT_EQ(file.parameterIndexById().value("ePID_S_EARLY"), 1);
    EXPECT_EQ(file.parameterIndexById().value("ePID_S_LATE"), 2);
}

TEST(HostileDefinitions, QuembraRangesBeyondTheBudget)
{
    const QString head = "<r><Device><Segment name='s'><Section name='top'>";
    const QString tail = "</Section></Segment></Device></r>";
    expectRefused<QuembraParameterDefinitionFile>(
        head + "<Channel name='ch[1-2000000000]'><Section name='g'><Param name='p'/></Section></Channel>" + tail,
        "records");
    // Nested ranges multiply: 1000 times 1000 is a million sections.
    expectRefused<QuembraParameterDefinitionFile>(
        head + "<Section name='a[1-1000]'><Section name='b[1-1000]'><Param name='p'/></Section></Section>" + tail,
        "records");
    // Both ends count, so 0 to 2147483647 is 2 to the 31st indices, one more than an int can hold.
    expectRefused<QuembraParameterDefinitionFile>(
        head + "<Section name='g'><band var='#' from='0' to='2147483647'/></Section>" + tail, "records");
    expectRefused<QuembraParameterDefinitionFile>(
        head + "<Section name='g'><Param name='p[1-2147483647]'/></Section>" + tail, "records");
}

TEST(HostileDefinitions, RangesAreChargedForWhatTheyMake)
{
    // Fifty nested one-value ranges make fifty sections, not two to the fiftieth.
    const int depth = 50;
    QuembraParameterDefinitionFile file;
    // The depth + 1 closing tags end the fifty ranges and "g"; "top" is closed by the tail. A
    // range s[1-1] becomes the single name s1, as the path checked below shows.
    ASSERT_TRUE(file.read("<r><Device><Segment name='s'><Section name='top'>"
                          + QStringLiteral("<Section name='s[1-1]'>").repeated(depth) + "<Section name='g'><Param name='p'/>"
                          + QStringLiteral("</Section>").repeated(depth + 1) + "</Section></Segment></Device></r>"));
    ASSERT_EQ(file.groups().size(), 1u);
    EXPECT_TRUE(file.groups()[0]->path.startsWith("top/s1/s1/"));
}

TEST(HostileDefinitions, QuembraNamesBeyondTheCharacterBudget)
{
    // Only 1000 parameters, but repeating the section name for each would take 100 million
    // characters, so the names are charged apart from the records.
    const QString longName = QStringLiteral("n").repeated(100000);
    expectRefused<QuembraParameterDefinitionFile>("<r><Device><Segment name='s'><Section name='" + longName
                                                      + "'><Param name='p[1-1000]'/></Section></Segment></Device></r>",
                                                  "characters");
}

TEST(HostileDefinitions, WorkRepeatedForEveryInstanceIsCharged)
{
    // Each of these is small in records but makes every instance or band index scan a
    // long text or walk many child nodes again.
    const QString longText = "1" + QStringLiteral("x").repeated(100000);
    // With 100000 instances, walking these 5000 children each time makes 500 million visits. They
    // are charged to the character budget, like the 20000 scans of the long text, which come to
    // two billion characters.
    const QString manyChildren = QStringLiteral("<x/>").repeated(5000);
    const QString segment = "<r><Device><Segment name='s'>%1</Segment></Device></r>";
    expectRefused<LoudspeakerParameterFile>(
        segment.arg("<Channel name='c' instances='20000'><Param name='p' version='" + longText + "'/></Channel>"),
        "characters");
    expectRefused<LoudspeakerParameterFile>(
        segment.arg("<Channel name='c' instances='20000'><Effect name='e' instances='" + longText + "'/></Channel>"),
        "characters");
    expectRefused<LoudspeakerParameterFile>(
        segment.arg("<Channel name='c' instances='100000'><Param name='p'/>" + manyChildren + "</Channel>"),
        "characters");

    const QString group = "<r><Device><Segment name='s'><Section name='g'>%1</Section></Segment></Device></r>";
    expectRefused<QuembraParameterDefinitionFile>(
        group.arg("<band var='#' from='0' to='19999'><Param name='p#' type='float' pdef='" + longText
                  + "'/></band>"),
        "characters");
    expectRefused<QuembraParameterDefinitionFile>(
        group.arg("<band var='" + longText + "' from='0' to='19999'><Param name='p'/></band>"), "characters");
    expectRefused<QuembraParameterDefinitionFile>(
        group.arg("<band var='#' from='0' to='49999'><Param name='p#'/>" + manyChildren + "</band>"), "characters");
}

TEST(HostileDefinitions, MissingAttributesTakeDefaults)
{
    QuembraParameterDefinitionFile quembra;
    // A band without var, from and to still runs once, which gives the second of the two
    // parameters. Sections without names leave the path empty, with no separators in it.
    ASSERT_TRUE(quembra.read("<r><Device><Segment><Section><Section><Param/><band><Param/></band></Section>"
                             "</Section></Segment></Device></r>"));
    ASSERT_EQ(quembra.groups().size(), 1u);
    EXPECT_EQ(quembra.groups()[0]->path, "");
    EXPECT_EQ(quembra.groups()[0]->params.size(), 2u);

    LoudspeakerParameterFile loudspeaker;
    ASSERT_TRUE(loudspeaker.read("<r><Device><Segment><Param/><Channel><Effect><Band><Param/></Band></Effect>"
                                 "</Channel></Segment></Device></r>"));
    // One parameter sits directly in the segment and one in the band: elements without an
    // instances attribute count as one record each.
    EXPECT_EQ(loudspeaker.parameterIndexById().size(), 2);
}

} // namespace
