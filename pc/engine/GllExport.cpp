/*
 * Turns an array's model into a GLL configuration text and writes it to disk. The export first
 * recognises the product line from the curve descriptions, then takes the number of cabinets from
 * the speaker groups. From a fixed table it adds one formula curve per element to the model,
 * recalculates, and finds those curves again by name to sample their responses. The names are
 * therefore the link between building and writing, and both sides get them from the same helper.
 * The added curves stay in the model after the export.
 */
#include "engine/GllExport.h"

#include "engine/EngineFiles.h"
#include "engine/Formula.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char* const speakerMark = "Speaker";
// A speaker group's number follows its eighth character.
constexpr std::size_t speakerNumberAt = 7;
const char* const xglcSuffix = ".xglc";

// In each row the offset is first - 1, so elements number from 1 within their band: QK5 HF runs
// from 31 to 60 with offset 30 and gives HF1 to HF30. A cabinet has 36 elements for QK5, 11 for
// Losk and 18 for Mirt.
const GllElementRow elementTable[] = {
    {"QK5", "DTHP", "HF", 31, 60, 30, "#1:1:1:1:1:", " * #1:1:1:2 * #1:1:1:3"},
    {"QK5", "DTHP", "LF", 7, 12, 6, "#1:1:1:4:1:", " * #1:1:1:5 * #1:1:1:6"},
    {"Losk", "Losk", "HF", 9, 16, 8, "#1:1:1:1:1:", " * #1:1:1:2 * #1:1:1:3"},
    {"Losk", "Losk", "MF", 3, 4, 2, "#1:1:1:5:1:", " * #1:1:1:6 * #1:1:1:7 * #1:1:1:8"},
    {"Losk", "Losk", "LF", 2, 2, 1, "#1:1:1:9:1:", " * #1:1:1:10 * #1:1:1:11 * #1:1:1:12"},
    {"Mirt", "Mirt", "HF", 15, 28, 14, "#1:1:1:1:1:", " * #1:1:1:2 * #1:1:1:3"},
    {"Mirt", "Mirt", "MF", 4, 6, 3, "#1:1:1:5:1:", " * #1:1:1:6 * #1:1:1:7 * #1:1:1:8"},
    {"Mirt", "Mirt", "LF", 2, 2, 1, "#1:1:1:9:1:", " * #1:1:1:10 * #1:1:1:11 * #1:1:1:12"},
};

// The marks that name a line, in the order they are asked for.
struct LineMark {
    const char* mark;
    const char* line;
};
// If one description holds several marks, the earlier entry wins. The comparison is
// case-sensitive.
const LineMark lineMarks[] = {{"LOSK", "Losk"}, {"YUB", "Mirt"}, {"DTHP", "QK5"}};

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Cabinet 0 with j = 31 in the QK5 HF row gives "Spk0 DTHP_HF1". Names count cabinets from 0,
// while the formulas count them from 1.
std::string ElementName(int cabinet, const GllElementRow& row, int j)
{
    return "Spk" + std::to_string(cabinet) + " " + row.tag + "_" + row.band + std::to_string(j - row.offset);
}

// The largest number of the groups named "Speaker ...", 0 without any.
int CabinetCount(const XF_Model& model)
{
    int cabinets = 0;
    XF_Model::CurveStack stack;
    for (XferFxnDisplay* curve = model.NextCurveDeep(stack, nullptr, XF_Model::anyCurve); curve;
         curve = model.NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        const std::string& description = curve->description;
        if (!dynamic_cast<const XF_Group*>(curve) || !Contains(description, speakerMark))
            continue;
        // For "Speaker 12" reading starts at the blank, which strtol skips, and gives 12. Text
        // that is no number gives 0.
        const long n = description.size() > speakerNumberAt
            ? std::strtol(description.c_str() + speakerNumberAt, nullptr, 10)
            : 0;
        // The value is limited before the cast, so a huge number cannot overflow the int. Gaps do
        // not matter: groups 1 and 4 alone give 4 cabinets.
        cabinets = std::max(cabinets, static_cast<int>(std::clamp<long>(n, 0, 65535)));
    }
    return cabinets;
}

}

std::vector<GllElementRow> GllElementTable(const std::string& line)
{
    std::vector<GllElementRow> rows;
    for (const GllElementRow& row : elementTable) {
        if (line == row.line)
            rows.push_back(row);
    }
    return rows;
}

