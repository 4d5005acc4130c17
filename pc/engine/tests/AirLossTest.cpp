/*
 * Checks the air loss functions with literal distances and conditions: the loss in decibels, the
 * frequency at which a given loss is reached, and the gain and frequency found for compensation.
 * The last test goes through a model, which turns the loss into a complex factor for each sweep
 * point. Its expected numbers tie back to the decibel table of the first test, so a change to the
 * loss formula shows up in both places.
 */
#include "ModelFixtures.h"

#include "engine/AirLoss.h"
#include "engine/Model.h"
#include "engine/XferFxnOperations.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AirLoss, LossInDecibels)
{
    const struct {
        float f;
        float db;
    } cases[] = {{1000.0F, 0.4665F}, {4000.0F, 2.9666F}, {10000.0F, 15.884F}};
    for (const auto& c : cases)
        EXPECT_NEAR(AirLossDb(100.0F, 20.0F, 50.0F, c.f), c.db, 5e-4F) << c.f;
    EXPECT_EQ(AirLossDb(0.0F, 20.0F, 50.0F, 8000.0F), 0.0F);
}

TEST(AirLoss, FrequencyOfALoss)
{
    // The simplified model stays close to the full one where oxygen dominates.
    const float f = AirLossFrequency(100.0F, 20.0F, 50.0F, 3.0F);
    EXPECT_EQ(AirLoss3dBFrequency(100.0F, 20.0F, 50.0F), f);
    EXPECT_NEAR(AirLossDb(100.0F, 20.0F, 50.0F, f), 3.0F, 0.5F);
    // Over 10 m instead of 100 m, the same 3 dB is reached only at a higher frequency.
    EXPECT_GT(AirLossFrequency(10.0F, 20.0F, 50.0F, 3.0F), f);
}

TEST(AirLoss, Compensation)
{
    double gain = 0.0;
    double frequency = 0.0;
    AirLossCompensation(gain, frequency, 120.0, 10.0, 5.0, 20.0, 100.0, 20.0, 50.0);
    EXPECT_EQ(gain, -1000.0);
    EXPECT_EQ(frequency, 15000.0);
    // Each range of listener distances gives a boost in the band the search found.
    for (double listener : {2.0, 10.0, 60.0}) {
        AirLossCompensation(gain, frequency, listener, 10.0, 5.0, 20.0, 100.0, 20.0, 50.0);
        EXPECT_GT(frequency, 1000.0) << listener;
        EXPECT_LE(frequency, 15000.0) << listener;
        EXPECT_TRUE(std::isfinite(gain)) << listener;
        EXPECT_GE(gain, -1000.0) << listener;
    }
    // So near that the loss stays below 2 dB: no search runs and the cap stays.
    AirLossCompensation(gain, frequency, 0.01, 10.0, 0.02, 20.0, 100.0, 20.0, 50.0);
    EXPECT_EQ(frequency, 15000.0);
}

TEST(AirLoss, ModelAbsorption)
{
    const auto model = RoomDocument();
    const SweepDef sweep(1000.0, 1000.0, 3.0);
    // This is the table's 0.4665 dB for 1000 Hz over 100 m as a linear factor: 10^(-0.4665 / 20) =
    // 0.9477.
    EXPECT_NEAR(model->AirAbsorption(100.0, sweep).At(0).R, 0.947712, 1e-6);
    for (const ecomplex& v : model->AirAbsorption(0.0, model->StdSweep).m_xValue)
        EXPECT_EQ(v, ecomplex(1.0, 0.0));
    ecomplex at;
    model->AirAbsorptionAt(at, 1000.0, 100.0);
    EXPECT_NEAR(at.R, 0.947712, 1e-6);
    // Between grid points the point at or above is taken.
    const SweepDef standard = SweepDef::GetDefault();
    const double above = standard.StepUp(1010.0, SweepDef::OneStep);
    ecomplex between;
    model->AirAbsorptionAt(between, 1010.0, 100.0);
    EXPECT_NEAR(between.R, model->AirAbsorption(100.0, SweepDef(above, above, standard.m_PointsPerOctave)).At(0).R,
        1e-12);
    EXPECT_LT(between.R, at.R);

    // With air loss off the factor is one at each frequency, yet a request on StdSweep still comes
    // back on that sweep.
    model->SetAirLoss(false);
    const SweepDef list(0.0, 0.0, 0.0, SweepDef::List);
    const SweepDef single(500.0, 500.0, 0.0, SweepDef::Single);
    EXPECT_EQ(model->AirAbsorption(100.0, list), XferFxn(1.0, 0.0));
    EXPECT_EQ(model->AirAbsorption(100.0, single), XferFxn(1.0, 0.0));
    EXPECT_EQ(model->AirAbsorption(100.0, model->StdSweep).Sweep(), model->StdSweep);
    model->AirAbsorptionAt(at, 10000.0, 100.0);
    EXPECT_EQ(at, ecomplex(1.0, 0.0));
}
