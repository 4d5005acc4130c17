/*
 * Checks the rules that the control kinds share, mostly by running one list of differently set
 * controls through the same steps. The rules cover class names and numbers, when parameters are
 * offered, cloning, comparison, change notices, processor text and two storage formats. A control
 * may stand alone or belong to a chain, and several results depend on that: the owner supplies the
 * loudspeaker tags, takes part in comparisons and is recomputed on a change notice. The storage
 * cases compare exact bytes and element names, so a changed field order, width or name shows up
 * here.
 */
#include "ByteBuilder.h"
#include "ElementNames.h"
#include "FilterFixtures.h"

#include "engine/FilterAirlossCtrl.h"
#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"

#include <boost/archive/polymorphic_xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every control kind, each with settings away from its defaults.
std::vector<std::unique_ptr<CFilterCtrl>> EveryKind()
{
    // None of these controls has an owning chain, so comparing them later looks at their own
    // settings and not at a chain around them.
    std::vector<std::unique_ptr<CFilterCtrl>> kinds;
    auto hplp = std::make_unique<CFilterHPLPCtrl>(nullptr, true);
    hplp->m_nFilterType = CFilterHPLPCtrl::Bessel36dB;
    hplp->m_dFc = 125.5;
    // Some entries clear m_bOptimize and the gain clears m_bActive, so the round trips see both
    // flags in both states.
    hplp->m_bOptimize = false;
    kinds.push_back(std::move(hplp));
    auto gain = std::make_unique<CFilterGainCtrl>();
    gain->m_dGain = -3.25;
    gain->m_bActive = false;
    kinds.push_back(std::move(gain));
    auto delay = std::make_unique<CFilterDelayCtrl>();
    delay->m_dDelay = 0.00125;
    kinds.push_back(std::move(delay));
    auto air = std::make_unique<CFilterAirlossCtrl>();
    air->m_dDistM = 42.5;
    kinds.push_back(std::move(air));
    auto peq = std::make_unique<CFilterPEQCtrl>();
    peq->m_nEQType = CFilterPEQCtrl::HiShelf12dB;
    peq->m_dBoostDB = 4.5;
    peq->m_dFHz = 2500.0;
    peq->m_dQ = 0.9;
    peq->m_nID = 3;
    kinds.push_back(std::move(peq));
    auto limiter = std::make_unique<CFilterLimiterCtrl>();
    limiter->m_dThreshold = -8.0;
    limiter->m_nRelease = 2;
    kinds.push_back(std::move(limiter));
    auto mute = std::make_unique<CFilterMuteCtrl>();
    mute->m_bMute = true;
    kinds.push_back(std::move(mute));
    auto invert = std::make_unique<CFilterInvertCtrl>();
    invert->m_bInvert = true;
    kinds.push_back(std::move(invert));
    auto online = std::make_unique<CFilterOnlineCtrl>();
    online->m_bOptimize = false;
    kinds.push_back(std::move(online));
    auto dynamic = std::make_unique<CFilterDynEQCtrl>();
    dynamic->m_nEQType = CFilterDynEQCtrl::LowShelf;
    dynamic->m_dBoostDB = 2.5;
    dynamic->m_nActivate = 40;
    kinds.push_back(std::move(dynamic));
    auto allpass = std::make_unique<CFilterAllpassCtrl>();
    allpass->m_dFreqHz = 150.0;
    kinds.push_back(std::move(allpass));
    return kinds;
}

// The kinds that only carry settings and offer the optimiser nothing.
bool OffersNoParameters(const CFilterCtrl& control)
{
    // The parameter test expects a count above zero from any kind not named here, so a new kind
    // without parameters has to be added to this list.
    return dynamic_cast<const CFilterLimiterCtrl*>(&control) || dynamic_cast<const CFilterMuteCtrl*>(&control)
        || dynamic_cast<const CFilterOnlineCtrl*>(&control) || dynamic_cast<const CFilterDynEQCtrl*>(&control);
}

}

