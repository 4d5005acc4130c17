#include "model/tests/RiggingFixture.h"
#include "model/tests/SpeakerProducts.h"

#include "model/Speaker.h"

#include <cmath>

namespace zok::testing {
namespace {

class DmvCardioid : public RiggingFixture
{
protected:
    // "DMW18", a DMV subwoofer with the three cardioid options, stacks on itself
    // facing the same way or turned round.
    void SetUp() override
    {
        RiggingFixture::SetUp();
        addSubwoofer("DMW18", M_PI);
    }

    // The turned connection as the product's definition lists it.
    static void addSubwoofer(const QString& ident, double turn)
    {
        ZokDefinitionFile p = product(ident, 60.0);
        makeSpeaker(p, true);
        p.acousticData->operatingModes.append(SpeakerProducts::mode(
            "S0", {{"switch", {SpeakerProducts::option("Std")}},
                   {"cardioid",
                    {SpeakerProducts::option("Front", 0), SpeakerProducts::option("Cardioid Rear (1:1 Ratio)", 1),
                     SpeakerProducts::option("Cardioid Rear (2:1 Ratio)", 2)}}}));
        p.networkData = std::make_unique<NetworkData>();
        p.networkData->loudspeakerParameters.read(QLatin1String(SpeakerProducts::parameterXml()));
        p.hangModes.append(hangMode("hang", false, 0));
        connect(p, {below(ident, 0, 0.0, 0.0, -M_PI / 2, 1000.0), below(ident, 1, turn, 0.0, -M_PI / 2, 1000.0)});
        install(p);
    }

    // Each item below the first turns by half a turn from the one above when asked.
    static void build(LineArray& array, std::initializer_list<bool> turns, const char* ident = "DMW18",
                      double turned = M_PI)
    {
        fill(array, {ident});
        for (const bool turn : turns) {
            fill(array, {ident});
            array.items().back()->selectNearestConnection(0.0, turn ? turned : 0.0);
        }
    }

    static QStringList cardioidOf(const LineArray& array)
    {
        QStringList settings;
        for (const LineArrayItem* item : array.items())
            settings << item->speaker()->settingText("cardioid");
        return settings;
    }
};

TEST_F(DmvCardioid, OneRearSubwooferOfFourTakesTheTwoToOneRatio)
{
    LineArray array;
    build(array, {true, true, false});
    ASSERT_NEAR(array.itemAzimuth(array.itemAt(1), false), float(M_PI), 1e-6f);
    ASSERT_TRUE(array.assignDmvCardioid());
    EXPECT_EQ(cardioidOf(array), QStringList({"Front", "Cardioid Rear (2:1 Ratio)", "Front", "Front"}));
}

TEST_F(DmvCardioid, TwoRearSubwoofersOfFourTakeTheOneToOneRatio)
{
    LineArray array;
    build(array, {true, true, true});
    ASSERT_TRUE(array.assignDmvCardioid());
    EXPECT_EQ(cardioidOf(array),
              QStringList({"Front", "Cardioid Rear (1:1 Ratio)", "Front", "Cardioid Rear (1:1 Ratio)"}));
}

TEST_F(DmvCardioid, ASubwooferTurnedRoundEitherWayFacesTheRear)
{
    // A turn written with four decimals lands just past a half turn: its azimuth
    // reads just above minus a half turn.
    for (const double turn : {3.1416, -3.1416}) {
        addSubwoofer("DMW21", turn);
        LineArray array;
        build(array, {true, true, false}, "DMW21", turn);
        ASSERT_NEAR(std::fabs(array.itemAzimuth(array.itemAt(1), false)), float(M_PI), 1e-4f) << turn;
        ASSERT_TRUE(array.assignDmvCardioid());
        EXPECT_EQ(cardioidOf(array), QStringList({"Front", "Cardioid Rear (2:1 Ratio)", "Front", "Front"})) << turn;
    }
}

TEST_F(DmvCardioid, AnArrayWithoutDmvSubwoofersIsLeftAlone)
{
    ZokDefinitionFile p = product("OTHER", 10.0);
    makeSpeaker(p, true);
    p.hangModes.append(hangMode("hang", false, 0));
    install(p);
    LineArray array;
    fill(array, {"OTHER"});
    EXPECT_FALSE(array.assignDmvCardioid());
}

} // namespace
} // namespace zok::testing
