// A steered column modelled from its product's kit of templates: one band group
// per band with a group per speaker, the speakers' drivers and steering filters,
// the band's crossovers, FIR and time-window curves, the section targets and the
// response curves. Any template the column needs that the kit lacks ends the
// build with nothing left behind: a missing curve would shift every key after it
// and leave the formulas naming the wrong curves.

#include "engine/GLObject.h"

#include "engine/Balloon.h"
#include "engine/EngineText.h"
#include "engine/Filter.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/TaskTracker.h"
#include "engine/TemplateChains.h"
#include "engine/TimeWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using template_chains::Contains;

// Ends of the bands' progress ranges: HF runs from 0 to 0.6, MF to 0.8 and LF to 0.9. A band the
// kit lacks just leaves its range out.
constexpr float hfEnd = 0.6f;
constexpr float mfEnd = 0.8f;
constexpr float lfEnd = 0.9f;

constexpr const char* steeringSuffix = " {steering}";
constexpr const char* columnText = "Column1";
constexpr const char* speakerText = "Speaker";
constexpr const char* hfProcessedText = "HF 1m Processed Response";
constexpr const char* mfProcessedText = "MF 1m Processed Response";
// How many response curves of each band the column takes.
constexpr std::size_t responsesPerBand = 5;

// Outputs are counted from 1 across the whole speaker, not within a band; Build works out where
// each band starts.
bool IsOff(const SpeakerSpec& speaker, int output)
{
    return speaker.mutedOutputs.count(output) != 0;
}

// One band of the column: which of a speaker's drivers sound, and the template,
// tag and mute of each driver and steering filter.
struct Band {
    // Part of the template names, as in " HF1 {steering}", so it has to match the kit's spelling.
    std::string name;
    int count = 0;
    TaskTracker* tracker = nullptr;
    // The driver indices (0 based) whose outputs are on.
    std::function<std::vector<int>(const SpeakerSpec&)> sounding;
    // Takes a 1 based index, whereas sounding answers 0 based ones; BuildBand adds the 1 between
    // them.
    std::function<std::string(int)> driverTemplate;
    // The steering filter of index (1 based) of speaker v: its prefix and mute.
    std::function<std::string(int v, int index)> steeringPrefix;
    std::function<bool(const SpeakerSpec&, int index)> steeringMuted;
    // Empty for a band without averages.
    std::function<std::string(int v)> cellAverageText;
    std::string speakersAverageText;
};

// Fills one root group and is meant for a single run, since PlaceDrivers appends to m_Offsets. It
// keeps references to the speakers, the catalogue, the tracker and the root, so these must outlive
// it. The order in which curves are added is part of the result, because formulas name curves by
// key.
class ColumnChain
{
public:
    ColumnChain(CGLObject& object, const std::vector<SpeakerSpec>& speakers, const TemplateCatalogue& catalogue,
        TaskTracker& tracker, XF_Group& root)
        : m_Object(object)
        , m_Speakers(speakers)
        , m_Catalogue(catalogue)
        , m_Tracker(tracker)
        , m_Root(root)
        , m_Prefix(catalogue.prefix)
    {
    }

    // False on a cancel or a missing template. The root is then partly filled and the caller has
    // to discard it.
    bool Build(bool compactLine);

private:
    // Puts the kit's prefix before the name, so names are passed with their leading space. Mind
    // the order: the prefix comes before the offset and the tag here, but after them in the
    // request.
    XferFxnDisplay* Clone(const std::string& name, XF_Group* parent, const std::string& prefix = std::string(),
        const XFGL::vector& offset = XFGL::vector(), const std::string& tag = std::string(), bool full = true,
        bool muted = false)
    {
        return m_Object.CreateFromTemplate(TemplateCloneRequest{m_Prefix + name, parent, offset, tag, prefix, full, muted});
    }
    // For names from the catalogue, which are used as they stand, without m_Prefix being added.
    XferFxnDisplay* CloneNamed(const std::string& fullName)
    {
        return m_Object.CreateFromTemplate(TemplateCloneRequest{fullName, &m_Root, {}, {}, {}, true, false});
    }
    // The concatenated tags of every sounding speaker for the block.
    std::string BandList(const std::string& block) const;
    void PlaceDrivers();
    // The band group and its speakers; the band group's key in the root.
    int BuildBand(const Band& band);
    // The first crossover, the second unless the first names a compact line,
    // and the FIR curve, each tagged with its band list.
    bool AddCrossovers(const std::string& band, const std::string& block);
    bool AddResponses(const std::vector<std::string>& names, const char* processed, const std::string& reference);
    bool FinalPass();

