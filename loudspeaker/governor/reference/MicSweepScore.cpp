/*
 * Judges sweep records point by point against limit tables and builds a reference from three
 * passes. micsweep_ScoreData first asks whether the sweep rises above the noise and then counts
 * the points outside the limits. micsweep_CreateReferenceData uses the same score on each pair of
 * passes, so a reference is accepted only if all agree.
 */
#include "governor/MicSweep.h"

#include <cstdio>

namespace {

const float micsweep_noiseThresholdDb = -70.0f;
const float micsweep_noiseFrequencyLow = 50.0f;
const float micsweep_noiseFrequencyHigh = 10000.0f;
const double micsweep_loudShareMin = 45.0;
// Still a pass: 10 failing points are accepted, 11 are not.
const int micsweep_failingPointsMax = 10;
// A reference is made of no fewer passes with a channel.
const int micsweep_referencePassesMin = 2;

// Enough of the judged points must stand above the noise for the sweep to
// have measured the driver at all.
bool micsweep_AboveNoise(const MicSweepRecord* a, const double* magnitudeLimits)
{
    int used = 0;
    int loud = 0;
    for (int32_t j = 0; j < a->nCount && j < MICSWEEP_LIMIT_POINTS; ++j) {
        const MicSweepPoint& point = a->points[j];
        // A magnitude limit of zero takes the point out of the judgement, as does a frequency
        // outside the band from 50 to 10000 Hz.
        if (magnitudeLimits[j] == 0.0 || point.fFrequency < micsweep_noiseFrequencyLow
            || point.fFrequency > micsweep_noiseFrequencyHigh)
            continue;
        ++used;
        if (point.fMagnitude > micsweep_noiseThresholdDb)
            ++loud;
    }
    // With nothing to judge the sweep fails, which also keeps the division below from a zero
    // divisor.
    if (used == 0)
        return false;
    // With 20 judged points, 9 loud ones give 45 percent and pass, while 8 give 40 and fail.
    double share = 100.0 * loud / used;
    std::printf("micsweep_ScoreData:  %d/%d  (%f) over noise thresh of %f\n", loud, used, share,
                double(micsweep_noiseThresholdDb));
    if (share < micsweep_loudShareMin) {
        std::printf("micsweep_ScoreData: Fail noised test,  %f < %f\n", share, micsweep_loudShareMin);
        return false;
    }
    return true;
}

} // namespace

// A score of 0 can mean no failing points or records that were never compared; only the return
// value tells which.
int micsweep_ScoreData(const MicSweepRecord* a, const MicSweepRecord* b, float* score, bool ignorePhase)
{
    *score = 0.0f;
    std::printf("micsweep_ScoreData: Product Losk\n");
    if (!a || !b || a->nChannel != b->nChannel || a->nCount != b->nCount || a->nCount <= 0
        || a->nCount > MICSWEEP_POINTS_MAX)
        return 0;
    const double* magnitudeLimits;
    const double* phaseLimits;
    if (!micsweep_LimitTables(a->nChannel, &magnitudeLimits, &phaseLimits))
        return 0;
    // Only the first record is tested against the noise, so the order of the two arguments
    // matters.
    if (!micsweep_AboveNoise(a, magnitudeLimits))
        return 0;
    const int failing = micsweep_FailingPoints(a, b, magnitudeLimits, phaseLimits, ignorePhase, false);
    if (failing < 0)
        return 0;
    *score = float(failing);
    if (failing > micsweep_failingPointsMax) {
        std::printf("micsweep_ScoreData: Fail Mag/Phase,  %d > %d\n", failing, micsweep_failingPointsMax);
        return 0;
    }
    std::printf("micsweep_ScoreData: Pass\n");
    return 1;
}

// The summary is filled before the passes are compared, so after a return of 0 it may hold an
// average that must not be used as a reference.
int micsweep_CreateReferenceData(const MicSweepRecord passes[MICSWEEP_PASSES_MAX], MicSweepRecord* summary)
{
    if (micsweep_PassesWithChannel(passes) < micsweep_referencePassesMin)
        return 0;
    std::printf("micsweep_CreateReferenceData\n");
    if (!micsweep_PassesOfOneRun(passes))
        return 0;
    micsweep_CopyHeader(summary, &passes[0]);
    for (int32_t j = 0; j < passes[0].nCount; ++j) {
        summary->points[j].fFrequency = passes[0].points[j].fFrequency;
        summary->points[j].fPhase = passes[0].points[j].fPhase;
        // Only the magnitude is averaged: -20, -21 and -22 dB give -21. Frequency and phase are
        // those of the first pass.
        summary->points[j].fMagnitude
            = (passes[0].points[j].fMagnitude + passes[1].points[j].fMagnitude + passes[2].points[j].fMagnitude)
              / float(MICSWEEP_PASSES_MAX);
    }
    float score;
    int first = micsweep_ScoreData(&passes[0], &passes[1], &score, false);
    int second = micsweep_ScoreData(&passes[0], &passes[2], &score, false);
    int third = micsweep_ScoreData(&passes[1], &passes[2], &score, false);
    return first && second && third ? 1 : 0;
}