TEST(FilterControlContract, ClassNumbersAndNames)
{
    // The factories return the base pointer, which lets one loop check the kinds through the
    // common interface. The last row is the base class itself, with number 0.
    const struct {
        std::function<CFilterCtrl*()> make;
        std::int32_t number;
        const char* name;
    } cases[] = {
        {[] { return new CFilterPEQCtrl; }, 6006, "CFilterPEQCtrl"},
        {[] { return new CFilterGainCtrl; }, 6008, "CFilterGainCtrl"},
        {[] { return new CFilterDelayCtrl; }, 6009, "CFilterDelayCtrl"},
        {[] { return new CFilterHPLPCtrl; }, 6010, "CFilterHPLPCtrl"},
        {[] { return new CFilterAirlossCtrl; }, 16012, "CFilterAirlossCtrl"},
        {[] { return new CFilterInvertCtrl; }, 6011, "CFilterInvertCtrl"},
        {[] { return new CFilterMuteCtrl; }, 6012, "CFilterMuteCtrl"},
        {[] { return new CFilterOnlineCtrl; }, 6013, "CFilterOnlineCtrl"},
        {[] { return new CFilterLimiterCtrl; }, 6014, "CFilterLimiterCtrl"},
        {[] { return new CFilterDynEQCtrl; }, 16010, "CFilterDynEQCtrl"},
        {[] { return new CFilterAllpassCtrl; }, 16013, "CFilterAllpassCtrl"},
        {[] { return new CFilterCtrl; }, 0, "CFilterCtrl"},
    };
    for (const auto& c : cases) {
        // Takes over the object that the factory made with new.
        std::unique_ptr<CFilterCtrl> control(c.make());
        EXPECT_EQ(control->m_nDlgID, c.number) << c.name;
        EXPECT_STREQ(control->GetRuntimeClass()->m_lpszClassName, c.name);
        // The class must be found again by its name, because the framework archive's record
        // carries that name. Renaming a class would cut it off from data already stored.
        EXPECT_EQ(CRuntimeClass::FromName(c.name), control->GetRuntimeClass());
        EXPECT_TRUE(control->m_bActive && control->m_bOptimize) << c.name;
        EXPECT_EQ(control->GetDialog(nullptr), nullptr) << c.name;
        const std::unique_ptr<CFilterCtrl> copy(control->Clone());
        EXPECT_EQ(copy->m_nDlgID, c.number) << c.name;
        EXPECT_EQ(copy->GetRuntimeClass(), control->GetRuntimeClass());
    }
    // The caches start differently: 0 for the band, 1 for the gain.
    EXPECT_EQ(CFilterPEQCtrl().m_xfCache, XferFxn(0.0, 0.0));
    EXPECT_EQ(CFilterGainCtrl().m_xfCache, XferFxn(1.0, 0.0));
    EXPECT_FALSE(CFilterHPLPCtrl().m_bHighPass);
}

TEST(FilterControlContract, OnlyActiveOptimisedControlsOfferParameters)
{
    for (const auto& control : EveryKind()) {
        const char* name = control->GetRuntimeClass()->m_lpszClassName;
        // The two flags go through all four combinations: both set, active only, neither, optimise
        // only. Only the first may give a count above zero.
        control->m_bActive = true;
        control->m_bOptimize = true;
        if (OffersNoParameters(*control))
            EXPECT_EQ(control->GetParamCount(), 0) << name;
        else
            EXPECT_GT(control->GetParamCount(), 0) << name;
        control->m_bOptimize = false;
        EXPECT_EQ(control->GetParamCount(), 0) << name;
        control->m_bActive = false;
        EXPECT_EQ(control->GetParamCount(), 0) << name;
        control->m_bOptimize = true;
        EXPECT_EQ(control->GetParamCount(), 0) << name;
    }
    // The base class is neutral: it takes any settings text, passes a written parameter back
    // without keeping it, and answers with 1, which leaves a product unchanged.
    CFilterCtrl base;
    EXPECT_EQ(base.GetParamCount(), 0);
    EXPECT_EQ(base.SetParam(0, 7.5), 7.5);
    EXPECT_EQ(base.GetParam(0), 0.0);
    EXPECT_EQ(base.GetParamSweep(0), SweepDef::GetDefault());
    EXPECT_EQ(base.Response(SweepDef()), XferFxn(1.0, 0.0));
    EXPECT_EQ(base.ExportSettings(CFilterCtrl::exportProcessorLines), "");
    EXPECT_EQ(base.ImportSettings("ANYTHING"), CFilterCtrl::importTaken);
}