    CGLObject& m_Object;
    const std::vector<SpeakerSpec>& m_Speakers;
    const TemplateCatalogue& m_Catalogue;
    TaskTracker& m_Tracker;
    XF_Group& m_Root;
    const std::string m_Prefix;
    // One entry per speaker, muted ones included, so that speaker v finds its offset at v - 1.
    std::vector<XFGL::vector> m_Offsets;
};

// Muted speakers are left out but the others keep their numbers: of three speakers with the second
// muted, the list holds the tags of 1 and 3. With all of them muted it is empty.
std::string ColumnChain::BandList(const std::string& block) const
{
    std::string list;
    for (std::size_t v = 0; v < m_Speakers.size(); ++v) {
        if (!m_Speakers[v].muted)
            list += template_chains::Tag(IntToString(static_cast<int>(v + 1)), block);
    }
    return list;
}

// Puts the root midway between the first and last speaker and gives each speaker an offset along z
// from that centre. Example: speakers at z = 2, 1 and 0 give a length of 2, distances of 0, 1 and
// 2 from the first, and offsets of 1, 0 and -1.
void ColumnChain::PlaceDrivers()
{
    const XFGL::vector first = m_Speakers.front().position;
    const XFGL::vector last = m_Speakers.back().position;
    m_Root.SetPosition((first + last) / 2.0);
    const XFGL::vector d = first - last;
    const double length = d.Length();
    const double sum = d.x + d.y + d.z;
    // Makes the offsets independent of the listing order: the same speakers listed from z = 0
    // upwards give a sum of -2 and a sign of -1, so the one at z = 2 still gets 1. The test for a
    // zero sum avoids dividing by zero.
    const double sign = m_Speakers.size() >= 2 && sum != 0.0 ? sum / std::fabs(sum) : 1.0;
    for (const SpeakerSpec& speaker : m_Speakers) {
        const double t = (speaker.position - first).Length();
        m_Offsets.push_back(sign * XFGL::vector(0.0, 0.0, length * 0.5 - t));
    }
}

