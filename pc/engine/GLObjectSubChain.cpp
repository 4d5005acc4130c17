// A single-unit array modelled from its subwoofer product's kit of templates:
// a band group with a group per column and per speaker, each speaker's drivers
// and steering filters, and the array's input bound, crossovers, FIR curve, time
// window, target and response curves. It is built whole or not at all.

#include "engine/GLObject.h"

#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/Sub.h"
#include "engine/TaskTracker.h"
#include "engine/TemplateChains.h"
#include "engine/TimeWindow.h"

#include <array>
#include <memory>

namespace {

using template_chains::Contains;


constexpr const char* bandTemplate = "SUB VLF";
// Groups must match these names exactly: "SUB VLF" is also the start of longer names, which a
// search within the text would accept.
constexpr std::array<const char*, 3> groupTemplates = {bandTemplate, "VLF1", "VLF2"};
constexpr const char* inputBoundTemplate = "SUB VLF INPUT BOUND";
constexpr const char* firstCrossoverTemplate = "SUB VLF XOVER 1";
constexpr const char* secondCrossoverTemplate = "SUB VLF XOVER 2";
constexpr std::array<const char*, 5> filterTemplates
    = {"SUB VLF1 {steering}", "SUB VLF2 {steering}", firstCrossoverTemplate, secondCrossoverTemplate, inputBoundTemplate};
constexpr const char* windowTemplate = "SUB LF FIR TWND";
constexpr const char* firTemplate = "SUB VLF FIR XF";
constexpr const char* targetTemplate = "SUB SEC0 TARGET";
constexpr const char* editTemplate = "Edit Me VLF Band";
constexpr std::array<const char*, 3> otherTemplates = {firTemplate, targetTemplate, editTemplate};
constexpr std::array<const char*, 5> responseTemplates = {"VLF 1 meter response", "VLF 1m Processed Response",
    "VLF Processed SPL", "VLF Max SPL", "VLF Max SPL Gain"};
constexpr const char* bandGroupText = "SUB VLF GROUP";
// Counting from 1 in the order Build clones into the array, the band is 1, the input bound 2, the
// crossovers 3 and 4 and the FIR curve 5. Both formulas depend on that order.
constexpr const char* bandGroupFormula = "#2*#3*#4";
constexpr const char* windowFormula = "#5";
// Bounded by the kit: AddSpeaker needs a driver template and a steering template for each output,
// and names exist for 1 and 2.
constexpr int outputsPerSpeaker = 2;

// Registers each curve of the kit under the template names it answers to; false
// when cancelled.
bool RegisterSubTemplates(CGLObject& object, const XF_Model& kit, TaskTracker& tracker)
{
    XF_Model::CurveStack stack;
    int key = 0;
    for (;;) {
        if (tracker.isCancelled())
            return false;
        // What is registered are raw pointers into the kit, which m_ProductModels owns, so they
        // must be forgotten when the chain is done.
        XferFxnDisplay* curve = kit.NextCurveDeep(stack, &key, XF_Model::anyCurve);
        if (!curve)
            return true;
        const std::string& d = curve->description;
        if (dynamic_cast<XF_Group*>(curve)) {
            for (const char* name : groupTemplates) {
                if (d == name)
                    object.RegisterTemplate(name, curve);
            }
        } else if (dynamic_cast<XF_Filter*>(curve)) {
            for (const char* name : filterTemplates) {
                if (Contains(d, name))
                    object.RegisterTemplate(name, curve);
            }
        } else if (dynamic_cast<XF_TWnd*>(curve)) {
            if (Contains(d, windowTemplate))
                object.RegisterTemplate(windowTemplate, curve);
        } else {
            for (const char* name : otherTemplates) {
                if (Contains(d, name)) {
                    object.RegisterTemplate(name, curve);
                    // At most one of these names is taken, the first that fits; the response names
                    // below are still tried.
                    break;
                }
            }
            for (const char* name : responseTemplates) {
                // A curve may answer to several names here: "VLF Max SPL Gain" also contains "VLF
                // Max SPL" and is registered under both.
                if (Contains(d, name))
                    object.RegisterTemplate(name, curve);
            }
        }
    }
}

class SubChain
{
public:
    // Keeps references, so the object, the array, the tracker and the sub must outlive it. The
    // templates have to be registered before Build, which can leave a partly filled sub when it
    // fails.
    SubChain(CGLObject& object, const ArraySpec& array, TaskTracker& tracker, XF_Sub& sub)
        : m_Object(object)
        , m_Array(array)
        , m_Tracker(tracker)
        , m_Sub(sub)
    {
    }

