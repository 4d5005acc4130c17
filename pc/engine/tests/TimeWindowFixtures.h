#pragma once

#include "engine/FFT.h"
#include "engine/Model.h"
#include "engine/TimeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A model whose standard and default sweep is the linear grid of a 1024-sample
// record at 48 kHz, so that every curve's impulse response lives on that record.
class TimeWindowModel : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int recordLength = 1024;
    static constexpr double dt = 1.0 / rate;

    static SweepDef RecordSpectrum() { return SweepDef(0.0, rate / 2.0, 0.0, SweepDef::Linear, rate / recordLength); }
    static SweepDef RecordAxis() { return SweepDef(0.0, (recordLength - 1) * dt, 0.0, SweepDef::Linear, dt); }

    TimeWindowModel()
        : scope(RecordSpectrum())
        , model(20.0, 50.0, 101325.0, RecordSpectrum())
    {
    }

    // A measured curve whose impulse response is the samples given, on the record.
    int Measured(const std::vector<double>& samples)
    {
        XferFxn impulse(RecordAxis());
        for (int i = 0; i < recordLength && i < static_cast<int>(samples.size()); ++i)
            impulse.At(i) = ecomplex(samples[static_cast<std::size_t>(i)], 0.0);
        CFFT::Shared().ImpulseToFrequency(impulse);
        return model.AddCurve(new XferFxnDisplay(impulse));
    }

    XF_TWnd* Window(const std::string& formula, int type, double widthMs)
    {
        auto* window = new XF_TWnd;
        model.AddCurve(window);
        window->SetFormula(formula);
        window->m_nTWndType = type;
        window->m_dTWidth = widthMs;
        return window;
    }

    // The impulse response of a fourth-order pole-zero filter with two pole pairs
    // of these radii, died away well within the record.
    static std::vector<double> FourthOrderResponse(double r1 = 0.5, double r2 = 0.6)
    {
        const double b[] = {1.0, 0.3, -0.2, 0.1, 0.05};
        // (1 - 2 r cos w z^-1 + r^2 z^-2) for r1 at w 0.4 and r2 at w 1.1.
        const double p1[] = {1.0, -2 * r1 * std::cos(0.4), r1 * r1};
        const double p2[] = {1.0, -2 * r2 * std::cos(1.1), r2 * r2};
        double a[5] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a[i + j] += p1[i] * p2[j];
        std::vector<double> h(recordLength, 0.0);
        for (int k = 0; k < recordLength; ++k) {
            double g = k < 5 ? b[k] : 0.0;
            for (int l = 1; l <= 4 && l <= k; ++l)
                g -= a[l] * h[static_cast<std::size_t>(k - l)];
            h[static_cast<std::size_t>(k)] = g;
        }
        return h;
    }

    ScopedDefaultSweep scope;
    XF_Model model;
};
