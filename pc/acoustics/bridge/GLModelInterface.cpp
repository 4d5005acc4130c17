/*
 * Holds the state behind the engine bridge and hands it to the calculation code: one fixed sweep
 * for each band type that resamples, the air absorption setting, the engine model and the point
 * cache. The sweeps are built once by the constructor and lent out by pointer. The setting is read
 * at construction and again at each change message, so calculation threads only load an atomic
 * flag. Sweep settings go into the engine model before a build, and the save methods write what
 * the model and the cache then hold.
 */
#include "acoustics/bridge/GLModelInterface.h"

#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/bridge/PointCacheForm.h"
#include "core/WorkspaceSettings.h"

#include <cereal/archives/binary.hpp>

#include <fstream>

namespace {

// The calculation sweeps of the band types: 20 Hz to 20 kHz, logarithmic.
constexpr double calculationStart = 20.0;
constexpr double calculationStop = 20000.0;
// One point in three octaves, so neighbouring points lie a factor of 8 apart in frequency.
constexpr double thirdPointPerOctave = 0.3333333333333333;

const char* const withoutAirAbsorptionKey = "modeWithoutAirAbsorption";

SweepDef CalculationSweep(double pointsPerOctave)
{
    return SweepDef(calculationStart, calculationStop, pointsPerOctave, SweepDef::Logarithmic, 0.0);
}

bool SettingWithoutAirAbsorption()
{
    return WorkspaceSettings::instance()->value(QString::fromLatin1(withoutAirAbsorptionKey)).toBool();
}

}

GLModelInterface::PrivateImpl::PrivateImpl(GLModelInterface* owner)
    : owner(owner)
    , sweep24(CalculationSweep(24.0))
    , sweep12(CalculationSweep(12.0))
    , sweep6(CalculationSweep(6.0))
    , sweep3(CalculationSweep(3.0))
    , sweep1(CalculationSweep(1.0))
    , sweepThird(CalculationSweep(thirdPointPerOctave))
    , referencePosition(0.0, 0.0, 0.0)
    , settings(WorkspaceSettings::instance())
    , airAbsorptionRemoved(SettingWithoutAirAbsorption())
{
    settings->addChangeListener(this);
}

GLModelInterface::PrivateImpl::~PrivateImpl()
{
    // The QPointer turns null when the settings object is destroyed first, so nothing is called on
    // a dead object.
    if (settings)
        settings->removeChangeListener(this);
}

void GLModelInterface::PrivateImpl::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Relaxed order is enough because the flag stands alone: no other data is published with it.
    airAbsorptionRemoved.store(SettingWithoutAirAbsorption(), std::memory_order_relaxed);
}

// The pointers lead into this object and last as long as it does. Broadband, raw and unknown types
// give null, so callers must test the result.
const SweepDef* GLModelInterface::PrivateImpl::sweepForBand(int bandType) const
{
    switch (bandType) {
    case bandThirdOctave:
        return &sweep3;
    case bandOctave:
        return &sweep1;
    case bandThreeOctaves:
        return &sweepThird;
    case band24PerOctave:
        return &sweep24;
    case band12PerOctave:
        return &sweep12;
    case band6PerOctave:
        return &sweep6;
    default:
        return nullptr;
    }
}

GLModelInterface::GLModelInterface()
    : impl(new PrivateImpl(this))
{
    qRegisterMetaType<MapArrayToSpeakerParams>("GLModelInterface::MapArrayToSpeakerParams");
}

GLModelInterface::~GLModelInterface()
{
    delete impl;
}

CGLObject& GLModelInterface::acousticModel()
{
    return impl->acousticModel;
}

void GLModelInterface::setSweepSettings(const SweepSettings& settings)
{
    CGLObject& model = impl->acousticModel;
    const SweepDef custom(settings.startFrequency, settings.stopFrequency,
        static_cast<double>(settings.pointsPerOctave), settings.sweepType, settings.frequencySpacing);
    // Only a change of state lets the held default go, so repeated calls with the sweep off do not
    // release it twice.
    if (settings.sweepApplied != model.m_bSweepSet) {
        // Switched off, the default that was in force before comes back; switched
        // on, the engine keeps that default itself while the model holds its own.
        if (model.m_bSweepSet)
            model.LetGoDefaultSweep();
        model.m_bSweepSet = settings.sweepApplied;
    }
    if (settings.sweepApplied) {
        if (settings.applyBefore) {
            model.m_CalcSweep = custom;
            model.HoldDefaultSweep(custom);
        } else {
            model.m_SourceSweep = custom;
        }
    } else {
        model.m_CalcSweep = CGLObject::BaseDefaultSweep();
    }
    model.m_bSweepKept = settings.applyBefore;
}

void GLModelInterface::clearPointCache()
{
    impl->pointCache.clear();
}

bool GLModelInterface::savePointCache(const std::string& path)
{
    // Opening empties an existing file at once, so a write that fails later does not leave the
    // earlier record behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    try {
        impl->pointCache.inOrder([&file](const OrderedPointResponses& entries) {
            cereal::BinaryOutputArchive archive(file);
            archive(entries);
        });
    } catch (const cereal::Exception&) {
        // A write the disk refused: the record is incomplete.
        return false;
    }
    // Closing flushes the last buffered bytes; a full disk may show only here, so the state is
    // tested afterwards.
    file.close();
    return !file.fail();
}

bool GLModelInterface::saveModel(const std::string& path)
{
    return impl->acousticModel.Save(path);
}

bool GLModelInterface::hasProductModel(const std::string& name) const
{
    return impl->acousticModel.m_ProductModels.count(name) != 0;
}

bool GLModelInterface::hasSteeringData(const std::string& name, bool singleUnit) const
{
    return impl->acousticModel.HasSteeringData(name, singleUnit);
}
