/*
 * Builds the curve tree of a single-unit subwoofer design from a kit of template curves and checks
 * its structure. A design made of columns of speakers goes in, and the tests look at keys,
 * descriptions, formulas, positions and mutes of the result. Others take away templates, pass
 * unsuitable designs or cancel midway, and expect no array at all. In the builds checked for it,
 * the template registry is empty again afterwards, whether or not an array came out.
 */
#include "TemplateKits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kit_fixtures;

namespace {

constexpr const char* subName = "Sub";

// Stacks the speakers 0.6 apart upwards from z = 0. Zero speakers gives an empty column, which
// some tests need.
ColumnSpec SubColumn(const std::string& id, int speakers)
{
    ColumnSpec column;
    column.idText = id;
    column.position = XFGL::vector(0.0, 1.0, 0.0);
    for (int k = 0; k < speakers; ++k)
        column.speakers.push_back(KitSpeaker(subName, XFGL::vector(0.0, 0.0, 0.6 * k)));
    return column;
}

ArraySpec SingleUnitDesign(const std::vector<ColumnSpec>& columns)
{
    ArraySpec array;
    array.name = "Subs";
    array.singleUnit = true;
    array.position = XFGL::vector(3.0, 0.0, 0.0);
    array.columns = columns;
    return array;
}

// Runs the whole build in the constructor, so sub is null when the design was refused. Being
// declared last, sub is destroyed before object.
struct SubChain {
    CGLObject object;
    std::unique_ptr<XF_Sub> sub;

    SubChain(const ArraySpec& array, std::unique_ptr<XF_Group> kit = SubKit())
    {
        // The kit must be filed under the name the speakers carry, before the build looks it up.
        object.m_ProductModels[subName] = std::move(kit);
        sub = object.BuildSubwooferChain(array, nullptr);
    }

    // Column and speaker count from 1, and the band group is member 1 of the array. Check sub
    // before calling, since the steps in between are not tested for null.
    XF_Group* Speaker(int column, int k) const
    {
        XF_Group* band = KitMember<XF_Group>(sub.get(), 1);
        return KitMember<XF_Group>(KitMember<XF_Group>(band, column), k);
    }
};

std::string FormulaOf(XferFxnDisplay* curve)
{
    // A null curve and one that is no formula both give the marker text, so a comparison fails
    // instead of crashing.
    auto* formula = dynamic_cast<XF_Formula*>(curve);
    return formula ? formula->GetFormula() : "<none>";
}

} // namespace

TEST(SubChain, EachDriverNamesTheSteeringFilterOfItsOwnOutput)
{
    struct Case {
        std::vector<int> off;
        std::vector<std::string> drivers;
        bool firstMuted;
        bool secondMuted;
    };
    // Drivers come first in a speaker, then both steering filters. With two drivers the filters
    // have keys 3 and 4; with one they move to 2 and 3. If output 1 is off, the remaining driver
    // is still numbered VLF1 but refers to #3, the filter of output 2.
    for (const Case& c : {Case{{}, {"VLF1 {#3}", "VLF2 {#4}"}, false, false}, Case{{2}, {"VLF1 {#2}"}, false, true},
             Case{{1}, {"VLF1 {#3}"}, true, false}, Case{{1, 2}, {}, true, true}}) {
        ArraySpec array = SingleUnitDesign({SubColumn("A", 1)});
        for (int output : c.off)
            array.columns[0].speakers[0].mutedOutputs[output] = 0;
        SubChain chain(array);
        ASSERT_TRUE(chain.sub);
        XF_Group* speaker = chain.Speaker(1, 1);
        ASSERT_TRUE(speaker);
        const int m = static_cast<int>(c.drivers.size());
        for (int j = 0; j < m; ++j) {
            auto* driver = KitMember<XF_Group>(speaker, j + 1);
            ASSERT_TRUE(driver);
            EXPECT_EQ(driver->description, c.drivers[j]);
            // Takes the two characters after the brace, so "VLF1 {#3}" gives "#3".
            EXPECT_EQ(driver->GetFormula(), c.drivers[j].substr(6, 2));
        }
        // Both filters exist even when an output is off: its driver is left out, and its filter
        // stays and is muted.
        auto* first = KitMember<XF_Filter>(speaker, m + 1);
        auto* second = KitMember<XF_Filter>(speaker, m + 2);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->description, "[A-1:1] SUB VLF1 {steering}");
        EXPECT_EQ(second->description, "[A-1:2] SUB VLF2 {steering}");
        EXPECT_EQ(IsMuted(*first), c.firstMuted);
        EXPECT_EQ(IsMuted(*second), c.secondMuted);
    }
}

