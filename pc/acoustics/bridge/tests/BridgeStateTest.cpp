/*
 * Checks the bridge's own state and its conversions, the sharing of the process-wide default sweep
 * between bridges, and the small helpers for saving, progress and list responses. Expected curves
 * are made here from a raw engine response with the engine's own conversions and compared bit for
 * bit, so the bridge has to reach the same numbers by the same steps. Tests that change the
 * default sweep hold a DefaultSweepGuard, because that default outlives the test and would reach
 * the ones that follow.
 */
#include "BridgeFixtures.h"

#include "acoustics/bridge/XferFxnHandle.h"
#include "engine/FormulaEvaluator.h"
#include "engine/ProgressTracker.h"
#include "engine/SmoothDef.h"
#include "engine/Smoothing.h"
#include "engine/TaskTracker.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

TEST(GLModelInterface, ANewBridgeHasSixLogSweepsAndNothingElse)
{
    GLModelInterface bridge;
    GLModelInterface::PrivateImpl& state = bridge.privateImpl();
    EXPECT_EQ(state.owner, &bridge);
    EXPECT_TRUE(state.pointCache.empty());
    EXPECT_EQ(state.exportModel, nullptr);
    EXPECT_FALSE(state.exportStopRequested);
    EXPECT_EQ(state.referencePosition.x, 0.0);
    EXPECT_EQ(state.referencePosition.y, 0.0);
    EXPECT_EQ(state.referencePosition.z, 0.0);
    EXPECT_EQ(bridge.acousticModel().m_pRoot, nullptr);

    // Each entry pairs a sweep with its points per octave; 1/3 means one point in every three
    // octaves.
    const std::pair<const SweepDef*, double> sweeps[] = {{&state.sweep24, 24.0}, {&state.sweep12, 12.0},
        {&state.sweep6, 6.0}, {&state.sweep3, 3.0}, {&state.sweep1, 1.0}, {&state.sweepThird, 1.0 / 3.0}};
    for (const auto& sweep : sweeps) {
        EXPECT_EQ(sweep.first->GetSweepType(), SweepDef::Logarithmic);
        EXPECT_DOUBLE_EQ(sweep.first->GetPointsPerOctave(), sweep.second);
        EXPECT_EQ(sweep.first->GetLinSpc(), 0.0);
        EXPECT_EQ(*sweep.first, SweepDef(20.0, 20000.0, sweep.second, SweepDef::Logarithmic, 0.0));
        // The sweep lays its start on its own grid, so the start may differ from the 20 Hz asked
        // for, but it must not fall below it.
        EXPECT_GE(sweep.first->GetStartF(), 20.0) << sweep.second;
    }
    // QMetaType::type gives UnknownType for a name nobody registered, and Qt cannot carry such a
    // type through a queued connection.
    EXPECT_NE(QMetaType::type("GLModelInterface::MapArrayToSpeakerParams"), QMetaType::UnknownType);
}

TEST(GLModelInterface, BandTypesConvertTheResponseAndValuesReadBroadbandAt1000Hz)
{
    TwoSourceBridge field;
    GLModelInterface::PrivateImpl& state = field.bridge.privateImpl();
    const XferFxn raw = field.Raw(8.0, 1.0, 1.2);
    FormulaEvaluator evaluator(&field.RootModel());
    // Applies the named functions from left to right, each to the result of the one before:
    // {"SPLA", "PAVG"} weights the raw curve first and then averages it. A fresh output object for
    // each step keeps input and output apart.
    auto call = [&](std::initializer_list<const char*> names) {
        XferFxn value = raw;
        for (const char* name : names) {
            XferFxn next;
            evaluator.CallFunction(name, value, next);
            value = next;
        }
        return value;
    };
    // The index is the band type: 0 to 2 are converted to a sweep, 3 to 5 are broadband, 6 is raw,
    // 7 to 9 are converted again, and 10 to 12 fall back to the raw curve.
    const XferFxn expected[] = {XferFxn(raw, state.sweep3), XferFxn(raw, state.sweep1), XferFxn(raw, state.sweepThird),
        call({"PAVG"}), call({"SPLA", "PAVG"}), call({"SPLC", "PAVG"}), raw, XferFxn(raw, state.sweep24),
        XferFxn(raw, state.sweep12), XferFxn(raw, state.sweep6), raw, raw, raw};
    // This loop makes 13 bridge calls and the value loop below 26 more, all for one point, so the
    // cache has to answer all but the first.
    for (int type = 0; type <= 12; ++type) {
        XferFxn out;
        field.bridge.calcTransferFunctionAt(out, type, false, 8.0, 1.0, 1.2, 1.0);
        EXPECT_TRUE(SameBits(out, expected[type])) << type;
    }
    // The broadband curves differ from each other, so reading them proves which was taken.
    EXPECT_NE(expected[3].ValueAt(1000.0, true).R, expected[4].ValueAt(1000.0, true).R);

    for (int type = 0; type <= 12; ++type) {
        for (double f : {250.0, 4000.0}) {
            const ecomplex value = field.bridge.calcValueAt(type, false, 8.0, 1.0, 1.2, f, 1.0);
            // Types 10 to 12 have a curve but no single value, so they read as zero. Types 3 to 5
            // ignore the frequency asked for: type 4 gives its 1000 Hz value at both 250 and 4000
            // Hz.
            const ecomplex wanted = type > 9 ? ecomplex(0.0, 0.0)
                                             : expected[type].ValueAt(type >= 3 && type <= 5 ? 1000.0 : f, true);
            EXPECT_EQ(value.R, wanted.R) << type << " " << f;
            EXPECT_EQ(value.X, wanted.X) << type << " " << f;
        }
    }
    // Once for the expected curve, once for every call of the bridge.
    EXPECT_EQ(field.counting->calls, 2);
}

