/*
 * Feeds small XML texts to HaverstrandParameterDefinitionFile::read and checks both views of the
 * result: the tree of segments and sections, and the flat sorted list with its lookups by name and
 * group. Most texts go through wrap, which puts table rows and segments into a complete file.
 * Where messages matter, a MessageCapture is set up before the read so that it sees them.
 */
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::MessageCapture;

QString wrap(const char* table, const char* segments)
{
    return QStringLiteral("<hv><ZOKDevice version='0' architecture='arm' product='KVQ7111'/>"
                          "<Table name='ENUM'>%1</Table><Device type='amp'>%2</Device></hv>")
        .arg(QLatin1String(table), QLatin1String(segments));
}

// Type 3 comes twice to show which one stays, one item has blanks around its text, and type 7 has
// letters as items but no valtype, which still makes it an integer type.
const char* sourceTable = "<EnumType type='3' name='source' var='SRC' valtype='str'>"
                          "<EnumValue label='None' clabel='-'>Off</EnumValue>"
                          "<EnumValue label='A1'> Analog 1 </EnumValue>"
                          "<EnumValue label='A2'>Analog 2</EnumValue></EnumType>"
                          "<EnumType type='3' name='shadow' var='SHADOW'><EnumValue>9</EnumValue></EnumType>"
                          "<EnumType type='7' name='zone' var='ZONES'>"
                          "<EnumValue>A</EnumValue><EnumValue>B</EnumValue><EnumValue>C</EnumValue>"
                          "<EnumValue>D</EnumValue></EnumType>";

QStringList namesOf(const HaverstrandParameterDefinitionFile& file)
{
    QStringList names;
    for (const HvPDFParameter* parameter : file.parameters())
        names << parameter->fullName;
    return names;
}

TEST(HaverstrandDefinitionFile, TheHeaderAndTheEnumTableAreRead)
{
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap(sourceTable, "")));
    // The attribute is '0' and the result is 1; a file without a ZOKDevice element, like the one
    // below, gives 0, so the two can be told apart.
    EXPECT_EQ(file.version(), 1);
    EXPECT_EQ(file.architecture(), "arm");
    EXPECT_EQ(file.product(), "KVQ7111");
    EXPECT_EQ(file.device().deviceType, "amp");
    // Of the two types with id 3 the first stays, so the shadow type adds no entry.
    ASSERT_EQ(file.enums().size(), 2u);
    const HvPDFEnumType& source = file.enums().at(3);
    EXPECT_EQ(source.name, "source");
    EXPECT_EQ(source.valueType, HvPDFEnumType::StringValues);
    ASSERT_EQ(source.values.size(), 3u);
    EXPECT_EQ(source.values[1].text, "Analog 1");
    EXPECT_EQ(source.values[1].ordinal, 1);
    EXPECT_FALSE(source.values[1].isInteger);
    EXPECT_EQ(source.values[0].clabel, "-");
    EXPECT_EQ(file.enums().at(7).valueType, HvPDFEnumType::IntegerValues);

    HaverstrandParameterDefinitionFile bare;
    ASSERT_TRUE(bare.read(QStringLiteral("<hv><Table name='other'><EnumType type='1'/></Table><Device/></hv>")));
    EXPECT_EQ(bare.version(), 0);
    EXPECT_TRUE(bare.product().isEmpty());
    EXPECT_TRUE(bare.enums().empty());
}

