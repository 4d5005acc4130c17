#pragma once

#include "engine/Formula.h"

class EngineWindow;

#include <cstdint>
#include <string>
#include <vector>

// A curve that windows the impulse response of its formula's result in time and
// takes the spectrum of the windowed impulse response as its own response. The
// windowed impulse response stays in the impulse buffer, from where it is exported
// as the FIR coefficients of a processor's crossover block.
class XF_TWnd : public XF_Formula
{
    DECLARE_SERIAL(XF_TWnd)
public:
    // The window types, in the order of the dialog's list.
    enum WindowType : std::int32_t {
        windowFlatTop = 0,
        windowRectangular = 1,
        windowHann = 2,
        windowHamming = 3,
        windowIIREstimate = 4,
        windowBlackman = 5,
        windowFourthOrderIIR = 6,
        windowTukey = 7,
    };

    // What ExportSettings writes: the coefficient list, the FIR commands, or (this
    // mode and above) the processor parameter lines.
    enum ExportMode { exportCoefficientList = 0, exportFirCommands = 1, exportProcessorLines = 2 };

    static constexpr double msPerSecond = 1000.0;
    // The highest sampling rate a processor runs at.
    static constexpr double highestSamplingFreq = 192000.0;
    // The sampling rate of the coefficient list.
    static constexpr double coefficientListRate = 48000.0;
    // How many coefficients the first FIR command holds; the rest go to the second.
    static constexpr int firstCommandCoefficients = 250;

    // The coefficients of an impulse-response text, as their texts followed by a
    // blank each: the first 250 and the rest.
    struct FirCoefficients {
        int count = 0;
        std::string first;
        std::string rest;
    };

    XF_TWnd();
    XF_TWnd(const XF_TWnd& other, XF_Model* model);
    ~XF_TWnd() override;

    XF_TWnd(const XF_TWnd&) = delete;
    XF_TWnd& operator=(const XF_TWnd&) = delete;

    void Serialize(CArchive& ar) override;
    XferFxnDisplay* Clone(XF_Model* model) const override;
    // The formula's result, windowed; the formula part's answer.
    int Update(bool force) override;
    bool IsEqual(const XferFxnDisplay& other, bool& exactTypeCompared) const override;
    // Shows the window's dialog with the curve's settings under a title made
    // from the key and the description: 1 when shown, -1 below access level 99
    // or without the program's dialogs.
    int Edit(int key) override;

    // The window at a time of the window's grid, in seconds.
    double WindowValue(double t) const;
    // No processor can be reached from here: going online fails with a message and
    // leaves the curve offline. The previous state.
    bool SetOnline(bool on);
    // The settings text that the document's data text carries, in that mode; empty
    // when the window cannot be used.
    std::string ExportSettings(int mode);
    // The impulse buffer over one window width, as impulse-response text.
    std::string WindowTapsText() const;
    // The same over another width, in milliseconds.
    std::string WindowTapsText(double widthMs) const;
    // An impulse response as text, listed from the sample of time 0 on, the
    // samples of negative time last.
    static std::string ImpulseResponseText(const XferFxn& impulse);
    static FirCoefficients SplitFirCoefficients(const std::string& text);

    // A window that can be computed: a width and a sampling rate that are finite
    // and positive, a rate no higher than a processor's, a finite centre, and a
    // width whose sample count stays within the engine's largest transform.
    bool IsUsable() const;

    XferFxn m_xfTWnd;
    bool m_bOnline = false;
    std::int32_t m_nTWndType = windowFlatTop;
    // Milliseconds.
    double m_dTWidth = 32.0;
    double m_dT0 = 0.0;
    bool m_bTrackPropT = true;
    // Percent of the width.
    double m_dTailTaper = 25.0;
    double m_dHeadTaper = 25.0;
    // Left off, the curve keeps the time axis the FFT gives it.
    bool m_bCausal = false;
    // Hertz.
    double m_dSamplingFreq = 48000.0;
    bool m_bPreviewExport = true;
    // Made by the first Edit; owned.
    EngineWindow* m_pDialog = nullptr;

private:
    // The window types other than the IIR estimate, on the time grid; the grid
    // becomes the short causal one when the result is causal.
    void ApplyWindow(bool force, SweepDef& grid);
    // Replaces the impulse response by a fitted pole-zero model; false, with the
    // curve unchanged, when no model can be fitted.
    bool EstimateIIR(const SweepDef& grid);
    // The curve's response becomes the spectrum of the impulse buffer.
    void TakeImpulseSpectrum();
    // The window width in seconds, a sample period shorter when previewing the
    // export.
    double EffectiveWidth() const;
    // A definition that leaves a response as it is.
    static CSmoothDef NoSmoothing();
    // The value texts of an impulse-response text, after its two header lines.
    static std::vector<std::string> ValueTexts(const std::string& text);
};