TEST(GLModelInterface, SmoothingTakesTheWidthOnlyWhenAsked)
{
    TwoSourceBridge field;
    const XferFxn raw = field.Raw(5.0, 0.0, 0.0);
    XferFxn plain;
    field.bridge.calcTransferFunctionAt(plain, GLModelInterface::bandRaw, false, 5.0, 0.0, 0.0, 1.0);
    XferFxn smoothed;
    // Both calls pass the width 1.0, so the flag alone decides whether it is used.
    field.bridge.calcTransferFunctionAt(smoothed, GLModelInterface::bandRaw, true, 5.0, 0.0, 0.0, 1.0);
    EXPECT_TRUE(SameBits(plain, raw));
    EXPECT_TRUE(SameBits(smoothed, SmoothXferFxn(raw, CSmoothDef(1.0))));
    // Without this check the test would also pass if smoothing changed nothing.
    EXPECT_FALSE(SameBits(smoothed, raw));
}

TEST(GLModelInterface, SweepSettingsGoToTheCalculationOrTheCustomSweepAndRestoreTheDefault)
{
    // Declared before the bridge and therefore destroyed after it. A bridge whose sweep is still
    // in force puts the default back when it goes, and the guard must have the last word.
    const DefaultSweepGuard guard;
    const SweepDef before(30.0, 16000.0, 12.0, SweepDef::Logarithmic, 5.0);
    SweepDef::SetDefault(before);
    GLModelInterface bridge;
    CGLObject& model = bridge.acousticModel();
    // A linear sweep unlike the others in this test, so a field that was not written can be
    // recognised.
    const SweepDef untouched(100.0, 1000.0, 1.0, SweepDef::Linear, 50.0);
    model.m_CalcSweep = untouched;
    model.m_SourceSweep = untouched;

    // Not applied on a fresh model: the default becomes the calculation sweep, no more.
    bridge.setSweepSettings(SweepSettings());
    EXPECT_EQ(model.m_CalcSweep, before);
    EXPECT_EQ(model.m_SourceSweep, untouched);
    EXPECT_FALSE(model.m_bSweepSet);
    EXPECT_FALSE(model.m_bSweepKept);
    EXPECT_EQ(SweepDef::GetDefault(), before);

    SweepSettings custom;
    custom.sweepApplied = true;
    custom.startFrequency = 40.0;
    custom.stopFrequency = 12000.0;
    custom.pointsPerOctave = 6;
    custom.applyBefore = true;
    // The type and the spacing are not set in the settings above, so the logarithmic type and the
    // 1.0 here are their defaults.
    const SweepDef customSweep(40.0, 12000.0, 6.0, SweepDef::Logarithmic, 1.0);
    const SweepDef inForce = SweepDef::GetDefault();
    bridge.setSweepSettings(custom);
    EXPECT_EQ(model.m_CalcSweep, customSweep);
    EXPECT_EQ(SweepDef::GetDefault(), customSweep);
    EXPECT_TRUE(model.m_bSweepSet);
    EXPECT_TRUE(model.m_bSweepKept);
    // Again with the same settings: the saved default is still the earlier one.
    bridge.setSweepSettings(custom);

    // Had the second call saved the default anew, it would have saved the sweep from 40 Hz to 12
    // kHz, and switching off would now bring that back in place of the one from 30 Hz to 16 kHz.
    custom.sweepApplied = false;
    bridge.setSweepSettings(custom);
    const SweepDef restored = SweepDef::GetDefault();
    EXPECT_EQ(restored.GetSweepType(), inForce.GetSweepType());
    EXPECT_EQ(restored.GetStartF(), inForce.GetStartF());
    EXPECT_EQ(restored.GetStopF(), inForce.GetStopF());
    EXPECT_EQ(restored.GetPointsPerOctave(), inForce.GetPointsPerOctave());
    EXPECT_EQ(restored.GetLinSpc(), inForce.GetLinSpc());
    EXPECT_EQ(restored.GetNumPts(), inForce.GetNumPts());
    // Switching off returns the calculation sweep to the restored default as well, not to the
    // value it had before the first call.
    EXPECT_EQ(model.m_CalcSweep, before);
    EXPECT_FALSE(model.m_bSweepSet);

    // Applied after the calculation: only the custom sweep changes.
    model.m_CalcSweep = untouched;
    // The copy comes from settings that were just switched off, so sweepApplied has to be set
    // again.
    SweepSettings after = custom;
    after.sweepApplied = true;
    after.applyBefore = false;
    after.sweepType = SweepDef::Linear;
    after.frequencySpacing = 20.0;
    bridge.setSweepSettings(after);
    EXPECT_EQ(model.m_CalcSweep, untouched);
    EXPECT_EQ(model.m_SourceSweep, SweepDef(40.0, 12000.0, 6.0, SweepDef::Linear, 20.0));
    EXPECT_EQ(SweepDef::GetDefault(), before);
    // m_bSweepSet is raised for both ways of applying a sweep, m_bSweepKept only when the sweep
    // was also put into the process-wide default.
    EXPECT_TRUE(model.m_bSweepSet);
    EXPECT_FALSE(model.m_bSweepKept);
}

