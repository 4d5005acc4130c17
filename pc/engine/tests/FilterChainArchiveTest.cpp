/*
 * Checks how an XF_Filter chain and its controls are stored and read, in the framework's binary
 * archive and in the portable Boost archive. Small builders compose byte records by hand, so that
 * old layouts and damaged lists can be fed to the same readers as stored chains. Version 5 records
 * hold fixed fields that fill a default chain, while version 6 holds a counted list of control
 * objects. Throughout, a control must belong to one chain and point back to it, so data that names
 * one control twice is refused.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "FilterFixtures.h"
#include "PortableFile.h"

#include "engine/RootCurveFiles.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_xml_oarchive.hpp>
#include <boost/serialization/extended_type_info.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

namespace {

// The archive lives in an inner scope, so anything it still buffers has reached the stream before
// the bytes are taken.
std::string StoredChain(const XF_Filter& chain)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        ar.WriteObject(&chain);
    }
    return out.str();
}

std::unique_ptr<XF_Filter> LoadedChain(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::unique_ptr<XferFxnDisplay> curve = ReadFrameworkRootCurve(in);
    // Ownership moves only if the curve is a chain. Otherwise the first pointer stays in charge
    // and deletes the object, and the caller gets null.
    auto* chain = dynamic_cast<XF_Filter*>(curve.get());
    if (chain)
        curve.release();
    return std::unique_ptr<XF_Filter>(chain);
}

// A stored chain up to its own version: the class record and the curve part of
// the chain given, or of a new one.
std::string ChainHead(const XF_Filter* curve = nullptr)
{
    const std::unique_ptr<XF_Filter> empty(EmptyChain());
    if (curve) {
        // The copy brings the curve part along with the controls, and building from an empty text
        // then removes the controls. The record therefore ends in a version and a zero count, six
        // bytes that are cut off below.
        empty->CopyFrom(*curve);
        empty->BuildChain("");
    }
    const std::string bytes = StoredChain(*empty);
    // The version and the empty list's count close the record.
    return bytes.substr(0, bytes.size() - sizeof(std::int32_t) - sizeof(std::uint16_t));
}

// A chain of every control kind, each away from its defaults.
std::unique_ptr<XF_Filter> EveryKindChain()
{
    std::unique_ptr<XF_Filter> chain(EmptyChain());
    chain->description = "[1:7] Every kind";
    // The order of these words fixes the indices used below and in the tests, for example 9 for
    // ONLINE and 10 for DYNAMICEQ.
    chain->BuildChain("GAIN DELAY HPF LPF PEQ AIRLOSS LIMITER MUTE INVERT ONLINE DYNAMICEQ ALLPASS");
    NthControl<CFilterGainCtrl>(*chain, 0).m_dGain = 1.5;
    NthControl<CFilterDelayCtrl>(*chain, 1).m_dDelay = 0.004;
    NthControl<CFilterHPLPCtrl>(*chain, 2).m_nFilterType = CFilterHPLPCtrl::Bessel18dB;
    NthControl<CFilterHPLPCtrl>(*chain, 3).m_dFc = 9000.0;
    NthControl<CFilterPEQCtrl>(*chain, 4).m_dBoostDB = -2.0;
    NthControl<CFilterAirlossCtrl>(*chain, 5).m_dDistM = 30.0;
    NthControl<CFilterLimiterCtrl>(*chain, 6).m_nRatio = 4;
    NthControl<CFilterMuteCtrl>(*chain, 7).m_bMute = true;
    NthControl<CFilterInvertCtrl>(*chain, 8).m_bInvert = true;
    // One control differs in its optimise flag and another, below, in its active flag, so that a
    // reader that skipped or swapped the flags would be noticed.
    NthControl<CFilterInvertCtrl>(*chain, 8).m_bOptimize = false;
    NthControl<CFilterDynEQCtrl>(*chain, 10).m_dBoostDB = 3.0;
    NthControl<CFilterDynEQCtrl>(*chain, 10).NotifyChanged();
    NthControl<CFilterAllpassCtrl>(*chain, 11).m_dFreqHz = 70.0;
    NthControl<CFilterAllpassCtrl>(*chain, 11).m_bActive = false;
    chain->Update(true);
    return chain;
}

ByteBuilder LegacyRecord(std::int32_t marker, std::int32_t lowPassType)
{
    ByteBuilder record;
    record.bytes = ChainHead();
    // Version 5, then gain, high-pass frequency, marker, low-pass frequency, low-pass type and
    // delay. The marker decides how the types are read and what follows the switch bytes. The
    // delay is in microseconds: 1500 loads as 0.0015 s.
    record.i32(5).f64(-3.0).f64(80.0).i32(marker).f64(12000.0).i32(lowPassType).f64(1500.0);
    // Each band is a frequency, a boost and a Q, so band 2 is 200, 2 and 1. The values differ per
    // band to expose a mix-up.
    for (int band = 1; band <= 4; ++band)
        record.f64(100.0 * band).f64(band).f64(0.5 * band);
    // Two switches, which load as invert and mute both on: a 2 counts as on just as a 1 does.
    record.u8(2).u8(1);
    return record;
}

}

TEST(FilterChainArchive, LegacyRecordsFillTheDefaultChain)
{
    // With the marker -120 the record goes on after the switch bytes, with a high-pass type and 17
    // flag bytes.
    ByteBuilder record = LegacyRecord(-120, 7);
    record.i32(CFilterHPLPCtrl::Butterworth48dB);
    // Nine active flags: the first eight go to controls 0 to 7 and the ninth to the invert control
    // at index 11. The 3 must read as true.
    record.u8(0).u8(3).u8(1).u8(0).u8(1).u8(1).u8(0).u8(1).u8(0);
    // Eight optimise flags for controls 0 to 7. There is no ninth one, so the invert control keeps
    // its default.
    record.u8(1).u8(0).u8(0).u8(1).u8(0).u8(1).u8(1).u8(0);
    const std::unique_ptr<XF_Filter> chain = LoadedChain(record.bytes);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->CtrlList.size(), 13u);
    EXPECT_EQ(NthControl<CFilterGainCtrl>(*chain, 0).m_dGain, -3.0);
    EXPECT_DOUBLE_EQ(NthControl<CFilterDelayCtrl>(*chain, 1).m_dDelay, 0.0015);
    const auto& highPass = NthControl<CFilterHPLPCtrl>(*chain, 2);
    const auto& lowPass = NthControl<CFilterHPLPCtrl>(*chain, 3);
    EXPECT_EQ(highPass.m_dFc, 80.0);
    EXPECT_EQ(highPass.m_nFilterType, CFilterHPLPCtrl::Butterworth48dB);
    EXPECT_EQ(lowPass.m_dFc, 12000.0);
    EXPECT_EQ(lowPass.m_nFilterType, CFilterHPLPCtrl::LinkwitzRiley24dB);
    for (int band = 1; band <= 4; ++band) {
        // Bands 1 to 4 sit at indices 4 to 7, behind gain, delay, high-pass and low-pass.
        const auto& peq = NthControl<CFilterPEQCtrl>(*chain, 3 + band);
        EXPECT_EQ(peq.m_dFHz, 100.0 * band);
        EXPECT_EQ(peq.m_dBoostDB, band);
        EXPECT_EQ(peq.m_dQ, 0.5 * band);
        EXPECT_EQ(peq.m_nEQType, CFilterPEQCtrl::Parametric);
    }
    // The default chain has a fifth equaliser, for which the old record holds no band, so it keeps
    // its own 1000 Hz.
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(*chain, 8).m_dFHz, 1000.0);
    EXPECT_TRUE(NthControl<CFilterInvertCtrl>(*chain, 11).m_bInvert);
    EXPECT_TRUE(NthControl<CFilterMuteCtrl>(*chain, 10).m_bMute);

    const bool active[] = {false, true, true, false, true, true, false, true};
    const bool offered[] = {true, false, false, true, false, true, true, false};
    for (std::size_t k = 0; k < 8; ++k) {
        auto it = chain->CtrlList.begin();
        std::advance(it, k);
        EXPECT_EQ((*it)->m_bActive, active[k]) << k;
        EXPECT_EQ((*it)->m_bOptimize, offered[k]) << k;
    }
    EXPECT_FALSE(NthControl<CFilterInvertCtrl>(*chain, 11).m_bActive);
    EXPECT_TRUE(NthControl<CFilterInvertCtrl>(*chain, 11).m_bOptimize);
    // The record has no active flag for the mute control, which therefore stays active by default.
    EXPECT_TRUE(NthControl<CFilterMuteCtrl>(*chain, 10).m_bActive);
    // Controls reach their chain through this pointer, so it must name the loaded chain.
    for (const CFilterCtrl* control : chain->CtrlList)
        EXPECT_EQ(control->m_pFilter, chain.get());
}

TEST(FilterChainArchive, OldSlopesInLegacyRecordsBecomeButterworthTypes)
{
    // A marker of 0 or more is itself the old high-pass slope in dB. 24, 18 and 12 become
    // Butterworth types, while 6 and 0 give Thru. The low-pass field maps its slopes in the same
    // way, but a 7 is kept as the type it already is.
    const struct {
        std::int32_t marker;
        std::int32_t storedLowPass;
        std::int32_t highPass;
        std::int32_t lowPass;
    } cases[] = {
        {24, 24, CFilterHPLPCtrl::Butterworth24dB, CFilterHPLPCtrl::Butterworth24dB},
        {18, 12, CFilterHPLPCtrl::Butterworth18dB, CFilterHPLPCtrl::Butterworth12dB},
        {12, 18, CFilterHPLPCtrl::Butterworth12dB, CFilterHPLPCtrl::Butterworth18dB},
        {6, 7, CFilterHPLPCtrl::Thru, CFilterHPLPCtrl::LinkwitzRiley24dB},
        {0, 0, CFilterHPLPCtrl::Thru, CFilterHPLPCtrl::Thru},
    };
    for (const auto& c : cases) {
        // The record ends after the two switch bytes.
        const std::unique_ptr<XF_Filter> chain = LoadedChain(LegacyRecord(c.marker, c.storedLowPass).bytes);
        ASSERT_NE(chain, nullptr) << c.marker;
        EXPECT_EQ(NthControl<CFilterHPLPCtrl>(*chain, 2).m_nFilterType, c.highPass) << c.marker;
        EXPECT_EQ(NthControl<CFilterHPLPCtrl>(*chain, 3).m_nFilterType, c.lowPass) << c.marker;
        // These records have no flag bytes, so the control stays active.
        EXPECT_TRUE(NthControl<CFilterGainCtrl>(*chain, 0).m_bActive);
    }

    // Between -119 and -1 the record ends after the high-pass type.
    ByteBuilder typed = LegacyRecord(-5, 24);
    typed.i32(CFilterHPLPCtrl::Bessel24dB);
    const std::unique_ptr<XF_Filter> chain = LoadedChain(typed.bytes);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(NthControl<CFilterHPLPCtrl>(*chain, 2).m_nFilterType, CFilterHPLPCtrl::Bessel24dB);
    // The negative marker says that the fields hold types and not slopes, so the 24 stays as it
    // is. With the marker 24 the same number became Butterworth24dB.
    EXPECT_EQ(NthControl<CFilterHPLPCtrl>(*chain, 3).m_nFilterType, 24);
    EXPECT_TRUE(NthControl<CFilterGainCtrl>(*chain, 0).m_bActive);
}

TEST(FilterChainArchive, LegacyRecordsCutShortAreRefused)
{
    ByteBuilder whole = LegacyRecord(-120, 7);
    whole.i32(8);
    for (int k = 0; k < 17; ++k)
        whole.u8(1);
    // The complete record must load first. Otherwise the cuts below could be refused for some
    // other reason.
    ASSERT_NE(LoadedChain(whole.bytes), nullptr);
    const std::size_t head = ChainHead().size();
    // Fields are 1, 4 or 8 bytes wide, so steps of 3 cut inside fields as well as between them.
    for (std::size_t cut = head; cut < whole.bytes.size(); cut += 3)
        EXPECT_THROW(LoadedChain(whole.bytes.substr(0, cut)), CArchiveException) << cut;
    // The steps may miss the very last byte, so its loss is tested separately.
    EXPECT_THROW(LoadedChain(whole.bytes.substr(0, whole.bytes.size() - 1)), CArchiveException);

    // A chain read in place keeps what the record gave before it ended: here the
    // record stops inside the first band.
    const std::size_t classRecord = ByteBuilder().classRecord("XF_Filter", 1).bytes.size();
    // The terms are the version, gain, high-pass frequency, marker, low-pass frequency, low-pass
    // type and delay: 44 bytes after the head.
    const std::size_t firstBand = head + 4 + 8 + 8 + 4 + 8 + 4 + 8;
    XF_Filter chain;
    // 12 more bytes hold the band's frequency in full and half of its boost. The frequency
    // therefore arrives as 100 and the boost keeps its 0.
    std::istringstream in(whole.bytes.substr(classRecord, firstBand + 12 - classRecord));
    CArchive ar(in);
    EXPECT_THROW(chain.Serialize(ar), CArchiveException);
    EXPECT_EQ(NthControl<CFilterGainCtrl>(chain, 0).m_dGain, -3.0);
    EXPECT_DOUBLE_EQ(NthControl<CFilterDelayCtrl>(chain, 1).m_dDelay, 0.0015);
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(chain, 4).m_dFHz, 100.0);
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(chain, 4).m_dBoostDB, 0.0);
}

TEST(FilterChainArchive, EveryControlKindRoundTripsThroughTheFrameworkArchive)
{
    const std::unique_ptr<XF_Filter> chain = EveryKindChain();
    const std::string bytes = StoredChain(*chain);
    ByteBuilder tail;
    // Version 6, a 16-bit count of 12, then the class record of the first control.
    tail.i32(6).u16(12).classRecord("CFilterGainCtrl", 1);
    // The head is taken from a copy with the same curve part, as a new chain would differ in its
    // description.
    const std::string head = ChainHead(chain.get());
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.substr(head.size(), tail.bytes.size()), tail.bytes);

    const std::unique_ptr<XF_Filter> back = LoadedChain(bytes);
    ASSERT_NE(back, nullptr);
    bool exact = false;
    EXPECT_TRUE(back->IsEqual(*chain, exact));
    EXPECT_TRUE(exact);
    // Storing again must give the same bytes. This also catches what IsEqual passes over, such as
    // the frequency and phase of the all-pass control.
    EXPECT_EQ(StoredChain(*back), bytes);
    for (const CFilterCtrl* control : back->CtrlList)
        EXPECT_EQ(control->m_pFilter, back.get());
    EXPECT_EQ(back->GetSettingsText(CFilterCtrl::exportProcessorLines),
        chain->GetSettingsText(CFilterCtrl::exportProcessorLines));

    // The online switch is never stored.
    NthControl<CFilterOnlineCtrl>(*chain, 9).m_bOnline = true;
    // The temporary chain lives until the end of the full expression, so the reference into it is
    // still valid when the flag is read.
    EXPECT_FALSE(NthControl<CFilterOnlineCtrl>(*LoadedChain(StoredChain(*chain)), 9).m_bOnline);
}

TEST(FilterChainArchive, EveryControlKindRoundTripsThroughThePortableArchive)
{
    const std::unique_ptr<XF_Filter> chain = EveryKindChain();
    const std::string file = PortableFile(*chain);
    std::istringstream in(file);
    std::unique_ptr<XferFxnDisplay> curve = ReadPortableRootCurve(in);
    // The chain remains owned by curve here, so this pointer must not outlive it.
    auto* back = dynamic_cast<XF_Filter*>(curve.get());
    ASSERT_NE(back, nullptr);
    bool exact = false;
    EXPECT_TRUE(back->IsEqual(*chain, exact));
    for (const CFilterCtrl* control : back->CtrlList)
        EXPECT_EQ(control->m_pFilter, back);
    EXPECT_FALSE(NthControl<CFilterOnlineCtrl>(*back, 9).m_bOnline);
    EXPECT_EQ(NthControl<CFilterDynEQCtrl>(*back, 10).m_dSectionQ, NthControl<CFilterDynEQCtrl>(*chain, 10).m_dSectionQ);

    for (const CFilterCtrl* control : chain->CtrlList) {
        const char* name = control->GetRuntimeClass()->m_lpszClassName;
        // Boost finds a class by its registered key, and null means it was never registered. The
        // key must equal the class name, because the portable file carries it and a renamed key
        // would make existing files unreadable.
        const auto* info = boost::serialization::extended_type_info::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_STREQ(info->get_key(), name);
        EXPECT_NE(file.find(name), std::string::npos) << name;
    }
    EXPECT_NE(boost::serialization::extended_type_info::find("XF_Filter"), nullptr);

    const std::unique_ptr<XF_Filter> small(EmptyChain());
    small->BuildChain("GAIN");
    std::ostringstream out;
    {
        boost::archive::polymorphic_xml_oarchive ar(out);
        // Saving through the base pointer matches how root curves are held, and the first element
        // inside the curve is then the base class.
        const XferFxnDisplay* pointer = small.get();
        ar << boost::serialization::make_nvp("curve", pointer);
    }
    const std::string names = ElementNames(out.str());
    // "curve " is six characters long, so searching from 6 finds the space that ends the second
    // name.
    EXPECT_EQ(names.substr(0, names.find(' ', 6) + 1), "curve XferFxnDisplay ");
    EXPECT_NE(names.find(" CtrlList count item_version item CFilterCtrl m_bActive m_bOptimize m_dGain "),
        std::string::npos)
        << names;
}

TEST(FilterChainArchive, ForgedObjectListsAreRefused)
{
    const std::unique_ptr<XF_Filter> chain(EmptyChain());
    chain->BuildChain("GAIN MUTE");
    const std::string head = ChainHead();
    const std::string gain = StoredObject(NthControl<CFilterGainCtrl>(*chain, 0));

    // Each list starts with version 6 and a count. 0xFFFF announces a 32-bit count, and 0xFFFFFFFF
    // after it a 64-bit one, here the largest positive value. EXPECT_THROW accepts no other
    // exception type, so a failed allocation for such a count would fail the test.
    const struct {
        const char* name;
        std::string list;
    } forgeries[] = {
        {"unregistered class", ByteBuilder().i32(6).u16(1).classRecord("CFilterNoSuchCtrl", 1).i32(2).bytes},
        {"count beyond the bytes", ByteBuilder().i32(6).u16(40000).bytes + gain},
        {"a count of 64 bits beyond the bytes", ByteBuilder().i32(6).u16(0xFFFF).u32(0xFFFFFFFF).bytes
                + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8)},
        {"a curve in place of a control", ByteBuilder().i32(6).u16(1).classRecord("XferFxnDisplay", 1).bytes},
        {"the list cut short", ByteBuilder().i32(6).u16(2).bytes + gain},
        {"a control cut short", ByteBuilder().i32(6).u16(1).bytes + gain.substr(0, gain.size() - 3)},
    };
    for (const auto& forgery : forgeries)
        EXPECT_THROW(LoadedChain(head + forgery.list), CArchiveException) << forgery.name;

    // Null entries add nothing.
    const std::unique_ptr<XF_Filter> sparse = LoadedChain(head + ByteBuilder().i32(6).u16(3).u16(0).bytes + gain
        + ByteBuilder().u16(0).bytes);
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->CtrlList.size(), 1u);

    // One control listed twice would be owned twice.
    chain->CtrlList.push_back(chain->CtrlList.front());
    const std::string twice = StoredChain(*chain);
    // The duplicate is taken out again before the chain is destroyed, as the chain would otherwise
    // delete the control twice.
    chain->CtrlList.pop_back();
    EXPECT_THROW(LoadedChain(twice), CArchiveException);

    // What was read before the fault stays with a chain read in place.
    const std::size_t classRecord = ByteBuilder().classRecord("XF_Filter", 1).bytes.size();
    XF_Filter inPlace;
    // Entry 4 is the list cut short, which announces two controls and holds one. The index depends
    // on the order of the table above.
    std::istringstream in(head.substr(classRecord) + forgeries[4].list);
    CArchive ar(in);
    EXPECT_THROW(inPlace.Serialize(ar), CArchiveException);
    ASSERT_EQ(inPlace.CtrlList.size(), 1u);
    // The owner is set as each control is read, not after the whole list, so a control kept after
    // a fault still points to its chain.
    EXPECT_EQ(inPlace.CtrlList.front()->m_pFilter, &inPlace);
}

TEST(FilterChainArchive, ForgedPortableListsAreRefused)
{
    const std::unique_ptr<XF_Filter> chain(EmptyChain());
    chain->BuildChain("GAIN LIMITER DYNAMICEQ");
    const std::string file = PortableFile(*chain);
    // The portable text writes a name's length before it, and CFilterLimiterCtrl has 18
    // characters.
    const std::string key = "18 CFilterLimiterCtrl";
    ASSERT_NE(file.find(key), std::string::npos) << file;

    std::string unknown = file;
    // The replacement has 18 characters too, so the rest of the file still lines up and the
    // unknown class is the only fault.
    unknown.replace(unknown.find(key), key.size(), "18 CFilterLimitedCtrl");
    std::istringstream unknownIn(unknown);
    EXPECT_THROW(ReadPortableRootCurve(unknownIn), boost::archive::archive_exception);

    for (std::size_t cut = file.size() / 2; cut < file.size() - 2; cut += 7) {
        std::istringstream in(file.substr(0, cut));
        EXPECT_THROW(ReadPortableRootCurve(in), boost::archive::archive_exception) << cut;
    }

    // A list item that names a control read before would share it.
    chain->CtrlList.push_back(chain->CtrlList.front());
    const std::string twice = PortableFile(*chain);
    chain->CtrlList.pop_back();
    std::istringstream twiceIn(twice);
    EXPECT_THROW(ReadPortableRootCurve(twiceIn), boost::archive::archive_exception);

    // So would a control of another chain of the file.
    auto* group = new XF_Group;
    XF_Model* nested = group->m_pThisModel;
    auto* first = EmptyChain();
    first->BuildChain("GAIN");
    auto* second = EmptyChain();
    nested->AddCurve(first);
    nested->AddCurve(second);
    second->CtrlList.push_back(first->CtrlList.front());
    // From here root owns the group, and through it the nested model and both chains.
    const std::unique_ptr<XferFxnDisplay> root(group);
    const std::string shared = PortableFile(*root);
    // Emptied before root goes out of scope, so that the shared control is deleted once, by the
    // first chain.
    second->CtrlList.clear();
    std::istringstream sharedIn(shared);
    EXPECT_THROW(ReadPortableRootCurve(sharedIn), boost::archive::archive_exception);
}