// The order is cabinet, then table row, then j. WriteGllConfiguration relies on it when it
// computes a name's index.
std::vector<std::string> GllElementNames(const std::string& line, int cabinets)
{
    std::vector<std::string> names;
    const std::vector<GllElementRow> rows = GllElementTable(line);
    for (int s = 0; s < cabinets; ++s) {
        for (const GllElementRow& row : rows) {
            for (int j = row.first; j <= row.last; ++j)
                names.push_back(ElementName(s, row, j));
        }
    }
    return names;
}

void BuildGllElementCurves(XF_Group& root, const std::string& line, int cabinets)
{
    XF_Model* model = root.m_pThisModel;
    if (!model)
        return;
    const std::vector<GllElementRow> rows = GllElementTable(line);
    for (int s = 0; s < cabinets; ++s) {
        for (const GllElementRow& row : rows) {
            for (int j = row.first; j <= row.last; ++j) {
                auto* curve = new XF_Formula;
                curve->description = ElementName(s, row, j);
                curve->m_pModel = model;
                // The first QK5 HF element of cabinet 0 gets "#1:1:1:1:1:1:31 * #1:1:1:2 *
                // #1:1:1:3".
                curve->SetFormula(row.prefix + std::to_string(s + 1) + ":" + std::to_string(j) + row.suffix);
                // Setting the formula records its inputs' revisions, after which
                // an update that is not forced finds nothing to evaluate.
                curve->Update(true);
                model->AddCurve(curve);
            }
        }
    }
    // The nested model is recalculated once all curves are in, and the group after it, so that the
    // group's revision takes in the new curves.
    model->RecalcAll(false);
    root.Update(false);
}

bool WriteGllConfiguration(XF_Group& root, const std::string& path, const std::string& line)
{
    XF_Model* model = root.m_pThisModel;
    if (!model)
        return false;
    const int cabinets = CabinetCount(*model);
    BuildGllElementCurves(root, line, cabinets);
    const std::vector<std::string> names = GllElementNames(line, cabinets);
    // Every cabinet has the same elements, so the division is exact: 3 QK5 cabinets have 108
    // names, 36 each. The test avoids dividing by zero when there are no speaker groups.
    const int elements = cabinets > 0 ? static_cast<int>(names.size()) / cabinets : 0;
    std::string text = GllConfigurationHeader(cabinets, line);
    const std::string tag = line == "QK5" ? "DTHP" : line;
    for (int s = 0; s < cabinets; ++s) {
        text += GllElementBlock(tag, elements, path);
        for (int k = 0; k < elements; ++k) {
            // With 36 elements, s = 1 and k = 0 reach index 36, "Spk1 DTHP_HF1".
            const std::string& name = names[static_cast<std::size_t>(s * elements + k)];
            double gain = 0.0;
            double delay = 0.0;
            std::string fir;
            XF_Model::CurveStack stack;
            for (XferFxnDisplay* curve = model->NextCurveDeep(stack, nullptr, XF_Model::anyCurve); curve;
                 curve = model->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
                // The type test passes over other curves that happen to bear the name. The walk
                // goes on after a match, so the last formula curve of that name supplies the
                // samples, gain and delay.
                if (curve->description == name && dynamic_cast<XF_Formula*>(curve))
                    fir = GllFirSamples(*curve->GetDisplayResponse(), gain, delay);
            }
            // The part up to the blank is dropped, "Spk0 DTHP_HF1" becoming "DTHP_HF1". The
            // samples had to be made first because the block in front of them states their gain
            // and delay.
            text += GllOverrideFilterBlock(name.substr(name.find(' ') + 1), gain, delay) + fir;
        }
        text += GllExternalFilterBlock();
    }
    return WriteTextFile(path, text, false);
}

bool ExportXglc(CGLObject& object, const std::string& path)
{
    XF_Group* root = object.m_pRoot.get();
    if (!root || !root->m_pThisModel)
        return false;
    std::string line;
    XF_Model::CurveStack stack;
    for (XferFxnDisplay* curve = root->m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve);
         curve && line.empty(); curve = root->m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve)) {
        for (const LineMark& mark : lineMarks) {
            if (Contains(curve->description, mark.mark)) {
                line = mark.line;
                break;
            }
        }
    }
    const std::size_t n = path.size();
    const std::size_t suffix = std::char_traits<char>::length(xglcSuffix);
    // The length is tested before the subtraction, which would wrap around for a path shorter than
    // the suffix. All refusals come before any curve is added to the model.
    if (line.empty() || n < suffix || path.compare(n - suffix, suffix, xglcSuffix) != 0)
        return false;
    return WriteGllConfiguration(*root, path, line);
}
