/*
 * Computes the text of a dialog field and the value one encoder step away from it, without
 * changing the field. A step takes the held value, puts it on the step grid if the field asks for
 * that, moves it to the neighbouring option or by one step, snaps the result again and lets it out
 * only if it is in range. All values travel as 32 raw bits, and the kind decides in each helper
 * how they are read.
 */
#include "governor-builds/dornet/panel/InputDialogField.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

uint32_t idf_Snapped(const InputDialogField& field, uint32_t value, bool downward)
{
    // Without a grid there is nothing to snap to.
    if (!field.snap || field.step == 0)
        return value;
    switch (field.kind) {
    case InputDialogField::Int: {
        const int32_t step = int32_t(field.step);
        // Integer division drops the remainder toward zero, so with step 5 a value of 17 becomes
        // 15 and -17 becomes -15.
        return uint32_t(step * (int32_t(value) / step));
    }
    case InputDialogField::UInt:
        return field.step * (value / field.step);
    case InputDialogField::Float: {
        const float step = InputDialogField::ToFloat(field.step);
        const float start = InputDialogField::ToFloat(value);
        // A zero step or a quotient that is infinite or not a number cannot be rounded to a grid
        // index, so the value stays as it is.
        if (step == 0.0f || !std::isfinite(start / step))
            return value;
        // Example for step 0.5 and a downward step from 1.2: the nearest grid point is 1.0, which
        // is 0.2 below the start and more than a tenth of a step, so 1.5 is returned and the step
        // then taken lands on 1.0. The tenth keeps float noise from counting as a distance.
        float rounded = step * float(int64_t(std::llround(start / step)));
        // A downward step from above a grid point lands on the grid point
        // below the start, not two below.
        if (downward && double(start) - double(rounded) > double(step) / 10.0)
            rounded += step;
        return InputDialogField::FromFloat(rounded);
    }
    default:
        return value;
    }
}

bool idf_InRange(const InputDialogField& field, uint32_t candidate)
{
    // With options the list alone decides, and min and max are not looked at.
    if (!field.options.empty()) {
        for (const InputDialogField::Option& option : field.options)
            if (option.value == candidate)
                return true;
        return false;
    }
    switch (field.kind) {
    case InputDialogField::Int:
        return int32_t(field.min) <= int32_t(candidate) && int32_t(candidate) <= int32_t(field.max);
    case InputDialogField::UInt:
        return field.min <= candidate && candidate <= field.max;
    case InputDialogField::Float: {
        const float value = InputDialogField::ToFloat(candidate);
        return InputDialogField::ToFloat(field.min) <= value && value <= InputDialogField::ToFloat(field.max);
    }
    default:
        return false;
    }
}

uint32_t idf_Stepped(const InputDialogField& field, uint32_t start, bool up)
{
    const bool open = field.min == field.max;
    switch (field.kind) {
    case InputDialogField::Int: {
        // The distances to the limits are taken in 64 bits, since max - value can exceed 32 signed
        // bits. A step that does not fit whole is not taken: at 8 with step 5 and max 10 the value
        // stays 8 and is not clamped to 10.
        const int64_t value = int32_t(start), step = int32_t(field.step);
        if (up && (open || int64_t(int32_t(field.max)) - value >= step))
            return uint32_t(int32_t(value + step));
        if (!up && (open || value - int64_t(int32_t(field.min)) >= step))
            return uint32_t(int32_t(value - step));
        return start;
    }
    case InputDialogField::UInt:
        // The comparison comes before the subtraction because an unsigned difference would wrap to
        // a large number for a start beyond the limit.
        if (up && (open || (field.max >= start && field.max - start >= field.step)))
            return start + field.step;
        if (!up && (open || (start >= field.min && start - field.min >= field.step)))
            return start - field.step;
        return start;
    case InputDialogField::Float: {
        const float value = InputDialogField::ToFloat(start), step = InputDialogField::ToFloat(field.step);
        if (up && (open || InputDialogField::ToFloat(field.max) - value >= step))
            return InputDialogField::FromFloat(value + step);
        if (!up && (open || value - InputDialogField::ToFloat(field.min) >= step))
            return InputDialogField::FromFloat(value - step);
        return start;
    }
    default:
        return start;
    }
}

} // namespace

uint32_t InputDialogField::FromFloat(float value)
{
    uint32_t bits;
    // Copying the bytes keeps the exact bit pattern and avoids the undefined behaviour of reading
    // a float through an integer pointer.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float InputDialogField::ToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string InputDialogField::Text(bool withUnit) const
{
    // The formatter comes first, then a matching option, then the plain number. The formatter gets
    // a copy of the field, so it cannot alter this one.
    if (format)
        return format(*this);
    for (const Option& option : options)
        if (option.value == value)
            return option.text;
    char number[48] = "";
    switch (kind) {
    case Int:
        std::snprintf(number, sizeof number, "%d", int(int32_t(value)));
        break;
    case UInt:
        std::snprintf(number, sizeof number, "%u", unsigned(value));
        break;
    case Float:
        std::snprintf(number, sizeof number, "%.*f", int(precision < 0 ? 0 : precision > 9 ? 9 : precision),
                      double(ToFloat(value)));
        break;
    default:
        break;
    }
    std::string text = number;
    if (withUnit && !unit.empty())
        text += " " + unit;
    return text;
}

bool InputDialogField::Candidate(bool up, uint32_t* candidate) const
{
    const uint32_t start = idf_Snapped(*this, value, !up);
    uint32_t next = start;
    // There is no wrap-around: at the last option going up, or the first going down, next keeps
    // the start.
    if (!options.empty()) {
        for (size_t i = 0; i < options.size(); ++i) {
            if (up && options[i].value == start && i + 1 < options.size()) {
                next = options[i + 1].value;
                break;
            }
            if (!up && i > 0 && options[i].value == start) {
                next = options[i - 1].value;
                break;
            }
        }
    } else {
        next = idf_Stepped(*this, start, up);
    }
    if (next == value)
        return false;
    // The sum of a float step can miss the grid by a rounding error, so it is snapped once more
    // before the range check. The caller's candidate is written only on success.
    next = idf_Snapped(*this, next, false);
    if (!idf_InRange(*this, next))
        return false;
    *candidate = next;
    return true;
}
