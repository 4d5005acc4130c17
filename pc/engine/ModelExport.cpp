// The engine document's export data and processor data text.

#include "engine/Filter.h"
#include "engine/FilterControls.h"
#include "engine/TimeWindow.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/XferFxnDisplay.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>

namespace {

constexpr int exportDone = 0;
constexpr int exportAborted = -1;
// Shares the value -1 with exportAborted: from GetExportProgress it means that a calculation is
// running, from the other calls that there was none or that it failed.
constexpr int exportRunning = -1;
constexpr int exportIdle = 0;
constexpr double noProgress = 0.0;

}

std::unique_ptr<CExportData> XF_Model::CopyExportData() const
{
    const std::lock_guard<std::mutex> lock(m_ExportGuard);
    return std::make_unique<CExportData>(*m_pExportData);
}

// The guard covers only the reading of the pointer. The object itself may be deleted as soon as
// another calculation succeeds, so other threads use CopyExportData.
CExportData* XF_Model::GetExportData() const
{
    const std::lock_guard<std::mutex> lock(m_ExportGuard);
    return m_pExportData;
}

// Takes ownership of the new data and points it back at this model; the old object is deleted, so
// pointers from GetExportData end here.
void XF_Model::ReplaceExportData(CExportData* data)
{
    const std::lock_guard<std::mutex> lock(m_ExportGuard);
    delete m_pExportData;
    m_pExportData = data;
    m_pExportData->m_pModel = this;
}

// Calculates into a separate object and swaps it in on success, so the old data stays readable
// meanwhile and survives an abort. A non-null m_pPendingExport marks the calculation as running.
int XF_Model::CalculateExportData(const ExportCalculation& calculation)
{
    auto* pending = new CExportData;
    {
        const std::lock_guard<std::mutex> lock(m_ExportGuard);
        // Test and claim happen under one lock, so two threads cannot both start. A refused call
        // posts no event to the receiver.
        if (m_pPendingExport || m_bClosing) {
            delete pending;
            return exportAborted;
        }
        m_pPendingExport = pending;
        m_CalculatingThread = std::this_thread::get_id();
    }
    pending->SetGeometry(this, calculation.phiStep, calculation.thetaStep, calculation.distance);
    pending->SetDataSettings(calculation.settings);
    pending->SetNoticeReceiver(calculation.receiver);
    // Runs without the guard, which lets GetExportProgress and StopUpdate take it meanwhile. A
    // restart request repeats both balloons from the raw one.
    do {
        pending->ClearMarks();
        pending->ComputeRawBalloon(noProgress, calculation.listener);
        if (!pending->IsCancelled())
            pending->ComputeProcessedBalloon(calculation.listener);
    } while (pending->IsRestartRequested());
    const bool success = !pending->IsCancelled();
    {
        const std::lock_guard<std::mutex> lock(m_ExportGuard);
        if (success) {
            const SweepDef& sweep = pending->m_cDataSweep;
            // The displayed frequency is carried over from the old data before that is deleted,
            // moved onto the new grid and kept in its range: with a sweep from 100 Hz, a snapped
            // value of 50 becomes 100.
            const double f = sweep.SnapFrequency(m_pExportData->m_dFrequency);
            pending->m_dFrequency = std::max(sweep.m_StartF, std::min(f, sweep.m_StopF));
            delete m_pExportData;
            m_pExportData = pending;
        } else {
            delete pending;
        }
        m_pPendingExport = nullptr;
        if (calculation.receiver)
            QCoreApplication::postEvent(calculation.receiver, new ExportDataEvent(success ? 1 : 0, this));
        // Under the guard: a destructor waiting for this may free the model as
        // soon as it has the guard again.
        m_ExportEnded.notify_all();
    }
    return success ? exportDone : exportAborted;
}

int XF_Model::GetExportProgress(double& fraction, std::string& text) const
{
    const std::lock_guard<std::mutex> lock(m_ExportGuard);
    if (!m_pPendingExport) {
        fraction = noProgress;
        text = "No update in progress";
        return exportIdle;
    }
    // With 37 polars planned and 10 slices begun, the fraction is 10 / (18 + 1), about 0.53, and
    // the text reads "Polar #10 of 18". Before the first slice, 1 is shown.
    const int done = std::max(1, m_pPendingExport->SlicesBegun());
    const int planned = m_pPendingExport->PlannedPolarCount();
    fraction = static_cast<double>(done) / (planned / 2 + 1);
    text = m_pPendingExport->IsProcessingBalloon()
        ? std::string("Processing Balloon")
        : "Calculating - Polar #" + std::to_string(done) + " of " + std::to_string((planned - 1) / 2);
    return exportRunning;
}

int XF_Model::StopUpdate()
{
    const std::lock_guard<std::mutex> lock(m_ExportGuard);
    if (!m_pPendingExport)
        return exportAborted;
    // Only asks for the stop; the calculating thread deletes the object later, under the same
    // guard, so the pointer stays valid during this call.
    m_pPendingExport->Abort(false);
    return exportDone;
}

// Every filter chain and time window tagged for a processor brings its settings
// text; at level 0 each text is closed by an end line.
std::string XF_Model::WriteDataText(int level) const
{
    std::string text = level == 0 ? std::string("ZOK_DATA_FILE\n\n") : std::string();
    CurveStack stack;
    for (XferFxnDisplay* curve = NextCurveDeep(stack, nullptr, anyCurve); curve;
         curve = NextCurveDeep(stack, nullptr, anyCurve)) {
        const std::string& description = curve->description;
        if (description.find('[') == std::string::npos || description.find(']') == std::string::npos)
            continue;
        std::string contribution;
        if (const auto* chain = dynamic_cast<const XF_Filter*>(curve))
            contribution = chain->GetSettingsText(level);
        else if (auto* window = dynamic_cast<XF_TWnd*>(curve))
            contribution = window->ExportSettings(level);
        else
            continue;
        // A chain's last processor line has no line end; the next curve's
        // "SPEAKER:" line must not run into it.
        if (level >= CFilterCtrl::exportProcessorLines && !text.empty() && text.back() != '\n'
            && !contribution.empty())
            text += "\r\n";
        text += contribution;
        // The end line follows even when the curve contributed no text.
        if (level == 0)
            text += "END\n\n";
    }
    return text;
}
