#include "model/tests/RiggingFixture.h"

#include <cmath>

namespace zok::testing {
namespace {

// "TURNSUB", a subwoofer that stacks on itself facing the same way or turned round,
// hangs ("hang") or stands ("stand"), and stands turned round ("stand (180)");
// "FIXEDSUB" stacks on itself one way only.
class SubwooferConnection : public RiggingFixture
{
protected:
    void SetUp() override
    {
        RiggingFixture::SetUp();
        ZokDefinitionFile turning = product("TURNSUB", 60.0);
        makeSpeaker(turning, true);
        HangMode turned = hangMode("stand (180)", true, 0);
        turned.turnAngle = M_PI;
        turning.hangModes << hangMode("hang", false, 0) << hangMode("stand", true, 0) << turned;
        connect(turning, {below("TURNSUB", 0, 0.0, 0.0, -M_PI / 2, 1000.0),
                          below("TURNSUB", 1, M_PI, 0.0, -M_PI / 2, 1000.0)});
        install(turning);
        ZokDefinitionFile fixed = product("FIXEDSUB", 60.0);
        makeSpeaker(fixed, true);
        fixed.hangModes << hangMode("hang", false, 0);
        connect(fixed, {below("FIXEDSUB", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        install(fixed);
    }

    // Each item below the first is told which way to face; the rotations chosen.
    static std::vector<double> chosen(LineArray& array, std::initializer_list<double> facings, bool* allFound)
    {
        std::vector<double> rotations;
        *allFound = true;
        for (size_t i = 1; i < array.items().size(); ++i) {
            LineArrayItem* item = array.items()[i];
            *allFound = item->selectSubwooferConnectionByAngles(0.0, facings.begin()[i]) && *allFound;
            rotations.push_back(item->selectedConnection().rotation);
        }
        return rotations;
    }
};

TEST_F(SubwooferConnection, EachItemFacesTheWayAskedWhateverTheItemAboveFaces)
{
    LineArray array;
    fill(array, {"TURNSUB", "TURNSUB", "TURNSUB", "TURNSUB"});
    bool found = false;
    // Facing round and staying so takes one turn; facing forward again a second.
    EXPECT_EQ(chosen(array, {0.0, M_PI, M_PI, 0.0}, &found), (std::vector<double>{M_PI, 0.0, M_PI}));
    EXPECT_TRUE(found);
    EXPECT_NEAR(std::fabs(array.itemAzimuth(array.items()[2], false)), M_PI, 1e-5);
    EXPECT_NEAR(array.itemAzimuth(array.items()[3], false), 0.0, 1e-5);
    // The first item has nothing above it to turn from.
    EXPECT_TRUE(array.items()[0]->selectSubwooferConnectionByAngles(0.0, M_PI / 2));
}

TEST_F(SubwooferConnection, TheTurnedHangModeTurnsTheWholeStack)
{
    LineArray array;
    fill(array, {"TURNSUB", "TURNSUB", "TURNSUB"});
    array.firstItem()->hangStyle()->setStyle("stand (180)");
    bool found = false;
    // The first item faces round by its mode, so the second faces round unturned.
    EXPECT_EQ(chosen(array, {M_PI, M_PI, 0.0}, &found), (std::vector<double>{0.0, M_PI}));
    EXPECT_TRUE(found);
}

TEST_F(SubwooferConnection, AFacingNoConnectionGivesIsNotFound)
{
    LineArray array;
    fill(array, {"FIXEDSUB", "FIXEDSUB"});
    bool found = true;
    chosen(array, {0.0, M_PI}, &found);
    EXPECT_FALSE(found);
    chosen(array, {0.0, 0.7}, &found);
    EXPECT_TRUE(found);
}

} // namespace
} // namespace zok::testing