// Returns 0 when a template is missing or the build is cancelled, so 0 must never be used as a key
// in a formula.
int ColumnChain::BuildBand(const Band& band)
{
    auto* bandGroup = dynamic_cast<XF_Group*>(Clone(" " + band.name, &m_Root, {}, {}, {}, false));
    if (!bandGroup)
        return 0;
    auto* column = new XF_Group;
    column->description = columnText;
    // The column has to be the first curve of the band group: the references written below and in
    // Build reach it as "#1".
    bandGroup->m_pThisModel->AddCurve(column);
    std::vector<std::string> speakerAverages;
    const int n = static_cast<int>(m_Speakers.size());
    for (int v = 1; v <= n; ++v) {
        if (m_Tracker.isCancelled())
            return 0;
        const SpeakerSpec& speaker = m_Speakers[v - 1];
        if (speaker.muted)
            continue;
        auto* group = new XF_Group;
        group->description = speakerText + IntToString(v);
        // The group joins the column while still empty, so an early return leaves it in the tree
        // that the caller discards. The key is kept because muted speakers get no group: if
        // speaker 1 is muted, speaker 2 sits under key 1.
        const int speakerKey = column->m_pThisModel->AddCurve(group);
        const std::vector<int> sounding = band.sounding(speaker);
        const int m = static_cast<int>(sounding.size());
        for (int index : sounding) {
            // The tag names the driver's steering filter by the key it will get below. Drivers
            // come first with keys 1 to m, then the filters from m + 1. Example: three HF drivers
            // with the first one off give m = 2; driver 2 is tagged "#4", and the filters take
            // keys 3, 4 and 5, the second of them being 4.
            if (!Clone(band.driverTemplate(index + 1), group, {}, m_Offsets[v - 1], "#" + IntToString(index + 1 + m)))
                return 0;
        }
        // Filters of muted outputs are cloned too, just muted. Skipping one would shift the keys
        // that the driver tags above rely on.
        for (int i = 1; i <= band.count; ++i) {
            const std::string name = " " + band.name + IntToString(i) + steeringSuffix;
            if (!Clone(name, group, band.steeringPrefix(v, i), {}, {}, true, band.steeringMuted(speaker, i)))
                return 0;
        }
        if (band.cellAverageText) {
            std::vector<std::string> drivers;
            // The sounding drivers hold keys 1 to m whatever their own index, so the average
            // counts through those and leaves the filters out.
            for (int q = 1; q <= m; ++q)
                drivers.push_back("#" + IntToString(q));
            auto* average = new XF_Formula;
            average->description = band.cellAverageText(v);
            const int key = group->m_pThisModel->AddCurve(average);
            average->SetFormula(template_chains::CellAverage(drivers));
            // Path from the band group: column, speaker group, average curve. For the second
            // speaker, with three sounding drivers and three filters, it reads "#1:2:7".
            speakerAverages.push_back("#1:" + IntToString(speakerKey) + ":" + IntToString(key));
        }
        band.tracker->progress(static_cast<float>(v) / static_cast<float>(n));
    }
    if (band.cellAverageText) {
        auto* average = new XF_Formula;
        average->description = band.speakersAverageText;
        // Added right after the column, so it becomes curve 2 of the band group, which the ":2" in
        // the references passed to AddResponses stands for.
        bandGroup->m_pThisModel->AddCurve(average);
        average->SetFormula(template_chains::CellAverage(speakerAverages));
    }
    return m_Root.m_pThisModel->GetKey(bandGroup);
}

// Adds the curves in a fixed order behind the band group, and FinalPass depends on it: with two
// crossovers per band the HF group is key 1, its crossovers 2 and 3 and its FIR curve 4, and the
// MF group follows as 5.
bool ColumnChain::AddCrossovers(const std::string& band, const std::string& block)
{
    XferFxnDisplay* first = Clone(" " + band + " XOVER1", &m_Root, BandList(block + "1"));
    if (!first)
        return false;
    if (!template_chains::InCompactLine(first->description) && !Clone(" " + band + " XOVER2", &m_Root, BandList(block + "2")))
        return false;
    return Clone(" " + band + " FIR XF", &m_Root, BandList(block)) != nullptr;
}

bool ColumnChain::AddResponses(
    const std::vector<std::string>& names, const char* processed, const std::string& reference)
{
    // Names beyond the first five are ignored, and a shorter list simply ends the loop sooner.
    for (std::size_t i = 0; i < names.size() && i < responsesPerBand; ++i) {
        XferFxnDisplay* clone = CloneNamed(names[i]);
        if (!clone)
            return false;
        auto* formula = dynamic_cast<XF_Formula*>(clone);
        // Extends the cloned formula instead of replacing it: with the HF reference, whatever it
        // held is followed by "*#1:2". A null processed text switches this off.
        if (processed && formula && Contains(names[i], processed))
            formula->SetFormula(formula->GetFormula() + reference);
    }
    return true;
}