    bool Build();

private:
    // Null means that the curve could not be made, and the callers then give up the whole chain.
    XferFxnDisplay* Clone(const std::string& name, XF_Group* parent, const std::string& prefix = std::string(),
        const std::string& tag = std::string(), bool full = true, bool muted = false)
    {
        return m_Object.CreateFromTemplate(TemplateCloneRequest{name, parent, {}, tag, prefix, full, muted});
    }
    // The tags of every sounding speaker of every column for the block.
    std::string BandList(const std::string& block) const;
    bool AddSpeaker(XF_Group& column, const ColumnSpec& spec, int k);
    bool FinalPass();

    CGLObject& m_Object;
    const ArraySpec& m_Array;
    TaskTracker& m_Tracker;
    XF_Sub& m_Sub;
};

std::string SubAddress(const ColumnSpec& column, int k)
{
    return column.idText + "-" + IntToString(k);
}

std::string SubChain::BandList(const std::string& block) const
{
    std::string list;
    for (const ColumnSpec& column : m_Array.columns) {
        for (std::size_t k = 0; k < column.speakers.size(); ++k) {
            // A muted speaker adds no tag but keeps its number: with idText "A" and the second of
            // three muted, the addresses are "A-1" and "A-3".
            if (!column.speakers[k].muted)
                list += template_chains::Tag(SubAddress(column, static_cast<int>(k + 1)), block);
        }
    }
    return list;
}

bool SubChain::AddSpeaker(XF_Group& column, const ColumnSpec& spec, int k)
{
    const SpeakerSpec& speaker = spec.speakers[k - 1];
    auto* group = new XF_Group;
    group->SetOrientation(speaker.orientation);
    group->SetPosition(speaker.position);
    group->description = "Speaker" + IntToString(k);
    // Added while empty, so the column's model holds the group before Clone fills it, and a failed
    // clone leaves nothing to free here.
    column.m_pThisModel->AddCurve(group);
    std::vector<int> sounding;
    for (int i = 1; i <= outputsPerSpeaker; ++i) {
        if (!speaker.mutedOutputs.count(i))
            sounding.push_back(i);
    }
    const int m = static_cast<int>(sounding.size());
    for (int j = 1; j <= m; ++j) {
        // Drivers take the first m keys and the two steering filters follow, so output i's filter
        // has key m + i. With both outputs sounding, m is 2 and the drivers refer to #3 and #4.
        // With output 1 muted, m is 1 and the one driver, cloned from "VLF1", refers to #3, the
        // filter of output 2.
        if (!Clone("VLF" + IntToString(j), group, {}, "#" + IntToString(sounding[j - 1] + m)))
            return false;
    }
    for (int i = 1; i <= outputsPerSpeaker; ++i) {
        const std::string prefix = template_chains::Tag(SubAddress(spec, k), IntToString(i));
        // Filters are made for muted outputs too, flagged as muted; leaving one out would shift
        // the keys counted on above.
        if (!Clone("SUB VLF" + IntToString(i) + " {steering}", group, prefix, {}, true, speaker.mutedOutputs.count(i) != 0))
            return false;
    }
    return true;
}

bool SubChain::Build()
{
    auto* band = dynamic_cast<XF_Group*>(Clone(bandTemplate, &m_Sub, {}, {}, false));
    if (!band)
        return false;
    for (std::size_t c = 0; c < m_Array.columns.size(); ++c) {
        const ColumnSpec& spec = m_Array.columns[c];
        auto* column = new XF_Group;
        column->SetOrientation(spec.orientation);
        column->SetPosition(spec.position);
        column->description = "Column " + IntToString(static_cast<int>(c + 1));
        band->m_pThisModel->AddCurve(column);
        for (std::size_t k = 1; k <= spec.speakers.size(); ++k) {
            if (m_Tracker.isCancelled())
                return false;
            // A muted speaker gets no group, though the count k still goes past it, which keeps
            // the addresses in step with BandList.
            if (!spec.speakers[k - 1].muted && !AddSpeaker(*column, spec, static_cast<int>(k)))
                return false;
        }
    }
    if (!Clone(inputBoundTemplate, &m_Sub, BandList("vfx")) || !Clone(firstCrossoverTemplate, &m_Sub, BandList("vfx1"))
        || !Clone(secondCrossoverTemplate, &m_Sub, BandList("vfx2")) || !Clone(firTemplate, &m_Sub))
        return false;
    // Tagged like the column chain's windows, so that its settings reach the
    // processor blocks of every speaker.
    if (!Clone(windowTemplate, &m_Sub, BandList("lfx")) || !Clone(targetTemplate, &m_Sub))
        return false;
    for (const char* name : responseTemplates) {
        if (!Clone(name, &m_Sub))
            return false;
    }
    if (!Clone(editTemplate, &m_Sub) || m_Tracker.isCancelled())
        return false;
    m_Tracker.progress(template_chains::FinalShare);
    // Formulas come last because they name curves by key, and the keys exist only once the curves
    // do.
    return FinalPass();
}

bool SubChain::FinalPass()
{
    // Curves that are neither windows nor groups get an empty text. The band group gets the
    // product of the input bound and the two crossovers, and other groups a reference worked out
    // from their description.
    return template_chains::SetFormulas(m_Sub, [](const XferFxnDisplay& curve) {
        if (dynamic_cast<const XF_TWnd*>(&curve))
            return std::string(Contains(curve.description, windowTemplate) ? windowFormula : "");
        if (!dynamic_cast<const XF_Group*>(&curve))
            return std::string();
        return curve.description == bandGroupText ? std::string(bandGroupFormula)
                                                  : template_chains::SteeringReference(curve.description);
    });
}

}

