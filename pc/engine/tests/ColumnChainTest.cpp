/*
 * Builds steered column chains from product kits and checks the resulting tree: curve keys,
 * descriptions, formula references, muting and driver positions. In the root, a band group is
 * followed by its crossovers and its FIR curve, and the windows and targets come after the last
 * band. Inside a band group, curve 1 holds the speaker groups, which in turn hold drivers,
 * steering filters and, where present, an average. Formulas refer to curves by these keys, so a
 * curve added or left out shifts the references that follow. The later tests check that failed or
 * cancelled builds return nothing.
 */
#include "TemplateKits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kit_fixtures;

namespace {

constexpr const char* kitName = "Kit";

// Registers the kit under the product name that the speaker specs carry and builds the chain at
// once. The root is null when the build fails, so tests check it before going into the tree. It is
// declared after the object and is therefore destroyed before it.
struct Chain {
    CGLObject object;
    std::unique_ptr<XF_Group> root;

    Chain(std::unique_ptr<XF_Group> kit, const std::vector<SpeakerSpec>& speakers, TaskTracker* tracker = nullptr)
    {
        object.m_ProductModels[kitName] = std::move(kit);
        root = object.BuildSteeredColumnChain(speakers, tracker);
    }
    Chain(const SteeredKit& kit, const std::vector<SpeakerSpec>& speakers, TaskTracker* tracker = nullptr)
        : Chain(kit.Build(), speakers, tracker)
    {
    }

    XF_Group* Band(int key) const { return KitMember<XF_Group>(root.get(), key); }
    // Speaker group h (in creation order) of the band group.
    XF_Group* Speaker(int band, int h) const { return KitMember<XF_Group>(KitMember<XF_Group>(Band(band), 1), h); }
};

std::string FormulaOf(XferFxnDisplay* curve)
{
    auto* formula = dynamic_cast<XF_Formula*>(curve);
    return formula ? formula->GetFormula() : "<none>";
}

// The driver counts come in the order high, mid, low, the reverse of the order in which outputs
// are numbered.
SteeredKit Kit(const std::string& description, int hf, int mf, int lf)
{
    SteeredKit kit;
    kit.description = description;
    kit.hf = hf;
    kit.mf = mf;
    kit.lf = lf;
    return kit;
}

} // namespace

