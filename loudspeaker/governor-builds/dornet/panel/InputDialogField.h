#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One value the panel's dialogs edit: a number of one of three kinds (its
// 32 bits read as the kind says) or a heading row, stepped by the encoder
// within a range or among options, and shown as a text.
struct InputDialogField {
    enum Kind : int32_t { Int = 0, UInt = 1, Float = 2, Heading = 3 };

    struct Option {
        std::string text;
        uint32_t value;
    };

    // A proposed setting, as validators see it.
    struct Param {
        uint32_t value;
        uint32_t min;
        uint32_t max;
        uint32_t initial;
        uint32_t step;
        int32_t kind;
    };

    // Changed field (still at its old value), the other field, the proposed
    // setting: false refuses the step. It may change the other field.
    using Validator = std::function<bool(InputDialogField&, InputDialogField&, const Param&)>;

    static int32_t IntKind() { return Int; }
    static int32_t UIntKind() { return UInt; }
    static int32_t FloatKind() { return Float; }
    static uint32_t FromFloat(float value);
    static float ToFloat(uint32_t bits);

    std::string name;
    std::string unit;
    uint32_t value = 0;
    uint32_t min = 0;
    uint32_t max = 0;
    uint32_t initial = 0;
    uint32_t step = 0;
    int32_t kind = Int;
    int32_t precision = 0;
    bool snap = false;
    std::vector<Option> options;
    // When set, the whole text shown for the field.
    std::function<std::string(InputDialogField)> format;

    float FloatValue() const { return ToFloat(value); }
    // The value's text: the format's, an option's, or the number with the
    // unit appended when asked.
    std::string Text(bool withUnit) const;
    // The candidate one step up or down would give, range and options
    // checked; false when the step changes nothing.
    bool Candidate(bool up, uint32_t* candidate) const;
};
