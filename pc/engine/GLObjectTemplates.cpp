// The kit of template curves a steerable product's engine model carries: sorted
// by kind and name, registered by name, and cloned into the array being built.

#include "engine/GLObject.h"

#include "engine/Balloon.h"
#include "engine/Filter.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/TemplateChains.h"
#include "engine/TimeWindow.h"

#include <boost/algorithm/string/trim.hpp>

#include <array>
#include <locale>
#include <memory>

namespace {

using template_chains::Contains;

constexpr const char* crossoverMark = "{crossover";
constexpr const char* crossoverNameStart = "} ";
constexpr const char* unnamedFilterText = "New";
constexpr const char* firText = "FIR XF";
constexpr const char* targetText = "TARGET";
constexpr const char* editText = "Edit Me";
constexpr const char* excludedGroupText = "-";
constexpr const char* steeringFormula = "1";

using ResponseNames = std::array<const char*, 5>;
constexpr ResponseNames hfResponses = {"HF 1 meter response", "HF 1m Processed Response", "HF Processed SPL",
    "HF Max SPL", "HF Max SPL Gain"};
constexpr ResponseNames mfResponses = {"MF 1 meter response", "MF 1m Processed Response", "MF Processed SPL",
    "MF Max SPL", "MF Max SPL Gain"};
constexpr ResponseNames lfResponses = {"LF 1 meter response", "LF 1m Processed Response", "LF Processed SPL",
    "LF Max SPL", "LF Max SPL Gain"};

bool ContainsAny(const std::string& text, const ResponseNames& names)
{
    for (const char* name : names) {
        if (Contains(text, name))
            return true;
    }
    return false;
}

// The two-curve families count their bands from 1, the others from 2.
int BandCount(int raw, bool twoCurveFamily)
{
    // Five filters give 3 here and 4 in a two-curve family. The lower limit of 0 belongs to the
    // two-curve family alone.
    if (!twoCurveFamily)
        return raw - 2;
    return raw < 1 ? 0 : raw - 1;
}

// A filter described as "{crossover 1} HF 3" gives "HF 3": everything up to and including the
// first "} " is dropped. Without the crossover mark, or without a "} " after all, the description
// comes back whole.
std::string FilterName(const std::string& description)
{
    if (!Contains(description, crossoverMark))
        return description;
    const std::size_t start = description.find(crossoverNameStart);
    return start == std::string::npos ? description : description.substr(start + 2);
}

// Lends a group an empty nested model for as long as it lives, so that a clone
// of the group takes none of its members.
class EmptyModelLoan
{
public:
    // The group must outlive the loan and keep its model pointer untouched meanwhile, since the
    // loan writes the remembered pointer back at the end whatever the group holds by then.
    explicit EmptyModelLoan(XF_Group& group)
        : m_Group(group)
        , m_pOwn(group.m_pThisModel)
        , m_Empty(XF_Model::FactoryTemperature, XF_Model::FactoryHumidity, XF_Model::FactoryPressure,
              SweepDef::GetDefault())
    {
        m_Group.m_pThisModel = &m_Empty;
    }
    // The body runs before the members are destroyed, so the group has its own model back before
    // the empty one goes, also when cloning throws.
    ~EmptyModelLoan() { m_Group.m_pThisModel = m_pOwn; }

    EmptyModelLoan(const EmptyModelLoan&) = delete;
    EmptyModelLoan& operator=(const EmptyModelLoan&) = delete;

private:
    XF_Group& m_Group;
    XF_Model* m_pOwn;
    XF_Model m_Empty;
};

}

// The registry keeps the bare pointer and makes no copy, so the curve has to stay alive until
// ForgetTemplates, because CreateFromTemplate clones from it later.
int CGLObject::RegisterTemplate(const std::string& name, XferFxnDisplay* curve)
{
    m_TemplateRegistry.emplace(name, curve);
    return 0;
}

// Both maps go together: the model map is keyed by the nested models of the registered templates,
// and a leftover key could match an unrelated model created later at the same address.
void CGLObject::ForgetTemplates()
{
    m_TemplateRegistry.clear();
    m_ModelMap.clear();
}

