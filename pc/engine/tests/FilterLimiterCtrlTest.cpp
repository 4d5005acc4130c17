/*
 * Checks the limiter control as text, as archived bytes and by comparison. ExportSettings writes
 * threshold, ratio, attack and release as one tab-separated line, looking up the last three by
 * index in text tables, and ImportSettings finds the indexes again from the words. The archive
 * test sends the same four settings through the stored form and lets IsEqual judge the result.
 * Each test builds its own controls, so no state passes from one to the next.
 */
#include "ByteBuilder.h"
#include "FilterFixtures.h"

#include "engine/FilterLimiterCtrl.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <gtest/gtest.h>

TEST(FilterControlLimiter, SettingsLine)
{
    CFilterLimiterCtrl limiter;
    EXPECT_EQ(limiter.m_nDlgID, CFilterCtrl::classLimiter);
    EXPECT_EQ(limiter.ExportSettings(CFilterCtrl::exportSettingsLine), "LIMIT\t20.000000\tinf:1\tfast\tfast");
    // The limiter leaves the linear response at one, and it offers the optimiser nothing to vary.
    EXPECT_EQ(limiter.Response(SweepDef()), XferFxn(1.0, 0.0));
    EXPECT_EQ(limiter.GetParamCount(), 0);

    limiter.m_dThreshold = -12.25;
    // Index 8 is the last ratio in the table, 1.2:1; the index 9 tried further down already falls
    // back to the first.
    limiter.m_nRatio = 8;
    limiter.m_nAttack = 1;
    limiter.m_nRelease = 2;
    const std::string line = "LIMIT\t-12.250000\t1.2:1\tmed\tslow";
    for (int mode : {CFilterCtrl::exportSettingsLine, CFilterCtrl::exportSettingsLineAgain,
             CFilterCtrl::exportProcessorLines})
        EXPECT_EQ(limiter.ExportSettings(mode), line) << mode;

    // Indexes outside the tables are no state of the dialog; the first text stands in.
    for (std::int32_t wrong : {-1, 9, 1000}) {
        limiter.m_nRatio = wrong;
        limiter.m_nAttack = wrong;
        limiter.m_nRelease = wrong;
        EXPECT_EQ(limiter.ExportSettings(CFilterCtrl::exportSettingsLine), "LIMIT\t-12.250000\tinf:1\tfast\tfast");
    }
}

TEST(FilterControlLimiter, PastedLines)
{
    const struct {
        const char* line;
        int result;
        double threshold;
        int ratio;
        int attack;
        int release;
    } cases[] = {
        {"LIMIT -6 1.2:1 MED SLOW", 0, -6.0, 8, 1, 2},
        {"LIMIT\t-12.250000\t1.2:1\tMED\tSLOW", 0, -12.25, 8, 1, 2},
        {"LIMIT 3 1.5:1 FAST MEDIUM", 0, 3.0, 7, 0, 1},
        {"LIMIT 3 2:1 SLOW FAST", 0, 3.0, 6, 2, 0},
        {"LIMIT 3 20:1 SLOW FAST", 0, 3.0, 1, 2, 0},
        {"LIMIT LOUD 7:1 QUICK LATE", 0, 0.0, 0, 0, 0},
        // A short line reads its last field as the release, the fields before it
        // again where it runs out.
        {"LIMIT -6 SLOW", 0, -6.0, 0, 0, 2},
        {"LIMIT", 0, 0.0, 0, 0, 0},
        {"LIMITER 5 4:1 MED MED", 0, 5.0, 4, 1, 1},
        {"GAIN 3", -1, 9.0, 3, 2, 1},
    };
    // Nonzero start values keep two outcomes apart. Words that cannot be read set the threshold
    // and the indexes to 0, as in LIMIT LOUD 7:1 QUICK LATE, while a line for another control
    // returns -1 and leaves 9.0, 3, 2 and 1 standing.
    for (const auto& c : cases) {
        CFilterLimiterCtrl limiter;
        limiter.m_dThreshold = 9.0;
        limiter.m_nRatio = 3;
        limiter.m_nAttack = 2;
        limiter.m_nRelease = 1;
        EXPECT_EQ(limiter.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(limiter.m_dThreshold, c.threshold) << c.line;
        EXPECT_EQ(limiter.m_nRatio, c.ratio) << c.line;
        EXPECT_EQ(limiter.m_nAttack, c.attack) << c.line;
        EXPECT_EQ(limiter.m_nRelease, c.release) << c.line;
    }

    // Every setting the dialog offers pastes back from its own line.
    for (int ratio = 0; ratio < LimiterRatioCount; ++ratio) {
        for (int speed = 0; speed < LimiterSpeedCount; ++speed) {
            CFilterLimiterCtrl limiter;
            limiter.m_dThreshold = -0.5;
            limiter.m_nRatio = ratio;
            limiter.m_nAttack = speed;
            // Release runs against attack so that swapped fields show: with three speeds, attack 0
            // is paired with release 2.
            limiter.m_nRelease = LimiterSpeedCount - 1 - speed;
            std::string line = limiter.ExportSettings(CFilterCtrl::exportSettingsLine);
            boost::algorithm::to_upper(line);
            CFilterLimiterCtrl pasted;
            EXPECT_EQ(pasted.ImportSettings(line), CFilterCtrl::importTaken);
            bool exact = false;
            EXPECT_TRUE(pasted.IsEqual(limiter, exact)) << line;
        }
    }
}

TEST(FilterControlLimiter, ArchiveRecordAndComparison)
{
    CFilterLimiterCtrl limiter;
    limiter.m_dThreshold = -3.5;
    limiter.m_nRatio = 5;
    limiter.m_nAttack = 2;
    limiter.m_nRelease = 1;
    ByteBuilder stored;
    // After the class record and its leading values come threshold, ratio, attack and release, in
    // that order. The indexes 5, 2 and 1 all differ, so a changed order would change the bytes.
    stored.classRecord("CFilterLimiterCtrl", 1).i32(2).u8(1).u8(1).i32(1).f64(-3.5).i32(5).i32(2).i32(1);
    EXPECT_EQ(StoredObject(limiter), stored.bytes);
    const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(stored.bytes);
    bool exact = false;
    EXPECT_TRUE(loaded->IsEqual(limiter, exact));
    EXPECT_TRUE(exact);

    const struct {
        void (*change)(CFilterLimiterCtrl&);
    } changes[] = {
        {[](CFilterLimiterCtrl& l) { l.m_dThreshold = -3.0; }},
        {[](CFilterLimiterCtrl& l) { l.m_nRatio = 4; }},
        {[](CFilterLimiterCtrl& l) { l.m_nAttack = 0; }},
        {[](CFilterLimiterCtrl& l) { l.m_nRelease = 0; }},
        {[](CFilterLimiterCtrl& l) { l.m_bActive = false; }},
    };
    // Each entry alters one field of a copy, so a field that IsEqual passed over would fail under
    // its own entry, the active flag included.
    for (const auto& c : changes) {
        CFilterLimiterCtrl other(limiter);
        c.change(other);
        exact = false;
        EXPECT_FALSE(other.IsEqual(limiter, exact));
    }
}
