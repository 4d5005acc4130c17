#pragma once

#include <vector>

class ecomplex;

// One source's share of the sum at a receiver point, added point by point over a
// sweep whose -2 pi f are w[i]:
//   sum[i] += g[i] (re[i] + j im[i]) e^{j w[i] delay},
//   g[i] = scale pattern[i] e^{air[i] distance},
// pattern (the source's real radiation pattern) and air (the air's loss exponent
// per metre) being 1 and 0 where not given.
struct SourceShare {
    const double* re = nullptr;
    const double* im = nullptr;
    const double* pattern = nullptr;
    const double* air = nullptr;
    double scale = 1.0;
    double distance = 0.0;
    double delay = 0.0;
};

// The loops a prediction spends its time in, each built for one vector unit.
struct PointKernelSet {
    const char* name;
    // cos and sin of w[i] t for i below n.
    void (*delayFactors)(const double* w, double t, int n, double* cosine, double* sine);
    // The share added into the split sum; wMagnitude is the largest |w[i]|.
    void (*addShare)(const SourceShare& share, const double* w, double wMagnitude, int n, double* sumRe,
        double* sumIm);
    // A piston's pattern over its divisor: 2 J1(x) / x / divisor at x = a f[i] for i
    // below n, 1 / divisor where x is 0.
    void (*pistonPattern)(const double* f, int n, double a, double divisor, double* out);
    // The sum of |v[i]|^2 for i below n.
    double (*powerSum)(const ecomplex* v, int n);
};

// The set for the widest vector unit of this machine, chosen once.
const PointKernelSet& PointKernels();
// Every set this machine can run, the portable one first.
std::vector<const PointKernelSet*> RunnablePointKernels();
// From now on PointKernels() gives this set (one of RunnablePointKernels()), or
// again the widest when null: how a narrower vector unit's speed is measured on a
// machine with a wider one. Only while no prediction runs.
void PinPointKernels(const PointKernelSet* set);