bool ColumnChain::Build(bool compactLine)
{
    const int nHF = m_Catalogue.hfCount;
    const int nMF = m_Catalogue.mfCount;
    const int nLF = m_Catalogue.lfCount;
    PlaceDrivers();

    // The outputs of a speaker: LF first, then MF in pairs, then HF. A band the
    // kit does not have takes no outputs.
    const int mfBands = std::max(nMF, 0);
    const int lfBands = std::max(nLF, 0);
    // The number of outputs before the first HF one. With two LF and one MF driver it is 2 * (1 +
    // 2) = 6, so HF1 is output 7; in a compact line each LF driver counts once, giving 2 + 2 = 4
    // and output 5.
    const int hfBase = compactLine ? lfBands + 2 * mfBands : 2 * (mfBands + lfBands);
    TaskTracker hfTracker(&m_Tracker, 0.0f, hfEnd, std::string());
    Band hf;
    hf.name = "HF";
    hf.count = nHF;
    hf.tracker = &hfTracker;
    hf.sounding = [&](const SpeakerSpec& s) {
        std::vector<int> on;
        for (int j = 0; j < nHF; ++j) {
            if (!IsOff(s, hfBase + j + 1))
                on.push_back(j);
        }
        return on;
    };
    hf.driverTemplate = [](int i) { return " HF" + IntToString(i); };
    hf.steeringPrefix = [&](int v, int i) { return template_chains::Tag(IntToString(v), IntToString(hfBase + i)); };
    hf.steeringMuted = [&](const SpeakerSpec& s, int i) { return IsOff(s, hfBase + i); };
    // These labels count speakers from 0, so speaker 1 gets "HF Cells CAvg 0", unlike the speaker
    // groups, which count from 1.
    hf.cellAverageText = [](int v) { return "HF Cells CAvg " + IntToString(v - 1); };
    hf.speakersAverageText = "HF Spks Cavg";
    if (BuildBand(hf) == 0 || m_Tracker.isCancelled() || !AddCrossovers("HF", "hfx"))
        return false;

    // Kept because the MF group's key is not fixed: it is 5 after two HF crossovers but 4 after
    // one.
    int mfKey = 0;
    if (nMF >= 1) {
        // The first MF output. With two LF drivers it is 5, so MF1 has outputs 5 and 6 and MF2 has
        // 7 and 8.
        const int base = 2 * lfBands + 1;
        TaskTracker mfTracker(&m_Tracker, hfEnd, mfEnd, std::string());
        Band mf;
        mf.name = "MF";
        mf.count = nMF;
        mf.tracker = &mfTracker;
        mf.sounding = [&](const SpeakerSpec& s) {
            std::vector<int> on;
            for (int j = 0; j < nMF; ++j) {
                // An MF driver sounds only with both of its outputs on, which matches
                // steeringMuted below: one muted output mutes the filter.
                if (!IsOff(s, base + 2 * j) && !IsOff(s, base + 2 * j + 1))
                    on.push_back(j);
            }
            return on;
        };
        mf.driverTemplate = [](int i) { return " MF" + IntToString(i) + " GROUP"; };
        mf.steeringPrefix = [&](int v, int i) {
            const int k = base + 2 * (i - 1);
            return template_chains::Tag(IntToString(v), IntToString(k)) + template_chains::Tag(IntToString(v), IntToString(k + 1));
        };
        mf.steeringMuted = [&](const SpeakerSpec& s, int i) {
            const int k = base + 2 * (i - 1);
            return IsOff(s, k) || IsOff(s, k + 1);
        };
        mf.cellAverageText = [](int) { return std::string("MF Cells CAvg"); };
        mf.speakersAverageText = "MF Spks Cavg";
        mfKey = BuildBand(mf);
        if (mfKey == 0 || !AddCrossovers("MF", "mfx"))
            return false;
    }

    if (nLF >= 1) {
        // No average text is set for this band, so BuildBand adds neither the averages per speaker
        // nor the one over the speakers.
        TaskTracker lfTracker(&m_Tracker, mfEnd, lfEnd, std::string());
        Band lf;
        lf.name = "LF";
        lf.count = nLF;
        lf.tracker = &lfTracker;
        lf.sounding = [&](const SpeakerSpec& s) {
            std::vector<int> on;
            for (int j = 0; j < nLF; ++j) {
                if (!IsOff(s, 2 * j + 1) && !IsOff(s, 2 * j + 2))
                    on.push_back(j);
            }
            return on;
        };
        lf.driverTemplate = [](int i) { return " LF" + IntToString(i) + " GROUP"; };
        lf.steeringPrefix = [&](int v, int i) {
            if (compactLine)
                return template_chains::Tag(IntToString(v), IntToString(i));
            // Outside a compact line the second LF driver is tagged with outputs 3 and 4; in a
            // compact line it has the single tag 2.
            return template_chains::Tag(IntToString(v), IntToString(2 * i - 1)) + template_chains::Tag(IntToString(v), IntToString(2 * i));
        };
        lf.steeringMuted = [&](const SpeakerSpec& s, int i) {
            return compactLine ? IsOff(s, i) : IsOff(s, 2 * i - 1) || IsOff(s, 2 * i);
        };
        if (BuildBand(lf) == 0 || !AddCrossovers("LF", "lfx"))
            return false;
    }

    // The windows, targets and responses wait until all bands are in. Placed between the bands,
    // they would move the later groups, crossovers and FIR curves away from the keys that
    // FinalPass names.
    if (!Clone(" HF FIR TWND", &m_Root, BandList("hfx")))
        return false;
    if (nMF >= 1 && !Clone(" MF FIR TWND", &m_Root, BandList("mfx")))
        return false;
    if (nLF >= 1 && !Clone(" LF FIR TWND", &m_Root, BandList("lfx")))
        return false;
    if (!Clone(" SEC0 TARGET", &m_Root) || (nMF >= 1 && !Clone(" SEC1 TARGET", &m_Root)))
        return false;
    // The targets are numbered without a gap, so LF takes SEC2 when there is an MF band and SEC1
    // when there is none.
    if (nLF >= 1 && !Clone(nMF != 0 ? " SEC2 TARGET" : " SEC1 TARGET", &m_Root))
        return false;
    // The processed responses take the band's speaker average along.
    if (!AddResponses(m_Catalogue.hfResponseNames, hfProcessedText, "*#1:2"))
        return false;
    if (nMF >= 1 && !AddResponses(m_Catalogue.mfResponseNames, mfProcessedText, "*#" + IntToString(mfKey) + ":2"))
        return false;
    // LF has no speaker average to multiply by, hence the null text and the empty reference.
    if (nLF >= 1 && !AddResponses(m_Catalogue.lfResponseNames, nullptr, std::string()))
        return false;
    for (const std::string& name : m_Catalogue.editNames) {
        if (!CloneNamed(name))
            return false;
    }
    if (m_Tracker.isCancelled())
        return false;
    m_Tracker.progress(template_chains::FinalShare);
    // Comes last because it goes over the curves the root holds by now; a curve added afterwards
    // would get no formula from it.
    return FinalPass();
}