TEST(SubChain, ArrayWideCurvesCarryTheTagsOfEverySpeakerOfEveryColumn)
{
    // Column C is empty and the third speaker of B is muted, so the tags must list just A-1, A-2,
    // B-1 and B-2.
    ArraySpec array = SingleUnitDesign({SubColumn("A", 2), SubColumn("B", 3), SubColumn("C", 0)});
    array.columns[1].speakers[2].muted = true;
    array.columns[1].speakers[0].orientation = XFGL::vector(0.0, 1.0, 0.0);
    auto kit = SubKit();
    // A group of the kit described as the band group, nested in a driver.
    auto* driver = Find<XF_Group>(kit.get(), "VLF1");
    for (int key = 2; key <= 4; ++key)
        driver->m_pThisModel->AddCurve(Unity("pad"));
    driver->m_pThisModel->AddCurve(SourceGroup("SUB VLF GROUP"));
    SubChain chain(array, std::move(kit));
    ASSERT_TRUE(chain.sub);
    EXPECT_EQ(chain.sub->loc, XFGL::vector(3.0, 0.0, 0.0));

    XF_Group* band = KitMember<XF_Group>(chain.sub.get(), 1);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->description, "SUB VLF");
    // An empty column keeps its group, so the column keys stay in step with the design.
    EXPECT_EQ(band->m_pThisModel->Curves().size(), 3u);
    EXPECT_EQ(KitMember<XF_Group>(band, 3)->description, "Column 3");
    EXPECT_TRUE(KitMember<XF_Group>(band, 3)->m_pThisModel->Curves().empty());
    EXPECT_EQ(KitMember<XF_Group>(band, 2)->loc, XFGL::vector(0.0, 1.0, 0.0));
    // The muted third speaker of B leaves no group.
    EXPECT_EQ(KitMember<XF_Group>(band, 2)->m_pThisModel->Curves().size(), 2u);
    EXPECT_EQ(chain.Speaker(2, 2)->description, "Speaker2");
    // The second speaker of a column stands at 0.6 * 1.
    EXPECT_EQ(chain.Speaker(2, 2)->loc, XFGL::vector(0.0, 0.0, 0.6));
    EXPECT_EQ(chain.Speaker(2, 1)->aim, XFGL::vector(0.0, 1.0, 0.0));

    const XF_Model& model = *chain.sub->m_pThisModel;
    const std::string tags = "[A-1:%][A-2:%][B-1:%][B-2:%]";
    const auto list = [&](const std::string& block) {
        std::string text = tags;
        // Each search starts again at the front and finds the next mark. It ends because no block
        // name contains a percent sign.
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%'))
            text.replace(at, 1, block);
        return text;
    };
    EXPECT_EQ(model.GetCurve(2)->description, list("vfx") + " SUB VLF INPUT BOUND");
    EXPECT_EQ(model.GetCurve(3)->description, list("vfx1") + " {crossover} SUB VLF XOVER 1");
    EXPECT_EQ(model.GetCurve(4)->description, list("vfx2") + " SUB VLF XOVER 2");
    EXPECT_EQ(model.GetCurve(5)->description, "SUB VLF FIR XF");
    EXPECT_EQ(model.GetCurve(6)->description, list("lfx") + " SUB LF FIR TWND");
    EXPECT_EQ(FormulaOf(model.GetCurve(6)), "#5");
    EXPECT_EQ(model.GetCurve(7)->description, "SUB SEC0 TARGET");
    EXPECT_EQ(model.GetCurve(8)->description, "VLF 1 meter response");
    EXPECT_EQ(model.GetCurve(12)->description, "VLF Max SPL Gain");
    EXPECT_EQ(model.GetCurve(13)->description, "Edit Me VLF Band");
    EXPECT_EQ(model.Curves().size(), 13u);
    // In the array's own model, keys 2, 3 and 4 are the input bound and the two crossovers.
    EXPECT_EQ(FormulaOf(Find<XF_Group>(chain.sub.get(), "SUB VLF GROUP")), "#2*#3*#4");
    EXPECT_TRUE(chain.object.m_TemplateRegistry.empty());
}

