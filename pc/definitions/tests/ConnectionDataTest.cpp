/*
 * Feeds small XML texts and hand-set structs to the connection data types and checks what comes
 * out. readConnectionData turns a connection_data element into maps keyed by item name, with each
 * list sorted, or returns false with a message. It fills only the lists as stated; the derived
 * topDown lists come from a separate indexing step. Splays keep their angles as written, while
 * columns have theirs wrapped into one turn.
 */
#include "definitions/ConnectionData.h"
#include "DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;

namespace {

QString splay(const QString& item, const QString& angle, const QString& rotation, const QString& more = {})
{
    return QStringLiteral("<splay><item>%1</item><angle>%2</angle><rotation>%3</rotation>%4</splay>")
        .arg(item, angle, rotation, more);
}

} // namespace

TEST(ConnectionDataRead, SplaysTakeDefaultsAndSortByItemAngleAndTurnedRotation)
{
    QDomDocument document;
    // The unknown element "other" at the end must not make the read fail.
    const QDomElement element = zok::testing::elementOf(
        document, "<connection_data>" + splay("B", "0.2", "0") + splay("A", "0.1", "-1.0") + splay("A", "0.1", "1.0")
                      + splay("A", "-0.3", "0", "<FRONT_TEXT>F</FRONT_TEXT><connects_below>TRUE</connects_below>"
                                                "<top_down>no</top_down><splay_index>4</splay_index>"
                                                "<splay_restriction>2x</splay_restriction>")
                      + "<other/></connection_data>");
    ConnectionData data;
    QString message;
    ASSERT_TRUE(readConnectionData(element, data, message));

    ASSERT_EQ(data.splays.size(), 2u);
    const std::vector<ConnectionItem>& a = data.splays.at("A");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_DOUBLE_EQ(a[0].angle, -0.3);
    EXPECT_EQ(a[0].front_text, "F");
    EXPECT_TRUE(a[0].connects_below);
    // top_down was given as "no" and ground_up was left out, so this pair checks a stated value
    // next to a default of true.
    EXPECT_FALSE(a[0].top_down);
    EXPECT_TRUE(a[0].ground_up);
    EXPECT_EQ(a[0].splay_index, 4);
    // The text was "2x": the leading number counts and the rest is dropped.
    EXPECT_EQ(a[0].splay_restriction, 2);
    // -1.0 is taken as 2 pi - 1 and so comes after 1.0.
    EXPECT_DOUBLE_EQ(a[1].rotation, 1.0);
    // The turned value serves only the sorting; the stored rotation stays as written.
    EXPECT_DOUBLE_EQ(a[2].rotation, -1.0);
    EXPECT_EQ(a[1].splay_index, -1);
    EXPECT_EQ(a[1].splay_restriction, 0);
    EXPECT_TRUE(data.topDown.empty());
}

TEST(ConnectionDataRead, ColumnsWrapTheirAnglesAndSortByThetaThenAngle)
{
    QDomDocument document;
    const QDomElement element = zok::testing::elementOf(
        document, "<connection_data>"
                  "<column><item>C</item><angle>-1</angle><theta>7</theta><rho>500</rho><z>-20</z><id>3</id></column>"
                  "<column><item>C</item><angle>0.5</angle><theta>0.2</theta><ground_up>false</ground_up></column>"
                  "</connection_data>");
    ConnectionData data;
    QString message;
    ASSERT_TRUE(readConnectionData(element, data, message));
    const std::vector<ColumnConnection>& c = data.columns.at("C");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_DOUBLE_EQ(c[0].theta, 0.2);
    EXPECT_FALSE(c[0].ground_up);
    EXPECT_EQ(c[0].id, -1);
    // -1 becomes 2 pi - 1, about 5.283, and theta 7 becomes about 0.717, which puts this column
    // after the one with theta 0.2.
    EXPECT_NEAR(c[1].angle, 2 * M_PI - 1, 1e-12);
    EXPECT_NEAR(c[1].theta, 7 - 2 * M_PI, 1e-12);
    EXPECT_EQ(c[1].id, 3);
    EXPECT_DOUBLE_EQ(c[1].z, -20);
}

TEST(ConnectionDataRead, HugeSectionIsRefusedAndLeavesTheDataAlone)
{
    QString xml = "<connection_data>";
    for (int i = 0; i < 2001; ++i)
        xml += splay("A", QString::number(i), "0");
    xml += "</connection_data>";
    QDomDocument document;
    ConnectionData data;
    QString message;
    EXPECT_FALSE(readConnectionData(zok::testing::elementOf(document, xml), data, message));
    // A refused section must not leave the entries read so far behind.
    EXPECT_TRUE(data.splays.empty());
    EXPECT_FALSE(message.isEmpty());
}

// Rounding rho to one decimal would give 100.0 and 100.1 and tell the two apart, so equality
// cannot round to the nearest tenth.
TEST(ConnectionDataRead, ColumnEqualityUsesTheStatedPrecisionAndIgnoresId)
{
    ColumnConnection a;
    a.item = "X";
    a.angle = 1.000001;
    a.rho = 100.04;
    ColumnConnection b = a;
    b.id = 7;
    b.angle = 1.000009;
    b.rho = 100.09;
    EXPECT_TRUE(a == b);
    b.z = 0.1;
    EXPECT_FALSE(a == b);
}