TEST(HaverstrandDefinitionFile, RangedSectionsExpandAndSortWithPaddedEqualizerNumbers)
{
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap("", "<Segment name='OUT' rng='1-10'><Param name='GAIN' type='float'/>"
                                   "<Section name='EQ' rng='1-10'><Param name='GAIN' type='float' pdef='\\I'/>"
                                   "</Section></Segment>")));
    ASSERT_EQ(file.device().segments.size(), 1u);
    // A ranged Segment stays one entry with the unnumbered prefix; the contents of its ten copies
    // are gathered in it, one GAIN and one EQ section per copy.
    const HvPDFSection& out = file.device().segments[0];
    EXPECT_EQ(out.prefix, "OUT");
    ASSERT_EQ(out.parameters.size(), 10u);
    EXPECT_EQ(out.parameters[3].fullName, "OUT-4.GAIN");
    ASSERT_EQ(out.sections.size(), 10u);
    EXPECT_EQ(out.sections[3].prefix, "OUT-4.EQ");
    EXPECT_EQ(out.sections[3].parameters[7].fullName, "OUT-4.EQ-8.GAIN");
    EXPECT_EQ(out.sections[3].parameters[7].defaultValue, QVariant(7.0f));

    const QStringList names = namesOf(file);
    ASSERT_EQ(names.size(), 110);
    EXPECT_EQ(names.mid(0, 4), QStringList({"OUT-1.EQ-1.GAIN", "OUT-1.EQ-2.GAIN", "OUT-1.EQ-3.GAIN", "OUT-1.EQ-4.GAIN"}));
    // The EQ number sorts as a number, while the OUT number sorts as text, which puts OUT-10
    // before OUT-2.
    EXPECT_LT(names.indexOf("OUT-1.EQ-2.GAIN"), names.indexOf("OUT-1.EQ-10.GAIN"));
    EXPECT_LT(names.indexOf("OUT-1.GAIN"), names.indexOf("OUT-10.GAIN"));
    EXPECT_LT(names.indexOf("OUT-10.GAIN"), names.indexOf("OUT-2.GAIN"));
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(file.parameters()[size_t(i)]->index, i + 1);
    const HvPDFParameter* found = file.findParameter("OUT-3.EQ-10.GAIN");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, names.indexOf("OUT-3.EQ-10.GAIN") + 1);
    // Padding serves the sort alone and is no part of the name.
    EXPECT_EQ(file.findParameter("OUT-3.EQ-03.GAIN"), nullptr);
}

TEST(HaverstrandDefinitionFile, IndexTextsVariablesAndGlobalSegments)
{
    // CH is declared within FIRST and used by the segments IN and global, so a declaration reaches
    // later segments as well.
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap(sourceTable,
                               "<Segment name='FIRST'><Range var='CH' rng='1-10'/><Range var='CH' rng='7'/>"
                               "<Range var='SRCS' enum='3'/><Param name='X' type='integer'/></Segment>"
                               "<Segment name='ZONE' var='ZONES' idx0='A'>"
                               "<Param name='NAME' type='string' pdef='Zone $'/>"
                               "<Param name='SRC' type='enum' enum='3' pdef='\\I+\\EAnalog 1'/></Segment>"
                               "<Segment name='IN' var='CH'><Param name='LABEL' type='string' pdef='In $'/></Segment>"
                               "<Segment name='global'><Param name='MUTE' type='boolean'/>"
                               "<Param name='V' type='integer' rng='CH'/><Param name='W' type='integer' rng='SRCS'/>"
                               "</Segment>")));
    const auto defaultOf = [&](const char* name) {
        const HvPDFParameter* parameter = file.findParameter(QLatin1String(name));
        return parameter ? parameter->defaultValue : QVariant();
    };
    // The $ stands for the copy's index text, which idx0='A' starts at A: the fourth copy gets D.
    EXPECT_EQ(defaultOf("ZONE-A.NAME"), QVariant("Zone A"));
    EXPECT_EQ(defaultOf("ZONE-D.NAME"), QVariant("Zone D"));
    // ZONE-C is at position 2 and Analog 1 has ordinal 1, so the sum is 3.
    EXPECT_EQ(defaultOf("ZONE-C.SRC"), QVariant(3));
    // The first declaration of CH wins; the tenth copy from "1" is ":".
    EXPECT_EQ(defaultOf("IN-1.LABEL"), QVariant("In 1"));
    EXPECT_EQ(defaultOf("IN-10.LABEL"), QVariant("In :"));
    EXPECT_EQ(defaultOf("MUTE"), QVariant(false));
    // In the global segment a plain name stands alone, but a ranged one starts with a dot. The
    // range variable CH serves as a parameter's rng; SRCS, which stands for an enumeration, gives
    // no copy named by an item.
    EXPECT_NE(file.findParameter(".V-10"), nullptr);
    EXPECT_EQ(file.findParameter(".W-Off"), nullptr);
    EXPECT_EQ(file.device().segments[3].prefix, "");

    // MUTE has no group and falls in the range of the group before it.
    int first = -1;
    int end = -1;
    ASSERT_TRUE(file.groupRange("FIRST", first, end));
    const HvPDFParameter* mute = file.findParameter("MUTE");
    // As text IN-10 sorts before IN-9, which makes IN-9 the last group ahead of MUTE.
    EXPECT_GT(mute->index, file.findParameter("IN-9.LABEL")->index);
    // One for FIRST, ten for IN and four for ZONE; the global names add none.
    EXPECT_EQ(file.groups().size(), 15u);
    ASSERT_TRUE(file.groupRange("ZONE-D", first, end));
    // The end is one past the group's last index, and indexes start at 1, so the last group ends
    // at the count plus one.
    EXPECT_EQ(end, int(file.parameters().size()) + 1);
    EXPECT_EQ(first, file.findParameter("ZONE-D.NAME")->index);
    first = end = -7;
    // A name without its copy suffix is no group here, and the failed lookup leaves first as it
    // was.
    EXPECT_FALSE(file.groupRange("ZONE", first, end));
    EXPECT_EQ(first, -7);
}

