/*
 * Keeps a loudspeaker's input filter frequency on the allowed side of its bound and makes the
 * filters of the output channels mirror it. A change at the input is limited, gets a filter type
 * chosen for it, and is written on to the followers. A change at an output goes the other way: the
 * frequency bypass hands it to applyNow, which sets the input. The busy flags tell such a request
 * from the echo it causes, so the two directions don't call each other without end. Reads of the
 * mirrored output parameters are answered from the input.
 */
#include "devices/processor/SablinkBoundedFilter.h"

#include "assistant/services/EQData.h"
#include "devices/processor/services/ProcEnumI.h"

namespace zok {

namespace {

// A value taken over from the device is stored as it is, without telling anyone:
// the device already has it.
bool takeFromDevice(PParam& parameter, const PParam::ParamValue& clamped, const QVariant& plain)
{
    if (!parameter.equals(plain))
        parameter.setRecord(PParam::ValueRecord, clamped);
    // False because the value has already been stored here, or was equal, so nothing is left for
    // the caller to do.
    return false;
}

} // namespace

SablinkBoundedFilterBehavior::SablinkBoundedFilterBehavior(TovraChanMap* owner, const Setup& setup)
    : owner_(owner), setup_(setup)
{
    attach(owner, setup.frequencyParameter);
}

// The frequency bypasses hold a plain pointer to this object, so they go before it does. The type
// bypass is unhooked before its parameter is enabled again. A follower's map may be gone by now,
// hence the check.
SablinkBoundedFilterBehavior::~SablinkBoundedFilterBehavior()
{
    detachAll();
    for (Follower& follower : followers_) {
        follower.frequencyBypass.reset();
        follower.typeBypass->detachAll();
        if (follower.map)
            if (ProcParamI* type = follower.map->param(follower.typeId))
                type->toPParam()->setEnabled(true);
        follower.typeBypass.reset();
    }
}

// The bypasses live on the heap, so their addresses stay valid when followers_ grows and moves its
// elements.
void SablinkBoundedFilterBehavior::addFollower(TovraChanMap* map, eq_data::FilterT filterKey, int frequencyId,
                                               int typeId)
{
    Follower follower;
    follower.map = map;
    follower.frequencyId = frequencyId;
    follower.typeId = typeId;
    follower.frequencyBypass = std::make_unique<SablinkBoundedOutFreqBypass>(this, filterKey);
    follower.frequencyBypass->attach(map, frequencyId);
    follower.typeBypass =
        std::make_unique<SablinkBoundedOutTypeBypass>(owner_.data(), filterKey, setup_.typeParameter);
    follower.typeBypass->attach(map, typeId);
    followers_.push_back(std::move(follower));
}

// The comparison is strict: with a high-pass bound of 80, 79 is forbidden but 80 is not. Callers
// test for the bound separately.
bool SablinkBoundedFilterBehavior::onForbiddenSide(float frequency) const
{
    return setup_.kind == Kind::HighPass ? frequency < setup_.bound : frequency > setup_.bound;
}

bool SablinkBoundedFilterBehavior::input(TovraChanMap*, PParam& parameter, QVariant& value, int source)
{
    const float x = parameter.clampedFloat(value.toFloat());
    float r = x;
    // Values within tolerance snap to the bound, so the exact comparison below can choose the
    // type. For a high-pass bound of 80, 60 becomes 80 with the type at the bound, while 100 stays
    // and takes the inside type.
    if (x != setup_.bound && (onForbiddenSide(x) || parameter.withinTolerance(x, setup_.bound)))
        r = setup_.bound;

    const QVariant type = r == setup_.bound ? setup_.typeAtBoundValue : setup_.typeInsideValue;
    if (owner_)
        owner_->setParam(setup_.typeParameter, type, source, false);
    for (const Follower& follower : followers_)
        if (follower.map)
            follower.map->setParam(follower.typeId, type, source, false);

    // The limited value goes back through the reference, and true lets the caller carry on with
    // it. The source is passed along, so with FromDevice the bypasses store it silently.
    value = r;
    for (const Follower& follower : followers_)
        if (follower.map)
            follower.map->setParam(follower.frequencyId, r, source, false);
    return true;
}

bool SablinkBoundedFilterBehavior::applyNow(float frequency)
{
    if (busy_)
        return true;
    BusyScope busy(busy_);
    ProcParamI* parameter = owner_ ? owner_->param(setup_.frequencyParameter) : nullptr;
    if (!parameter)
        return false;
    // busy_ is on during this call, so a frequency bypass reached from it gets true from applyNow
    // and takes the value as an echo.
    owner_->setParam(setup_.frequencyParameter, frequency, ParamManagerI::FromProgram, false);
    // The frequency is tested as it came, before any limiting, so the forbidden side has to count
    // as being at the bound too.
    const bool atBound = frequency == setup_.bound || parameter->toPParam()->withinTolerance(frequency, setup_.bound)
                         || onForbiddenSide(frequency);
    owner_->setParam(setup_.typeParameter, atBound ? setup_.typeAtBoundValue : setup_.typeInsideValue,
                     ParamManagerI::FromProgram, false);
    return false;
}

SablinkBoundedOutFreqBypass::SablinkBoundedOutFreqBypass(SablinkBoundedFilterBehavior* behavior,
                                                         eq_data::FilterT filterKey)
    : behavior_(behavior), filterKey_(filterKey), inputParameter_(behavior->setup().frequencyParameter)
{
}

bool SablinkBoundedOutFreqBypass::input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source)
{
    // A device value is stored at this output alone; the input is not asked to follow.
    if (source == ParamManagerI::FromDevice) {
        const float x = parameter.clampedFloat(value.toFloat());
        return takeFromDevice(parameter, PParam::ParamValue::real(x), x);
    }
    // False from applyNow means that the change began here and has been offered to the input, so
    // this call is finished. True means that the input is passing its value on, and the output
    // must show it.
    if (busy_ || !behavior_->applyNow(value.toFloat()))
        return false;
    BusyScope busy(busy_);
    const float x = parameter.clampedFloat(value.toFloat());
    // Listeners and the EQ data are told, but no value is stored in the parameter, because read()
    // takes it from the input.
    parameter.notifyValue(false, x);
    if (EQData* eq = owner ? owner->eqData() : nullptr)
        eq->setFilterFreq(filterKey_, x);
    return false;
}