// Several engine models share the process-wide default (the SPL models and their
// undo copies): the sweep one of them put there is never taken for the default by
// another, and only the one that put it there takes it away again.
TEST(GLModelInterface, OneModelsSweepIsNeverTakenForTheDefaultByAnother)
{
    const DefaultSweepGuard guard;
    const SweepDef plain(20.0, 20000.0, 24.0, SweepDef::Logarithmic, 20.0);
    SweepDef::SetDefault(plain);
    SweepSettings before;
    before.sweepApplied = true;
    before.applyBefore = true;
    before.pointsPerOctave = 6;
    const SweepDef custom(before.startFrequency, before.stopFrequency, 6.0, SweepDef::Logarithmic, 1.0);

    // Held by pointer so that the test can destroy it at the end while the other bridge is still
    // alive.
    auto holder = std::make_unique<GLModelInterface>();
    holder->setSweepSettings(before);
    ASSERT_EQ(SweepDef::GetDefault(), custom);

    GLModelInterface later;
    EXPECT_EQ(later.acousticModel().m_CalcSweep, plain) << "made while the other's sweep was in force";
    // Applied after the calculation, this sweep goes to the bridge's custom sweep and leaves the
    // default alone.
    SweepSettings after = before;
    after.applyBefore = false;
    later.setSweepSettings(after);
    { GLModelInterface passing; }
    EXPECT_EQ(SweepDef::GetDefault(), custom) << "a model that put nothing there takes nothing away";
    after.sweepApplied = false;
    later.setSweepSettings(after);
    // Reading the current default here would give the holder's sweep with 6 points per octave; the
    // bridge has to go back to the one with 24.
    EXPECT_EQ(later.acousticModel().m_CalcSweep, plain);
    EXPECT_EQ(SweepDef::GetDefault(), custom);

    // A build starts from the default that was in force before any sweep was put there.
    later.acousticModel().ReleaseModel();
    EXPECT_EQ(SweepDef::GetDefault(), plain);
    // ReleaseModel on the other bridge has put the plain default back for the whole process, so
    // the holder must apply its sweep again before its destruction can be seen to remove it.
    holder->setSweepSettings(before);
    ASSERT_EQ(SweepDef::GetDefault(), custom);
    holder.reset();
    EXPECT_EQ(SweepDef::GetDefault(), plain);
}

TEST(SweepSettings, TheDefaultStopIsAPointOfTheGridFrom10Hz)
{
    const SweepSettings defaults;
    const SweepDef sweep(defaults.startFrequency, defaults.stopFrequency, defaults.pointsPerOctave,
        defaults.sweepType, defaults.frequencySpacing);
    // A stop between two grid points would be moved onto one of them and miss this tolerance.
    EXPECT_NEAR(sweep.GetStopF(), defaults.stopFrequency, 1e-9);
    EXPECT_NEAR(sweep.GetStartF(), 10.0, 1e-12);
    // 541 points are 540 steps, which at the default 48 points per octave span 11.25 octaves of
    // the sweep.
    EXPECT_EQ(sweep.GetNumPts(), 541);
}

