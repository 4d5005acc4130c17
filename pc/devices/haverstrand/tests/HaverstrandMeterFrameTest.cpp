/*
 * Checks how a meter frame keeps levels and clips by name and index, and how a device connection
 * publishes that frame and lets it fall. The frame tests call setDefinitions, the setters and
 * decay directly. The connection tests pass text to handleRxData, which tells the listeners of a
 * block with meters and starts the decay timer, so they need a running event loop to see the
 * steps. The last test covers how the connection joins text that arrives in pieces into lines.
 */
#include "devices/haverstrand/HaverstrandDeviceConnection.h"
#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace zok {
namespace {

// Only the name is given, so the floors keep their defaults, which the tests see as -144 for the
// level and 0 for the clip.
QVector<HvMeterRange> meters(std::initializer_list<const char*> names)
{
    QVector<HvMeterRange> definitions;
    for (const char* name : names)
        definitions.append(HvMeterRange{QString::fromLatin1(name)});
    return definitions;
}

TEST(HaverstrandMeterFrame, ReadsOutsideTheRecordsAreAtTheFloor)
{
    HaverstrandMeterFrame frame;
    frame.setDefinitions(meters({"OUT-1", "OUT-2"}));
    frame.setLevel(QStringLiteral("OUT-2"), -10.0f);
    frame.setClip(QStringLiteral("OUT-2"), 50.0f);
    // A name without a definition is ignored; it neither adds a record nor changes one.
    frame.setLevel(QStringLiteral("OUT-9"), 0.0f);
    // These are the indexes just outside the two records. Both outputs start at 1, so a call that
    // left them alone would show.
    for (int index : {-1, 2}) {
        float level = 1, clip = 1;
        frame.levels(index, level, clip);
        EXPECT_EQ(frame.level(index), -144.0f) << index;
        EXPECT_EQ(level, -144.0f) << index;
        EXPECT_EQ(clip, 0.0f) << index;
    }
    float level = 0, clip = 0;
    frame.levels(1, level, clip);
    EXPECT_EQ(level, -10.0f);
    EXPECT_EQ(clip, 50.0f);
    EXPECT_EQ(frame.level(0), -144.0f);
}

TEST(HaverstrandMeterFrame, NewDefinitionsReplaceTheOldAndAFirstNameWins)
{
    HaverstrandMeterFrame frame;
    frame.setDefinitions(meters({"OUT-1", "OUT-2", "OUT-3"}));
    // Both records keep the same name. Lookup by name finds the first, and the second can be
    // reached by its index only.
    QVector<HvMeterRange> fewer = meters({"IN-1", "IN-1"});
    fewer[0].levelMinimum = -100.0f;
    fewer[0].clipMinimum = 5.0f;
    frame.setDefinitions(fewer);
    ASSERT_EQ(frame.records().size(), 2);
    EXPECT_EQ(frame.indexOf(QStringLiteral("OUT-3")), -1);
    EXPECT_EQ(frame.indexOf(QStringLiteral("IN-1")), 0);
    EXPECT_EQ(frame.records()[0].level, -100.0f);
    EXPECT_EQ(frame.records()[0].clip, 5.0f);
    EXPECT_EQ(frame.records()[1].index, 1);
    // OUT-3 went with the old definitions, so the write finds no record and index 2 lies outside
    // the new two.
    frame.setLevel(QStringLiteral("OUT-3"), 0.0f);
    EXPECT_EQ(frame.level(2), -144.0f);
}

TEST(HaverstrandMeterFrame, DecayLowersLevelsAndClipsToTheirFloors)
{
    HaverstrandMeterFrame frame;
    frame.setDefinitions(meters({"OUT-1", "OUT-2"}));
    frame.setLevel(QStringLiteral("OUT-1"), -139.0f);
    frame.setClip(QStringLiteral("OUT-1"), 60.0f);
    // One step takes 12 off the level: -139 would become -151 and stops at -144, and the clip of
    // 60 is at 0 after the same step. False says that nothing is above its floor any more, which
    // is the sign to stop.
    EXPECT_FALSE(frame.decay());
    float level = 0, clip = 0;
    frame.levels(0, level, clip);
    EXPECT_EQ(level, -144.0f);
    EXPECT_EQ(clip, 0.0f);

    frame.setLevel(QStringLiteral("OUT-2"), -100.0f);
    frame.setClip(QStringLiteral("OUT-2"), 30.0f);
    // The level goes from -100 to -112 and the clip from 30 to 10. On the next step the clip stops
    // at 0 instead of -10, and the result stays true because the level still has a way to fall.
    EXPECT_TRUE(frame.decay());
    frame.levels(1, level, clip);
    EXPECT_EQ(level, -112.0f);
    EXPECT_EQ(clip, 10.0f);
    EXPECT_TRUE(frame.decay());
    frame.levels(1, level, clip);
    EXPECT_EQ(clip, 0.0f);
}

// Keeps the level of record 0 and the time of each notice. The clock must be started before the
// first notice, since elapsed() means nothing on a QElapsedTimer that was not started.
struct RecordingListener : HaverstrandMeterListener
{
    void metersUpdated(const HaverstrandMeterFrame& meters) override
    {
        levels.push_back(meters.level(0));
        times.push_back(clock.elapsed());
    }
    std::vector<float> levels;
    std::vector<qint64> times;
    QElapsedTimer clock;
};

TEST(HaverstrandConnectionMeters, ListenersHearEachBlockOnceAndTheLevelsFallToTheirFloors)
{
    QObject device;
    HaverstrandDeviceConnection connection(&device, QHostAddress::LocalHost, 1);
    connection.setMeterDefinitions(meters({"OUT-1", "VC-2"}));
    RecordingListener listener, other;
    listener.clock.start();
    connection.addMeterListener(&listener);
    // Adding a listener again must not double its notices; the single entry checked below proves
    // it.
    connection.addMeterListener(&listener);
    connection.addMeterListener(&other);

    connection.handleRxData(QStringLiteral("+OUT-1.DYN.SIGNAL -130\n"));
    EXPECT_EQ(listener.levels, std::vector<float>{-130.0f});
    ASSERT_TRUE(connection.meterDecayRunning());

    // 1000 ms later one step down, 640 ms after that the floor, and no more steps.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return !connection.meterDecayRunning(); }, 4000));
    EXPECT_EQ(listener.levels, (std::vector<float>{-130.0f, -142.0f, -144.0f}));
    ASSERT_EQ(listener.times.size(), 3u);
    // Each step's timer starts at the one before; a loaded machine only delays them.
    const struct
    {
        qint64 spanMs;
        qint64 dueMs;
    } steps[] = {{listener.times[1] - listener.times[0], 1000}, {listener.times[2] - listener.times[1], 640}};
    for (const auto& step : steps) {
        // The 10 ms allow for a timer that fires slightly early by this clock.
        EXPECT_GE(step.spanMs, step.dueMs - 10) << step.dueMs;
        EXPECT_LT(step.spanMs, step.dueMs + 1000) << step.dueMs;
    }
    testing::runEventLoopFor(300);
    EXPECT_EQ(listener.levels.size(), 3u);

    // A block without meters is not published; removing goes last first, each at the floor.
    connection.handleRxData(QStringLiteral("+OUT-1.GAIN -3\n"));
    EXPECT_EQ(listener.levels.size(), 3u);
    connection.handleRxData(QStringLiteral("+OUT-1.DYN.SIGNAL -20\n"));
    // Removal sends a last notice at the floor, so a display does not stand still at -20. That
    // makes five entries for each listener.
    connection.clearMeterListeners();
    EXPECT_EQ(other.levels, (std::vector<float>{-130.0f, -142.0f, -144.0f, -20.0f, -144.0f}));
    EXPECT_EQ(listener.levels.back(), -144.0f);
    connection.handleRxData(QStringLiteral("+OUT-1.DYN.SIGNAL -20\n"));
    EXPECT_EQ(listener.levels.size(), 5u);
}

TEST(HaverstrandConnectionMeters, ALineIsHeldUntilItsNewlineAndAnEndlessOneIsDropped)
{
    QObject device;
    HaverstrandDeviceConnection connection(&device, QHostAddress::LocalHost, 1);
    std::vector<HaverstrandTrackedMessage> received;
    QObject::connect(&connection, &HaverstrandDeviceConnection::rxMsg,
                     [&](const HaverstrandTrackedMessage& message) { received.push_back(message); });

    // "+B 2" has no newline yet and is held back. The next piece completes it to "+B 25", so the
    // value is 25 and not 2 followed by a stray 5.
    connection.handleRxData(QStringLiteral("+A 1\n+B 2"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].values.size(), 1);
    connection.handleRxData(QStringLiteral("5\n"));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].values[0].value.toFloat(), 25.0f);

    // One piece is just over half the limit, so the held line passes it only with the second
    // piece.
    const QString endless(HaverstrandDeviceConnection::maxPartialLine / 2 + 1, QLatin1Char('x'));
    connection.handleRxData(QStringLiteral("+C "));
    connection.handleRxData(endless);
    connection.handleRxData(endless);
    // After the drop, text is still skipped up to the next newline; otherwise the tail would be
    // read as a line of its own. Only +D 4 arrives.
    connection.handleRxData(QStringLiteral("still the dropped line\n+D 4\n"));
    ASSERT_EQ(received.size(), 3u);
    ASSERT_EQ(received[2].values.size(), 1);
    EXPECT_EQ(received[2].values[0].key, QStringLiteral("D"));
}

} // namespace
} // namespace zok