TEST(FilterControlContract, BaseRecordVersionsAndFlagBytes)
{
    // Versions 0 and 1 carry no flag bytes, and both flags then load as true. Version 2 has one
    // byte per flag, and only the value 1 counts as true: 2 and 255 load as false.
    const struct {
        std::int32_t version;
        std::vector<std::uint8_t> flags;
        bool active;
        bool optimize;
    } cases[] = {
        {0, {}, true, true},
        {1, {}, true, true},
        {2, {1, 1}, true, true},
        {2, {0, 1}, false, true},
        {2, {2, 1}, false, true},
        {2, {1, 255}, true, false},
    };
    for (const auto& c : cases) {
        ByteBuilder record;
        record.classRecord("CFilterGainCtrl", 1).i32(c.version);
        for (std::uint8_t flag : c.flags)
            record.u8(flag);
        // The gain's own version and value follow the flags directly. Reading back 2.5 shows that
        // the right number of flag bytes was consumed; one too many or too few would shift the
        // double.
        record.i32(1).f64(2.5);
        const std::unique_ptr<CFilterCtrl> loaded = LoadedObject(record.bytes);
        // Guards the static_cast below against a null result or another kind.
        ASSERT_NE(dynamic_cast<CFilterGainCtrl*>(loaded.get()), nullptr);
        EXPECT_EQ(loaded->m_bActive, c.active) << c.version;
        EXPECT_EQ(loaded->m_bOptimize, c.optimize) << c.version;
        EXPECT_EQ(static_cast<CFilterGainCtrl&>(*loaded).m_dGain, 2.5);
    }
    ByteBuilder cut;
    // Version 2 promises two flag bytes but only one follows, so loading must throw and not fall
    // back to a default.
    cut.classRecord("CFilterGainCtrl", 1).i32(2).u8(1);
    EXPECT_THROW(LoadedObject(cut.bytes), CArchiveException);
}

TEST(FilterControlContract, CloneHasNoOwnerAndNoDialog)
{
    int deleted = 0;
    {
        TaggedChain tagged("[1:7] Main");
        auto& gain = tagged.Add<CFilterGainCtrl>();
        gain.m_dGain = 4.0;
        gain.m_bOptimize = false;
        // The counter goes up when the dialog is deleted, which is how the end of this test learns
        // who owned it.
        gain.m_pDlg = new RecordingDialog(nullptr, &deleted);
        const std::unique_ptr<CFilterCtrl> copy(gain.Clone());
        EXPECT_EQ(copy->m_pFilter, nullptr);
        EXPECT_EQ(copy->m_pDlg, nullptr);
        EXPECT_EQ(static_cast<CFilterGainCtrl&>(*copy).m_dGain, 4.0);
        EXPECT_FALSE(copy->m_bOptimize);
        // The tags come from the owning chain, and the copy has none, so there are no processor
        // lines for it.
        EXPECT_EQ(copy->ExportSettings(CFilterCtrl::exportProcessorLines), "");
        EXPECT_EQ(deleted, 0);
    }
    // Leaving the block destroys both the copy and the original, yet the dialog goes only once,
    // along with the original. Had the clone shared the pointer, it would have been deleted twice.
    EXPECT_EQ(deleted, 1);
}

TEST(FilterControlContract, OwningChainsCompareWithoutEndlessRecursion)
{
    TaggedChain first("[1:7] Main");
    TaggedChain second("[1:7] Main");
    auto& a = first.Add<CFilterGainCtrl>();
    auto& b = second.Add<CFilterGainCtrl>();
    // The argument makes both of these high passes, so the two chains start out equal.
    first.Add<CFilterHPLPCtrl>(true);
    second.Add<CFilterHPLPCtrl>(true);
    CFilterGainCtrl loose;
    bool exact = false;

    EXPECT_TRUE(a.IsEqual(a, exact));
    EXPECT_TRUE(exact);
    exact = false;
    // Controls with owners compare their chains too, and a chain compares its controls, which lead
    // back to the chain. The comparison has to break that circle to return at all.
    EXPECT_TRUE(a.IsEqual(b, exact));
    exact = false;
    // One control has an owner and the other has none, which is enough to make them unequal. Two
    // controls without owners, as below, are judged by their settings alone.
    EXPECT_FALSE(a.IsEqual(loose, exact));
    CFilterGainCtrl otherLoose;
    exact = false;
    EXPECT_TRUE(loose.IsEqual(otherLoose, exact));

    // The controls are equal, but their chains are not.
    second.chain->description = "[1:8] Main";
    exact = false;
    EXPECT_FALSE(a.IsEqual(b, exact));
    // Puts the description back so that the next result rests only on the changed filter
    // frequency.
    second.chain->description = first.chain->description;
    static_cast<CFilterHPLPCtrl*>(second.chain->CtrlList.back())->m_dFc = 2000.0;
    exact = false;
    EXPECT_FALSE(a.IsEqual(b, exact));
    exact = false;
    EXPECT_FALSE(first.chain->IsEqual(*second.chain, exact));

    b.m_dGain = 1.0;
    exact = false;
    EXPECT_FALSE(a.IsEqual(b, exact));
    // Different kinds are unequal, even though neither control has an owner.
    CFilterDelayCtrl delay;
    exact = false;
    EXPECT_FALSE(otherLoose.IsEqual(delay, exact));
}

