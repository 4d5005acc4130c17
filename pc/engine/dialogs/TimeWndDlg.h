#pragma once

#include "engine/EngineWindow.h"
#include "engine/dialogs/EngineDialog.h"

class XF_TWnd;

// The settings of a time-window curve, edited live: each change goes into the
// curve, which recomputes with its document at once. It also writes the
// windowed impulse response as a TED file.
class CTimeWndDlg : public EngineDialog, public EngineWindow
{
public:
    static constexpr int templateId = 215;
    static constexpr int idTedExport = 3;
    static constexpr int idFormula = 1000;
    static constexpr int idDescription = 1001;
    static constexpr int idOnline = 1110;
    static constexpr int idHelp = 1122;
    static constexpr int idT0 = 1135;
    static constexpr int idType = 1229;
    static constexpr int idWidth = 1231;
    static constexpr int idTrackPropT = 1232;
    static constexpr int idWidthSpin = 1233;
    static constexpr int idCausal = 1234;
    static constexpr int idT0Spin = 1235;
    static constexpr int idHeadTaper = 1236;
    static constexpr int idHeadSpin = 1237;
    static constexpr int idSamplingFreq = 1238;
    static constexpr int idPreviewExport = 1239;
    static constexpr int idTailTaper = 1240;
    static constexpr int idTailSpin = 1241;
    // The window type whose tapers can be set.
    static constexpr int tukeyType = 7;

    explicit CTimeWndDlg(XF_TWnd& curve);

    void ShowWindow(const std::string& title) override;
    void HideWindow() override { hide(); }
    bool IsWindowVisible() const override { return isVisible(); }
    void SetWindowTitle(const std::string& title) override;
    // The curve's values into the members and the controls.
    void Refresh() override;

    void FillTypeList();
    // The members into the curve, and then the curve and its document recomputed.
    void Apply();
    void Recompute();
    void OnTedExport();
    // The control with the focus is left and entered again; the dialog stays.
    void OnOK() override;

    QString formulaText;
    int typeIndex = 0;
    double width = 0.0;
    double t0 = 0.0;
    int trackPropT = 0;
    double tailTaper = 0.0;
    double headTaper = 0.0;
    int causal = 0;
    double samplingFreq = 48000.0;
    QString description;
    int online = 0;
    int previewExport = 1;
    // Not owned: the curve owns the dialog.
    XF_TWnd* curve;

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    // The edit's text cut to its first 8 characters.
    void Cut(int control);
    void EnableTapers();
    void StepTaper(double& stepped, double& other, int delta, int edit);
    void RecalculateDocument(int hint);
};
