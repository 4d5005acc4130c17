/*
 * Checks how CGLObject sorts a product's curves into a TemplateCatalogue, keeps curves by name as
 * templates and clones them into a parent group. CatalogueProduct builds the product that
 * ClassifyTemplateCurves sorts; the clone tests register curves by hand, then call
 * CreateFromTemplate with a request naming template and parent. Registering must come first, since
 * an unknown name yields no clone. The registry points at curves the tests go on owning, while
 * clones go into the parent's model. Classifying refills the catalogue from scratch, but the
 * registry and the model map last in the object from call to call.
 */
#include "TemplateKits.h"

#include "engine/Balloon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kit_fixtures;

namespace {

// Four filters naming HF, two MF and none LF, beside one curve of every other kind.
std::unique_ptr<XF_Group> CatalogueProduct(const std::string& description)
{
    auto product = std::make_unique<XF_Group>();
    product->description = description;
    // Without the marker, find gives npos and substr keeps the whole string: "DTHPONESPK" becomes
    // "DTHP", while "Plain box" stays as it is.
    const std::string p = product->description.substr(0, description.find("ONESPK"));
    XF_Model& model = *product->m_pThisModel;
    for (const char* name : {" HF1 {steering}", " HF2 {steering}", " MF1 {steering}"})
        model.AddCurve(Filter(p + name));
    model.AddCurve(Filter("{crossover HPF>500} " + p + " HF XOVER1"));
    // The second "}" shows that the name is cut after the first one: what remains must still read
    // "MF XOVER1 } tail".
    model.AddCurve(Filter("{crossover} " + p + " MF XOVER1 } tail"));
    model.AddCurve(Filter("  " + p + " HF FILTER  "));
    model.AddCurve(Filter("New filter HF"));
    auto* balloon = new XF_Balloon;
    // Text ahead of the product prefix has to be dropped, so with "DTHP" this balloon is
    // catalogued as "DTHP HF1".
    balloon->description = "Driver " + p + " HF1";
    model.AddCurve(balloon);
    model.AddCurve(SourceGroup(p + " HF"));
    model.AddCurve(SourceGroup(p + " MF-2 GROUP"));
    auto* outer = SourceGroup("Outer " + p + " LF1 GROUP");
    // This group sits one model deeper, so it is found only if the search goes down into the
    // members of a group.
    outer->m_pThisModel->AddCurve(SourceGroup(p + " MF1 GROUP"));
    model.AddCurve(outer);
    auto* window = new XF_TWnd;
    window->description = p + " HF FIR TWND ";
    model.AddCurve(window);
    model.AddCurve(Unity(p + " HF FIR XF TARGET"));
    model.AddCurve(Plain(p + " SEC0 TARGET"));
    model.AddCurve(Unity(p + " MF Max SPL Gain"));
    model.AddCurve(Unity(p + " LF 1 meter response"));
    model.AddCurve(Unity(p + " HF Processed SPL"));
    model.AddCurve(Plain(p + " Edit Me Band"));
    model.AddCurve(Plain("Unrelated"));
    return product;
}

using Names = std::vector<std::string>;

// A full clone, at no offset, without tag or prefix.
TemplateCloneRequest Ask(const char* name, XF_Group* parent)
{
    TemplateCloneRequest request;
    request.name = name;
    request.parent = parent;
    return request;
}

} // namespace

TEST(TemplateCatalogue, CountsBandsFromTheFilterNamesByProductFamily)
{
    struct Case {
        const char* description;
        int hf;
        int mf;
        int lf;
    };
    // The kit is the same for each case and only the prefix differs. The two DT families expect
    // one less than the filters present for HF and MF (4 - 1 = 3, 2 - 1 = 1) and leave LF at 0;
    // the other two expect two less throughout, so LF goes down to 0 - 2 = -2.
    for (const Case& c : {Case{"DTHPONESPK", 3, 1, 0}, Case{"DTSTDONESPK", 3, 1, 0}, Case{"LINEONESPK", 2, 0, -2},
             Case{"Plain box", 2, 0, -2}}) {
        SCOPED_TRACE(c.description);
        CGLObject object;
        TemplateCatalogue catalogue;
        // The stale name must vanish: the kit has one "Edit Me" curve, so a list that was appended
        // to would hold two names.
        catalogue.editNames = {"left over"};
        const auto product = CatalogueProduct(c.description);
        EXPECT_EQ(object.ClassifyTemplateCurves(product.get(), catalogue), 0);
        EXPECT_EQ(catalogue.hfCount, c.hf);
        EXPECT_EQ(catalogue.mfCount, c.mf);
        EXPECT_EQ(catalogue.lfCount, c.lf);
        EXPECT_EQ(catalogue.editNames.size(), 1u);
    }
}

