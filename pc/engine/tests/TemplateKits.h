#pragma once

// Steerable products' kits of template curves built in code: band groups with a
// source each, drivers, steering filters, crossovers, FIR curves, time windows,
// section targets, response curves and an editable band curve, named the way
// the chains look them up. The crossovers' equalizers stay out of a build's fit.

#include "DsaFixtures.h"

#include "engine/FilterPEQCtrl.h"
#include "engine/Filter.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/Sub.h"
#include "engine/TaskTracker.h"
#include "engine/TimeWindow.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit_fixtures {

using dsa_fixtures::IsMuted;

// Ones on the default sweep.
inline XferFxnDisplay* Plain(const std::string& description)
{
    XferFxn ones{SweepDef()};
    for (ecomplex& v : ones.m_xValue)
        v = ecomplex(1.0, 0.0);
    auto* curve = new XferFxnDisplay(ones);
    curve->description = description;
    return curve;
}

inline XF_Formula* Unity(const std::string& description)
{
    auto* curve = new XF_Formula;
    curve->description = description;
    curve->SetFormula("1");
    return curve;
}

inline XF_Filter* Filter(const std::string& description, bool crossover = false)
{
    XF_Filter* filter = dsa_fixtures::NamedFilter(description);
    if (crossover) {
        for (CFilterCtrl* control : filter->CtrlList) {
            if (auto* equalizer = dynamic_cast<CFilterPEQCtrl*>(control))
                equalizer->m_bOptimize = false;
        }
    }
    return filter;
}

// A group holding one point source at the height.
inline XF_Group* SourceGroup(const std::string& description, double z = 0.0)
{
    auto* group = new XF_Group;
    group->description = description;
    auto* source = new XF_AcouSource;
    source->SetPosition(XFGL::vector(0.0, 0.0, z));
    group->m_pThisModel->AddCurve(source);
    return group;
}

// Adds the curve unless its description ends in one of the missing names.
inline void AddUnlessMissing(XF_Model& model, XferFxnDisplay* curve, const std::set<std::string>& missing)
{
    const std::string& d = curve->description;
    for (const std::string& name : missing) {
        if (d.size() >= name.size() && d.compare(d.size() - name.size(), name.size(), name) == 0) {
            delete curve;
            return;
        }
    }
    model.AddCurve(curve);
}

// A steered product's kit: description such as "LINEONESPK", the band counts
// its filters give, and the full template names to leave out.
struct SteeredKit {
    std::string description = "LINEONESPK";
    int hf = 2;
    int mf = 0;
    int lf = 0;
    std::set<std::string> missing;

    std::string Prefix() const { return description.substr(0, description.find("ONESPK")); }
    bool Compact() const
    {
        return description.find("DTHP") != std::string::npos || description.find("DTSTD") != std::string::npos;
    }

    std::unique_ptr<XF_Group> Build() const
    {
        auto kit = std::make_unique<XF_Group>();
        kit->description = description;
        XF_Model& model = *kit->m_pThisModel;
        const std::string p = Prefix();
        const auto add = [&](XferFxnDisplay* curve) { AddUnlessMissing(model, curve, missing); };
        const auto band = [&](const std::string& name, int count) {
            auto* group = SourceGroup(p + " " + name);
            group->SetFormula("#2*#3*#4");
            add(group);
            for (int i = 1; i <= count; ++i) {
                const std::string n = std::to_string(i);
                add(SourceGroup(p + " " + name + n + (name == "HF" ? "" : " GROUP"), 0.1 * i));
                add(Filter(p + " " + name + n + " {steering}"));
            }
            add(Filter("{crossover} " + p + " " + name + " XOVER1", true));
            if (!Compact() || name == "MF")
                add(Filter(p + " " + name + " XOVER2"));
            add(Unity(p + " " + name + " FIR XF"));
            auto* window = new XF_TWnd;
            window->description = p + " " + name + " FIR TWND";
            add(window);
            add(Unity(p + " " + name + " 1 meter response"));
            add(Unity(p + " " + name + " 1m Processed Response"));
        };
        band("HF", hf);
        if (mf >= 1)
            band("MF", mf);
        if (lf >= 1)
            band("LF", lf);
        for (const char* target : {" SEC0 TARGET", " SEC1 TARGET", " SEC2 TARGET"})
            add(Plain(p + target));
        add(Plain(p + " Edit Me HF Band"));
        return kit;
    }
};

// The subwoofer kit, without the templates named.
inline std::unique_ptr<XF_Group> SubKit(const std::set<std::string>& missing = {})
{
    auto kit = std::make_unique<XF_Group>();
    kit->description = CGLObject::SubProductText;
    XF_Model& model = *kit->m_pThisModel;
    const auto add = [&](XferFxnDisplay* curve) { AddUnlessMissing(model, curve, missing); };
    auto* band = SourceGroup("SUB VLF");
    band->SetFormula("#2*#3*#4");
    add(band);
    add(SourceGroup("VLF1", 0.0));
    add(SourceGroup("VLF2", 0.5));
    add(Filter("SUB VLF1 {steering}"));
    add(Filter("SUB VLF2 {steering}"));
    add(Filter("SUB VLF INPUT BOUND"));
    add(Filter("{crossover} SUB VLF XOVER 1", true));
    add(Filter("SUB VLF XOVER 2"));
    add(Unity("SUB VLF FIR XF"));
    auto* window = new XF_TWnd;
    window->description = "SUB LF FIR TWND";
    add(window);
    add(Plain("SUB SEC0 TARGET"));
    for (const char* name : {"VLF 1 meter response", "VLF 1m Processed Response", "VLF Processed SPL", "VLF Max SPL",
             "VLF Max SPL Gain"})
        add(Unity(name));
    add(Plain("Edit Me VLF Band"));
    return kit;
}

inline SpeakerSpec KitSpeaker(const std::string& product, const XFGL::vector& position)
{
    SpeakerSpec speaker;
    speaker.product = product;
    speaker.position = position;
    speaker.noProcessing = true;
    return speaker;
}

// Speakers of the product one above the other, the first on top.
inline std::vector<SpeakerSpec> ColumnOf(const std::string& product, int count, double spacing = 0.5)
{
    std::vector<SpeakerSpec> speakers;
    for (int i = 0; i < count; ++i)
        speakers.push_back(KitSpeaker(product, XFGL::vector(0.0, 0.0, -spacing * i)));
    return speakers;
}

template <typename T>
T* KitMember(const XF_Group* group, int key)
{
    return group && group->m_pThisModel ? dynamic_cast<T*>(group->m_pThisModel->GetCurve(key)) : nullptr;
}

}

namespace kit_fixtures {

// The first curve within the group whose description holds the text, or null.
template <typename T = XferFxnDisplay>
T* Find(const XF_Group* group, const std::string& text)
{
    if (!group || !group->m_pThisModel)
        return nullptr;
    XF_Model::CurveStack stack;
    int key = 0;
    while (XferFxnDisplay* curve = group->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
        auto* found = dynamic_cast<T*>(curve);
        if (found && curve->description.find(text) != std::string::npos)
            return found;
    }
    return nullptr;
}

// Says it is cancelled from its nth question on, and counts the questions,
// which the parallel loops' workers ask too.
class CancelOnQuestion : public TaskTracker
{
public:
    explicit CancelOnQuestion(int n)
        : TaskTracker(nullptr, 0.0f, 1.0f, "")
        , at(n)
    {
    }
    bool isCancelled() override { return ++asked >= at; }
    void progress(float, std::string&) override {}

    int at;
    std::atomic<int> asked{0};
};

}
