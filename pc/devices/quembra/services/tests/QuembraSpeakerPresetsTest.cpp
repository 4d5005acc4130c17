#include "devices/quembra/services/QuembraSpeakerPresets.h"

#include <gtest/gtest.h>

namespace {

using zok::QuembraSpeakerPresets;

QuembraSpeakerPresets::SpeakerRecord record(quint32 id, QVector<quint16> revisions)
{
    QuembraSpeakerPresets::SpeakerRecord speaker;
    speaker.id = id;
    speaker.revisions = revisions;
    return speaker;
}

TEST(QuembraSpeakerPresets, RecordsOfAnIdStayInOrderOfLastRevision)
{
    QuembraSpeakerPresets presets;
    presets.addSpeaker(record(7, {1, 5}));
    presets.addSpeaker(record(7, {3}));
    presets.addSpeaker(record(7, {9, 5}));
    presets.addSpeaker(record(7, {}));
    presets.addSpeaker(record(2, {4}));
    ASSERT_EQ(presets.speakers().size(), 2);
    QVector<int> order;
    for (const auto& speaker : presets.speakers().value(7))
        order << speaker.revisions.size() * 100 + speaker.lastRevision();
    // Last revisions 0, 3, 5 (the later record of the two fives first), 5.
    EXPECT_EQ(order, QVector<int>({0, 103, 205, 205}));
    EXPECT_EQ(presets.speakers().value(7)[2].revisions.first(), 9);
}

TEST(QuembraSpeakerPresets, ReadNeedsWellFormedText)
{
    QuembraSpeakerPresets presets;
    EXPECT_TRUE(presets.read("<presets><speaker/></presets>"));
    EXPECT_FALSE(presets.read("<presets>"));
    EXPECT_FALSE(presets.read(""));
}

} // namespace