TEST(ColumnChain, MutedSpeakersKeepTheirNumbersAndTheAveragesCountTheGroupsMade)
{
    std::vector<SpeakerSpec> speakers = ColumnOf(kitName, 4);
    speakers[2].muted = true;
    auto kit = Kit("LINEONESPK", 3, 0, 0).Build();
    // A group of the kit described as the HF band group, nested in a driver.
    auto* driver = Find<XF_Group>(kit.get(), "LINE HF1");
    for (int key = 2; key <= 4; ++key)
        driver->m_pThisModel->AddCurve(Unity("pad"));
    driver->m_pThisModel->AddCurve(SourceGroup("LINE HF GROUP"));
    Chain chain(std::move(kit), speakers);
    ASSERT_TRUE(chain.root);

    // Speaker 3 is muted. The names keep the original numbers, but the keys close up, so key 3
    // holds Speaker4.
    const char* expected[] = {"Speaker1", "Speaker2", "Speaker4"};
    for (int h = 1; h <= 3; ++h) {
        XF_Group* speaker = chain.Speaker(1, h);
        ASSERT_TRUE(speaker);
        EXPECT_EQ(speaker->description, expected[h - 1]);
        // Three drivers tagged with the keys of their steering filters.
        for (int q = 1; q <= 3; ++q) {
            auto* source = KitMember<XF_Group>(speaker, q);
            ASSERT_TRUE(source);
            // The three drivers take keys 1 to 3 and their filters 4 to 6, so driver q points at
            // filter q + 3. The average follows at key 7.
            const std::string tag = "#" + std::to_string(q + 3);
            EXPECT_EQ(source->description, "LINE HF" + std::to_string(q) + " {" + tag + "}");
            EXPECT_EQ(source->GetFormula(), tag);
            auto* steering = KitMember<XF_Filter>(speaker, q + 3);
            ASSERT_TRUE(steering);
            // Cuts the leading tag out of the description. For the third group and q = 2 it is
            // "[4:2]", with the speaker's original number.
            EXPECT_EQ(steering->description.substr(0, steering->description.find(' ')),
                "[" + std::string(expected[h - 1]).substr(7) + ":" + std::to_string(q) + "]");
        }
        auto* average = KitMember<XF_Formula>(speaker, 7);
        ASSERT_TRUE(average);
        // Adding 7 skips the letters of "Speaker". The average counts from zero, so Speaker4 gives
        // "HF Cells CAvg 3".
        EXPECT_EQ(average->description, "HF Cells CAvg " + std::to_string(std::stoi(expected[h - 1] + 7) - 1));
        EXPECT_EQ(average->GetFormula(), "CAvg(#1,#2,#3)");
    }
    EXPECT_EQ(KitMember<XF_Group>(KitMember<XF_Group>(chain.Band(1), 1), 4), nullptr);
    auto* speakersAverage = KitMember<XF_Formula>(chain.Band(1), 2);
    ASSERT_TRUE(speakersAverage);
    EXPECT_EQ(speakersAverage->description, "HF Spks Cavg");
    // Here the keys count and not the speaker numbers: the third term is #1:3:7, although that
    // group is Speaker4.
    EXPECT_EQ(speakersAverage->GetFormula(), "CAvg(#1:1:7,#1:2:7,#1:3:7)");

    const XF_Model& root = *chain.root->m_pThisModel;
    // The tags list the speakers served by the filter under their original numbers, so 3 is
    // absent.
    EXPECT_EQ(root.GetCurve(2)->description, "[1:hfx1][2:hfx1][4:hfx1] {crossover} LINE HF XOVER1");
    EXPECT_EQ(root.GetCurve(3)->description, "[1:hfx2][2:hfx2][4:hfx2] LINE HF XOVER2");
    EXPECT_EQ(root.GetCurve(4)->description, "LINE HF FIR XF");
    EXPECT_EQ(root.GetCurve(5)->description, "[1:hfx][2:hfx][4:hfx] LINE HF FIR TWND");
    EXPECT_EQ(FormulaOf(root.GetCurve(5)), "#4");
    EXPECT_EQ(root.GetCurve(6)->description, "LINE SEC0 TARGET");
    // The path leads to band group 1 and there to curve 2, the average over the speakers.
    EXPECT_EQ(FormulaOf(Find(chain.root.get(), "HF 1m Processed Response")), "1*#1:2");
    EXPECT_EQ(FormulaOf(Find(chain.root.get(), "HF 1 meter response")), "1");
    EXPECT_EQ(FormulaOf(Find<XF_Group>(chain.root.get(), "LINE HF GROUP")), "#2*#3*#4");
    EXPECT_TRUE(Find(chain.root.get(), "LINE Edit Me HF Band"));
    // Both maps hold data only while a chain is being built and must be empty afterwards.
    EXPECT_TRUE(chain.object.m_TemplateRegistry.empty());
    EXPECT_TRUE(chain.object.m_ModelMap.empty());
}