// Gives the time windows and the groups their formulas by description. The keys are literals that
// follow from the order in Build, so any change to that order has to be carried over to these
// tables.
bool ColumnChain::FinalPass()
{
    const bool highPower = Contains(m_Prefix, "DTHP");
    const std::array<std::pair<std::string, const char*>, 3> bandGroups = {{{m_Prefix + " HF GROUP", "#2*#3*#4"},
        {m_Prefix + " MF GROUP", "#6*#7*#8"}, {m_Prefix + " LF GROUP", "#10*#11*#12"}}};
    // "#4", "#8" and "#12" are the FIR curves when all three bands have two crossovers. "#3" and
    // "#6" are where they fall with one crossover and no MF band: HF group 1, crossover 2, FIR 3,
    // then LF group 4, crossover 5, FIR 6.
    const std::array<std::pair<std::string, const char*>, 3> windows = {{{m_Prefix + " HF FIR TWND", highPower ? "#3" : "#4"},
        {m_Prefix + " MF FIR TWND", highPower ? nullptr : "#8"}, {m_Prefix + " LF FIR TWND", highPower ? "#6" : "#12"}}};
    // A formula naming a curve the column does not hold would answer nothing.
    return template_chains::SetFormulas(m_Root, [&](const XferFxnDisplay& curve) {
        std::string formula;
        if (dynamic_cast<const XF_TWnd*>(&curve)) {
            for (const auto& window : windows) {
                // A null entry means that the window gets no formula. Windows are matched by a
                // contained name, whereas the band groups below need the exact description.
                if (window.second && Contains(curve.description, window.first))
                    formula = window.second;
            }
        } else if (dynamic_cast<const XF_Group*>(&curve)) {
            formula = template_chains::SteeringReference(curve.description);
            for (const auto& group : bandGroups) {
                if (curve.description == group.first)
                    formula = group.second;
            }
        }
        return formula;
    });
}

}