TEST(HaverstrandDefinitionFile, OfEqualNamesOnlyTheFirstCollectedIsIndexed)
{
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap("", "<Segment name='A'><Section name='B'><Param name='C' type='integer' def='2'/>"
                                   "</Section><Param name='B.C' type='integer' def='1'/></Segment>")));
    // Both definitions are named A.B.C. A segment's own parameters are collected before those of
    // its sections, so def='1' wins although it comes later in the text.
    ASSERT_EQ(file.parameters().size(), 1u);
    EXPECT_EQ(file.findParameter("A.B.C")->defaultValue, QVariant(1));
    // The loser stays in the tree, and index 0 marks it as not in the list.
    EXPECT_EQ(file.device().segments[0].sections[0].parameters[0].index, 0);
}

TEST(HaverstrandDefinitionFile, AttributesFollowTheirTables)
{
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap(
        sourceTable,
        "<Segment name='S' save='1'>"
        "<Param name='F1' type='FLOAT' min='0' max='10' def='20' unit='dB' axs='sg' off='1.5'/>"
        "<Param name='F2' type='float' min='0' max='10' def='-5' unit='HZ' axs='PG'/>"
        "<Param name='F3' type='float' min='10' max='0' def='x' axs='set'/>"
        "<Param name='I1' type='integer' pdef='#+' min='0' max='9' axs='get'/>"
        "<Param name='I2' type='integer' pdef='\\I+5' min='8' max='9' axs='P' off='3'/>"
        "<Param name='I3' type='integer' min='x' max='4' def='2' axs='subscribe' unit='pct'/>"
        "<Param name='B1' type='boolean' def='TRUE' axs='SUB' meter='1'/>"
        "<Param name='B2' type='boolean' def='yes' axs='nonsense' meter='true' save='1'/>"
        "<Param name='B3' type='boolean' pdef='\\I?'/>"
        "<Param name='E1' type='enum' enum='3'/>"
        "<Param name='E2' type='enum' enum='3' max='5' pdef='\\EAnalog 2'/>"
        "<Param name='E3' type='enum' enum='3' pdef='\\EAnalog 2'/>"
        "<Param name='E4' type='enum' enum='99' def='x' min='2'/>"
        "<Param name='T1' type='string' def='abc' length='8' sync='0'/>"
        "<Param name='T2' type='string' length='x'/>"
        "<Param name='T3' type='string' length='2147483648'/>"
        "<Param name='N1' type='number' length='4'/>"
        "</Segment>")));
    // A missing parameter is reported and replaced by a blank one, so the checks after it still
    // run instead of reading through null.
    const auto get = [&](const char* name) {
        const HvPDFParameter* parameter = file.findParameter(QStringLiteral("S.") + QLatin1String(name));
        EXPECT_NE(parameter, nullptr) << name;
        static const HvPDFParameter none;
        return parameter ? *parameter : none;
    };
    // A default above max stays, while one below min is raised to it: F1 keeps 20 with max 10, F2
    // turns -5 into 0.
    EXPECT_EQ(get("F1").defaultValue, QVariant(20.0f));
    EXPECT_EQ(get("F1").unit, HvPDFParameter::DecibelUnit);
    // Access adds up one bit per right: get 1, set 2, subscribe 4, P 8. So sg is 3 and PG is 9,
    // and an unknown word gives 3.
    EXPECT_EQ(get("F1").access, 3);
    EXPECT_TRUE(get("F1").hasOff);
    EXPECT_EQ(get("F1").off.asFloat, 1.5f);
    EXPECT_EQ(get("F2").defaultValue, QVariant(0.0f));
    EXPECT_EQ(get("F2").unit, HvPDFParameter::HertzUnit);
    EXPECT_EQ(get("F2").access, 9);
    EXPECT_EQ(get("F3").min, QVariant(0.0f));
    EXPECT_EQ(get("F3").max, QVariant(10.0f));
    EXPECT_EQ(get("F3").defaultValue, QVariant(0.0f));
    EXPECT_EQ(get("F3").access, 2);
    EXPECT_EQ(get("I1").defaultValue, QVariant(0));
    EXPECT_EQ(get("I1").access, 1);
    // Outside a range the position is 0, so \I+5 gives 5, which min='8' raises to 8.
    EXPECT_EQ(get("I2").defaultValue, QVariant(8));
    EXPECT_EQ(get("I2").access, 8);
    EXPECT_EQ(get("I2").off.asInt, 3);
    EXPECT_EQ(get("I3").min, QVariant(2));
    EXPECT_EQ(get("I3").max, QVariant(4));
    EXPECT_EQ(get("I3").access, 4);
    EXPECT_EQ(get("I3").unit, HvPDFParameter::PercentUnit);
    EXPECT_FALSE(get("I3").hasOff);
    EXPECT_EQ(get("B1").defaultValue, QVariant(true));
    EXPECT_EQ(get("B1").access, 4);
    // The segment has save='1'. B3 takes it over, B1 with meter='1' does not, and B2 has its own
    // save='1'.
    EXPECT_FALSE(get("B1").save);
    EXPECT_EQ(get("B2").defaultValue, QVariant(false));
    EXPECT_EQ(get("B2").access, 3);
    EXPECT_TRUE(get("B2").save);
    EXPECT_EQ(get("B3").defaultValue, QVariant(false));
    EXPECT_TRUE(get("B3").save);
    EXPECT_EQ(get("E1").max, QVariant(2));
    EXPECT_FALSE(get("E1").defaultValue.isValid());
    EXPECT_EQ(get("E2").max, QVariant(5));
    // E2 differs from E3 just in its max: with it the expression gives no default, without it the
    // default is the ordinal of Analog 2.
    EXPECT_FALSE(get("E2").defaultValue.isValid());
    EXPECT_EQ(get("E2").enumType, &file.enums().at(3));
    EXPECT_EQ(get("E3").defaultValue, QVariant(2));
    // Type 99 is not in the table: the upper bound is -1, as for zero items, and the unreadable
    // def ends at min.
    EXPECT_EQ(get("E4").defaultValue, QVariant(2));
    EXPECT_EQ(get("E4").max, QVariant(-1));
    EXPECT_EQ(get("E4").enumType, nullptr);
    EXPECT_EQ(get("T1").defaultValue, QVariant("abc"));
    EXPECT_EQ(get("T1").length, 8);
    EXPECT_FALSE(get("T1").sync);
    EXPECT_TRUE(get("T1").min.toString().isEmpty());
    EXPECT_FALSE(get("T2").defaultValue.isValid());
    // An unreadable length gives 32, and so does 2147483648, one more than an int holds.
    EXPECT_EQ(get("T2").length, 32);
    EXPECT_EQ(get("T3").length, 32);
    // An unknown type word is taken as boolean but gets no min and no default; its length is still
    // read.
    EXPECT_EQ(get("N1").type, HvPDFParameter::BooleanType);
    EXPECT_FALSE(get("N1").min.isValid());
    EXPECT_FALSE(get("N1").defaultValue.isValid());
    EXPECT_EQ(get("N1").length, 4);
}