// Gives null, with nothing added, for an unregistered name or a parent without a nested model.
// Otherwise the clone is adjusted while a unique_ptr still holds it, then handed to the parent's
// model, so the returned pointer is for use and not for deletion.
XferFxnDisplay* CGLObject::CreateFromTemplate(TemplateCloneRequest request)
{
    const auto found = m_TemplateRegistry.find(request.name);
    if (found == m_TemplateRegistry.end() || !request.parent || !request.parent->m_pThisModel)
        return nullptr;
    XferFxnDisplay* source = found->second;
    auto* sourceGroup = dynamic_cast<XF_Group*>(source);
    std::unique_ptr<XferFxnDisplay> clone;
    if (request.fullClone || !sourceGroup) {
        clone.reset(source->Clone(nullptr));
    } else {
        // The loan ends with this block, right after the clone is made. The sharing test further
        // down needs the template's own model and its owners back in place.
        const EmptyModelLoan loan(*sourceGroup);
        clone.reset(source->Clone(nullptr));
    }

    if (auto* acoustic = dynamic_cast<XF_AcouSource*>(clone.get())) {
        acoustic->SetPosition(acoustic->loc + request.offset);
        // With the tag "A", a source described as "Top" becomes "Top {A}", and its formula is
        // replaced by the constant one.
        if (!request.steeringTag.empty()) {
            acoustic->description += " {" + request.steeringTag + "}";
            acoustic->SetFormula(steeringFormula);
        }
    }
    auto* filter = dynamic_cast<XF_Filter*>(clone.get());
    // Filters and time windows carry the product prefix in their description: prefix "P" and "HF
    // 1" give "P HF 1". Other clones keep the template's text.
    if (filter || dynamic_cast<XF_TWnd*>(clone.get()))
        clone->description = request.prefix + " " + clone->description;
    if (filter && request.muted)
        filter->SetMute(true);

    XferFxnDisplay* added = clone.release();
    XF_Model* parentModel = request.parent->m_pThisModel;
    parentModel->AddCurve(added);

    auto* addedGroup = dynamic_cast<XF_Group*>(added);
    // Templates that share one nested model must yield clones that share one too. If A and B both
    // hold model M, the clone of A keeps its copy M1 and records M to M1; the clone of B then
    // drops its own copy and joins M1. A template model with a single owner needs no entry.
    if (sourceGroup && addedGroup && sourceGroup->m_pThisModel && sourceGroup->m_pThisModel->Owners().size() > 1) {
        const auto shared = m_ModelMap.find(sourceGroup->m_pThisModel);
        if (shared == m_ModelMap.end()) {
            m_ModelMap.emplace(sourceGroup->m_pThisModel, addedGroup->m_pThisModel);
        } else {
            XF_Model* model = shared->second;
            // ShareModel overwrites the pointer without releasing it, so the clone's own model has
            // to be given up first.
            addedGroup->ReleaseModel();
            addedGroup->ShareModel(model);
            auto* balloon = dynamic_cast<XF_Balloon*>(addedGroup);
            auto* first = dynamic_cast<XF_Balloon*>(model->Owners().front());
            // Balloons on one model also take the axial multiplier of the model's front owner; the
            // test against itself covers the case where this balloon is that owner.
            if (balloon && first && first != balloon)
                balloon->m_xfdAxialMult = first->m_xfdAxialMult;
        }
    }
    parentModel->UpdateAllViews(XF_Model::hintCurveAdded);
    return added;
}

// Works in two passes: the walk sorts the trimmed descriptions by curve type and then by text, and
// the loops after it cut and filter the names, which need the prefix. A null product leaves a
// freshly reset catalogue.
int CGLObject::ClassifyTemplateCurves(XferFxnDisplay* product, TemplateCatalogue& catalogue)
{
    catalogue = TemplateCatalogue();
    if (!product)
        return 0;
    const std::string& description = product->description;
    // Without the marker text, find gives npos and the whole description becomes the prefix.
    const std::string& prefix = catalogue.prefix = description.substr(0, description.find(SteeredProductText));

    std::vector<std::string> balloons;
    std::vector<std::string> groups;
    std::vector<std::string> filters;
    const auto* group = dynamic_cast<const XF_Group*>(product);
    if (group && group->m_pThisModel) {
        XF_Model::CurveStack stack;
        int key = 0;
        while (XferFxnDisplay* curve = group->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
            std::string text = boost::algorithm::trim_copy(curve->description, std::locale());
            // The order of the tests decides: a curve that is both a balloon and a group counts as
            // a balloon, and a text that fits several of the later tests goes to the first. A
            // curve that fits none is left out.
            if (dynamic_cast<XF_Balloon*>(curve))
                balloons.push_back(text);
            else if (dynamic_cast<XF_Group*>(curve))
                groups.push_back(text);
            else if (dynamic_cast<XF_Filter*>(curve))
                filters.push_back(text);
            else if (dynamic_cast<XF_TWnd*>(curve))
                catalogue.timeWindowNames.push_back(text);
            else if (Contains(text, firText))
                catalogue.firNames.push_back(text);
            else if (Contains(text, targetText))
                catalogue.targetNames.push_back(text);
            else if (ContainsAny(text, hfResponses))
                catalogue.hfResponseNames.push_back(text);
            else if (ContainsAny(text, mfResponses))
                catalogue.mfResponseNames.push_back(text);
            else if (ContainsAny(text, lfResponses))
                catalogue.lfResponseNames.push_back(text);
            else if (Contains(text, editText))
                catalogue.editNames.push_back(text);
        }
    }

    const std::string hf = prefix + " HF";
    for (const std::string& balloon : balloons) {
        const std::size_t at = balloon.find(hf);
        // Text before the prefix is cut off: with prefix "P", "old P HF 2" is listed as "P HF 2".
        // Balloons without the HF part are not listed.
        if (at != std::string::npos)
            catalogue.balloonNames.push_back(balloon.substr(at));
    }
    for (const std::string& text : groups) {
        std::size_t at = text.find(hf);
        if (at == std::string::npos)
            at = text.find(prefix + " MF");
        if (at == std::string::npos)
            at = text.find(prefix + " LF");
        // The dash is looked for in the whole text, so one in front of the part that is kept
        // excludes the group as well.
        if (at != std::string::npos && !Contains(text, excludedGroupText))
            catalogue.groupNames.push_back(text.substr(at));
    }
    int high = 0;
    int middle = 0;
    int low = 0;
    for (const std::string& text : filters) {
        if (Contains(text, unnamedFilterText))
            continue;
        const std::string name = FilterName(text);
        catalogue.filterNames.push_back(name);
        // Counting uses the shortened name, so letters inside the crossover braces have no effect:
        // "{crossover HF} MF 2" counts as MF. Each name counts once at most, and one without a
        // band is listed but not counted.
        if (Contains(name, "HF"))
            ++high;
        else if (Contains(name, "MF"))
            ++middle;
        else if (Contains(name, "LF"))
            ++low;
    }
    const bool twoCurves = template_chains::IsTwoCurveProduct(description);
    catalogue.hfCount = BandCount(high, twoCurves);
    catalogue.mfCount = BandCount(middle, twoCurves);
    catalogue.lfCount = BandCount(low, twoCurves);
    return 0;
}
