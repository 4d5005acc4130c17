/*
 * Checks the three on-off controls of a chain: mute, invert and online. Mute and invert turn their
 * flag into a constant response, a settings line, processor lines and one archived integer, and
 * they read the line and the integer back. The online switch has a flag too, but here the flag
 * affects neither response, text, archive nor comparison. The processor lines need a tagged chain,
 * while the other tests use controls standing alone.
 */
#include "ByteBuilder.h"
#include "FilterFixtures.h"

#include "engine/FilterSwitchCtrls.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FilterControlSwitches, Responses)
{
    const SweepDef sweep(100.0, 1000.0, 3.0);
    CFilterMuteCtrl mute;
    CFilterInvertCtrl invert;
    CFilterOnlineCtrl online;
    EXPECT_EQ(mute.m_nDlgID, CFilterCtrl::classMute);
    EXPECT_EQ(invert.m_nDlgID, CFilterCtrl::classInvert);
    EXPECT_EQ(online.m_nDlgID, CFilterCtrl::classOnline);
    EXPECT_EQ(mute.m_xfCache, XferFxn(1.0, 0.0));
    EXPECT_EQ(invert.m_xfCache, XferFxn(1.0, 0.0));
    // The online control starts with a cache of zero, unlike the other two, although its Response
    // gives one in either state.
    EXPECT_EQ(online.m_xfCache, XferFxn(0.0, 0.0));

    EXPECT_EQ(mute.Response(sweep), XferFxn(1.0, 0.0));
    EXPECT_EQ(invert.Response(sweep), XferFxn(1.0, 0.0));
    mute.m_bMute = true;
    invert.m_bInvert = true;
    EXPECT_EQ(mute.Response(sweep), XferFxn(0.0, 0.0));
    EXPECT_EQ(invert.Response(sweep), XferFxn(-1.0, 0.0));
    for (bool on : {false, true}) {
        online.m_bOnline = on;
        EXPECT_EQ(online.Response(sweep), XferFxn(1.0, 0.0));
        EXPECT_EQ(online.ExportSettings(CFilterCtrl::exportSettingsLine), "");
        EXPECT_EQ(online.GetParamCount(), 0);
    }
    EXPECT_EQ(mute.GetParamCount(), 0);
}