TEST(ColumnChain, SwitchedOffOutputsDropTheirDriversAndMuteTheirSteering)
{
    std::vector<SpeakerSpec> speakers = ColumnOf(kitName, 2);
    speakers[0].mutedOutputs = {{1, 0}, {2, 0}};
    speakers[1].mutedOutputs = {{1, 0}};
    Chain chain(Kit("LINEONESPK", 2, 0, 0), speakers);
    ASSERT_TRUE(chain.root);

    XF_Group* silent = chain.Speaker(1, 1);
    // With no driver made, the filters move up to keys 1 and 2 and the average to 3. They are
    // still created, but muted.
    EXPECT_TRUE(IsMuted(*KitMember<XF_Filter>(silent, 1)));
    EXPECT_TRUE(IsMuted(*KitMember<XF_Filter>(silent, 2)));
    // With no driver to refer to, the average is taken over the constant 1, so the formula stays
    // valid.
    EXPECT_EQ(FormulaOf(KitMember<XF_Formula>(silent, 3)), "CAvg(1)");
    EXPECT_EQ(KitMember<XF_Formula>(silent, 3)->description, "HF Cells CAvg 0");

    // The one driver left is the second output's, tagged with its filter's key.
    XF_Group* half = chain.Speaker(1, 2);
    EXPECT_EQ(KitMember<XF_Group>(half, 1)->description, "LINE HF2 {#3}");
    EXPECT_TRUE(IsMuted(*KitMember<XF_Filter>(half, 2)));
    EXPECT_FALSE(IsMuted(*KitMember<XF_Filter>(half, 3)));
    EXPECT_EQ(FormulaOf(KitMember<XF_Formula>(half, 4)), "CAvg(#1)");
    // The averages sit at different keys because the second speaker has one driver more: key 3 in
    // the first group, key 4 in the second.
    EXPECT_EQ(FormulaOf(KitMember<XF_Formula>(chain.Band(1), 2)), "CAvg(#1:1:3,#1:2:4)");
}

TEST(ColumnChain, ThreeBandsCountTheirOutputsFromTheLowBand)
{
    std::vector<SpeakerSpec> speakers = ColumnOf(kitName, 1);
    // The low band uses outputs 1 and 2, the mid band 3 and 4, and the high band 5. Switching off
    // output 4 thus hits the mid driver alone, and one output of a pair is enough to drop it.
    speakers[0].mutedOutputs = {{4, 0}};
    Chain chain(Kit("LINEONESPK", 1, 1, 1), speakers);
    ASSERT_TRUE(chain.root);
    const XF_Model& root = *chain.root->m_pThisModel;

    EXPECT_EQ(KitMember<XF_Filter>(chain.Speaker(1, 1), 2)->description, "[1:5] LINE HF1 {steering}");
    // The MF pair 3 and 4 has an output off: no driver, its filter muted.
    XF_Group* middle = chain.Speaker(5, 1);
    ASSERT_TRUE(middle);
    auto* mfSteering = KitMember<XF_Filter>(middle, 1);
    EXPECT_EQ(mfSteering->description, "[1:3][1:4] LINE MF1 {steering}");
    EXPECT_TRUE(IsMuted(*mfSteering));
    EXPECT_EQ(KitMember<XF_Formula>(middle, 2)->description, "MF Cells CAvg");
    EXPECT_EQ(FormulaOf(KitMember<XF_Formula>(chain.Band(5), 2)), "CAvg(#1:1:2)");
    // Each band takes four root keys here, group, two crossovers and FIR curve, so the mid band
    // starts at 5 and the low band at 9.
    EXPECT_EQ(root.GetCurve(6)->description, "[1:mfx1] {crossover} LINE MF XOVER1");
    EXPECT_EQ(root.GetCurve(7)->description, "[1:mfx2] LINE MF XOVER2");

    XF_Group* low = chain.Speaker(9, 1);
    EXPECT_EQ(KitMember<XF_Group>(low, 1)->description, "LINE LF1 GROUP {#2}");
    EXPECT_EQ(KitMember<XF_Filter>(low, 2)->description, "[1:1][1:2] LINE LF1 {steering}");
    // Only the driver and its filter: the low band's speaker group gets no average.
    EXPECT_EQ(low->m_pThisModel->Curves().size(), 2u);
    EXPECT_EQ(root.GetCurve(11)->description, "[1:lfx2] LINE LF XOVER2");

    // The windows follow after all bands, and each points back at its own band's FIR curve: keys
    // 4, 8 and 12.
    EXPECT_EQ(FormulaOf(Find<XF_TWnd>(chain.root.get(), "LINE HF FIR TWND")), "#4");
    EXPECT_EQ(FormulaOf(Find<XF_TWnd>(chain.root.get(), "LINE MF FIR TWND")), "#8");
    EXPECT_EQ(FormulaOf(Find<XF_TWnd>(chain.root.get(), "LINE LF FIR TWND")), "#12");
    EXPECT_EQ(Find<XF_TWnd>(chain.root.get(), "LINE LF FIR TWND")->description, "[1:lfx] LINE LF FIR TWND");
    EXPECT_EQ(FormulaOf(Find(chain.root.get(), "MF 1m Processed Response")), "1*#5:2");
    EXPECT_TRUE(Find(chain.root.get(), "LINE SEC1 TARGET"));
    EXPECT_TRUE(Find(chain.root.get(), "LINE SEC2 TARGET"));
}

