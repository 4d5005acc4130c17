/*
 * Checks how a trim text changes the User values of a model: each trim is added to the default and
 * held within the parameter's range, and text that does not qualify changes nothing. The suite
 * writes one product for each row, and the first test loads each product by its row number and
 * compares the values. The second test calls applyModelTrims directly on maps it builds itself.
 * Both depend on the order of the rows, since a row's position names its product.
 */
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/tests/KestorTestSupport.h"

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;

// A trim text and what the first model's User values become with it: the
// defaults are gain 5 (0 to 10), on false, trim 0 (-10 to 10) and Q 1 (0.1 to 10).
struct Row
{
    QString text;
    int gain;
    bool on;
    float trim;
    float q;
};

QString section(const QString& lines)
{
    return firstModelHeader() + "\n" + lines;
}

// Written without padding or upper-casing, unlike firstModelHeader, so the rows hold headers in
// both spellings.
const QString otherModelHeader = QStringLiteral("[%1]").arg(kestorModelIds[1], 0, 16);

std::vector<Row> rows()
{
    // A trim is an offset: gain 5 with 2 gives 7, and Q 1 with -5 gives -4, which is raised to
    // 0.1. Gain 0.9 leaves 5, since whole-number and bool values take no fraction. A second
    // section of the same model is skipped, so 2 followed later by 3 still gives 7.
    return {
        {"ePID_USER_GAIN 3\n" + section(""), 5, false, 0.0f, 1.0f},
        {section("ePID_USER_GAIN\nePID_USER_GAIN 3 4\nePID_USER_NOSUCH 1\nePID_DEVICE_INPUT_MODE 1\n"), 5, false,
         0.0f, 1.0f},
        {section("ePID_USER_GAIN 0.9\nePID_USER_ON 0.9\nePID_USER_TRIM -0.25\n"), 5, false, -0.25f, 1.0f},
        {section("ePID_USER_TRIM 50\nePID_USER_GROUP_PEQ_BAND1_Q -5\nePID_USER_ON 1\n"), 5, true, 10.0f, 0.1f},
        // Below the minimum stops there rather than wrapping round to the top.
        {section("ePID_USER_GAIN -7\n"), 0, false, 0.0f, 1.0f},
        {otherModelHeader + "\nePID_USER_GAIN 1\n" + section("ePID_USER_GAIN 2\n") + otherModelHeader
             + "\nePID_USER_TRIM 1\n" + section("ePID_USER_GAIN 3\n"),
         7, false, 0.0f, 1.0f},
        {"# comment\r\n" + firstModelHeader() + "\r\n\r\n   ePID_USER_GAIN    -2  \r\n# ePID_USER_ON 1\r\n", 3, false,
         0.0f, 1.0f},
        // Numbers are read in the C locale, whatever the user's.
        {section("ePID_USER_GROUP_PEQ_BAND1_Q 0.5\nePID_USER_TRIM 1,5\nePID_USER_GAIN nan\nePID_USER_ON inf\n"), 5,
         false, 0.0f, 1.5f},
        {"[ZZZ]\nePID_USER_GAIN 3\n[" + firstModelHeader().mid(1, 16) + "\nePID_USER_GAIN 3\n", 5, false, 0.0f, 1.0f},
        {QString::fromUtf8("\xff\xfe[\0]\n", 6) + section("ePID_USER_GAIN 1e400\n"), 5, false, 0.0f, 1.0f},
    };
}

QString product(std::size_t row)
{
    return QStringLiteral("KTRIM-%1").arg(row);
}

class KestorTrims : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Products left from an earlier run would otherwise stay in the library beside the rows
        // written here.
        clearLibrary();
        const std::vector<Row> table = rows();
        for (std::size_t i = 0; i < table.size(); ++i)
            writeProduct(product(i), definitionXml(), table[i].text);
    }
    static void TearDownTestSuite() { clearLibrary(); }
};

TEST_F(KestorTrims, OnlyTheModelsFirstSectionChangesTheUserValues)
{
    const std::vector<Row> table = rows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i);
        Kestor kestor(maker(), firstModel(), 0);
        kestor.loadDefinitionsForProduct(product(i));
        ASSERT_TRUE(kestor.definitionsLoaded);
        const ZOKDeviceParameterInterface::ParameterGroup user = kestor.targetValues.value(4);
        EXPECT_EQ(user.value(idOf(kestor, Kestor::UserSection, "ePID_USER_GAIN")).toInt(), table[i].gain);
        EXPECT_EQ(user.value(idOf(kestor, Kestor::UserSection, "ePID_USER_ON")).toBool(), table[i].on);
        EXPECT_FLOAT_EQ(user.value(idOf(kestor, Kestor::UserSection, "ePID_USER_TRIM")).toFloat(), table[i].trim);
        EXPECT_FLOAT_EQ(user.value(idOf(kestor, Kestor::UserSection, "ePID_USER_GROUP_PEQ_BAND1_Q")).toFloat(),
                        table[i].q);
        // The second row tries to raise this Device value from 1 to 2, which its range allows, so
        // a 1 here shows that trims stay within the User group.
        const int mode = idOf(kestor, Kestor::DeviceSection, "ePID_DEVICE_INPUT_MODE");
        EXPECT_EQ(kestor.targetValues.value(3).value(mode).toInt(), 1);
    }
}

TEST_F(KestorTrims, AMapWithoutTheUserGroupOrSpecificsNotLoadedStayAsTheyAre)
{
    Kestor kestor(maker(), firstModel(), 0);
    TargetParameterMap map;
    // Id 5 of group 4 is the gain, the fifth name of the User segment. With no definition loaded
    // there is no trim to apply, so the map keeps its 5.
    map[4][5] = Param(uint32_t(5), 5u, 0u, 10u);
    kestor.applyModelTrims(map);
    EXPECT_EQ(map[4][5].toInt(), 5);

    // Row 5 trims the gain by 2, so the last call turns 5 into 7, while id 5 of group 3 keeps its
    // value.
    kestor.loadDefinitionsForProduct(product(5));
    ASSERT_TRUE(kestor.definitionsLoaded);
    TargetParameterMap other;
    other[3][5] = Param(uint32_t(5), 5u, 0u, 10u);
    kestor.applyModelTrims(other);
    EXPECT_EQ(other[3][5].toInt(), 5);
    kestor.applyModelTrims(map);
    EXPECT_EQ(map[4][5].toInt(), 7);
}

} // namespace
} // namespace zok::kestortest