TEST(GLModelInterface, TheDefaultSweepIsWrittenWhileOtherThreadsBuildDefaultSweeps)
{
    const DefaultSweepGuard guard;
    const SweepDef plain(20.0, 20000.0, 24.0, SweepDef::Logarithmic, 20.0);
    SweepDef::SetDefault(plain);
    GLModelInterface bridge;
    SweepSettings custom;
    custom.sweepApplied = true;
    custom.applyBefore = true;
    const SweepDef customSweep(custom.startFrequency, custom.stopFrequency, 48.0, SweepDef::Logarithmic, 1.0);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!done) {
                // A default-constructed SweepDef copies the process-wide default, so this line is
                // the read that competes with the writes below.
                const SweepDef seen;
                // A value that is neither of the two complete sweeps mixes fields of both, for
                // example 24 points per octave with a spacing of 1.0.
                if (!(seen == plain) && !(seen == customSweep))
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        // Even passes apply the sweep and odd ones take it away. The last pass is 1999, so the
        // loop ends with the plain default in force, as the final check expects.
        custom.sweepApplied = i % 2 == 0;
        bridge.setSweepSettings(custom);
    }
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(SweepDef::GetDefault(), plain);
}

TEST(GLModelInterface, TheEngineModelIsSavedAsAModelFileOrNotAtAll)
{
    QTemporaryDir folder;
    GLModelInterface empty;
    // Without a root group there is nothing to save, so the call reports failure.
    EXPECT_FALSE(empty.saveModel(folder.filePath("empty.glo").toStdString()));

    GLModelInterface bridge;
    bridge.acousticModel().m_pRoot = std::make_unique<XF_Group>();
    for (double y : {0.0, 2.0}) {
        auto* source = new XF_AcouSource;
        source->SetPosition(XFGL::vector(0.0, y, 0.0));
        // The model takes ownership of the source, so the test must not delete it.
        bridge.acousticModel().m_pRoot->m_pThisModel->AddCurve(source);
    }
    // The folder "missing" does not exist, and saving must fail rather than create it.
    EXPECT_FALSE(bridge.saveModel(folder.filePath("missing/glm.glo").toStdString()));
    for (const char* name : {"glm.glo", "glm.pglo"}) {
        const std::string path = folder.filePath(name).toStdString();
        ASSERT_TRUE(bridge.saveModel(path)) << name;
        CGLObject loaded;
        // The next line follows m_pRoot, so a failed load has to end the test here.
        ASSERT_TRUE(loaded.Load(path, true)) << name;
        EXPECT_EQ(loaded.m_pRoot->m_pThisModel->Curves().size(), 2u) << name;
    }
}

TEST(GLModelInterface, ProductModelsAreFoundByTheirWholeNameInItsCase)
{
    GLModelInterface bridge;
    // The display object is a mere placeholder, since the lookup goes by the key.
    bridge.acousticModel().m_ProductModels["Velmaric 12 Standard"] = std::make_unique<XferFxnDisplay>();
    EXPECT_TRUE(bridge.hasProductModel("Velmaric 12 Standard"));
    // The names differ from the stored one in case, by a missing word, by a trailing blank and by
    // being empty.
    for (const char* other : {"velmaric 12 standard", "Velmaric 12", "Velmaric 12 Standard ", ""})
        EXPECT_FALSE(bridge.hasProductModel(other)) << other;
}

namespace {

// Stands at the end of a tracker chain: it keeps each report in order and answers the cancel
// question from a flag that the test can flip at any time.
class RecordingTarget : public ProgressTracker
{
public:
    bool isCancelled() override { return cancelled; }
    void progress(float fraction, const std::string& text) override { reports.emplace_back(fraction, text); }

    bool cancelled = false;
    std::vector<std::pair<float, std::string>> reports;
};

}