TEST(HaverstrandDefinitionFile, UnhandledExpressionsAndUnknownTagsAreLogged)
{
    MessageCapture capture;
    HaverstrandParameterDefinitionFile file;
    ASSERT_TRUE(file.read(wrap("", "<Segment name='S'><Param name='F' type='float' pdef='\\I+x' min='-1'/>"
                                   "<Range var='R' rng='1'/><Widget/><Section name='T'><Range/></Section></Segment>")));
    EXPECT_EQ(file.findParameter("S.F")->defaultValue, QVariant(0.0f));
    // Range is accepted directly in a Segment but not in a Section, hence three lines and not
    // four.
    ASSERT_EQ(capture.lines.size(), 3) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(capture.lines[0], "Unhandled float expression: \"\\\\I+x\" for \"S.F\"");
    EXPECT_EQ(capture.lines[1], "HvPDFSection::parseChildXML: Unexpected tag in Segment Widget");
    EXPECT_EQ(capture.lines[2], "HvPDFSection::parseChildXML: Unexpected tag in Section Range");
}

TEST(HaverstrandDefinitionFile, BrokenFilesFailAndFailingSectionsKeepWhatTheyRead)
{
    {
        MessageCapture capture;
        HaverstrandParameterDefinitionFile file;
        EXPECT_FALSE(file.read(QStringLiteral("<hv>\n  <Device>\n</hv>")));
        ASSERT_EQ(capture.lines.size(), 1);
        // The closing tag in the third line does not match Device. The column is left open, as it
        // is the XML parser's choice.
        EXPECT_TRUE(capture.lines[0].startsWith("XML Content Error[3:")) << capture.lines[0].toStdString();
        EXPECT_TRUE(capture.lines[0].contains("]: ")) << capture.lines[0].toStdString();
    }
    {
        MessageCapture capture;
        HaverstrandParameterDefinitionFile file;
        // Well-formed XML without a Device element fails too, but logs nothing.
        EXPECT_FALSE(file.read(QStringLiteral("<hv><Segment name='S'/></hv>")));
        EXPECT_TRUE(capture.lines.isEmpty());
    }
    HaverstrandParameterDefinitionFile file;
    // MISSING is declared nowhere, so C fails, and with it B, which is dropped whole along with Q.
    // A stops at B, keeping P but never reaching AFTER. D fails because its Ranged names no range.
    // The read itself goes on to E and succeeds.
    ASSERT_TRUE(file.read(wrap("", "<Segment name='A'><Param name='P' type='integer'/>"
                                   "<Section name='B'><Param name='Q' type='integer'/>"
                                   "<Section name='C' var='MISSING'><Param name='R' type='integer'/></Section>"
                                   "<Param name='LATE' type='integer'/></Section>"
                                   "<Param name='AFTER' type='integer'/></Segment>"
                                   "<Segment name='D'><Ranged><Param name='X' type='integer'/></Ranged></Segment>"
                                   "<Segment name='E'><Param name='OK' type='integer'/></Segment>")));
    EXPECT_EQ(namesOf(file), QStringList({"A.P", "E.OK"}));
    ASSERT_EQ(file.device().segments.size(), 3u);
    EXPECT_TRUE(file.device().segments[0].sections.empty());
}

