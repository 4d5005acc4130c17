/*
 * Edits a time-window curve live. Most handlers read the controls into the members with
 * UpdateData(true), then Apply copies the members to the curve, the curve updates, and
 * RecalculateDocument brings the model and its views up to date. Refresh goes the other way, from
 * curve to members to controls. The formula, the description and the online state are not part of
 * Apply; their own handlers hand them to the curve.
 */
#include "engine/dialogs/TimeWndDlg.h"

#include "engine/EngineFiles.h"
#include "engine/Model.h"
#include "engine/TimeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr int shownCharacters = 8;
constexpr double taperStep = 5.0;
constexpr double fullTaper = 100.0;
constexpr double highestSamplingFreq = 192000.0;
constexpr int viewHintParameters = 2;
constexpr int viewHintDescription = 1;

// The position in this list is the type number stored in the curve, so the order must not change;
// Tukey at index 7 has to match tukeyType.
const char* const windowTypeNames[] = {"Flat-top Measurement Window", "Rectangular", "Hann", "Hamming",
    "IIR Estimation", "Blackman", "4th order IIR", "Tukey"};

const char* const previewHelp =
    "This checkbox allows you to see the FIR\nthat will be exported as a TED file.\nSince the ZX7610 only supports max "
    "FIR's\nof 384 pts, for an 8ms window sampled at\n48kHz, the ZX7610 will only accept time\nvalues from 0 ms to "
    "7.979e-03 ms.\nTheoretically, an 8ms window should end\nright at 8ms.  By clicking this checkbox\nyou are ending "
    "the window before 8ms, and\ndirectly seeing the response you will see\non a ZX7610 channel.";

}