bool SablinkBoundedOutFreqBypass::read(const TovraChanMap*, int, QVariant* out) const
{
    const TovraChanMap* input = behavior_->owner();
    return input && input->getParam(inputParameter_, out, ParamManagerI::FromProgram);
}

SablinkBoundedOutTypeBypass::SablinkBoundedOutTypeBypass(TovraChanMap* inputOwner, eq_data::FilterT filterKey,
                                                         int inputParameter)
    : inputOwner_(inputOwner), filterKey_(filterKey), inputParameter_(inputParameter)
{
}

// Unlike the frequency, a type set at an output is not handed to the input. It reaches the
// listeners and the EQ data, while read() still returns the input's type.
bool SablinkBoundedOutTypeBypass::input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source)
{
    const std::uint32_t v = parameter.clampedNumber(value.toUInt());
    if (source == ParamManagerI::FromDevice)
        return takeFromDevice(parameter, parameter.kind() == PParam::ParamValue::Enumeration
                                             ? PParam::ParamValue::enumeration(v)
                                             : PParam::ParamValue::integer(v),
                              v);
    if (busy_)
        return false;
    BusyScope busy(busy_);
    parameter.notifyValue(false, v);
    EQData* eq = owner ? owner->eqData() : nullptr;
    if (!eq)
        return false;
    // For an enumeration v is an item's position, and the EQ takes the value behind that item.
    // Without such an item the EQ stays as it is.
    if (const ProcEnumI* items = parameter.enumeration()) {
        QVariant code;
        if (items->valueAt(int(v), code))
            eq->setFilterSubtype(filterKey_, std::uint32_t(code.toUInt()));
    } else {
        eq->setFilterSubtype(filterKey_, v);
    }
    return false;
}

bool SablinkBoundedOutTypeBypass::read(const TovraChanMap*, int, QVariant* out) const
{
    return inputOwner_ && inputOwner_->getParam(inputParameter_, out, ParamManagerI::FromProgram);
}

} // namespace zok
