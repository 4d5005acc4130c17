/*
 * Exercises a filter chain from outside: building it from a text of control names, multiplying the
 * active controls' responses, addressing their parameters by one running index, switching mute,
 * allpass and online, copying, and writing settings text. Most cases change control fields
 * directly and then call Update(true), because a plain field write does not recompute anything by
 * itself. The revision counter and Update's return value of 0 or 1 show whether a recompute took
 * place, and m_bUpdating blocks one while it is set. Chains that need a sweep or a loudspeaker tag
 * sit in a model through TaggedChain; the others stand alone.
 */
#include "FilterFixtures.h"
#include "NoticeLog.h"

#include "engine/FilterAllpassCtrl.h"
#include "engine/FilterDynEQCtrl.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/FilterHPLPCtrl.h"
#include "engine/FilterLimiterCtrl.h"
#include "engine/FilterPEQCtrl.h"
#include "engine/FilterSwitchCtrls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeindex>
#include <vector>

namespace {

// Takes the dynamic type of each control in list order, so a single vector comparison checks
// kinds, count and order together.
std::vector<std::type_index> KindsOf(const XF_Filter& chain)
{
    std::vector<std::type_index> kinds;
    for (const CFilterCtrl* control : chain.CtrlList)
        kinds.emplace_back(typeid(*control));
    return kinds;
}

// Sweep, point count and t0 must match exactly; the tolerance applies only to R and X, each on its
// own. Checking the counts first keeps b.At(i) in range, and equal sweeps make index i mean the
// same frequency on both sides.
bool SameValues(const XferFxn& a, const XferFxn& b, double tolerance)
{
    if (a.Sweep() != b.Sweep() || a.GetNumPts() != b.GetNumPts() || a.t0 != b.t0)
        return false;
    for (int i = 0; i < a.GetNumPts(); ++i) {
        if (std::abs(a.At(i).R - b.At(i).R) > tolerance || std::abs(a.At(i).X - b.At(i).X) > tolerance)
            return false;
    }
    return true;
}

}

TEST(FilterChain, ANewChainIsTheDefaultChainAnsweringOneUntilForced)
{
    XF_Filter chain;
    const std::vector<std::type_index> expected = {typeid(CFilterGainCtrl), typeid(CFilterDelayCtrl),
        typeid(CFilterHPLPCtrl), typeid(CFilterHPLPCtrl), typeid(CFilterPEQCtrl), typeid(CFilterPEQCtrl),
        typeid(CFilterPEQCtrl), typeid(CFilterPEQCtrl), typeid(CFilterPEQCtrl), typeid(CFilterPEQCtrl),
        typeid(CFilterMuteCtrl), typeid(CFilterInvertCtrl), typeid(CFilterOnlineCtrl)};
    EXPECT_EQ(KindsOf(chain), expected);
    // The index of NthControl counts all controls of the chain, not those of the requested kind: 2
    // is the first HPLP control because gain and delay come before it.
    EXPECT_TRUE(NthControl<CFilterHPLPCtrl>(chain, 2).m_bHighPass);
    EXPECT_FALSE(NthControl<CFilterHPLPCtrl>(chain, 3).m_bHighPass);
    // The bands fill places 4 to 9, so band 1 is at 3 + 1 = 4 and band 6 at 3 + 6 = 9, while m_nID
    // counts from 1.
    for (int band = 1; band <= 6; ++band)
        EXPECT_EQ(NthControl<CFilterPEQCtrl>(chain, 3 + band).m_nID, band);
    for (const CFilterCtrl* control : chain.CtrlList)
        EXPECT_EQ(control->m_pFilter, &chain);
    EXPECT_FALSE(chain.m_bOnline);
    EXPECT_FALSE(chain.m_bUpdating);

    // Before the first forced update the response is a single value of 1 without a sweep. An
    // unforced update accepts that state and returns 0. Forcing it moves the response onto the
    // default sweep, as this chain has no model to supply one.
    EXPECT_EQ(chain.m_XferFxn, XferFxn(1.0, 0.0));
    EXPECT_EQ(chain.Update(false), 0);
    EXPECT_EQ(chain.m_XferFxn, XferFxn(1.0, 0.0));
    const int revision = chain.revision;
    EXPECT_EQ(chain.Update(true), 1);
    EXPECT_EQ(chain.revision, revision + 1);
    EXPECT_EQ(chain.m_XferFxn.Sweep(), SweepDef::GetDefault());
}