// Returns the finished column, or null when there are no speakers or steering data, a template is
// missing, or the build is cancelled. The first speaker's product supplies the kit for the whole
// column.
std::unique_ptr<XF_Group> CGLObject::BuildSteeredColumnChain(std::vector<SpeakerSpec> speakers, TaskTracker* parent)
{
    TaskTracker tracker(parent, 0.0f, 1.0f, std::string());
    if (speakers.empty() || tracker.isCancelled())
        return nullptr;
    if (!HasSteeringData(speakers.front().product, false))
        return nullptr;
    const auto product = m_ProductModels.find(speakers.front().product);
    // Registered templates are plain pointers to curves of one kit. They are dropped here, on a
    // cancel and after the chain has run, so that no later build can clone from an earlier kit.
    ForgetTemplates();
    auto* kit = dynamic_cast<XF_Group*>(product->second.get());
    if (!kit || !kit->m_pThisModel)
        return nullptr;
    TemplateCatalogue catalogue;
    ClassifyTemplateCurves(kit, catalogue);

    XF_Model::CurveStack stack;
    int key = 0;
    for (;;) {
        if (tracker.isCancelled()) {
            ForgetTemplates();
            return nullptr;
        }
        XferFxnDisplay* curve = kit->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve);
        if (!curve)
            break;
        const std::string& d = curve->description;
        const auto registerContained = [&](const std::vector<std::string>& names) {
            // A contained name is enough here, so one curve may be registered under several names;
            // balloons and groups have to match exactly.
            for (const std::string& name : names) {
                if (Contains(d, name))
                    RegisterTemplate(name, curve);
            }
        };
        if (dynamic_cast<XF_Balloon*>(curve)) {
            // Bounded by both the HF count and the length of the list, as neither is known to
            // cover the other.
            for (int i = 0; i < catalogue.hfCount && i < static_cast<int>(catalogue.balloonNames.size()); ++i) {
                if (d == catalogue.balloonNames[i])
                    RegisterTemplate(d, curve);
            }
        } else if (dynamic_cast<XF_Group*>(curve)) {
            for (const std::string& name : catalogue.groupNames) {
                if (d == name)
                    RegisterTemplate(name, curve);
            }
        } else if (dynamic_cast<XF_Filter*>(curve)) {
            registerContained(catalogue.filterNames);
        } else if (dynamic_cast<XF_TWnd*>(curve)) {
            registerContained(catalogue.timeWindowNames);
        } else {
            // Curves of none of the types above are tested against all six remaining lists,
            // without stopping at the first match.
            for (const auto* names : {&catalogue.firNames, &catalogue.targetNames, &catalogue.editNames,
                     &catalogue.hfResponseNames, &catalogue.mfResponseNames, &catalogue.lfResponseNames})
                registerContained(*names);
        }
    }
    tracker.progress(template_chains::RegisteredShare);

    auto root = std::make_unique<XF_Group>();
    ColumnChain chain(*this, speakers, catalogue, tracker, *root);
    const bool built = chain.Build(template_chains::InCompactLine(product->second->description));
    // Ahead of the test, so that the templates are forgotten after a failed build too. In that
    // case root destroys whatever the chain had added.
    ForgetTemplates();
    if (!built)
        return nullptr;
    root->m_pThisModel->UpdateAllViews(XF_Model::hintCurveAdded);
    root->m_pThisModel->UpdateAllViews(XF_Model::hintModelReplaced);
    root->ClearCache(0);
    tracker.progress(1.0f);
    return root;
}