TEST(FilterControlContract, NotifyChangedRecomputesTheOwningChain)
{
    TaggedChain tagged("[1:7] Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    auto& delay = tagged.Add<CFilterDelayCtrl>();
    const int revision = tagged.chain->revision;
    // This is 20 * log10(0.5), so the gain's factor comes out as 0.5.
    gain.m_dGain = -6.0205999132796239;
    delay.m_dDelay = 0.002;
    // Only the gain sends a notice, yet the delay set above takes effect too, because the chain
    // recomputes from its active controls as a whole. The revision rises by one, not two.
    gain.NotifyChanged();
    EXPECT_EQ(tagged.chain->revision, revision + 1);
    EXPECT_NEAR(tagged.chain->m_XferFxn.At(0).R, 0.5, 1e-12);
    EXPECT_EQ(tagged.chain->m_XferFxn.t0, 0.002);

    // While the chain is marked as updating, the notice is swallowed: the new gain is stored in
    // the control but the response is not recomputed.
    tagged.chain->m_bUpdating = true;
    gain.m_dGain = 0.0;
    gain.NotifyChanged();
    EXPECT_EQ(tagged.chain->revision, revision + 1);

    CFilterGainCtrl loose;
    // A control without a chain has nobody to notify; the call just has to return.
    loose.NotifyChanged();
}

TEST(FilterControlContract, ProcessorLinesRepeatPerLoudspeakerTag)
{
    TaggedChain tagged("[1:7][2:8] Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    gain.m_dGain = 1000.0;
    // Each tag gives a block: [1:7] becomes SPEAKER 1 with output 7, [2:8] SPEAKER 2 with output
    // 8. CR LF stands between the blocks and not after the last.
    EXPECT_EQ(gain.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_GAIN 1000\r\nSPEAKER: 2\r\nePID_SNAPSHOT_OUTPUT8_GAIN 1000");
    EXPECT_EQ(gain.ExportSettings(3), gain.ExportSettings(CFilterCtrl::exportProcessorLines));

    auto& pass = tagged.Add<CFilterHPLPCtrl>(true);
    pass.m_nFilterType = CFilterHPLPCtrl::LinkwitzRiley24dB;
    // Here each line already ends in CR LF, so the one added between blocks shows as an empty
    // line, and the text ends with a line break that the gain's text does not have.
    EXPECT_EQ(pass.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\n"
        "ePID_SNAPSHOT_OUTPUT7_HPF_ENABLE 1\r\nePID_SNAPSHOT_OUTPUT7_HPF_FREQ 1000\r\n"
        "ePID_SNAPSHOT_OUTPUT7_HPF_TYPE 1\r\nePID_SNAPSHOT_OUTPUT7_HPF_SLOPE 3\r\n"
        "\r\nSPEAKER: 2\r\n"
        "ePID_SNAPSHOT_OUTPUT8_HPF_ENABLE 1\r\nePID_SNAPSHOT_OUTPUT8_HPF_FREQ 1000\r\n"
        "ePID_SNAPSHOT_OUTPUT8_HPF_TYPE 1\r\nePID_SNAPSHOT_OUTPUT8_HPF_SLOPE 3\r\n");

    // "OUTPUT1" is the placeholder, also inside a block name that holds it.
    tagged.chain->description = "[3:10] Main";
    // The replacement holds the placeholder itself, as "OUTPUT10" begins with "OUTPUT1". Searching
    // again from the start of the inserted text would turn it into "OUTPUT100" and go on growing.
    EXPECT_EQ(gain.ExportSettings(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 3\r\nePID_SNAPSHOT_OUTPUT10_GAIN 1000");
    tagged.chain->description = "Main without tags";
    EXPECT_EQ(gain.ExportSettings(CFilterCtrl::exportProcessorLines), "");
    CFilterGainCtrl loose;
    EXPECT_EQ(loose.ExportSettings(CFilterCtrl::exportProcessorLines), "");
}

TEST(FilterControlContract, EveryKindRoundTripsThroughTheFrameworkArchive)
{
    for (const auto& control : EveryKind()) {
        const char* name = control->GetRuntimeClass()->m_lpszClassName;
        const std::string bytes = StoredObject(*control);
        ByteBuilder head;
        // The dynamic EQ band's record is of its second version.
        const std::int32_t version = dynamic_cast<const CFilterDynEQCtrl*>(control.get()) ? 2 : 1;
        // The record starts with the class, the base version 2 and the two flag bytes, then the
        // kind's own version. Only this head is compared, since the fields after it differ from
        // kind to kind.
        head.classRecord(name, 1).i32(2).u8(control->m_bActive ? 1 : 0).u8(control->m_bOptimize ? 1 : 0).i32(version);
        EXPECT_EQ(bytes.substr(0, head.bytes.size()), head.bytes) << name;
        const std::unique_ptr<CFilterCtrl> back = LoadedObject(bytes);
        ASSERT_NE(back, nullptr) << name;
        bool exact = false;
        EXPECT_TRUE(back->IsEqual(*control, exact)) << name;
        EXPECT_TRUE(exact) << name;
        // Storing the loaded object again must give the same bytes, which also covers a field that
        // the comparison above might pass over.
        EXPECT_EQ(StoredObject(*back), bytes) << name;
    }
    // The fields after the versions, byte for byte.
    CFilterHPLPCtrl pass(nullptr, true);
    pass.m_nFilterType = CFilterHPLPCtrl::Butterworth24dB;
    pass.m_dFc = 80.0;
    ByteBuilder hplp;
    // After the kind's version come the filter type, stored as 8 for Butterworth24dB, the
    // frequency and the high pass flag. That flag takes four bytes, while the two base flags take
    // one each.
    hplp.classRecord("CFilterHPLPCtrl", 1).i32(2).u8(1).u8(1).i32(1).i32(8).f64(80.0).i32(1);
    EXPECT_EQ(StoredObject(pass), hplp.bytes);
    CFilterPEQCtrl band;
    band.m_nID = 2;
    ByteBuilder peq;
    // Type, boost, frequency, Q and band number, in this order. All but the number are the values
    // that a new band starts with.
    peq.classRecord("CFilterPEQCtrl", 1).i32(2).u8(1).u8(1).i32(1).i32(0).f64(0.0).f64(1000.0).f64(2.0).i32(2);
    EXPECT_EQ(StoredObject(band), peq.bytes);
}

TEST(FilterControlContract, EveryKindRoundTripsThroughThePortableArchive)
{
    for (const auto& control : EveryKind()) {
        const char* name = control->GetRuntimeClass()->m_lpszClassName;
        const std::string text = PortableText(*control);
        // The class name has to be in the text, since loading goes through the base type and needs
        // it to create the right kind.
        EXPECT_NE(text.find(name), std::string::npos) << name;
        const std::unique_ptr<CFilterCtrl> back = FromPortableText(text);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(typeid(*back), typeid(*control)) << name;
        bool exact = false;
        EXPECT_TRUE(back->IsEqual(*control, exact)) << name;
    }
    // Each name in the list ends with a blank, the last one included, because the comparison below
    // is of whole strings. The online control stores no field of its own, so its list is empty.
    const struct {
        std::function<CFilterCtrl*()> make;
        const char* names;
    } cases[] = {
        {[] { return new CFilterHPLPCtrl; }, "m_nFilterType m_dFc m_bHighPass "},
        {[] { return new CFilterGainCtrl; }, "m_dGain "},
        {[] { return new CFilterDelayCtrl; }, "m_dDelay "},
        {[] { return new CFilterAirlossCtrl; }, "m_dDistM "},
        {[] { return new CFilterPEQCtrl; }, "m_nEQType m_dBoostDB m_dFHz m_dQ m_nID "},
        {[] { return new CFilterLimiterCtrl; }, "m_dThreshold m_nRatio m_nAttack m_nRelease "},
        {[] { return new CFilterMuteCtrl; }, "m_bMute "},
        {[] { return new CFilterInvertCtrl; }, "m_bInvert "},
        {[] { return new CFilterOnlineCtrl; }, ""},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CFilterCtrl> control(c.make());
        std::ostringstream out;
        {
            // The archive writes the closing tags in its destructor, so it must go out of scope
            // before the stream's text is read.
            boost::archive::polymorphic_xml_oarchive ar(out);
            // Storing through a base pointer makes the archive record the actual kind and its
            // fields, which storing a base object would lose.
            const CFilterCtrl* pointer = control.get();
            ar << boost::serialization::make_nvp("control", pointer);
        }
        // The shared base fields come first, then the kind's own in the order given. A renamed or
        // reordered element would change the stored format and fail here.
        EXPECT_EQ(ElementNames(out.str()), std::string("control CFilterCtrl m_bActive m_bOptimize ") + c.names);
    }
}
