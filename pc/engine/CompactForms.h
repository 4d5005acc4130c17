#pragma once

// The compact binary form of the engine values in the point-response cache of
// the acoustic-model archive (cereal). Class versions appear once per type and
// stream, before its first value.

#include "engine/Complex.h"
#include "engine/StoredForms.h"
#include "engine/SweepDef.h"
#include "engine/XferFxn.h"

#include <cereal/cereal.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <vector>

// The functions live in cereal's namespace, where cereal finds them for its own
// archives and boost.serialization does not look for its own.
namespace cereal {

namespace compact {

template <class Archive, class T>
void LoadSequence(Archive& ar, std::vector<T>& items)
{
    cereal::size_type count;
    ar(cereal::make_size_tag(count));
    ReadStoredItems(static_cast<std::uint64_t>(count), items, [&](T& item) { ar(item); });
}

inline void ThrowIfUnsound(const char* fault)
{
    if (fault)
        throw cereal::Exception(fault);
}

}

template <class Archive>
void serialize(Archive& ar, ecomplex& v, std::uint32_t const)
{
    ar(v.R, v.X);
}

template <class Archive>
void save(Archive& ar, const SweepDef& v, std::uint32_t const)
{
    ar(static_cast<std::uint32_t>(v.m_SweepType), v.m_StartF, v.m_StopF, v.m_PointsPerOctave, v.m_LinSpc,
        static_cast<std::int32_t>(v.NumPts));
    if (v.m_SweepType == SweepDef::List)
        ar(v.m_dFreq);
}

template <class Archive>
void load(Archive& ar, SweepDef& v, std::uint32_t const)
{
    std::uint32_t type;
    double pointsPerOctave;
    std::int32_t count;
    ar(type, v.m_StartF, v.m_StopF, pointsPerOctave, v.m_LinSpc, count);
    v.m_SweepType = static_cast<int>(type);
    v.NumPts = count;
    v.m_dFreq.clear();
    if (v.m_SweepType == SweepDef::List)
        compact::LoadSequence(ar, v.m_dFreq);
    v.SetPointsPerOctave(pointsPerOctave);
    compact::ThrowIfUnsound(UnsoundStoredSweep(v));
}

template <class Archive>
void save(Archive& ar, const XferFxn& v)
{
    ar(v.t0, v.m_xValue, v.m_Sweep);
}

template <class Archive>
void load(Archive& ar, XferFxn& v)
{
    ar(v.t0);
    compact::LoadSequence(ar, v.m_xValue);
    ar(v.m_Sweep);
    v.SetWideSweep(false);
    compact::ThrowIfUnsound(UnsoundStoredResponse(v));
}

}

CEREAL_CLASS_VERSION(ecomplex, 0)
CEREAL_CLASS_VERSION(SweepDef, 0)
