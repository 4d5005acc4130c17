#include "devices/processor/services/OemDataBlob.h"
#include "devices/processor/services/TovraQCorrection.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(OemDataBlob, ChecksAndCountsItsSections)
{
    OemDataBlob blob;
    ASSERT_TRUE(blob.appendSection(2, QByteArray::fromHex("010002000c00000000")));
    EXPECT_EQ(blob.toBytes().toHex(' '), "50 da 37 68 00 12 02 00 09 01 00 02 00 0c 00 00 00 00");

    ASSERT_TRUE(blob.appendSection(7, QByteArray()));
    const QByteArray two = blob.toBytes();
    EXPECT_EQ(two.mid(4, 2).toHex(), "0015");
    EXPECT_EQ(two.mid(18).toHex(), "070000");
    EXPECT_EQ(two.size(), 21);

    // The total length is a 16-bit field.
    EXPECT_FALSE(blob.appendSection(3, QByteArray(65535 - 21 - 2, '\0')));
    EXPECT_EQ(blob.sections().size(), 2);
    EXPECT_TRUE(blob.appendSection(3, QByteArray(65535 - 21 - 3, '\0')));
    EXPECT_EQ(blob.toBytes().size(), 65535);
    EXPECT_EQ(blob.toBytes().mid(4, 2).toHex(), "ffff");
}

TEST(TovraQCorrection, FollowsTheCubicOfTheGainsMagnitude)
{
    const struct
    {
        float gain;
        float factor;
    } cases[] = {{0.0f, 0.46148f}, {0.5f, 1.6272675f}, {-0.5f, 1.6272675f}, {1.0f, 1.7991f},
                 {2.0f, 1.8854f},  {-12.0f, 1.0698f}, {6.0f, 1.95072f}};
    for (const auto& c : cases)
        EXPECT_NEAR(tovraQCorrectionFactor(c.gain), c.factor, 1e-4f) << c.gain;
}

} // namespace
