// Writes the engine models of the demo products: each a single circular piston,
// whose radius sets how narrow the cabinet beams at high frequencies, and the
// flat processing curve every product model carries. The files are committed
// beside the script that packs the demo products; run this again only to change
// the demo's directivity.
//
//     demomodels OUTPUT_FOLDER

#include "engine/DirSource.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"
#include "engine/XferFxnDisplay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct DemoModel
{
    const char* file;
    const char* description;
    double pistonRadius;
    // The level on axis at 1 m, in dB of the engine's unit pressure: what one
    // cabinet plays at the demo's working level, so that the demo hall lies
    // within the venue's default SPL scale.
    double levelAtOneMetre;
};

// Radii in metres: the line-array cabinet's 12" cone and horn, the subwoofer's
// 18" cone (omnidirectional where it plays), the small Losk's 8", and the 4" cones
// of the column module and of the steerable column.
const DemoModel models[] = {
    {"demo-line-array-standard.pglo", "Demo Line Array 12", 0.15, 116.0},
    {"demo-sub-standard.pglo", "Demo Subwoofer 18", 0.23, 118.0},
    {"demo-losk-standard.pglo", "Demo Losk", 0.10, 110.0},
    {"demo-column-standard.pglo", "Demo Column 4", 0.05, 106.0},
    {"demo-steerable-standard.pglo", "Demo Steerable Column", 0.05, 108.0},
};

bool writeModel(const std::filesystem::path& folder, const DemoModel& model)
{
    CGLObject writer;
    writer.m_pRoot = std::make_unique<XF_Group>();
    writer.m_pRoot->description = model.description;
    auto* piston = new XF_DirSource;
    piston->SourceType = XF_DirSource::sourcePiston;
    piston->r0 = model.pistonRadius;
    const double gain = std::pow(10.0, model.levelAtOneMetre / 20.0);
    piston->Formula = std::to_string(gain);
    piston->m_szEvalFormula = piston->Formula;
    piston->m_XferFxn = XferFxn(gain, 0.0);
    piston->OnGeometryChanged();
    writer.m_pRoot->m_pThisModel->AddCurve(piston);
    XferFxn flat(SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0));
    for (ecomplex& value : flat.m_xValue)
        value = ecomplex(1.0, 0.0);
    auto* processing = new XferFxnDisplay(flat);
    processing->description = CGLObject::ProcessingCurveText;
    writer.m_pRoot->m_pThisModel->AddCurve(processing);
    return writer.Save((folder / model.file).string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demomodels OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const DemoModel& model : models) {
        if (!writeModel(folder, model)) {
            std::fprintf(stderr, "demomodels: cannot write %s\n", (folder / model.file).string().c_str());
            return 1;
        }
    }
    return 0;
}