CTimeWndDlg::CTimeWndDlg(XF_TWnd& owner)
    : EngineDialog(templateId, nullptr)
    , curve(&owner)
{
    Label(tr("Formula"), 0, 0);
    Make<QLineEdit>(idFormula, 0, 1, 1, 3);
    Label(tr("Description"), 1, 0);
    Make<QLineEdit>(idDescription, 1, 1, 1, 3);
    Label(tr("Window"), 2, 0);
    Make<QComboBox>(idType, 2, 1, 1, 3);
    Label(tr("Width (ms)"), 3, 0);
    Make<QLineEdit>(idWidth, 3, 1);
    Make<SpinButton>(idWidthSpin, 3, 2);
    Label(tr("T0 (ms)"), 4, 0);
    Make<QLineEdit>(idT0, 4, 1);
    Make<SpinButton>(idT0Spin, 4, 2);
    Make<QCheckBox>(idTrackPropT, 4, 3)->setText(tr("Track propagation time"));
    Label(tr("Head taper (%)"), 5, 0);
    Make<QLineEdit>(idHeadTaper, 5, 1);
    Make<SpinButton>(idHeadSpin, 5, 2);
    Label(tr("Tail taper (%)"), 6, 0);
    Make<QLineEdit>(idTailTaper, 6, 1);
    Make<SpinButton>(idTailSpin, 6, 2);
    Label(tr("Sampling rate (Hz)"), 7, 0);
    Make<QLineEdit>(idSamplingFreq, 7, 1);
    Make<QCheckBox>(idCausal, 7, 3)->setText(tr("Causal"));
    Make<QCheckBox>(idPreviewExport, 8, 1)->setText(tr("Preview export"));
    Button(idHelp, tr("?"), 8, 2);
    Make<QCheckBox>(idOnline, 8, 3)->setText(tr("Online"));
    Button(idTedExport, tr("Export TED..."), 9, 1);

    OnSelChange(idType, [this] {
        if (!UpdateData(true))
            return;
        typeIndex = Item<QComboBox>(idType)->currentIndex();
        EnableTapers();
        if (curve)
            Recompute();
    });
    const auto readAndRecompute = [this] {
        if (UpdateData(true))
            Recompute();
    };
    for (int box : {idTrackPropT, idCausal, idPreviewExport})
        OnClicked(box, readAndRecompute);
    for (int edit : {idTailTaper, idHeadTaper, idSamplingFreq})
        OnKillFocus(edit, readAndRecompute);
    OnKillFocus(idWidth, [this] {
        // Kept because UpdateData overwrites width; leaving the field with the same value then
        // costs no recalculation.
        const double old = width;
        if (!UpdateData(true))
            return;
        Cut(idWidth);
        if (width != old && curve) {
            Apply();
            curve->Update(true);
            RecalculateDocument(viewHintParameters);
        }
    });
    OnKillFocus(idT0, [this] {
        if (!UpdateData(true))
            return;
        Cut(idT0);
        Recompute();
    });
    OnSpin(idWidthSpin, [this](int delta) {
        // A negative delta is the step up. Two steps double or halve the width: 8 ms goes to about
        // 11.31 ms and then to 16 ms.
        width = delta < 0 ? width * std::sqrt(2.0) : width / std::sqrt(2.0);
        UpdateData(false);
        Cut(idWidth);
        Recompute();
    });
    OnSpin(idT0Spin, [this](int delta) {
        if (!UpdateData(true) || !curve)
            return;
        // Half a period of the sweep's stop frequency, in milliseconds: a stop at 20000 Hz gives
        // 1000 / 40000 = 0.025 ms for each step.
        const double step = XF_TWnd::msPerSecond / (2.0 * curve->m_XferFxn.Sweep().m_StopF);
        t0 = delta < 0 ? t0 + step : t0 - step;
        UpdateData(false);
        Cut(idT0);
        Recompute();
    });
    OnSpin(idHeadSpin, [this](int delta) { StepTaper(headTaper, tailTaper, delta, idHeadTaper); });
    OnSpin(idTailSpin, [this](int delta) { StepTaper(tailTaper, headTaper, delta, idTailTaper); });
    OnKillFocus(idFormula, [this] {
        if (!curve || !curve->m_pModel)
            return;
        // Compared after the read, so an unchanged formula is not parsed again. SetFormula reports
        // success with 0; on any other result the user is warned and nothing is recomputed.
        const QString old = formulaText;
        if (!UpdateData(true) || formulaText == old)
            return;
        if (curve->SetFormula(formulaText.toStdString()) != 0)
            Warning(tr("Invalid curve reference"));
        else
            Recompute();
    });
    OnKillFocus(idDescription, [this] {
        if (!UpdateData(true) || !curve)
            return;
        // UpdateData has read every field, not just the description, so the others are passed to
        // the curve as well. The curve's own Update is not called here, and the views get the
        // description hint.
        Apply();
        curve->description = description.toStdString();
        RecalculateDocument(viewHintDescription);
    });
    OnClicked(idOnline, [this] {
        // The state is flipped here and not read from the box, so member and box have to agree
        // before the click; Refresh sets both from the curve.
        online = online ? 0 : 1;
        if (curve)
            curve->SetOnline(online == 1);
    });
    OnClicked(idTedExport, [this] { OnTedExport(); });
    OnClicked(idHelp, [] { Message(QString::fromLatin1(previewHelp)); });
    FillTypeList();
}

// Runs in both directions for all controls at once. When a read fails, UpdateData returns false
// and the handlers that test it return before touching the curve. The tapers are held to 0 to 100
// percent and the sampling rate to 0 to 192000 Hz.
void CTimeWndDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idFormula, formulaText);
    dx.Index(idType, typeIndex);
    dx.Number(idWidth, width);
    dx.Number(idT0, t0);
    dx.Check(idTrackPropT, trackPropT);
    dx.Number(idTailTaper, tailTaper, 0.0, fullTaper);
    dx.Number(idHeadTaper, headTaper, 0.0, fullTaper);
    dx.Check(idCausal, causal);
    dx.Number(idSamplingFreq, samplingFreq, 0.0, highestSamplingFreq);
    dx.Text(idDescription, description);
    dx.Check(idOnline, online);
    dx.Check(idPreviewExport, previewExport);
}

void CTimeWndDlg::FillTypeList()
{
    auto* types = Item<QComboBox>(idType);
    // Clearing and refilling a combo box moves its current index. With signals blocked, those
    // moves are not taken for a choice by the user, and the stored type is selected again
    // afterwards.
    types->blockSignals(true);
    types->clear();
    for (const char* name : windowTypeNames)
        types->addItem(QString::fromLatin1(name));
    types->setCurrentIndex(typeIndex);
    types->blockSignals(false);
    EnableTapers();
}