TEST(TemplateCatalogue, SortsTheKitByKindAndTrimsTheNames)
{
    CGLObject object;
    TemplateCatalogue catalogue;
    const auto product = CatalogueProduct("DTHPONESPK");
    object.ClassifyTemplateCurves(product.get(), catalogue);
    EXPECT_EQ(catalogue.prefix, "DTHP");
    // A crossover is named by what follows its first "} "; "New" filters are left out.
    EXPECT_EQ(catalogue.filterNames, (Names{"DTHP HF1 {steering}", "DTHP HF2 {steering}", "DTHP MF1 {steering}",
                                         "DTHP HF XOVER1", "DTHP MF XOVER1 } tail", "DTHP HF FILTER"}));
    EXPECT_EQ(catalogue.balloonNames, Names{"DTHP HF1"});
    // A group with a "-" never names a template; nested groups are found too.
    EXPECT_EQ(catalogue.groupNames, (Names{"DTHP HF", "DTHP LF1 GROUP", "DTHP MF1 GROUP"}));
    EXPECT_EQ(catalogue.timeWindowNames, Names{"DTHP HF FIR TWND"});
    EXPECT_EQ(catalogue.firNames, Names{"DTHP HF FIR XF TARGET"});
    EXPECT_EQ(catalogue.targetNames, Names{"DTHP SEC0 TARGET"});
    EXPECT_EQ(catalogue.hfResponseNames, Names{"DTHP HF Processed SPL"});
    EXPECT_EQ(catalogue.mfResponseNames, Names{"DTHP MF Max SPL Gain"});
    EXPECT_EQ(catalogue.lfResponseNames, Names{"DTHP LF 1 meter response"});
    EXPECT_EQ(catalogue.editNames, Names{"DTHP Edit Me Band"});

    // A curve that is no group has nothing to sort.
    XferFxnDisplay lone;
    // The same catalogue is used again, so the empty filter list below also proves that the names
    // of the kit were cleared.
    lone.description = "XONESPK";
    object.ClassifyTemplateCurves(&lone, catalogue);
    EXPECT_EQ(catalogue.prefix, "X");
    EXPECT_TRUE(catalogue.filterNames.empty());
}

TEST(TemplateRegistry, ANameKeepsItsFirstCurve)
{
    CGLObject object;
    // The registry holds plain pointers. These two owners delete the groups at the end of the
    // test, so ForgetTemplates may drop entries but must not delete curves.
    const std::unique_ptr<XF_Group> first(SourceGroup("first"));
    const std::unique_ptr<XF_Group> second(SourceGroup("second"));
    EXPECT_EQ(object.RegisterTemplate("X", first.get()), 0);
    // A name already taken is no error: the return is 0 again, and only the registry shows that
    // the first curve stayed.
    EXPECT_EQ(object.RegisterTemplate("X", second.get()), 0);
    EXPECT_EQ(object.m_TemplateRegistry.at("X"), first.get());
    object.ForgetTemplates();
    EXPECT_TRUE(object.m_TemplateRegistry.empty());
}