TEST(SubChain, AnyMissingTemplateOrUnsuitableInputBuildsNothing)
{
    // Takes one template away at a time, so each of these names is shown to be required on its
    // own.
    for (const char* missing : {"SUB VLF", "VLF1", "VLF2", "SUB VLF1 {steering}", "SUB VLF2 {steering}",
             "SUB VLF INPUT BOUND", "SUB VLF XOVER 1", "SUB VLF XOVER 2", "SUB VLF FIR XF", "SUB LF FIR TWND",
             "SUB SEC0 TARGET", "VLF 1 meter response", "VLF 1m Processed Response", "VLF Processed SPL",
             "VLF Max SPL Gain", "Edit Me VLF Band"}) {
        SCOPED_TRACE(missing);
        SubChain chain(SingleUnitDesign({SubColumn("A", 2)}), SubKit({missing}));
        EXPECT_FALSE(chain.sub);
        EXPECT_TRUE(chain.object.m_TemplateRegistry.empty());
    }
    // A speaker whose outputs are all off asks for no driver template.
    ArraySpec silent = SingleUnitDesign({SubColumn("A", 1)});
    // With both outputs off there is no driver to build, and the kit does without the driver
    // templates.
    silent.columns[0].speakers[0].mutedOutputs = {{1, 0}, {2, 0}};
    EXPECT_TRUE(SubChain(silent, SubKit({"VLF1", "VLF2"})).sub);

    auto renamed = SubKit();
    // The kit is recognised by its description, so another text is refused although the templates
    // are complete.
    renamed->description = "SUBONEMDL2";
    EXPECT_FALSE(SubChain(SingleUnitDesign({SubColumn("A", 1)}), std::move(renamed)).sub);
    EXPECT_FALSE(SubChain(SingleUnitDesign({})).sub);
    // An empty first column stops the build, while the empty last column in the test above did
    // not.
    EXPECT_FALSE(SubChain(SingleUnitDesign({SubColumn("A", 0), SubColumn("B", 1)})).sub);
    // Has the right description but is a plain curve and no group. The map entry takes ownership
    // of it.
    auto* lone = new XferFxnDisplay;
    lone->description = CGLObject::SubProductText;
    CGLObject object;
    object.m_ProductModels[subName].reset(lone);
    EXPECT_FALSE(object.BuildSubwooferChain(SingleUnitDesign({SubColumn("A", 1)}), nullptr));

    // Cancels at the first question, then at the second, and so on, until a build gets through.
    // Each earlier round returned no array, so every point of cancelling reached is covered, and
    // the limit of 1000 ends a loop that would not finish.
    int questions = 1;
    for (;; ++questions) {
        CancelOnQuestion tracker(questions);
        // Gives each round a fresh kit; the first one also replaces the lone curve from above.
        object.m_ProductModels[subName] = SubKit();
        if (object.BuildSubwooferChain(SingleUnitDesign({SubColumn("A", 2)}), &tracker))
            break;
        ASSERT_LT(questions, 1000);
    }
    EXPECT_GT(questions, 10);
}