void CTimeWndDlg::EnableTapers()
{
    for (int control : {idHeadTaper, idHeadSpin, idTailTaper, idTailSpin})
        Enable(control, typeIndex == tukeyType);
}

void CTimeWndDlg::Cut(int control)
{
    // Shortens the displayed text alone: "11.313708" becomes "11.31370", while the member keeps
    // its full value.
    SetText(control, Text(control).left(shownCharacters));
}

// Copies without recomputing, so callers follow it with the updates they need. The check box
// members are integers, and 1 counts as ticked.
void CTimeWndDlg::Apply()
{
    if (!curve)
        return;
    curve->m_dSamplingFreq = samplingFreq;
    curve->m_nTWndType = typeIndex;
    curve->m_dTWidth = width;
    curve->m_dT0 = t0;
    curve->m_dTailTaper = tailTaper;
    curve->m_dHeadTaper = headTaper;
    curve->m_bTrackPropT = trackPropT == 1;
    curve->m_bCausal = causal == 1;
    curve->m_bPreviewExport = previewExport == 1;
}

void CTimeWndDlg::RecalculateDocument(int hint)
{
    // A curve without a model is left as it is, with no document to recalculate. The model
    // recalculates before its views are told, so they draw new results.
    if (XF_Model* model = curve ? curve->m_pModel : nullptr) {
        model->RecalcAll(false);
        model->UpdateAllViews(hint);
    }
}

void CTimeWndDlg::Recompute()
{
    if (!curve)
        return;
    Apply();
    curve->Update(true);
    RecalculateDocument(viewHintParameters);
}

void CTimeWndDlg::StepTaper(double& stepped, double& other, int delta, int edit)
{
    if (!UpdateData(true))
        return;
    // The two tapers share 100 percent, and the stepped one wins. With 60 and 40, a step up gives
    // 65 and cuts the other to min(40, 35) = 35; a step back down gives 60 and leaves the other at
    // 35.
    stepped = std::clamp(delta < 0 ? stepped + taperStep : stepped - taperStep, 0.0, fullTaper);
    other = std::min(other, fullTaper - stepped);
    UpdateData(false);
    Cut(edit);
    Recompute();
}

void CTimeWndDlg::Refresh()
{
    if (!curve)
        return;
    samplingFreq = curve->m_dSamplingFreq;
    typeIndex = curve->m_nTWndType;
    width = curve->m_dTWidth;
    t0 = curve->m_dT0;
    trackPropT = curve->m_bTrackPropT ? 1 : 0;
    tailTaper = curve->m_dTailTaper;
    headTaper = curve->m_dHeadTaper;
    causal = curve->m_bCausal ? 1 : 0;
    previewExport = curve->m_bPreviewExport ? 1 : 0;
    online = curve->m_bOnline ? 1 : 0;
    formulaText = QString::fromStdString(curve->Formula);
    description = QString::fromStdString(curve->description);
    UpdateData(false);
    // Comes after typeIndex is loaded, since it selects that type in the list and enables the
    // taper controls to match.
    FillTypeList();
}

void CTimeWndDlg::ShowWindow(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
    show();
    raise();
    activateWindow();
}

void CTimeWndDlg::SetWindowTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CTimeWndDlg::OnOK()
{
    // Controls are named "ctl" followed by their id, so "ctl1231" yields 1231, the width field.
    // Pressing Enter thus commits the field being edited through its leave handler.
    const QWidget* focused = focusWidget();
    if (focused && focused->objectName().startsWith(QLatin1String("ctl")))
        LeaveControl(focused->objectName().mid(3).toInt());
}

void CTimeWndDlg::OnTedExport()
{
    if (!curve)
        return;
    const std::string path = PromptForFile(false, "Impulse response", "ted", "FIR.ted", std::string(), this);
    if (path.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is held until the wait cursor is gone, so a warning does not appear under it.
    const bool written = WriteTextFile(path, curve->WindowTapsText(width), false);
    QApplication::restoreOverrideCursor();
    if (!written)
        Warning(tr("The impulse response could not be written to %1.").arg(QString::fromStdString(path)));
}