TEST(FilterChain, UpdatesFollowTheActiveControlsAndTheStandardSweep)
{
    TaggedChain tagged("Main");
    XF_Filter& chain = *tagged.chain;
    chain.BuildChain(XF_Filter::DefaultFilterList);
    for (CFilterCtrl* control : chain.CtrlList)
        control->m_bActive = false;
    // With no active control the product is empty and stays the single value 1. The unforced call
    // after it must still return 0, so a response without a sweep does not count as out of date.
    EXPECT_EQ(chain.Update(true), 1);
    EXPECT_EQ(chain.m_XferFxn, XferFxn(1.0, 0.0));
    EXPECT_EQ(chain.Update(false), 0);

    auto& gain = NthControl<CFilterGainCtrl>(chain, 0);
    auto& delay = NthControl<CFilterDelayCtrl>(chain, 1);
    auto& highPass = NthControl<CFilterHPLPCtrl>(chain, 2);
    gain.m_bActive = true;
    gain.m_dGain = -6.0;
    highPass.m_bActive = true;
    highPass.m_nFilterType = CFilterHPLPCtrl::Butterworth24dB;
    highPass.m_dFc = 400.0;
    delay.m_bActive = true;
    delay.m_dDelay = 0.002;
    EXPECT_EQ(chain.Update(true), 1);
    const SweepDef standard = tagged.model->StdSweep;
    // The gain answers with one value for all frequencies, so it is spread over the sweep before
    // the multiplication. The delay does not enter the product: its 0.002 is added to t0, and the
    // points keep their phase.
    XferFxn product = XferFxn(gain.Response(standard), standard) * highPass.Response(standard);
    product.t0 += 0.002;
    // The small tolerance allows for rounding, since the chain may multiply in another order than
    // the line above. The delay is a single addition and is compared exactly.
    EXPECT_TRUE(SameValues(chain.m_XferFxn, product, 1e-12));
    EXPECT_EQ(chain.m_XferFxn.t0, 0.002);

    // The sweep is the model's: an unforced update recomputes once it changes.
    EXPECT_EQ(chain.Update(false), 0);
    // Changing the model's sweep does not touch the chain. The next unforced update finds the
    // difference, returns 1 and takes the new sweep; the one after it has nothing left to do and
    // returns 0.
    const SweepDef finer(100.0, 10000.0, 12.0);
    tagged.model->SetStdSweep(finer);
    EXPECT_EQ(chain.Update(false), 1);
    EXPECT_EQ(chain.m_XferFxn.Sweep(), finer);
    EXPECT_EQ(chain.Update(false), 0);

    highPass.m_bActive = false;
    delay.m_bActive = false;
    EXPECT_EQ(chain.Update(true), 1);
    // A product of single values stays one.
    EXPECT_EQ(chain.m_XferFxn, gain.Response(finer));

    // The flag outranks the force argument. While it is set even Update(true) returns 0, which
    // keeps a change notice sent during an update from starting another one.
    chain.m_bUpdating = true;
    EXPECT_EQ(chain.Update(true), 0);
}

TEST(FilterChain, BuildChainReadsAnyMixOfSeparatorsAndNumbersEachBandKindApart)
{
    const std::unique_ptr<XF_Filter> chain(EmptyChain());
    // Names are matched without regard to case, and a run of blanks, tabs and line feeds separates
    // like a single one. The gain between the two bands does not use up a number, so they become 1
    // and 2.
    chain->BuildChain("peq\tgain \n peq");
    ASSERT_EQ(chain->CtrlList.size(), 3u);
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(*chain, 0).m_nID, 1);
    EXPECT_NO_THROW(NthControl<CFilterGainCtrl>(*chain, 1));
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(*chain, 2).m_nID, 2);

    // Building again replaces the chain; names of no control kind are passed over.
    chain->BuildChain("  DynamicEQ PEQ nothing DYNAMICEQ\t\tpeq ALLPASS AIRLOSS LIMITER lpf HPF\n");
    const std::vector<std::type_index> expected = {typeid(CFilterDynEQCtrl), typeid(CFilterPEQCtrl),
        typeid(CFilterDynEQCtrl), typeid(CFilterPEQCtrl), typeid(CFilterAllpassCtrl), typeid(CFilterAirlossCtrl),
        typeid(CFilterLimiterCtrl), typeid(CFilterHPLPCtrl), typeid(CFilterHPLPCtrl)};
    EXPECT_EQ(KindsOf(*chain), expected);
    EXPECT_EQ(NthControl<CFilterDynEQCtrl>(*chain, 0).m_nID, 1);
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(*chain, 1).m_nID, 1);
    EXPECT_EQ(NthControl<CFilterDynEQCtrl>(*chain, 2).m_nID, 2);
    EXPECT_EQ(NthControl<CFilterPEQCtrl>(*chain, 3).m_nID, 2);
    EXPECT_FALSE(NthControl<CFilterHPLPCtrl>(*chain, 7).m_bHighPass);
    EXPECT_TRUE(NthControl<CFilterHPLPCtrl>(*chain, 8).m_bHighPass);
    for (const CFilterCtrl* control : chain->CtrlList)
        EXPECT_EQ(control->m_pFilter, chain.get());

    // A text of separators alone is a valid empty list: it clears the chain and does not leave the
    // old controls in place.
    chain->BuildChain(" \n\t");
    EXPECT_TRUE(chain->CtrlList.empty());
}

