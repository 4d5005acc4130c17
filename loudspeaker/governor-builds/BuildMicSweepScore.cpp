#include "governor-builds/BuildMicSweep.h"

#include <cstdarg>
#include <cstdio>

// The product builds' scoring of one sweep against another: a noise test,
// then the points against the channel group's thresholds, with the limit of
// failing points of the subwoofer line's or the platform's profile. The
// platform writes no line while scoring.

int micsweep_nProduct = MICSWEEP_PRODUCT_DRUP;

namespace {

struct MicSweepScoreProfile {
    int product;
    // The noise test counts only points from 20 Hz to 500 Hz.
    bool lowBand;
    float noiseDb;
    float loudShareMin;
    int failingPointsMax;
    const char* name;
};

const MicSweepScoreProfile micsweep_drupProfile = {MICSWEEP_PRODUCT_DRUP, true, -70.0f, 30.0f, 14, "Drup"};
const MicSweepScoreProfile micsweep_mirtProfile = {MICSWEEP_PRODUCT_MIRT, false, -50.0f, 50.0f, 5, "Mirt"};
const float micsweep_lowBandFrom = 20.0f;
const float micsweep_lowBandTo = 500.0f;
// A reference is made of no fewer passes with a channel.
const int micsweep_referencePassesMin = 2;

bool micsweep_Quiet(void)
{
    return micsweep_Profile()->scoring == MICSWEEP_SCORING_MIRT_QUIET;
}

void micsweep_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

void micsweep_Log(const char* format, ...)
{
    if (micsweep_Quiet())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

// The subwoofer line picks its profile by its product value; the platform
// always scores as Mirt.
const MicSweepScoreProfile* micsweep_SelectProfile(void)
{
    if (micsweep_Quiet())
        return &micsweep_mirtProfile;
    switch (micsweep_nProduct) {
    case MICSWEEP_PRODUCT_DRUP:
        return &micsweep_drupProfile;
    case MICSWEEP_PRODUCT_MIRT:
        return &micsweep_mirtProfile;
    default:
        return nullptr;
    }
}

// Enough of the test's points must stand above the noise for the sweep to
// have measured the driver at all.
bool micsweep_AboveNoise(const MicSweepRecord* test, const MicSweepScoreProfile* profile)
{
    int counted = 0;
    int loud = 0;
    for (int32_t j = 0; j < test->nCount; ++j) {
        const MicSweepPoint& point = test->points[j];
        if (profile->lowBand && (point.fFrequency < micsweep_lowBandFrom || point.fFrequency > micsweep_lowBandTo))
            continue;
        ++counted;
        if (point.fMagnitude > profile->noiseDb)
            ++loud;
    }
    if (counted == 0)
        return false;
    const float share = float(loud * 100) / float(counted);
    micsweep_Log("micsweep_ScoreData:  %d/%d  (%f) over noise thresh of %f\n", loud, counted, double(share),
                 double(profile->noiseDb));
    if (share < profile->loudShareMin) {
        micsweep_Log("micsweep_ScoreData: Fail noised test,  %f < %f\n", double(share),
                     double(profile->loudShareMin));
        return false;
    }
    return true;
}

} // namespace

int micsweep_ScoreData(const MicSweepRecord* test, const MicSweepRecord* reference, float* score, bool skipPhase)
{
    *score = 0.0f;
    const MicSweepScoreProfile* profile = micsweep_SelectProfile();
    if (!profile) {
        std::printf("micsweep_ScoreData: ERROR - Product Unknown\n");
        return 0;
    }
    micsweep_Log("micsweep_ScoreData: Product %s\n", profile->name);
    if (!test || !reference || test->nChannel != reference->nChannel
        || (test->nCount != reference->nCount && test->nCount > 0) || test->nCount < 0
        || test->nCount > MICSWEEP_POINTS_MAX)
        return 0;
    if (!micsweep_AboveNoise(test, profile))
        return 0;
    const double* magnitudeThresholds;
    const double* phaseThresholds;
    if (!micsweep_BuildThresholds(test->nChannel, profile->product, &magnitudeThresholds, &phaseThresholds))
        return 0;
    const int failing
        = micsweep_FailingPoints(test, reference, magnitudeThresholds, phaseThresholds, skipPhase, micsweep_Quiet());
    if (failing < 0)
        return 0;
    *score = float(failing);
    if (failing > profile->failingPointsMax) {
        micsweep_Log("micsweep_ScoreData: Fail Mag/Phase,  %d > %d\n", failing, profile->failingPointsMax);
        return 0;
    }
    micsweep_Log("micsweep_ScoreData: Pass\n");
    return 1;
}

int micsweep_CreateReferenceData(const MicSweepRecord passes[MICSWEEP_PASSES_MAX], MicSweepRecord* summary)
{
    if (!passes || !summary)
        return 0;
    if (micsweep_PassesWithChannel(passes) < micsweep_referencePassesMin)
        return 0;
    micsweep_Log("micsweep_CreateReferenceData\n");
    if (!micsweep_PassesOfOneRun(passes))
        return 0;
    micsweep_CopyHeader(summary, &passes[0]);
    const float passCount = float(MICSWEEP_PASSES_MAX);
    for (int32_t j = 0; j < passes[0].nCount; ++j) {
        const MicSweepPoint& a = passes[0].points[j];
        const MicSweepPoint& b = passes[1].points[j];
        const MicSweepPoint& c = passes[2].points[j];
        MicSweepPoint& mean = summary->points[j];
        mean.fFrequency = (a.fFrequency + b.fFrequency + c.fFrequency) / passCount;
        mean.fMagnitude = (a.fMagnitude + b.fMagnitude + c.fMagnitude) / passCount;
        mean.fPhase = (a.fPhase + b.fPhase + c.fPhase) / passCount;
    }
    float score;
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs) {
        if (!micsweep_ScoreData(&passes[pair[0]], &passes[pair[1]], &score, true))
            return 0;
    }
    return 1;
}