std::unique_ptr<XF_Sub> CGLObject::BuildSubwooferChain(const ArraySpec& array, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (array.columns.empty() || array.columns.front().speakers.empty() || tracker.isCancelled())
        return nullptr;
    const std::string& name = array.columns.front().speakers.front().product;
    if (!HasSteeringData(name, true))
        return nullptr;
    // HasSteeringData has just found the product, so the iterator can be followed without a test.
    const auto product = m_ProductModels.find(name);
    ForgetTemplates();
    auto* kit = dynamic_cast<XF_Group*>(product->second.get());
    if (!kit || !kit->m_pThisModel)
        return nullptr;
    if (!RegisterSubTemplates(*this, *kit->m_pThisModel, tracker)) {
        ForgetTemplates();
        return nullptr;
    }
    tracker.progress(template_chains::RegisteredShare);
    auto sub = std::make_unique<XF_Sub>();
    sub->SetPosition(array.position);
    SubChain chain(*this, array, tracker, *sub);
    const bool built = chain.Build();
    // Forgotten before the result is looked at, so that success and failure alike leave no
    // pointers into the kit behind.
    ForgetTemplates();
    if (!built)
        return nullptr;
    sub->m_pThisModel->UpdateAllViews(XF_Model::hintCurveAdded);
    sub->m_pThisModel->UpdateAllViews(XF_Model::hintModelReplaced);
    sub->ClearCache(0);
    tracker.progress(1.0f);
    return sub;
}