TEST(ColumnChain, CompactLinesKeepOneCrossoverPerBandAndTheirOwnWindowKeys)
{
    struct Case {
        const char* description;
        int lf;
        const char* hfSteering;
        const char* lfSteering;
        const char* hfWindow;
        const char* lfWindow;
        const char* lowTarget;
    };
    // In all three cases the high band starts at output 3: two low drivers with one output each,
    // or one low driver that takes a pair.
    for (const Case& c : {Case{"DTHPONESPK", 2, "[1:3]", "[1:2]", "#3", "#6", "DTHP SEC1 TARGET"},
             Case{"DTSTDONESPK", 2, "[1:3]", "[1:2]", "#4", "#12", "DTSTD SEC1 TARGET"},
             Case{"LINEONESPK", 1, "[1:3]", "[1:1][1:2]", "#4", "#12", "LINE SEC2 TARGET"}}) {
        SCOPED_TRACE(c.description);
        Chain chain(Kit(c.description, 2, 0, c.lf), ColumnOf(kitName, 1));
        ASSERT_TRUE(chain.root);
        const bool compact = std::string(c.description) != "LINEONESPK";
        EXPECT_EQ(Find(chain.root.get(), "XOVER2") != nullptr, !compact);
        EXPECT_EQ(KitMember<XF_Filter>(chain.Speaker(1, 1), 3)->description.substr(0, 5), c.hfSteering);
        // This is null for the line with a single low driver, so it is dereferenced only where lf
        // is 2.
        auto* lfSteering = Find<XF_Filter>(chain.root.get(), " LF2 {steering}");
        if (c.lf == 2)
            EXPECT_EQ(lfSteering->description.substr(0, lfSteering->description.find(' ')), c.lfSteering);
        else
            EXPECT_EQ(Find<XF_Filter>(chain.root.get(), " LF1 {steering}")->description.substr(0, 10), c.lfSteering);
        EXPECT_EQ(FormulaOf(Find<XF_TWnd>(chain.root.get(), " HF FIR TWND")), c.hfWindow);
        EXPECT_EQ(FormulaOf(Find<XF_TWnd>(chain.root.get(), " LF FIR TWND")), c.lfWindow);
        EXPECT_TRUE(Find(chain.root.get(), c.lowTarget));
        EXPECT_FALSE(Find(chain.root.get(), " MF"));
    }
}