TEST(FilterControlSwitches, SettingsAndProcessorLines)
{
    // Two tags in one description make each control write its processor line twice, once for
    // speaker 1 on output 7 and once for speaker 2 on output 8. The settings line is still written
    // once.
    TaggedChain tagged("[1:7][2:8] Main");
    auto& mute = tagged.Add<CFilterMuteCtrl>();
    auto& invert = tagged.Add<CFilterInvertCtrl>();
    auto& online = tagged.Add<CFilterOnlineCtrl>();
    EXPECT_EQ(mute.ExportSettings(CFilterCtrl::exportSettingsLine), "MUTE FALSE");
    EXPECT_EQ(invert.ExportSettings(CFilterCtrl::exportSettingsLineAgain), "INVERT FALSE");
    EXPECT_EQ(mute.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_MUTE 0\r\nSPEAKER: 2\r\nePID_SNAPSHOT_OUTPUT8_MUTE 0");
    mute.m_bMute = true;
    invert.m_bInvert = true;
    EXPECT_EQ(mute.ExportSettings(CFilterCtrl::exportSettingsLine), "MUTE TRUE");
    EXPECT_EQ(invert.ExportSettings(CFilterCtrl::exportSettingsLine), "INVERT TRUE");
    EXPECT_EQ(invert.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_POLARITY 1\r\nSPEAKER: 2\r\nePID_SNAPSHOT_OUTPUT8_POLARITY 1");
    EXPECT_EQ(online.ExportSettings(CFilterCtrl::exportProcessorLines), "");
}

TEST(FilterControlSwitches, PastedLines)
{
    const struct {
        const char* line;
        int result;
        bool muted;
    } mutes[] = {
        {"MUTE TRUE", 0, true},
        {"MUTE\tTRUE", 0, true},
        {"MUTE FALSE", 0, false},
        {"MUTE", 0, false},
        // Without a separator the whole line is searched.
        {"MUTETRUE", 0, true},
        {"INVERT TRUE", -1, true},
    };
    for (const auto& c : mutes) {
        CFilterMuteCtrl mute;
        // Starting muted makes both outcomes visible: a bare MUTE clears the flag and still
        // returns 0, while a line for another control returns -1 and leaves it set.
        mute.m_bMute = true;
        EXPECT_EQ(mute.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(mute.m_bMute, c.muted) << c.line;
    }
    const struct {
        const char* line;
        int result;
        bool inverted;
    } inverts[] = {
        {"INVERT ON", 0, true},
        {"INVERT TRUE", 0, true},
        {"INVERT FALSE", 0, false},
        {"INVERT OFF", 0, false},
        {"INVERT", 0, false},
        {"INVERTON", 0, false},
        {"MUTE FALSE", -1, true},
    };
    // Inversion accepts ON as well as TRUE. Unlike mute it needs the separator: INVERTON is taken
    // as an inversion line but switches it off, whereas MUTETRUE mutes.
    for (const auto& c : inverts) {
        CFilterInvertCtrl invert;
        invert.m_bInvert = true;
        EXPECT_EQ(invert.ImportSettings(c.line), c.result) << c.line;
        EXPECT_EQ(invert.m_bInvert, c.inverted) << c.line;
    }
    CFilterOnlineCtrl online;
    // The line is reported as taken so that pasting can go on, but the switch keeps its state.
    EXPECT_EQ(online.ImportSettings("ONLINE TRUE"), CFilterCtrl::importTaken);
    EXPECT_FALSE(online.m_bOnline);
}

TEST(FilterControlSwitches, TheOptimiserMayFlipTheInversion)
{
    CFilterInvertCtrl invert;
    EXPECT_EQ(invert.GetParamCount(), 1);
    EXPECT_EQ(invert.GetParam(0), 0.0);
    // Every value tried other than zero turns the inversion on, so 0.25 is enough; it reads back
    // as 1.0, not as 0.25.
    invert.SetParam(0, 0.25);
    EXPECT_TRUE(invert.m_bInvert);
    // The index is not checked: parameter 3 answers for the one flag, where the equaliser band
    // would return 0.0.
    EXPECT_EQ(invert.GetParam(3), 1.0);
    invert.SetParam(0, 0.0);
    EXPECT_FALSE(invert.m_bInvert);
    // NaN compares unequal to zero and therefore also counts as on.
    invert.SetParam(0, std::nan(""));
    EXPECT_TRUE(invert.m_bInvert);
    EXPECT_EQ(invert.GetParamDefault(0), 0.0);
    EXPECT_EQ(invert.GetParamSweep(0), SweepDef::GetDefault());
    // With optimising switched off the control reports no parameters, which keeps the inversion
    // fixed.
    invert.m_bOptimize = false;
    EXPECT_EQ(invert.GetParamCount(), 0);
}

TEST(FilterControlSwitches, ArchiveRecords)
{
    const struct {
        const char* name;
        std::int32_t stored;
        bool on;
    } cases[] = {
        {"CFilterMuteCtrl", 1, true},
        {"CFilterMuteCtrl", 0, false},
        {"CFilterMuteCtrl", 2, false},
        {"CFilterMuteCtrl", -1, false},
        {"CFilterInvertCtrl", 1, true},
        {"CFilterInvertCtrl", 256, false},
    };
    // Of the stored integers tried, just 1 reads as on. 2, -1 and 256 all read as off, so the
    // value is compared with 1 and not merely tested for being nonzero.
    for (const auto& c : cases) {
        ByteBuilder record;
        record.classRecord(c.name, 1).i32(2).u8(1).u8(1).i32(1).i32(c.stored);
        const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(record.bytes);
        // The pointer cast gives null for an inversion record, which leads to the other branch.
        // The reference cast there throws if the object is neither kind, so a wrong class cannot
        // pass unnoticed.
        if (auto* mute = dynamic_cast<CFilterMuteCtrl*>(loaded.get()))
            EXPECT_EQ(mute->m_bMute, c.on) << c.stored;
        else
            EXPECT_EQ(dynamic_cast<CFilterInvertCtrl&>(*loaded).m_bInvert, c.on) << c.stored;
    }

    CFilterMuteCtrl mute;
    mute.m_bMute = true;
    ByteBuilder muteRecord;
    muteRecord.classRecord("CFilterMuteCtrl", 1).i32(2).u8(1).u8(1).i32(1).i32(1);
    EXPECT_EQ(StoredObject(mute), muteRecord.bytes);

    // The online switch is never stored.
    CFilterOnlineCtrl online;
    online.m_bOnline = true;
    ByteBuilder onlineRecord;
    // The record stops after the leading values that the mute record has too, with no integer for
    // the switch. Loading it therefore gives a control that is off, although the stored one was
    // on.
    onlineRecord.classRecord("CFilterOnlineCtrl", 1).i32(2).u8(1).u8(1).i32(1);
    EXPECT_EQ(StoredObject(online), onlineRecord.bytes);
    EXPECT_FALSE(dynamic_cast<CFilterOnlineCtrl&>(*LoadedObject(onlineRecord.bytes)).m_bOnline);
    EXPECT_FALSE(dynamic_cast<CFilterOnlineCtrl&>(*FromPortableText(PortableText(online))).m_bOnline);

    bool exact = false;
    CFilterOnlineCtrl offline;
    // The two differ only in the switch, and IsEqual must ignore it, as it does not survive
    // storing.
    EXPECT_TRUE(online.IsEqual(offline, exact));
    CFilterInvertCtrl inverted;
    inverted.m_bInvert = true;
    exact = false;
    EXPECT_FALSE(inverted.IsEqual(CFilterInvertCtrl(), exact));
    exact = false;
    EXPECT_FALSE(mute.IsEqual(CFilterMuteCtrl(), exact));
}
