#pragma once

#include "engine/Group.h"
#include "engine/Model.h"

#include <cstring>
#include <memory>

// The model most tests start from: 20 degrees Celsius, 50 percent, standard
// pressure and a third-octave sweep from 100 Hz to 10 kHz.
inline std::unique_ptr<XF_Model> RoomDocument()
{
    return std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef(100.0, 10000.0, 3.0));
}

// A directional source at a position, aimed along +x.
inline XF_DirSource* DirSourceAt(const XFGL::vector& position, int type = XF_DirSource::sourcePiston, double r0 = 0.1)
{
    auto* source = new XF_DirSource;
    source->SourceType = type;
    source->r0 = r0;
    source->SetPosition(position);
    return source;
}

// Equal to the last bit, delay included.
inline bool SameBits(const XferFxn& a, const XferFxn& b)
{
    return a.m_xValue.size() == b.m_xValue.size() && a.Sweep() == b.Sweep()
        && std::memcmp(&a.t0, &b.t0, sizeof a.t0) == 0
        && std::memcmp(a.m_xValue.data(), b.m_xValue.data(), a.m_xValue.size() * sizeof(ecomplex)) == 0;
}