TEST(FilterChain, ParametersRunThroughEachActiveControlFromItsLast)
{
    TaggedChain tagged("Main");
    auto& band = tagged.Add<CFilterPEQCtrl>();
    auto& idle = tagged.Add<CFilterGainCtrl>();
    auto& allpass = tagged.Add<CFilterAllpassCtrl>();
    idle.m_bActive = false;
    band.m_dFHz = 1200.0;
    band.m_dBoostDB = 3.0;
    band.m_dQ = 1.5;
    allpass.m_dFreqHz = 80.0;
    allpass.m_dPhaseAngleDeg = -30.0;
    XF_Filter& chain = *tagged.chain;

    // The band offers three parameters and the allpass two; the inactive gain is skipped, which
    // makes 5.
    ASSERT_EQ(chain.GetParameterCount(), 5);
    // Controls are walked in chain order, but the parameters inside each run backwards. Indices 0
    // to 2 are the band's Q, boost and frequency. Index 3 is 3 - 3 = 0 within the allpass, its
    // last parameter, the phase; index 4 is its frequency.
    const double expected[] = {1.5, 3.0, 1200.0, -30.0, 80.0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chain.GetParameterValue(i), expected[i]) << i;
    EXPECT_EQ(chain.GetParameterRange(0), band.GetParamSweep(CFilterPEQCtrl::paramQ));
    EXPECT_EQ(chain.GetParameterRange(3), allpass.m_sdPhase);

    // The control owns the dialog given to m_pDlg and deletes it, so the raw pointer must not be
    // deleted here.
    auto* dialog = new RecordingDialog(&chain);
    allpass.m_pDlg = dialog;
    // Setting a parameter refreshes the dialog of the control concerned while m_bUpdating is set,
    // so that a change notice raised by the refresh cannot recompute the chain. The flag is down
    // again on return.
    EXPECT_EQ(chain.SetParameterValue(3, 45.0), 45.0);
    EXPECT_EQ(allpass.m_dPhaseAngleDeg, 45.0);
    EXPECT_EQ(dialog->refreshes, 1);
    EXPECT_TRUE(dialog->chainWasUpdating);
    EXPECT_FALSE(chain.m_bUpdating);
    // Index 2 belongs to the band, which has no dialog, so the allpass dialog's count stays at 1.
    EXPECT_EQ(chain.SetParameterValue(2, 900.0), 900.0);
    EXPECT_EQ(band.m_dFHz, 900.0);
    EXPECT_EQ(dialog->refreshes, 1);

    // Taking a control out of the optimisation moves the later indices down: the allpass phase
    // goes from 3 to 0. An index is therefore valid only as long as no control's flags change.
    band.m_bOptimize = false;
    EXPECT_EQ(chain.GetParameterCount(), 2);
    EXPECT_EQ(chain.GetParameterValue(0), 45.0);
    EXPECT_EQ(chain.GetParameterValue(1), 80.0);

    const std::unique_ptr<XF_Filter> empty(EmptyChain());
    EXPECT_EQ(empty->GetParameterCount(), 0);
    // With no parameter behind the index, reading gives 0.0 and writing hands back the value
    // passed in.
    EXPECT_EQ(empty->GetParameterValue(0), 0.0);
    EXPECT_EQ(empty->SetParameterValue(0, 2.0), 2.0);
}

