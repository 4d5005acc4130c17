/*
 * Keeps one transfer function on the heap that is never null: each constructor makes one and the
 * other methods edit or replace it, so they use it unchecked. The declared copy operations rule
 * out implicit moves, so even std::move copies and the source keeps its function.
 */
#include "acoustics/bridge/XferFxnHandle.h"

#include "engine/ResponsePoint.h"

#include <cmath>

namespace {

std::unique_ptr<XferFxn> EmptyListFunction()
{
    SweepDef sweep = SweepDef::GetDefault();
    sweep.m_SweepType = SweepDef::List;
    sweep.SetNumPts(0);
    return std::make_unique<XferFxn>(sweep);
}

}

XferFxnHandle::XferFxnHandle()
    : held(EmptyListFunction())
{
}

XferFxnHandle::XferFxnHandle(const XferFxnHandle& other)
    : held(EmptyListFunction())
{
    *held = *other.held;
}

// Assigns into the existing object, so references from function() stay valid here, whereas
// constant() replaces the object and ends them.
XferFxnHandle& XferFxnHandle::operator=(const XferFxnHandle& other)
{
    if (this != &other)
        *held = *other.held;
    return *this;
}

XferFxnHandle::~XferFxnHandle() = default;

void XferFxnHandle::constant(double value, double delay)
{
    held = std::make_unique<XferFxn>(value, delay);
}

// The phase is in radians; 20 dB at phase 0 adds the value (10, 0).
void XferFxnHandle::addPoint(double frequency, double levelDb, double phase)
{
    const double magnitude = std::pow(10.0, levelDb / 20.0);
    held->InsertPoint(ResponsePoint(frequency, magnitude * std::cos(phase), magnitude * std::sin(phase)));
}

double XferFxnHandle::levelDbAt(int index) const
{
    const SweepDef& sweep = held->Sweep();
    if (sweep.GetSweepType() == SweepDef::Single)
        index = 0;
    else if (index < 0 || index >= sweep.GetNumPts())
        return 0.0;
    // Guards against fewer stored values than the sweep has points, including none on a
    // single-value sweep.
    if (static_cast<std::size_t>(index) >= held->m_xValue.size())
        return 0.0;
    return 20.0 * std::log10(held->At(index).Magnitude());
}