TEST(HaverstrandDefinitionFile, ExpansionsBeyondTheBudgetAreRefused)
{
    // Four nested ranges of 1024 copies each would make 2^40 parameters.
    const QString range = QStringLiteral("1-%1").arg(HvPDFReadBudget::maxRangeValues);
    // A list of 1024 values is the longest allowed, so each list by itself is accepted and it is
    // the shared budget of 200000 records that stops the expansion.
    const QString nested = QStringLiteral("<Segment name='A' rng='%1'><Ranged rng='%1'><Ranged rng='%1'>"
                                          "<Section name='B' rng='%1'><Param name='P' type='integer'/></Section>"
                                          "</Ranged></Ranged></Segment>")
                               .arg(range);
    HaverstrandParameterDefinitionFile file;
    EXPECT_FALSE(file.read(wrap("", nested.toUtf8().constData())));

    QString deep = QStringLiteral("<Param name='P' type='integer'/>");
    // Wraps the parameter in 66 sections, past the limit of 64.
    for (int i = 0; i < HvPDFReadBudget::maxDepth + 2; ++i)
        deep = QStringLiteral("<Section name='S'>%1</Section>").arg(deep);
    HaverstrandParameterDefinitionFile deepFile;
    // Unlike a spent budget, too much depth does not fail the read; the parameter is just not
    // there.
    ASSERT_TRUE(deepFile.read(wrap("", ("<Segment name='D'>" + deep + "</Segment>").toUtf8().constData())));
    EXPECT_TRUE(deepFile.parameters().empty());
}

} // namespace
