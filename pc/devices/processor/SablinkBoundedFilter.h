#pragma once

#include "assistant/services/FilterT.h"
#include "devices/processor/AttachedParamOverride.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace zok {

class SablinkBoundedOutFreqBypass;
class SablinkBoundedOutTypeBypass;

// The input high-pass of a loudspeaker, which may not go below the loudspeaker's bound
// (a low-pass not above it); at the bound its filter takes one type, inside the range
// another. The outputs of the loudspeaker's legs follow it: their own high-pass
// parameters only mirror the input's.
class SablinkBoundedFilterBehavior : public AttachedParamOverride
{
public:
    enum class Kind { HighPass, LowPass };

    struct Follower
    {
        QPointer<TovraChanMap> map;
        int frequencyId = 0;
        std::unique_ptr<SablinkBoundedOutFreqBypass> frequencyBypass;
        int typeId = 0;
        std::unique_ptr<SablinkBoundedOutTypeBypass> typeBypass;
    };

    struct Setup
    {
        Kind kind = Kind::HighPass;
        float bound = 0.0f;
        std::uint32_t typeAtBound = 0;
        QVariant typeAtBoundValue;
        std::uint32_t typeInside = 0;
        QVariant typeInsideValue;
        int frequencyParameter = 0;
        int typeParameter = 0;
    };

    // Hooked into the owner's frequency parameter.
    SablinkBoundedFilterBehavior(TovraChanMap* owner, const Setup& setup);
    // Leaves every parameter, and gives the followers' type parameters back to their
    // user.
    ~SablinkBoundedFilterBehavior() override;

    // Hooks a bypass into the output's frequency and type parameters of the filter.
    void addFollower(TovraChanMap* map, eq_data::FilterT filterKey, int frequencyId, int typeId);

    bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) override;
    // A frequency set at an output: the input takes it. True when the behaviour is
    // busy, so the change comes from itself.
    bool applyNow(float frequency);

    TovraChanMap* owner() const { return owner_; }
    const Setup& setup() const { return setup_; }
    const std::vector<Follower>& followers() const { return followers_; }

private:
    // At the bound, or on the side the filter may not go to.
    bool onForbiddenSide(float frequency) const;

    QPointer<TovraChanMap> owner_;
    Setup setup_;
    std::vector<Follower> followers_;
    bool busy_ = false;
};

// An output high-pass frequency that mirrors the input's.
class SablinkBoundedOutFreqBypass : public AttachedParamOverride
{
public:
    SablinkBoundedOutFreqBypass(SablinkBoundedFilterBehavior* behavior, eq_data::FilterT filterKey);

    bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) override;
    bool redirectsReads() const override { return true; }
    bool read(const TovraChanMap* owner, int id, QVariant* out) const override;

private:
    SablinkBoundedFilterBehavior* behavior_;
    eq_data::FilterT filterKey_;
    int inputParameter_;
    bool busy_ = false;
};

// An output high-pass type that mirrors the input's.
class SablinkBoundedOutTypeBypass : public AttachedParamOverride
{
public:
    SablinkBoundedOutTypeBypass(TovraChanMap* inputOwner, eq_data::FilterT filterKey, int inputParameter);

    bool input(TovraChanMap* owner, PParam& parameter, QVariant& value, int source) override;
    bool redirectsReads() const override { return true; }
    bool read(const TovraChanMap* owner, int id, QVariant* out) const override;

private:
    QPointer<TovraChanMap> inputOwner_;
    eq_data::FilterT filterKey_;
    int inputParameter_;
    bool busy_ = false;
};

} // namespace zok
