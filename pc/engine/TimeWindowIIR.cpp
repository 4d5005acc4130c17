// The IIR estimate of a time window (Prony's method): a pole-zero model of order
// four, fitted to the samples inside the window, takes the place of the impulse
// response.

#include "engine/FFT.h"
#include "engine/TimeWindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr int fullIIROrder = 4;
// Windows of more samples than this get the full order; shorter ones half their
// sample count.
constexpr int fullIIROrderAbove = 7;

using PronyMatrix = std::vector<std::vector<double>>;

// Solves m x = rhs in place by Gaussian elimination without pivoting; false when
// a pivot is zero or the solution is not finite.
bool SolveWithoutPivoting(PronyMatrix& m, std::vector<double>& rhs)
{
    const std::size_t n = rhs.size();
    for (std::size_t col = 0; col < n; ++col) {
        const double pivot = m[col][col];
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = m[row][col] / pivot;
            for (std::size_t k = col; k < n; ++k)
                m[row][k] -= factor * m[col][k];
            rhs[row] -= factor * rhs[col];
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        double sum = rhs[i];
        for (std::size_t k = i + 1; k < n; ++k)
            sum -= m[i][k] * rhs[k];
        rhs[i] = sum / m[i][i];
        if (!std::isfinite(rhs[i]))
            return false;
    }
    return true;
}

// The denominator a[1..p] (a[0] = 1) that predicts the window's samples,
// h[n] + sum a[k] h[n - k] = 0; false when the equations are singular.
bool PronyDenominator(const std::vector<double>& h, int p, std::vector<double>& a)
{
    const int N = static_cast<int>(h.size());
    // A sample past the window counts as 0.
    const auto at = [&](int n) { return n >= 0 && n < N ? h[static_cast<std::size_t>(n)] : 0.0; };
    const std::size_t order = static_cast<std::size_t>(p);
    PronyMatrix m(order, std::vector<double>(order, 0.0));
    std::vector<double> rhs(order, 0.0);
    if (2 * p >= N) {
        // As many equations as unknowns, for n = p + 1 .. 2p.
        for (int row = 0; row < p; ++row) {
            const int n = p + 1 + row;
            for (int k = 1; k <= p; ++k)
                m[static_cast<std::size_t>(row)][static_cast<std::size_t>(k - 1)] = at(n - k);
            rhs[static_cast<std::size_t>(row)] = -at(n);
        }
    } else {
        // More samples than unknowns: the normal equations of the least-squares
        // prediction over every sample past the numerator's order p, where the
        // model's impulse response follows the denominator alone.
        for (int j = 1; j <= p; ++j) {
            for (int k = 1; k <= p; ++k) {
                double sum = 0.0;
                for (int n = p + 1; n < N; ++n)
                    sum += at(n - j) * at(n - k);
                m[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)] = sum;
            }
            double sum = 0.0;
            for (int n = p + 1; n < N; ++n)
                sum += at(n) * at(n - j);
            rhs[static_cast<std::size_t>(j - 1)] = -sum;
        }
    }
    if (!SolveWithoutPivoting(m, rhs))
        return false;
    a.assign(order + 1, 1.0);
    std::copy(rhs.begin(), rhs.end(), a.begin() + 1);
    return true;
}

void RotateSamplesRight(std::vector<ecomplex>& samples, long long s)
{
    const long long n = static_cast<long long>(samples.size());
    if (n == 0)
        return;
    const long long k = ((s % n) + n) % n;
    std::rotate(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(k), samples.end());
}

}

bool XF_TWnd::EstimateIIR(const SweepDef& grid)
{
    XferFxn impulse = *GetImpulseResponse(grid, NoSmoothing());
    const int count = impulse.GetNumPts();
    const double dt = impulse.Sweep().m_LinSpc;
    if (count <= 0 || !(dt > 0.0) || !std::isfinite(dt))
        return false;
    long long shift = 0;
    if (!m_bTrackPropT) {
        const double s = std::round(m_XferFxn.GetT0() / dt);
        if (std::isfinite(s))
            shift = static_cast<long long>(std::fmod(s, static_cast<double>(count)));
        RotateSamplesRight(impulse.m_xValue, shift);
    }

    const double windowSamples = std::floor(m_dTWidth / msPerSecond / dt);
    const int N = static_cast<int>(std::min(static_cast<double>(count), windowSamples));
    if (N <= 0)
        return false;
    const int p = N > fullIIROrderAbove ? fullIIROrder : N / 2;
    std::vector<double> h(static_cast<std::size_t>(N));
    for (int n = 0; n < N; ++n)
        h[static_cast<std::size_t>(n)] = impulse.At(n).R;

    std::vector<double> a(1, 1.0);
    if (p > 0 && !PronyDenominator(h, p, a))
        return false;
    std::vector<double> b(static_cast<std::size_t>(p) + 1);
    for (int k = 0; k <= p; ++k) {
        double sum = h[static_cast<std::size_t>(k)];
        for (int l = 1; l <= k; ++l)
            sum += a[static_cast<std::size_t>(l)] * h[static_cast<std::size_t>(k - l)];
        b[static_cast<std::size_t>(k)] = sum;
    }

    XferFxn model(impulse.Sweep());
    model.SetT0(impulse.GetT0());
    for (int k = 0; k < model.GetNumPts(); ++k) {
        double g = k <= p ? b[static_cast<std::size_t>(k)] : 0.0;
        for (int l = 1; l <= std::min(k, p); ++l)
            g -= a[static_cast<std::size_t>(l)] * model.At(k - l).R;
        // A model whose response grows without bound fits nothing.
        if (!std::isfinite(g))
            return false;
        model.At(k) = ecomplex(g, 0.0);
    }
    if (!m_bTrackPropT)
        RotateSamplesRight(model.m_xValue, -shift);
    if (m_bCausal) {
        // Seconds throughout: the window's start, measured from the axis's start,
        // becomes the delay.
        model.SetT0(-(m_dT0 / msPerSecond - model.Sweep().m_StartF - m_dTWidth / msPerSecond / 2.0));
    }
    m_Impulse = std::move(model);
    TakeImpulseSpectrum();
    return true;
}