TEST(GLObjectProgresTracker, PassesTheTreeOnToItsTargetAndWithoutOneIsSilent)
{
    RecordingTarget target;
    GLObjectProgresTracker root(&target);
    // A task maps its own 0 to 1 onto a part of its parent. Half of this one is 0.25 + 0.5 * 0.5 =
    // 0.5 at the root. Half of the child is 0.75 of the task, so 0.25 + 0.75 * 0.5 = 0.625.
    TaskTracker task(&root, 0.25f, 0.75f, "Arrays");
    TaskTracker child(&task, 0.5f, 1.0f, "Cells");
    // With an empty text a task reports its own name, which is why "Arrays" and "Cells" arrive at
    // the target.
    std::string empty;
    task.progress(0.5f, empty);
    child.progress(0.5f, empty);
    std::string own = "!BuildEnd=success";
    root.progress(0.98f, own);
    ASSERT_EQ(target.reports.size(), 3u);
    EXPECT_FLOAT_EQ(target.reports[0].first, 0.5f);
    EXPECT_EQ(target.reports[0].second, "Arrays");
    EXPECT_FLOAT_EQ(target.reports[1].first, 0.625f);
    EXPECT_EQ(target.reports[1].second, "Cells");
    // The root passes fraction and text on unchanged.
    EXPECT_FLOAT_EQ(target.reports[2].first, 0.98f);
    EXPECT_EQ(target.reports[2].second, own);
    // The cancel question has to climb through child, task and root, and the answer is asked for
    // anew each time: it changes as soon as the target's flag does.
    TaskTracker grandchild(&child, 0.5f, 1.0f, "Cells");
    EXPECT_FALSE(grandchild.isCancelled());
    target.cancelled = true;
    EXPECT_TRUE(grandchild.isCancelled());

    // A root without a target drops reports and never counts as cancelled; the calls below must
    // simply return.
    GLObjectProgresTracker alone(nullptr);
    TaskTracker under(&alone, 0.0f, 1.0f, "under");
    under.progress(0.5f);
    alone.progress(1.0f, own);
    EXPECT_FALSE(alone.isCancelled());
    EXPECT_FALSE(under.isCancelled());
}

TEST(XferFxnHandle, BuildsListFunctionsPointByPointAndCopiesDeeply)
{
    XferFxnHandle handle;
    EXPECT_EQ(handle.function().Sweep().GetSweepType(), SweepDef::List);
    EXPECT_EQ(handle.function().GetNumPts(), 0);
    EXPECT_EQ(handle.levelDbAt(0), 0.0);

    // Points are given as level in dB and phase in radians and stored as complex values:
    // 10^(6.0206 / 20) is 2, with phase 0 all of it real.
    handle.addPoint(1000.0, 6.0206, 0.0);
    EXPECT_NEAR(handle.function().At(0).R, 2.0, 1e-4);
    EXPECT_EQ(handle.function().At(0).X, 0.0);
    handle.addPoint(100.0, -20.0, 3.14159265358979323846 / 2);
    ASSERT_EQ(handle.function().GetNumPts(), 2);
    // Points are kept in order of frequency, so the 100 Hz point added second takes index 0 and
    // moves the 1000 Hz point to index 1. Its -20 dB are a factor of 0.1, turned a quarter circle
    // into the imaginary part.
    EXPECT_EQ(handle.function().FrequencyAt(0), 100.0);
    EXPECT_NEAR(handle.function().At(0).X, 0.1, 1e-12);
    EXPECT_NEAR(handle.levelDbAt(0), -20.0, 1e-9);
    EXPECT_NEAR(handle.levelDbAt(1), 6.0206, 1e-9);
    // An index outside the list reads as 0.0 dB, which a caller cannot tell from a real level of 0
    // dB.
    EXPECT_EQ(handle.levelDbAt(2), 0.0);
    EXPECT_EQ(handle.levelDbAt(-1), 0.0);

    XferFxnHandle copy(handle);
    copy.addPoint(500.0, 0.0, 0.0);
    EXPECT_EQ(handle.function().GetNumPts(), 2);
    EXPECT_EQ(copy.function().GetNumPts(), 3);
    // Assignment replaces the three points of the copy with the two of the original, in storage of
    // its own.
    copy = handle;
    EXPECT_EQ(copy.function(), handle.function());
    EXPECT_NE(&copy.function(), &handle.function());

    XferFxnHandle gain;
    // The gain is a linear factor, not a level: 10^(6 / 20) is about 1.995 and reads back as 6 dB.
    // The second argument becomes the delay T0.
    gain.constant(std::pow(10.0, 6.0 / 20.0), 0.002);
    EXPECT_EQ(gain.function().Sweep().GetSweepType(), SweepDef::Single);
    EXPECT_EQ(gain.function().GetT0(), 0.002);
    // A constant has a level at index 7 as well, where a list this short would read 0.0.
    EXPECT_NEAR(gain.levelDbAt(7), 6.0, 1e-12);
}
