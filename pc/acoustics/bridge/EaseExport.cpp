// The EASE loudspeaker-file export of a built engine model: a copy of the model in a
// model of its own with fixed air, aimed as one system, its balloon computed and
// written.

#include "acoustics/bridge/EaseExportListeners.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/Dsa.h"
#include "engine/EaseFile.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/SmoothDef.h"

#include <cmath>
#include <memory>

namespace {

const char* const manufacturerText = "ZOK";
constexpr double bandImpedance = 8.0;
constexpr int bandMaxPower = 1;
constexpr double exportTemperature = 22.9;
constexpr double exportHumidity = 50.0;
constexpr double exportPressure = 100124.822;
constexpr double exportStart = 20.0;
constexpr double exportStop = 20000.0;
constexpr double exportPointsPerOctave = 3.0;
constexpr double exportSpacing = 10.0;
constexpr double angleStep = 5.0;
constexpr double microphoneDistance = 20.0;
constexpr double smoothingOctaves = 1.0 / 3.0;
constexpr double balloonOption = 5.0;
constexpr int idleExport = 0;
const char* const writingText = "Writing file...";
const char* const stoppedText = "Ease Export stopped. Please wait...";

void Report(EASEExportListener* listener, double fraction, const char* text)
{
    if (listener)
        listener->progress(fraction, text);
}

// Turns G, the clone's first curve, so that the steerable arrays two levels below it
// face along x on average; without steerable arrays a single inner group is put at
// the origin facing nowhere.
void AimClone(XferFxnDisplay& clone)
{
    auto* root = dynamic_cast<XF_Group*>(&clone);
    auto* g = root ? dynamic_cast<XF_Group*>(root->m_pThisModel->GetCurve(1)) : nullptr;
    if (!g)
        return;
    bool steerable = false;
    XF_Model::CurveStack stack;
    for (XferFxnDisplay* curve = root->m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve); curve;
         curve = root->m_pThisModel->NextCurveDeep(stack, nullptr, XF_Model::anyCurve))
        steerable = steerable || dynamic_cast<XF_Dsa*>(curve);
    const XF_Model::CurveMap& members = g->m_pThisModel->Curves();
    if (steerable) {
        double sum = 0.0;
        int count = 0;
        for (const auto& member : members) {
            const auto* group = dynamic_cast<const XF_Group*>(member.second);
            if (!group)
                continue;
            for (const auto& inner : group->m_pThisModel->Curves())
                if (const auto* array = dynamic_cast<const XF_Dsa*>(inner.second)) {
                    sum += std::atan2(array->aim.y, array->aim.x);
                    ++count;
                }
        }
        // Without arrays two levels down there is no mean to turn by.
        if (count == 0)
            return;
        const double mean = sum / count;
        g->SetOrientation(XFGL::vector(std::cos(mean), -std::sin(mean), 0.0));
        g->SetPosition(XFGL::vector(0.0, 0.0, 0.0));
        return;
    }
    if (members.size() == 1 && members.begin()->first == 1) {
        if (auto* inner = dynamic_cast<XF_Group*>(members.begin()->second)) {
            inner->SetOrientation(XFGL::vector(0.0, 0.0, 0.0));
            inner->SetPosition(XFGL::vector(0.0, 0.0, 0.0));
        }
    }
}

} // namespace

void EASEExportListener::progress(double, std::string) {}

GLMIExportDataListener::GLMIExportDataListener(XF_Model* model, EASEExportListener* exportListener)
    : model(model)
    , exportListener(exportListener)
{
}

void GLMIExportDataListener::progressChanged()
{
    if (!model || !exportListener)
        return;
    double fraction = 0.0;
    std::string text;
    if (model->GetExportProgress(fraction, text) == idleExport) {
        fraction = 0.0;
        text.clear();
    }
    exportListener->progress(fraction, text);
}

bool GLModelInterface::exportEase(std::string name, std::string path, EASEExportListener* listener)
{
    bool selected[EaseBandCount];
    double impedance[EaseBandCount];
    int maxPower[EaseBandCount];
    for (int k = 0; k < EaseBandCount; ++k) {
        selected[k] = true;
        impedance[k] = bandImpedance;
        maxPower[k] = bandMaxPower;
    }
    impl->exportStopRequested = false;
    XF_Model* model = new XF_Model(exportTemperature, exportHumidity, exportPressure, SweepDef::GetDefault());
    {
        const std::lock_guard<std::mutex> lock(impl->exportModelLock);
        impl->exportModel = model;
    }
    GLMIExportDataListener dataListener(model, listener);
    const SweepDef sweep(exportStart, exportStop, exportPointsPerOctave, SweepDef::Logarithmic, exportSpacing);
    model->SetStdSweep(sweep);

    bool written = false;
    // The writer takes an empty path for "nothing to do" and says it succeeded.
    const XF_Group* root = path.empty() ? nullptr : impl->acousticModel.m_pRoot.get();
    if (root) {
        XferFxnDisplay* clone = root->Clone(nullptr);
        AimClone(*clone);
        model->AddCurve(clone);
        model->ClearCaches(0);
        model->RecalcAll(true);
        if (auto* group = dynamic_cast<XF_Group*>(clone))
            group->m_pThisModel->SetViewListener(nullptr);

        ExportCalculation calculation;
        calculation.phiStep = angleStep;
        calculation.thetaStep = angleStep;
        calculation.distance = microphoneDistance;
        calculation.settings.sweep = sweep;
        calculation.settings.smoothing = CSmoothDef(smoothingOctaves);
        calculation.settings.option = balloonOption;
        calculation.listener = &dataListener;
        // A stop that came while the copy was prepared finds no computation to end:
        // the whole balloon would be computed for nothing while the caller waits.
        if (!impl->exportStopRequested)
            model->CalculateExportData(calculation);
        Report(listener, 1.0, writingText);
        if (impl->exportStopRequested) {
            Report(listener, 1.0, stoppedText);
        } else {
            CEaseFile file(model, CEaseFile::Version30);
            file.m_strPath = path;
            // The writer's refusal or a file it could not write is a failed export.
            written = file.Export(name, manufacturerText, selected, impedance, maxPower, CEaseFile::Version30, false)
                      == CEaseFile::written;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(impl->exportModelLock);
        impl->exportModel = nullptr;
        delete model;
    }
    return written;
}

void GLModelInterface::stopEaseExport()
{
    impl->exportStopRequested = true;
    const std::lock_guard<std::mutex> lock(impl->exportModelLock);
    if (impl->exportModel)
        impl->exportModel->StopUpdate();
}