TEST(ColumnChain, DriversArePlacedAlongTheColumnAroundItsCentre)
{
    struct Case {
        std::vector<double> heights;
        std::vector<double> offsets;
    };
    // The root sits midway between the first and last speaker and each driver is offset from
    // there. Heights 2.0, 1.5 and 1.0 have their centre at 1.5, which gives 0.5, 0 and -0.5.
    // Listing them from the bottom up only reverses the offsets.
    for (const Case& c : {Case{{2.0, 1.5, 1.0}, {0.5, 0.0, -0.5}}, Case{{1.0, 1.5, 2.0}, {-0.5, 0.0, 0.5}},
             Case{{3.0}, {0.0}}}) {
        std::vector<SpeakerSpec> speakers;
        for (double z : c.heights)
            speakers.push_back(KitSpeaker(kitName, XFGL::vector(2.0, 0.0, z)));
        Chain chain(Kit("LINEONESPK", 1, 0, 0), speakers);
        ASSERT_TRUE(chain.root);
        EXPECT_EQ(chain.root->loc, XFGL::vector(2.0, 0.0, (c.heights.front() + c.heights.back()) / 2.0));
        for (std::size_t h = 0; h < c.heights.size(); ++h) {
            XF_Group* driver = KitMember<XF_Group>(chain.Speaker(1, static_cast<int>(h + 1)), 1);
            EXPECT_EQ(driver->loc, XFGL::vector(0.0, 0.0, c.offsets[h]));
            // The speaker groups themselves stay where they are made.
            EXPECT_EQ(chain.Speaker(1, static_cast<int>(h + 1))->loc, XFGL::vector());
        }
    }
}

TEST(ColumnChain, AMissingTemplateBuildsNothing)
{
    // Each name is taken out of an otherwise complete kit with all three bands. A template missing
    // late in the build must also lead to no chain and to emptied maps, never to a partial tree.
    for (const char* missing : {"LINE HF", "LINE HF2", "LINE HF1 {steering}", "LINE HF XOVER1", "LINE HF XOVER2",
             "LINE HF FIR XF", "LINE HF FIR TWND", "LINE MF1 GROUP", "LINE MF FIR XF", "LINE LF", "LINE LF FIR TWND",
             "LINE SEC0 TARGET", "LINE SEC1 TARGET", "LINE SEC2 TARGET"}) {
        SCOPED_TRACE(missing);
        SteeredKit kit = Kit("LINEONESPK", 2, 1, 1);
        kit.missing = {missing};
        Chain chain(kit, ColumnOf(kitName, 2));
        EXPECT_FALSE(chain.root);
        EXPECT_TRUE(chain.object.m_TemplateRegistry.empty());
        EXPECT_TRUE(chain.object.m_ModelMap.empty());
    }
}

TEST(ColumnChain, UnsuitableInputAndCancellationBuildNothing)
{
    CGLObject object;
    object.m_ProductModels[kitName] = Kit("LINEONESPK", 2, 0, 0).Build();
    object.m_ProductModels["Box"] = std::unique_ptr<XF_Group>(SourceGroup("Plain box"));
    auto* lone = new XferFxnDisplay;
    lone->description = "LINEONESPK";
    object.m_ProductModels["Lone"].reset(lone);
    EXPECT_FALSE(object.BuildSteeredColumnChain({}, nullptr));
    // These fail for different reasons: no such product, a group whose description names no known
    // line, and a right description on a curve that is no group.
    for (const char* product : {"Absent", "Box", "Lone"})
        EXPECT_FALSE(object.BuildSteeredColumnChain(ColumnOf(product, 2), nullptr)) << product;

    // Cancelled at every question in turn, until the chain runs through.
    int questions = 1;
    for (;; ++questions) {
        // The tracker cancels at the given question. Once that number exceeds the questions a full
        // build asks, the build completes and the loop ends. The same object serves each round, so
        // a cancelled build must leave the kit usable.
        CancelOnQuestion tracker(questions);
        std::unique_ptr<XF_Group> root = object.BuildSteeredColumnChain(ColumnOf(kitName, 2), &tracker);
        if (root)
            break;
        // Shows that the build got as far as the cancelling question, so the empty result was not
        // caused by an earlier failure.
        EXPECT_GE(tracker.asked, questions);
        // Keeps the loop from running forever if the build never succeeds.
        ASSERT_LT(questions, 1000);
    }
    // The build has to ask often enough while it works, not just once at the start.
    EXPECT_GT(questions, 10);
}