TEST(TemplateClone, SpecialisesEachKindOfClone)
{
    CGLObject object;
    auto group = std::unique_ptr<XF_Group>(SourceGroup("Band", 0.25));
    // Differs from the 22.9 expected of the shallow clone, so the test can tell air that was reset
    // from air that was copied.
    group->m_pThisModel->SetTemperature(30.0);
    group->SetPosition(XFGL::vector(1.0, 0.0, 0.0));
    const auto filter = std::unique_ptr<XF_Filter>(Filter("Steer"));
    object.RegisterTemplate("group", group.get());
    object.RegisterTemplate("filter", filter.get());
    XF_Group parent;

    // The first flag decides whether members are cloned; false gives an empty model with standard
    // air. The last one is what mutes the filter clone further down.
    auto* shallow = dynamic_cast<XF_Group*>(object.CreateFromTemplate(
        {"group", &parent, XFGL::vector(0.0, 0.0, 2.0), "#7", "[1:2]", false, true}));
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(shallow->m_pThisModel->Curves().empty());
    EXPECT_EQ(shallow->m_pThisModel->m_temperature, 22.9);
    EXPECT_EQ(shallow->m_pThisModel->m_pressure, 100124.822);
    // The offset is added to the template's own place: (1, 0, 0) + (0, 0, 2) = (1, 0, 2).
    EXPECT_EQ(shallow->loc, XFGL::vector(1.0, 0.0, 2.0));
    // The tag, and no prefix: a group is no filter.
    EXPECT_EQ(shallow->description, "Band {#7}");
    EXPECT_EQ(shallow->GetFormula(), "1");
    // The template keeps its own members and air.
    EXPECT_EQ(group->m_pThisModel->Curves().size(), 1u);
    EXPECT_EQ(group->m_pThisModel->m_temperature, 30.0);
    EXPECT_EQ(group->m_pThisModel->Owners().front(), group.get());

    auto* full = dynamic_cast<XF_Group*>(object.CreateFromTemplate(Ask("group", &parent)));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->m_pThisModel->Curves().size(), 1u);
    EXPECT_EQ(full->description, "Band");

    auto* plain = dynamic_cast<XF_Filter*>(object.CreateFromTemplate(Ask("filter", &parent)));
    ASSERT_TRUE(plain);
    // A filter's name is prefix, space, description. With an empty prefix the space remains, and
    // the tag "#2" of the muted clone does not show up in its name.
    EXPECT_EQ(plain->description, " Steer");
    EXPECT_FALSE(IsMuted(*plain));
    auto* muted = dynamic_cast<XF_Filter*>(object.CreateFromTemplate({"filter", &parent, {}, "#2", "[1:3][1:4]", true, true}));
    ASSERT_TRUE(muted);
    EXPECT_EQ(muted->description, "[1:3][1:4] Steer");
    EXPECT_TRUE(IsMuted(*muted));
    // The shallow and the full group, the plain and the muted filter make four; the two refused
    // requests below must not add a fifth.
    EXPECT_EQ(parent.m_pThisModel->Curves().size(), 4u);

    EXPECT_EQ(object.CreateFromTemplate(Ask("absent", &parent)), nullptr);
    EXPECT_EQ(object.CreateFromTemplate(Ask("filter", nullptr)), nullptr);
    EXPECT_EQ(parent.m_pThisModel->Curves().size(), 4u);
}

TEST(TemplateClone, ClonesOfASharedModelShareOneModel)
{
    CGLObject object;
    XF_Group product;
    auto* first = SourceGroup("Driver");
    auto* second = new XF_Group;
    second->description = "Driver twin";
    product.m_pThisModel->AddCurve(first);
    product.m_pThisModel->AddCurve(second);
    // A new group comes with a model of its own, which has to be let go before it can share the
    // model of the first.
    second->ReleaseModel();
    second->ShareModel(first->m_pThisModel);
    object.RegisterTemplate("Driver", first);
    object.RegisterTemplate("Driver twin", second);

    XF_Group parent;
    auto* a = dynamic_cast<XF_Group*>(object.CreateFromTemplate(Ask("Driver", &parent)));
    auto* b = dynamic_cast<XF_Group*>(object.CreateFromTemplate(Ask("Driver twin", &parent)));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->m_pThisModel, first->m_pThisModel);
    EXPECT_EQ(a->m_pThisModel, b->m_pThisModel);
    EXPECT_EQ(a->m_pThisModel->Owners(), (std::vector<XF_Group*>{a, b}));
    // The map leads from a template's model to the model of its clone, so a later clone of another
    // owner can join that one instead of copying again.
    EXPECT_EQ(object.m_ModelMap.at(first->m_pThisModel), a->m_pThisModel);

    // A model with one owner stays the clone's own.
    auto lone = std::unique_ptr<XF_Group>(SourceGroup("Lone"));
    object.RegisterTemplate("Lone", lone.get());
    auto* c = dynamic_cast<XF_Group*>(object.CreateFromTemplate(Ask("Lone", &parent)));
    auto* d = dynamic_cast<XF_Group*>(object.CreateFromTemplate(Ask("Lone", &parent)));
    EXPECT_NE(c->m_pThisModel, d->m_pThisModel);
    // Still just the entry for the shared model: a template whose model has one owner leaves no
    // trace here, and cloning it twice gives two separate models.
    EXPECT_EQ(object.m_ModelMap.size(), 1u);
}