TEST(FilterChain, ResetParamsSetsEveryParameterToItsDefault)
{
    XF_Filter chain;
    // The six bands give 6 * 3 = 18, and gain, delay, the two HPLP controls and invert one each:
    // 18 + 5 = 23. Mute and online offer none.
    EXPECT_EQ(chain.ResetParams(), 23);

    const std::unique_ptr<XF_Filter> small(EmptyChain());
    small->BuildChain("GAIN ALLPASS INVERT MUTE");
    auto& gain = NthControl<CFilterGainCtrl>(*small, 0);
    auto& allpass = NthControl<CFilterAllpassCtrl>(*small, 1);
    auto& invert = NthControl<CFilterInvertCtrl>(*small, 2);
    gain.m_dGain = 4.0;
    allpass.m_dFreqHz = 120.0;
    allpass.m_dPhaseAngleDeg = 90.0;
    invert.m_bInvert = true;
    // Gain 1, allpass 2, invert 1 and mute 0 make the count of 4. The result counts parameters,
    // not controls.
    EXPECT_EQ(small->ResetParams(), 4);
    EXPECT_EQ(gain.m_dGain, 0.0);
    EXPECT_EQ(allpass.m_dFreqHz, 5.0);
    EXPECT_EQ(allpass.m_dPhaseAngleDeg, 0.0);
    EXPECT_FALSE(invert.m_bInvert);

    // A control that offers no parameters keeps its settings.
    gain.m_dGain = 4.0;
    gain.m_bActive = false;
    EXPECT_EQ(small->ResetParams(), 3);
    EXPECT_EQ(gain.m_dGain, 4.0);
}

TEST(FilterChain, MutingSilencesTheResponseAtOnce)
{
    TaggedChain tagged("Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    auto& mute = tagged.Add<CFilterMuteCtrl>();
    gain.m_dGain = 6.0;
    XF_Filter& chain = *tagged.chain;
    chain.Update(true);
    // Kept as a copy, because the switch below overwrites m_XferFxn and unmuting must bring back
    // exactly this value.
    const XferFxn product = chain.m_XferFxn;
    auto* dialog = new RecordingDialog(&chain);
    mute.m_pDlg = dialog;

    int revision = chain.revision;
    EXPECT_EQ(chain.SetMute(true), XF_Filter::switchSet);
    EXPECT_TRUE(mute.m_bMute);
    // A muted chain collapses to a single zero without a sweep. SetMute does this itself, with no
    // Update call by the caller, and raises the revision by one.
    EXPECT_EQ(chain.m_XferFxn, XferFxn(0.0, 0.0));
    EXPECT_EQ(*chain.GetDisplayResponse(), XferFxn(0.0, 0.0));
    EXPECT_EQ(chain.revision, revision + 1);
    EXPECT_EQ(dialog->refreshes, 1);
    EXPECT_TRUE(dialog->chainWasUpdating);

    EXPECT_EQ(chain.SetMute(false), XF_Filter::switchSet);
    EXPECT_EQ(chain.m_XferFxn, product);
    EXPECT_EQ(dialog->refreshes, 2);

    // An inactive mute control takes the switch but leaves the response as it is.
    mute.m_bActive = false;
    EXPECT_EQ(chain.SetMute(true), XF_Filter::switchSet);
    EXPECT_TRUE(mute.m_bMute);
    EXPECT_EQ(chain.m_XferFxn, product);

    const std::unique_ptr<XF_Filter> unmutable(EmptyChain());
    unmutable->BuildChain("GAIN");
    revision = unmutable->revision;
    // Without a mute control the switch is reported as missing and nothing is recomputed, so the
    // revision stays.
    EXPECT_EQ(unmutable->SetMute(true), XF_Filter::switchMissing);
    EXPECT_EQ(unmutable->revision, revision);
}

TEST(FilterChain, TheAllpassIsSwitchedWithoutRecomputing)
{
    const std::unique_ptr<XF_Filter> chain(EmptyChain());
    chain->BuildChain("GAIN");
    EXPECT_EQ(chain->SetAllpassActive(false), XF_Filter::switchMissing);
    chain->BuildChain("GAIN ALLPASS ALLPASS");
    const int revision = chain->revision;
    // Only the first allpass of the chain is switched. The revision stays, so the response still
    // holds the old product until the caller updates the chain.
    EXPECT_EQ(chain->SetAllpassActive(false), XF_Filter::switchSet);
    EXPECT_FALSE(NthControl<CFilterAllpassCtrl>(*chain, 1).m_bActive);
    EXPECT_TRUE(NthControl<CFilterAllpassCtrl>(*chain, 2).m_bActive);
    EXPECT_EQ(chain->revision, revision);
}

TEST(FilterChain, GoingOnlineFailsWithAMessageAndLeavesEverythingOff)
{
    NoticeLog notices;
    TaggedChain tagged("[1:7] Main");
    auto& first = tagged.Add<CFilterOnlineCtrl>();
    auto& second = tagged.Add<CFilterOnlineCtrl>();
    XF_Filter& chain = *tagged.chain;
    auto* dialog = new RecordingDialog(&chain);
    second.m_pDlg = dialog;

    EXPECT_FALSE(chain.SetOnline(true));
    EXPECT_FALSE(chain.m_bOnline);
    EXPECT_FALSE(first.m_bOnline);
    EXPECT_FALSE(second.m_bOnline);
    // One failed attempt refreshes the dialog twice, yet shows a single notice even with two
    // online controls in the chain.
    EXPECT_EQ(dialog->refreshes, 2);
    ASSERT_EQ(notices.Shown().size(), 1);
    EXPECT_EQ(notices.Shown().front(), QStringLiteral("[1:7] Main\r\ncould not connect to processor."));

    // The online control asks through the chain's change notice.
    second.m_bOnline = true;
    second.NotifyChanged();
    EXPECT_FALSE(chain.m_bOnline);
    EXPECT_FALSE(second.m_bOnline);
    EXPECT_EQ(notices.Shown().size(), 2);

    // Going offline also returns false but shows no notice, so the return value alone does not
    // tell a refusal from a wanted offline state.
    EXPECT_FALSE(chain.SetOnline(false));
    EXPECT_EQ(notices.Shown().size(), 2);
}

TEST(FilterChain, CopiesAndClonesTakeClonesOfTheControls)
{
    TaggedChain tagged("[1:7] Main");
    XF_Filter& chain = *tagged.chain;
    chain.BuildChain(XF_Filter::DefaultFilterList);
    NthControl<CFilterGainCtrl>(chain, 0).m_dGain = -2.5;
    NthControl<CFilterPEQCtrl>(chain, 5).m_dFHz = 3150.0;
    chain.Update(true);

    // Clone returns the base type, hence the cast below. The clone is declared after the model's
    // holder and so is destroyed before the model it points to.
    const std::unique_ptr<XferFxnDisplay> clone(chain.Clone(tagged.model.get()));
    auto& copy = dynamic_cast<XF_Filter&>(*clone);
    EXPECT_EQ(copy.m_pModel, tagged.model.get());
    ASSERT_EQ(copy.CtrlList.size(), chain.CtrlList.size());
    // Walks the source list alongside the copy. The size assertion above keeps this iterator from
    // running past the end.
    auto original = chain.CtrlList.begin();
    for (const CFilterCtrl* control : copy.CtrlList) {
        EXPECT_NE(control, *original);
        EXPECT_EQ(control->m_pFilter, &copy);
        EXPECT_EQ(typeid(*control), typeid(**original));
        ++original;
    }
    EXPECT_EQ(NthControl<CFilterGainCtrl>(copy, 0).m_dGain, -2.5);
    // The flag is passed by reference and cleared before each comparison, so a true left by an
    // earlier call cannot pass for a new result.
    bool exact = false;
    EXPECT_TRUE(copy.IsEqual(chain, exact));
    EXPECT_TRUE(exact);

    auto* target = EmptyChain();
    tagged.model->AddCurve(target);
    // Gives the target a control that the source lacks, to show that copying replaces the list and
    // does not append to it.
    target->BuildChain("LIMITER");
    target->CopyFrom(chain);
    exact = false;
    EXPECT_TRUE(target->IsEqual(chain, exact));
    // Copying a chain onto itself must leave it whole: dropping the old controls before cloning
    // would leave nothing to clone.
    target->CopyFrom(*target);
    EXPECT_EQ(target->CtrlList.size(), chain.CtrlList.size());

    NthControl<CFilterPEQCtrl>(copy, 5).m_dFHz = 3000.0;
    exact = false;
    EXPECT_FALSE(copy.IsEqual(chain, exact));
    copy.BuildChain("GAIN");
    exact = false;
    EXPECT_FALSE(copy.IsEqual(chain, exact));
    exact = false;
    EXPECT_TRUE(chain.IsEqual(chain, exact));
}

TEST(FilterChain, SettingsTextJoinsTheActiveControlsByLineFeeds)
{
    TaggedChain tagged("Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    auto& idle = tagged.Add<CFilterDelayCtrl>();
    auto& mute = tagged.Add<CFilterMuteCtrl>();
    XF_Filter& chain = *tagged.chain;
    gain.m_dGain = 3.0;
    mute.m_bMute = true;
    idle.m_bActive = false;
    // An inactive control leaves no line at all, unlike an active one with an empty text, which
    // still gets its separator.
    EXPECT_EQ(chain.GetSettingsText(CFilterCtrl::exportSettingsLine), "GAIN\t3.000000\nMUTE TRUE");

    // An empty text leaves nothing at the start and an empty line further on.
    const std::unique_ptr<XF_Filter> gaps(EmptyChain());
    gaps->BuildChain("ONLINE GAIN ONLINE MUTE");
    // The first ONLINE adds nothing because the text is still empty. The second comes after the
    // gain line, so its separator and the one before MUTE stand together as an empty line.
    EXPECT_EQ(gaps->GetSettingsText(CFilterCtrl::exportSettingsLine), "GAIN\t0.000000\n\nMUTE FALSE");

    XF_Filter full;
    const std::string text = full.GetSettingsText(CFilterCtrl::exportSettingsLine);
    ASSERT_FALSE(text.empty());
    // The default chain ends with the online control, whose empty text leaves only the line feed
    // in front of it. The expected tail is 11 + 13 = 24 characters long.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("MUTE FALSE\nINVERT FALSE\n"), text.size() - 24);

    for (CFilterCtrl* control : full.CtrlList)
        control->m_bActive = false;
    for (int mode : {CFilterCtrl::exportSettingsLine, CFilterCtrl::exportSettingsLineAgain,
             CFilterCtrl::exportProcessorLines})
        EXPECT_EQ(full.GetSettingsText(mode), "") << mode;
}

TEST(FilterChain, TheDataTextKeepsTheSpeakerLineOfEachChainOnALineOfItsOwn)
{
    TaggedChain tagged("[1:7] Main");
    tagged.Add<CFilterGainCtrl>().m_dGain = -4.5;
    auto* second = EmptyChain();
    second->description = "[2:7] Main";
    second->Append(new CFilterMuteCtrl(second));
    tagged.model->AddCurve(second);
    // Two separators are at work: controls within a chain are joined by a bare line feed, but
    // chains by CR LF. Without a break here the second SPEAKER line would run on from the value
    // -4.5.
    EXPECT_EQ(tagged.model->WriteDataText(CFilterCtrl::exportProcessorLines),
        "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_GAIN -4.5\r\nSPEAKER: 2\r\nePID_SNAPSHOT_OUTPUT7_MUTE 0");
}

TEST(FilterChain, TheDataTextHoldsTheProcessorLinesOfTaggedChains)
{
    TaggedChain tagged("[1:7] Main");
    auto& gain = tagged.Add<CFilterGainCtrl>();
    auto& mute = tagged.Add<CFilterMuteCtrl>();
    gain.m_dGain = -4.5;
    mute.m_bMute = true;
    auto* untagged = EmptyChain();
    untagged->description = "Main without tag";
    untagged->BuildChain("GAIN");
    tagged.model->AddCurve(untagged);

    const std::string lines = "SPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_GAIN -4.5\nSPEAKER: 1\r\nePID_SNAPSHOT_OUTPUT7_MUTE 1";
    EXPECT_EQ(tagged.chain->GetSettingsText(CFilterCtrl::exportProcessorLines), lines);
    // The untagged chain adds nothing, so the model's text equals that of the one tagged chain,
    // with no header or END around it.
    EXPECT_EQ(tagged.model->WriteDataText(CFilterCtrl::exportProcessorLines), lines);
    // This mode adds a header and an END after each tagged chain. END follows the last setting
    // directly, because the chain's text has no closing line feed.
    EXPECT_EQ(tagged.model->WriteDataText(0),
        "ZOK_DATA_FILE\n\nGAIN\t-4.500000\nMUTE TRUE" "END\n\n");
    // With the last tag gone no chain qualifies, and only the header remains.
    tagged.chain->description = "Main";
    EXPECT_EQ(tagged.model->WriteDataText(0), "ZOK_DATA_FILE\n\n");
}
